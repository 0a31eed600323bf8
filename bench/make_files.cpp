// Writes the benchmark files: a worst case of 16 directories with 341
// catalogued entries each, every value in a value area, behind 8 MiB of image
// data that no analysis may read; the same directories with each value in an
// area of its own, spread over 1.2 MB, or one in each 16 KiB block of an
// 89 MB file, or cycling over 100 blocks (the patterns that defeat a cache of
// blocks); and a batch of small, ordinary TIFFs. The hostile files are
// bench/make_hostile.cpp's.
#include "bench/tiff_writer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::Entry;
using bench::Write;
using bench::Writer;

// Catalogued tags whose values lie in value areas, one of each decoder kind.
constexpr std::array<std::uint16_t, 8> kAreaTags = {270, 271, 282, 283, 305, 258, 256, 320};

// Where the worst case keeps the values that the entries of a directory share.
struct SharedAreas {
    std::uint32_t text, quotients, shorts, longs;
};

Entry SharedAreaEntry(std::uint16_t tag, const SharedAreas& areas)
{
    switch (tag) {
    case 282:
    case 283:
        return {tag, 5, 2, areas.quotients};
    case 258:
        return {tag, 3, 3, areas.shorts};
    case 256:
        return {tag, 4, 4, areas.longs};
    case 320:
        return {tag, 3, 768, areas.shorts};
    default:
        return {tag, 2, 121, areas.text};
    }
}

std::vector<std::uint8_t> WorstCase()
{
    Writer w(true);
    w.Header();
    for (int i = 0; i < 8 * 1024 * 1024; ++i)
        w.U8(static_cast<std::uint8_t>(i));
    std::size_t linkField = 4;
    for (int directory = 0; directory < 16; ++directory) {
        // Value areas first: a text, two quotients, three SHORTs, four LONGs.
        const auto text = static_cast<std::uint32_t>(w.Size());
        for (int i = 0; i < 120; ++i)
            w.U8(static_cast<std::uint8_t>('A' + i % 26));
        w.U8(0);
        const auto quotients = static_cast<std::uint32_t>(w.Size());
        for (std::uint32_t v : {300u, 1u, 1u, 3u})
            w.U32(v);
        const auto shorts = static_cast<std::uint32_t>(w.Size());
        for (std::uint16_t v : {8, 8, 8})
            w.U16(v);
        const auto longs = static_cast<std::uint32_t>(w.Size());
        for (std::uint32_t v : {1u, 2u, 3u, 4294967295u})
            w.U32(v);

        const SharedAreas areas{text, quotients, shorts, longs};
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < 341; ++i)
            entries.push_back(SharedAreaEntry(kAreaTags[i % kAreaTags.size()], areas));
        w.Put32(linkField, static_cast<std::uint32_t>(w.Size()));
        linkField = w.Directory(entries);
    }
    return w.Bytes();
}

constexpr std::size_t kDirectories = 16;
constexpr std::size_t kEntries = 341;
constexpr std::size_t kBlock = 16 * 1024; // the dump's read-ahead block
// Room for the largest value read from an area (100 bytes) and the text.
constexpr std::size_t kSlot = 208;

// The bytes of the value area of a directory's entry-th entry, its tag, type
// and count put into e.
std::vector<std::uint8_t> AreaValue(std::size_t entry, Entry& e, bool big)
{
    Writer w(big);
    e.tag = kAreaTags[entry % kAreaTags.size()];
    const auto n = static_cast<std::uint32_t>(entry);
    switch (e.tag) {
    case 282:
    case 283:
    case 256: {
        // Two quotients, or four LONGs.
        const bool quotients = e.tag != 256;
        e.type = quotients ? 5 : 4;
        e.count = quotients ? 2 : 4;
        for (std::uint32_t v : quotients ? std::array{300u, 1u, n, 3u} : std::array{1u, 2u, n, 4294967295u})
            w.U32(v);
        break;
    }
    case 258:
    case 320:
        e.type = 3;
        e.count = e.tag == 258 ? 3 : 768;
        for (std::size_t i = 0; i < (e.tag == 258 ? 3 : 50); ++i)
            w.U16(static_cast<std::uint16_t>(entry + i));
        break;
    default:
        e.type = 2;
        e.count = 121;
        for (std::size_t i = 0; i < 120; ++i)
            w.U8(static_cast<std::uint8_t>('A' + (entry + i) % 26));
        w.U8(0);
        break;
    }
    return w.Bytes();
}

// 16 directories of 341 catalogued entries, each value in an area of its
// own at valueAt(directory, entry), each directory at directoryAt(directory).
template <typename ValueAt, typename DirectoryAt>
std::vector<std::uint8_t> ScatteredValues(ValueAt valueAt, DirectoryAt directoryAt)
{
    constexpr bool kBig = true;
    Writer file(kBig);
    file.Header();
    std::size_t linkField = 4;
    for (std::size_t directory = 0; directory < kDirectories; ++directory) {
        std::vector<Entry> entries;
        for (std::size_t entry = 0; entry < kEntries; ++entry) {
            Entry e{};
            const std::size_t at = valueAt(directory, entry);
            file.Place(at, AreaValue(entry, e, kBig));
            e.field = static_cast<std::uint32_t>(at);
            entries.push_back(e);
        }
        Writer ifd(kBig);
        ifd.Directory(entries);
        const std::size_t at = directoryAt(directory);
        file.Place(at, ifd.Bytes());
        file.Put32(linkField, static_cast<std::uint32_t>(at));
        linkField = at + 2 + kEntries * 12;
    }
    return file.Bytes();
}

constexpr std::size_t kDirectorySize = 2 + kEntries * 12 + 4;

// Each directory behind the areas of its own values, one after another:
// a walk reads forward through 1.2 MB.
std::vector<std::uint8_t> SpreadValues()
{
    constexpr std::size_t kStretch = kEntries * kSlot + kDirectorySize;
    return ScatteredValues([](std::size_t d, std::size_t e) { return 8 + d * kStretch + e * kSlot; },
                           [](std::size_t d) { return 8 + d * kStretch + kEntries * kSlot; });
}

// Every value at the start of a 16 KiB block of its own, each directory
// behind the blocks of its values: 89 MB, no block read twice.
std::vector<std::uint8_t> ValuesInBlocksOfTheirOwn()
{
    constexpr std::size_t kStretch = (kEntries + 1) * kBlock;
    return ScatteredValues([](std::size_t d, std::size_t e) { return kBlock + d * kStretch + e * kBlock; },
                           [](std::size_t d) { return kBlock + d * kStretch + kEntries * kBlock; });
}

// Value k of the walk in block k mod 100 (after the header's block), so that
// the walk comes back to each block only after 99 others; the directories
// behind the 100 blocks.
std::vector<std::uint8_t> ValuesCyclingOverBlocks()
{
    constexpr std::size_t kCycle = 100;
    return ScatteredValues(
        [](std::size_t d, std::size_t e) {
            const std::size_t k = d * kEntries + e;
            return (1 + k % kCycle) * kBlock + k / kCycle * kSlot;
        },
        [](std::size_t d) { return (1 + kCycle) * kBlock + d * kDirectorySize; });
}

std::vector<std::uint8_t> SmallTiff(int index)
{
    Writer w(index % 2 == 1);
    w.Header();
    const auto software = static_cast<std::uint32_t>(w.Size());
    const std::string name = "bench writer " + std::to_string(index);
    for (char c : name)
        w.U8(static_cast<std::uint8_t>(c));
    w.U8(0);
    const auto resolution = static_cast<std::uint32_t>(w.Size());
    w.U32(72);
    w.U32(1);
    const auto pixels = static_cast<std::uint32_t>(w.Size());
    for (int i = 0; i < 64 * 64; ++i)
        w.U8(static_cast<std::uint8_t>(i));
    w.Put32(4, static_cast<std::uint32_t>(w.Size()));
    const std::vector<Entry> entries = {
        {256, 3, 1, 64},
        {257, 3, 1, 64},
        {258, 3, 1, 8},
        {259, 3, 1, 1},
        {262, 3, 1, 1},
        {273, 4, 1, pixels},
        {277, 3, 1, 1},
        {278, 3, 1, 64},
        {279, 4, 1, 4096},
        {282, 5, 1, resolution},
        {283, 5, 1, resolution},
        {296, 3, 1, 2},
        {305, 2, static_cast<std::uint32_t>(name.size() + 1), software},
    };
    w.Directory(entries);
    return w.Bytes();
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<std::filesystem::path> folder = bench::FolderArgument(argc, argv, "tagskop-bench-files");
    if (!folder)
        return 2;
    Write(*folder / "worst.tif", WorstCase());
    Write(*folder / "spread.tif", SpreadValues());
    Write(*folder / "own-blocks.tif", ValuesInBlocksOfTheirOwn());
    Write(*folder / "cycling.tif", ValuesCyclingOverBlocks());
    bench::WriteBatch(*folder / "small", 1000, SmallTiff);
    return 0;
}
