// Writes the hostile files on which bench/run checks the bounds of every
// view: files whose structure makes a view's output, time or memory grow
// faster than the file, each named for what it holds.
#include "bench/tiff_writer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace {

using bench::Entry;
using bench::Write;
using bench::Writer;

constexpr std::uint16_t kByte = 1;
constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kSubIfds = 330;
constexpr std::size_t kEntrySize = 12;

// The size of a directory of n entries, its count and next offset included.
constexpr std::size_t DirectorySize(std::size_t n)
{
    return 2 + n * kEntrySize + 4;
}

// 65,536 SubIFD offsets that point at every second byte from offset 8 on,
// the offsets' own bytes: 64 directories of a chain each name 1,024 of them
// (as many as the reader follows from one directory), and every one of the
// 65,536 directories read from the bytes of the offsets has entries of its
// own. 263 KB.
std::vector<std::uint8_t> SubIfdsAtEverySecondByte()
{
    constexpr std::uint32_t kOffsets = 1 << 16;
    constexpr std::uint32_t kPerDirectory = 1024;
    Writer w(false);
    w.Header();
    for (std::uint32_t i = 0; i < kOffsets; ++i)
        w.U32(8 + 2 * i);
    std::size_t linkField = 4;
    for (std::uint32_t d = 0; d < kOffsets / kPerDirectory; ++d) {
        w.Put32(linkField, static_cast<std::uint32_t>(w.Size()));
        linkField = w.Directory({{kSubIfds, kLong, kPerDirectory, 8 + 4 * kPerDirectory * d}});
    }
    return w.Bytes();
}

// A file of one directory at offset 8: n entries of tags from firstTag on,
// each of count values of type, entry i's at first + step * i.
Writer DirectoryOfAreas(std::uint32_t n, std::uint16_t firstTag, std::uint16_t type, std::uint32_t count,
                        std::uint32_t first, std::uint32_t step)
{
    Writer w(false);
    w.Header();
    w.Put32(4, 8);
    std::vector<Entry> entries;
    for (std::uint32_t i = 0; i < n; ++i)
        entries.push_back({static_cast<std::uint16_t>(firstTag + i), type, count, first + step * i});
    w.Directory(entries);
    return w;
}

// One directory of n entries whose values all lie in one area: count BYTEs
// from offset 8 on, the directory's own bytes. Tags from firstTag on.
std::vector<std::uint8_t> SharedValueArea(std::uint32_t n, std::uint16_t firstTag, std::uint32_t count)
{
    return DirectoryOfAreas(n, firstTag, kByte, count, 8, 0).Bytes();
}

constexpr std::uint32_t kMostEntries = 65535;
constexpr std::uint32_t kBehindMostEntries = 8 + DirectorySize(kMostEntries);

// One directory of 65,535 entries, each value an area of its own behind the
// directory: 65,536 regions for the map. 1.3 MB.
std::vector<std::uint8_t> OwnValueAreas()
{
    Writer w = DirectoryOfAreas(kMostEntries, 1, kLong, 2, kBehindMostEntries, 8);
    for (std::uint32_t i = 0; i < kMostEntries; ++i) {
        w.U32(i);
        w.U32(0);
    }
    return w.Bytes();
}

// One directory of 65,535 entries, each 8 KiB of BYTEs one byte further on
// than the one before: every area overlaps 16,382 others. 860 KB.
std::vector<std::uint8_t> StaggeredValueAreas()
{
    constexpr std::uint32_t kCount = 8192;
    Writer w = DirectoryOfAreas(kMostEntries, 1, kByte, kCount, kBehindMostEntries, 1);
    for (std::uint32_t i = 0; i < kMostEntries + kCount; ++i)
        w.U8(static_cast<std::uint8_t>(i));
    return w.Bytes();
}

// A chain of 5,000 image directories, each with a strip and a text of its
// own; the texts differ from file to file. 470 KB.
std::vector<std::uint8_t> ChainOfImages(int file)
{
    constexpr int kDirectories = 5000;
    Writer w(file % 2 == 1);
    w.Header();
    std::size_t linkField = 4;
    for (int d = 0; d < kDirectories; ++d) {
        const auto strip = static_cast<std::uint32_t>(w.Size());
        w.U8(static_cast<std::uint8_t>(d));
        const auto text = static_cast<std::uint32_t>(w.Size());
        char software[8];
        std::snprintf(software, sizeof software, "file%02d", file % 100);
        for (char c : software)
            w.U8(static_cast<std::uint8_t>(c));
        w.U8(0); // keeps the directory at an even offset
        w.Put32(linkField, static_cast<std::uint32_t>(w.Size()));
        linkField = w.Directory({{256, kShort, 1, 1},
                                 {257, kShort, 1, 1},
                                 {258, kShort, 1, 8},
                                 {259, kShort, 1, 1},
                                 {262, kShort, 1, 1},
                                 {273, kLong, 1, strip},
                                 {277, kShort, 1, 1},
                                 {278, kShort, 1, 1},
                                 {279, kLong, 1, 1},
                                 {305, kAscii, sizeof software, text}});
    }
    return w.Bytes();
}

// A chain of 10,000 directories, each naming as SubIFDs the 1,024 offsets of
// one shared array, all of them the first directory's: 10 million links
// from 184 KB.
std::vector<std::uint8_t> LinksFromOneArray()
{
    constexpr std::uint32_t kDirectories = 10000;
    constexpr std::uint32_t kLinks = 1024;
    constexpr std::uint32_t kFirst = 8 + 4 * kLinks;
    Writer w(false);
    w.Header();
    w.Put32(4, kFirst);
    for (std::uint32_t i = 0; i < kLinks; ++i)
        w.U32(kFirst);
    std::size_t linkField = 4;
    for (std::uint32_t d = 0; d < kDirectories; ++d) {
        w.Put32(linkField, static_cast<std::uint32_t>(w.Size()));
        linkField = w.Directory({{kSubIfds, kLong, kLinks, 8}});
    }
    return w.Bytes();
}

// A chain of 1,048,576 directories of no entries, each pointing to the next:
// as many as the structure reader reads of a chain, in 6 MiB.
std::vector<std::uint8_t> MillionIfds()
{
    constexpr std::uint32_t kIfds = 1 << 20;
    Writer w(false);
    w.Header();
    w.Put32(4, 8);
    for (std::uint32_t i = 0; i < kIfds; ++i) {
        w.U16(0);
        w.U32(i + 1 < kIfds ? static_cast<std::uint32_t>(w.Size() + 4) : 0);
    }
    return w.Bytes();
}

// One directory whose StripOffsets declare 2^32 - 1 LONG values, from an
// area that runs on to the end of the file, 16 MiB on.
std::vector<std::uint8_t> HugeCount()
{
    Writer w(true);
    w.Header();
    w.Put32(4, 8);
    w.Directory({{273, kLong, 0xFFFFFFFFu, static_cast<std::uint32_t>(8 + DirectorySize(1))}});
    for (int i = 0; i < 16 * 1024 * 1024; ++i)
        w.U8(static_cast<std::uint8_t>(i));
    return w.Bytes();
}

// A 156-byte image whose description declares 4,294,967,224 bytes from the
// end of the file on (156 to 4294967380), its strip the bytes 156 to 50000
// and its software name 40 bytes at 1000: every region past the end.
std::vector<std::uint8_t> PastTheEnd()
{
    Writer w(false);
    w.Header();
    w.Put32(4, 8);
    w.Directory({{256, kShort, 1, 1},
                 {257, kShort, 1, 1},
                 {258, kShort, 1, 8},
                 {259, kShort, 1, 1},
                 {262, kShort, 1, 1},
                 {270, kAscii, 4294967224u, 156},
                 {273, kLong, 1, 156},
                 {277, kShort, 1, 1},
                 {278, kShort, 1, 1},
                 {279, kLong, 1, 50000 - 156},
                 {305, kAscii, 40, 1000}});
    for (int i = 0; i < 10; ++i)
        w.U8(0);
    return w.Bytes();
}

// An image of held rows of one byte, a strip each: StripOffsets and
// StripByteCounts declare `declared` values of which the file holds `held`,
// strip k of stripBytes bytes at the k-th byte of the image data.
std::vector<std::uint8_t> Strips(std::uint32_t held, std::uint32_t declared, std::uint32_t stripBytes)
{
    const std::uint32_t offsets = 8 + DirectorySize(9);
    const std::uint32_t counts = offsets + 4 * held;
    const std::uint32_t data = counts + 4 * held;
    Writer w(false);
    w.Header();
    w.Put32(4, 8);
    w.Directory({{256, kShort, 1, 1},
                 {257, kLong, 1, held},
                 {258, kShort, 1, 8},
                 {259, kShort, 1, 1},
                 {262, kShort, 1, 1},
                 {273, kLong, declared, offsets},
                 {277, kShort, 1, 1},
                 {278, kShort, 1, 1},
                 {279, kLong, declared, counts}});
    for (std::uint32_t i = 0; i < held; ++i)
        w.U32(data + i);
    for (std::uint32_t i = 0; i < held; ++i)
        w.U32(stripBytes);
    for (std::uint32_t i = 0; i < held - 1 + stripBytes; ++i)
        w.U8(static_cast<std::uint8_t>(i));
    return w.Bytes();
}

using Make = std::vector<std::uint8_t> (*)();

// The hostile files, by name.
const std::pair<const char*, Make> kFiles[] = {
    {"subifds-at-every-second-byte.tif", SubIfdsAtEverySecondByte},
    {"4000-entries-one-area.tif", [] { return SharedValueArea(4000, 1000, 48006); }},
    {"65535-entries-one-area.tif", [] { return SharedValueArea(kMostEntries, 1, 8192); }},
    {"65535-entries-own-areas.tif", OwnValueAreas},
    {"65535-entries-staggered-areas.tif", StaggeredValueAreas},
    {"links-from-one-array.tif", LinksFromOneArray},
    {"million-ifds.tif", MillionIfds},
    {"huge-count.tif", HugeCount},
    {"past-the-end.tif", PastTheEnd},
    // 2^30 strips declared, 2^20 held (8 MiB): contiguous strips, which
    // merge into one region, and the rest past the end.
    {"declared-strips.tif", [] { return Strips(1 << 20, 1 << 30, 1); }},
    // 16,384 strips of 64 KiB, each one byte further on than the one
    // before: every strip overlaps every other. 213 KB.
    {"overlapping-strips.tif", [] { return Strips(1 << 14, 1 << 14, 1 << 16); }},
};

} // namespace

int main(int argc, char** argv)
{
    const std::optional<std::filesystem::path> folder = bench::FolderArgument(argc, argv, "tagskop-bench-hostile");
    if (!folder)
        return 2;
    for (const auto& [name, make] : kFiles)
        Write(*folder / name, make());
    bench::WriteBatch(*folder / "chains-of-5000-images", 20, ChainOfImages);
    return 0;
}
