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
    std::uint16_t tag;      // the child's tag (one of kChildPointers); 0 for First and Next
    std::uint64_t offset;   // as stored
    std::uint64_t position; // where the offset is stored in the file
};

enum class LinkOutcome {
    Read,     // the IFD was read
    Zero,     // an offset of 0: the chain ends
    InHeader, // inside the header (below 8, or 16 in a BigTIFF)
    PastEnd,  // at or past the end of the file
    // The offset of an IFD met on the way to this one: an earlier IFD of the
    // link's own chain, an IFD it is a child of (at any depth), or an earlier
    // IFD of such a parent's chain. Following it would go round for ever.
    Loop,
    // The offset of an IFD read elsewhere, not on the way: one IFD is named
    // twice (two chains joining, a child named by two IFDs).
    NamedTwice,
    // A child pointer stored with a type that holds no offset (not LONG, IFD,
    // LONG8 or IFD8): no child is read. offset holds the entry's value field
    // read as an offset, position where that field stands; once per entry.
    NotOffsetType,
    // A child pointer whose offsets, or the rest of them, are not in the
    // file: a count of 0, or a value area that runs past the end of the file.
    // offset and position as for NotOffsetType; once per entry, after the
    // links of the offsets that are in the file.
    NoOffset,
    Capped, // beyond a bound of the reader (IFDs, entries or links in all, depth, children of one IFD)
};

struct Ifd {
    std::string path;
    std::uint64_t offset;
    std::uint64_t declaredCount; // entry count as stored
    // Bytes of the count field, declaredCount entries and the next field, saturating.
    std::uint64_t declaredSize;
    // The entries that lie whole inside the file, up to kMaxEntriesKept (and
    // what is left of ReaderBounds::entries).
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
    // children of one IFD only the first offset is met, as Capped, and
    // beyond ReaderBounds::links only one child offset and the next offset
    // of each IFD still to finish, as Capped. A child
    // pointer that names no offset in the file is met once, as NotOffsetType
    // or NoOffset, with the path its next child would get.
    virtual void OnLink(const IfdLink&, LinkOutcome) {}
    virtual void OnIfd(const Ifd&) {}
};

// What a header problem's sentence needs: HeaderProblemText writes it.
struct StructureOutcome {
    HeaderProblem problem = HeaderProblem::None;
    std::optional<StructureHeader> header; // present when the header could be read
    std::uint64_t fileSize = 0;
    std::uint16_t version = 0; // as stored, once the byte-order mark and the version were read
    // A BigTIFF header's offset size and reserved field, once read.
    std::uint16_t bigOffsetSize = 0;
    std::uint16_t bigReserved = 0;
    // Where the field at fault begins: 2 for the version, 4 for the offset
    // size, 6 for the reserved field; 0 otherwise.
    std::uint64_t faultOffset = 0;

    // Whether the header begins as a BigTIFF's (version 43).
    bool Big() const { return version == 43; }
};

// The reader's bounds, which no real file meets. Every IFD is read at most
// once, so time grows with the IFDs, entries and links read, never with image
// data, and each of these is bounded by the file's size as ReaderBounds
// says, so that time and memory grow at most linearly with it.
inline constexpr std::size_t kMaxDepth = 16;                             // child IFDs nested in child IFDs
inline constexpr std::size_t kMaxChildrenPerIfd = 1024;                  // child offsets followed from one IFD
inline constexpr std::uint64_t kMaxEntriesKept = std::uint64_t{1} << 18; // entries of one IFD handed on
// IFDs read in all, whatever the file's size: it holds the set of their
// offsets to 16 MiB.
inline constexpr std::size_t kMaxIfds = std::size_t{1} << 20;
// Entries read in all, whatever the file's size.
inline constexpr std::uint64_t kMaxEntriesInAll = std::uint64_t{1} << 25;

// The bounds that grow with the file. In a real file IFDs do not overlap and
// every offset stands in a field of its own: an IFD takes at least 6 bytes (a
// count of 0 and the next offset), an entry 12 and an offset 4, so a file
// of size bytes holds at most size / 6 IFDs, size / 12 entries and
// size / 4 + 1 first, next and child offsets (BigTIFF fewer). Hostile files
// break these: IFDs may overlap, and one array of offsets may be named by
// every IFD, so that without the bounds a small file makes the work grow as
// its square. Each bound leaves a margin of 2 or more above a real file's
// most, and a constant besides for small files.
struct ReaderBounds {
    // Entries read in all: min(kMaxEntriesInAll, size / 4 + 2^16).
    std::uint64_t entries;
    // Links handed on, of every outcome: size / 2 + 2^16. Beyond it, only
    // one child link and the next link of each IFD still to finish are met,
    // as Capped: two more at most for each level of children. An IFD is
    // read only through a link, so the IFDs read are at most
    // min(kMaxIfds, links) too.
    std::uint64_t links;

    static ReaderBounds ForFile(std::uint64_t fileSize);
};

// Reads the header of a file of fileSize bytes; problem None when header is set.
StructureOutcome ReadHeader(ByteSource& file, std::uint64_t fileSize);

// Reads the header and then, depth first, the chain of IFDs from the first
// offset with every child IFD's chain: after an IFD come its children in the
// order of the entries that name them, then the next IFD of its chain.
// OnLink(link, Read) comes directly before the OnIfd of that IFD.
StructureOutcome ReadStructure(ByteSource& file, std::uint64_t fileSize, StructureVisitor& visitor);

} // namespace tagskop::anatomy
