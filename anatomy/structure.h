#pragma once

#include "analysis/byte_order.h"
#include "analysis/byte_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tagskop::anatomy {

// Classic TIFF (version 42, 32-bit offsets) or BigTIFF (43, 64-bit offsets).
enum class TiffFormat { Classic, Big };

struct StructureHeader {
    ByteOrder order;
    TiffFormat format;
    std::uint16_t version;
    std::uint64_t firstOffset;
    std::uint64_t firstOffsetPosition; // 4, or 8 in a BigTIFF
    std::uint64_t size;                // bytes the header occupies: 8, or 16 in a BigTIFF
};

// Why a file's header ends its reading.
enum class HeaderProblem {
    None,
    TooShort,         // fewer bytes than the header needs
    NoByteOrderMark,  // neither "II" nor "MM"
    UnknownVersion,   // neither 42 nor 43
    BadBigTiffHeader, // 43, but an offset size other than 8 or a reserved field other than 0
};

// The kind of IFD, which says what its tag numbers mean: GPS and
// Interoperability IFDs number their tags on their own.
enum class IfdKind { Image, Exif, Gps, Interop };

// One entry of an IFD as stored.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint64_t count;
    std::uint64_t position;            // of the entry's first byte
    std::array<std::uint8_t, 8> field; // the value field as stored; 4 bytes used in a classic file
    bool inField;                      // the values stand in the value field
    std::uint64_t valueOffset;         // the value field read as an offset; meaningful when !inField
    // count × the type's size; nullopt for a type without a known size, or a
    // product beyond 64 bits. Exact in a classic file too, beyond 32 bits.
    std::optional<std::uint64_t> byteSize;
};

enum class LinkKind { First, Next, Child };

// An offset of an IFD as some field of the file names it.
struct IfdLink {
    LinkKind kind;
    std::string path;       // the path the IFD gets: "IFD1", "IFD0/Exif", "IFD0/SubIFD0+1"
    std::string parentPath; // "" for First; the IFD holding the next or child offset otherwise
    std::uint16_t tag;      // the child's tag (330, 34665, 34853, 40965); 0 for First and Next
    std::uint64_t offset;   // as stored
    std::uint64_t position; // where the offset is stored in the file
};

enum class LinkOutcome {
    Read,     // the IFD was read
    Zero,     // an offset of 0: the chain ends
    InHeader, // inside the header (below 8, or 16 in a BigTIFF)
    PastEnd,  // at or past the end of the file
    Loop,     // the offset of an IFD already read
    Capped,   // beyond a cap of the reader (IFDs or entries in all, depth, children of one IFD)
};

struct Ifd {
    std::string path;
    std::uint64_t offset;
    std::uint64_t declaredCount; // entry count as stored
    // Bytes of the count field, declaredCount entries and the next field, saturating.
    std::uint64_t declaredSize;
    // The entries that lie whole inside the file, up to kMaxEntriesKept (and
    // what is left of kMaxEntriesInAll).
    std::span<const Entry> entries;
    bool truncated;                    // entries or the next-offset field run past the end of the file
    std::optional<std::uint64_t> next; // absent when its field is cut off by the end of the file
    std::size_t depth;                 // 0 for the main chain, 1 for its children, …
    IfdKind kind;                      // what its tag numbers mean
    bool entriesCapped;                // entries lie in the file beyond those kept
};

// Receives the structure as it is read. The spans in an Ifd are valid only
// during the call.
class StructureVisitor {
public:
    virtual ~StructureVisitor() = default;

    virtual void OnHeader(const StructureHeader&) {}
    // Every first, next and child offset met, once each; beyond the cap of
    // children of one IFD only the first offset is met, as Capped.
    virtual void OnLink(const IfdLink&, LinkOutcome) {}
    virtual void OnIfd(const Ifd&) {}
};

struct StructureOutcome {
    HeaderProblem problem;
    std::optional<StructureHeader> header; // present when the header could be read
    std::uint16_t version = 0;             // as stored, once the byte-order mark was read
};

// The reader's bounds, which no real file meets. Every IFD is read at most
// once, so time grows with the IFDs and entries read, never with image data.
inline constexpr std::size_t kMaxIfds = std::size_t{1} << 20;            // IFDs read in all, chains and children
inline constexpr std::size_t kMaxDepth = 16;                             // child IFDs nested in child IFDs
inline constexpr std::size_t kMaxChildrenPerIfd = 1024;                  // child offsets followed from one IFD
inline constexpr std::uint64_t kMaxEntriesKept = std::uint64_t{1} << 18; // entries of one IFD handed on
// Entries read in all: IFDs may overlap, and each distinct offset is an IFD,
// so without it a small hostile file could make the work grow as its square.
inline constexpr std::uint64_t kMaxEntriesInAll = std::uint64_t{1} << 25;

// Reads the header of a file of fileSize bytes; problem None when header is set.
StructureOutcome ReadHeader(ByteSource& file, std::uint64_t fileSize);

// Reads the header and then, depth first, the chain of IFDs from the first
// offset with every child IFD's chain: after an IFD come its children in the
// order of the entries that name them, then the next IFD of its chain.
// OnLink(link, Read) comes directly before the OnIfd of that IFD.
StructureOutcome ReadStructure(ByteSource& file, std::uint64_t fileSize, StructureVisitor& visitor);

} // namespace tagskop::anatomy
