#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tagskop {

// Whether name ends in .tif or .tiff, in any letter case.
bool HasTiffExtension(std::string_view name);

// Whether path names a folder (following a symbolic link).
bool IsFolder(const std::string& path);

// The TIFF files of a folder and of the folders in it: every regular file,
// or symbolic link to one, whose name HasTiffExtension, in name order (byte
// by byte), a folder's files where its name falls among its neighbours'.
// Symbolic links to folders are not followed, so the walk ends. A folder is
// read whole when its turn comes (to be sorted); only the folders on the way
// to the one at hand are held. A folder that cannot be read, among them one
// whose path is too long for the system, is named in its place.
class FolderWalk {
public:
    explicit FolderWalk(std::string root);

    // The next file's path, or a folder that could not be read (failure its
    // errno, 0 for a file); false at the end.
    bool Next(std::string& path, int& failure);

private:
    struct Name {
        std::string name;
        unsigned char type; // as the folder gives it (DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN, ...)
        bool operator<(const Name& other) const { return name < other.name; }
    };
    struct Level {
        std::string path; // with a "/" at its end
        std::vector<Name> names;
        std::size_t next = 0;
    };

    // What a name of the folder is, where the folder did not say: DT_DIR,
    // DT_REG or DT_LNK, or DT_UNKNOWN for a name gone meanwhile.
    static unsigned char TypeOf(const std::string& path);

    // Reads the folder at path as a new level; its errno, or 0.
    int Enter(const std::string& path);

    std::vector<Level> levels_;
    std::string root_;
    bool started_ = false;
};

} // namespace tagskop
