#pragma once

#include "analysis/byte_source.h"
#include "decode/stored_checksum.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tagskop::decode {

// The largest block decoded, and libtiff's largest single allocation: a
// block beyond it is reported, not decoded.
inline constexpr std::uint64_t kMaxBlockBytes = std::uint64_t{256} << 20;

// The geometry of the image IFD libtiff stands at, as libtiff reads it.
struct BlockGeometry {
    bool tiled = false;
    std::uint16_t compression = 1;
    std::uint16_t predictor = 1;
    bool codecConfigured = false;
    std::uint64_t blocks = 0; // strips or tiles that the geometry needs
    SampleLayout layout;      // for Deflate alone, whose checksum it remakes
};

// What libtiff made of one block: its decoding succeeded, or why not.
struct BlockOutcome {
    bool ok = false;
    // The first error libtiff gave, "Module: text"; empty where it gave none.
    std::string reason;
    std::uint64_t moreErrors = 0; // after the first
    // The first warning, "Module: text", where the codec repaired what it
    // met (a stream that ran out, data it skipped); empty where it gave none.
    std::string warning;
};

// One file opened read-only in libtiff over a ByteSource, for decoding
// alone: libtiff reads no IFD of its own accord, its messages land in this
// object (never on stderr), and no allocation of its own exceeds
// kMaxBlockBytes. One per file, on one thread.
class LibtiffFile {
public:
    // nullptr, with the reason, where libtiff refuses the file's header.
    static std::unique_ptr<LibtiffFile> Open(ByteSource& file, std::uint64_t fileSize, std::string& reason);
    ~LibtiffFile();
    LibtiffFile(const LibtiffFile&) = delete;
    LibtiffFile& operator=(const LibtiffFile&) = delete;

    // Reads the IFD at offset; nullopt with the reason where libtiff refuses it.
    std::optional<BlockGeometry> GoTo(std::uint64_t offset, std::string& reason);
    // The decoded size of block index of the IFD gone to, from its geometry
    // alone; 0 where libtiff cannot compute one.
    std::uint64_t DecodedSize(std::uint64_t index);
    // Decodes block index into out, whose size DecodedSize gave.
    BlockOutcome Decode(std::uint64_t index, std::span<std::uint8_t> out);

    struct State;

private:
    explicit LibtiffFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace tagskop::decode
