#pragma once

#include <cstdint>
#include <string>

namespace tagskop::decode {

// What decoding made of the blocks of one image IFD: blocks decoded whole,
// blocks that failed, and blocks this build does not decode (an unsupported
// compression, a block beyond the decoded size it allows, the file's decoding
// budget spent).
struct IfdBlockTally {
    std::string path;
    std::uint64_t decoded = 0;
    std::uint64_t failed = 0;
    std::uint64_t notDecodable = 0;
};

} // namespace tagskop::decode
