#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop {

// The files that an earlier --check --json report holds, by name, size and
// last-write time: each as a 64-bit hash, 8 bytes a file, so that a report of
// millions of files fits (two files mistaken for one another are 1 in 2^64
// for each pair).
class DoneFiles {
public:
    // Adds the files of the report at path; false after a message when it
    // could not be read whole (see ReadReport). Where the run's output is
    // appended to that report, a last line cut off by a stopped run is taken
    // off first, so that the output follows the last whole line.
    bool Read(const std::string& path, int outputDescriptor);

    // Whether the file at path, as it is now, was done.
    bool Holds(const std::string& path) const;

private:
    static std::uint64_t Key(std::string_view name, std::uint64_t size, std::string_view modified);

    std::vector<std::uint64_t> keys_; // sorted
};

} // namespace tagskop
