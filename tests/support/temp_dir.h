#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tagskop::testing {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Writes a file below the folder and returns its full path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string path_;
};

// The last-write time the tests give their files: 2004-12-24 13:45:11 UTC,
// an odd second, which the FAT form cuts to 13:45:10.
inline constexpr std::time_t kWrittenAt = 1103895911;

// Sets the last-write time of path.
void SetModificationTime(const std::string& path, std::time_t when);

} // namespace tagskop::testing
