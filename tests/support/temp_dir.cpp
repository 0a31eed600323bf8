/*
 * Creates a uniquely named folder under the system's temporary folder, writes byte files into it,
 * and removes it with everything inside when the object is destroyed. SetModificationTime stamps a
 * file's times directly with utimensat.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace tagskop::testing {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tagskop-test-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in the buffer itself, so afterwards pattern holds the created
    // folder's name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Owner rights are added before removal, so remove_all can still enter a folder a test has
    // locked. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    const std::string path = path_ + "/" + name;
    // Creates any missing intermediate folders, so a name such as "a/b.tif" works.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // This single check after the write also catches a file that failed to open.
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

void SetModificationTime(const std::string& path, std::time_t when)
{
    // The access time and the modification time both become `when`, with zero nanoseconds.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat failed for " + path);
}

} // namespace tagskop::testing
