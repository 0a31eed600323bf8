#include "platform/folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagskop {
namespace {

bool EndsWithFolded(std::string_view name, std::string_view ending)
{
    if (name.size() < ending.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

} // namespace

bool HasTiffExtension(std::string_view name)
{
    return EndsWithFolded(name, ".tif") || EndsWithFolded(name, ".tiff");
}

bool IsFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

FolderWalk::FolderWalk(std::string root) : root_(std::move(root)) {}

unsigned char FolderWalk::TypeOf(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return DT_UNKNOWN;
    return S_ISDIR(status.st_mode) ? DT_DIR
        : S_ISLNK(status.st_mode)  ? DT_LNK
        : S_ISREG(status.st_mode)  ? DT_REG
                                   : DT_UNKNOWN;
}

int FolderWalk::Enter(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return errno;
    Level level;
    level.path = path;
    if (level.path.empty() || level.path.back() != '/')
        level.path += '/';
    int failure = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            failure = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            level.names.push_back({std::string(name), entry->d_type});
    }
    ::closedir(folder);
    if (failure != 0)
        return failure;
    std::sort(level.names.begin(), level.names.end());
    levels_.push_back(std::move(level));
    return 0;
}

bool FolderWalk::Next(std::string& path, int& failure)
{
    if (!started_) {
        started_ = true;
        failure = Enter(root_);
        if (failure != 0) {
            path = root_;
            return true;
        }
    }
    while (!levels_.empty()) {
        Level& level = levels_.back();
        if (level.next == level.names.size()) {
            levels_.pop_back();
            continue;
        }
        const Name& entry = level.names[level.next++];
        const std::string child = level.path + entry.name;
        const bool tiff = HasTiffExtension(entry.name);
        unsigned char type = entry.type;
        if (type == DT_UNKNOWN)
            type = TypeOf(child);
        if (type == DT_DIR) {
            failure = Enter(child);
            if (failure != 0) {
                path = child;
                return true;
            }
            continue;
        }
        if (!tiff)
            continue;
        // A link to a file is taken as the file; one to a folder is not followed.
        struct stat status {};
        if (type == DT_REG || (type == DT_LNK && ::stat(child.c_str(), &status) == 0 && S_ISREG(status.st_mode))) {
            path = child;
            failure = 0;
            return true;
        }
    }
    return false;
}

} // namespace tagskop
