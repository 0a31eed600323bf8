#pragma once

#include "anatomy/structure.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tagskop {

class DumpOutput;

// What the tree view knows of a file besides its structure.
struct TreeFileFacts {
    std::string_view name;              // as given
    std::optional<std::uint64_t> size;  // when the file was opened
    std::optional<std::time_t> written; // last-write time, when the path could be queried
};

// Writes the tree view of one file after another: the structure as the
// reader hands it on, read from file, and around it the file's start and
// end. Begin and End frame each file; the reader's calls come between.
class TreeWriter : public anatomy::StructureVisitor {
public:
    // file serves the values of the entries; it must outlive the file's End.
    virtual void Begin(const TreeFileFacts& facts, int index, ByteSource* file) = 0;
    // error: why the file was not read, or nullptr.
    virtual void End(const std::string* error) = 0;
};

} // namespace tagskop
