// Writes the benchmark files: a worst case of 16 directories with 341
// catalogued entries each, every value in a value area, behind 8 MiB of image
// data that no analysis may read; the same directories with each value in an
// area of its own, spread over 1.2 MB, or one in each 16 KiB block of an
// 89 MB file, or cycling over 100 blocks (the patterns that defeat a cache of
// blocks); two hostile files for the structure reader, a chain of a million
// IFDs and an entry of 2^32 - 1 values; and a batch of small, ordinary TIFFs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

class Writer {
public:
    explicit Writer(bool bigEndian) : big_(bigEndian) {}

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(big_ ? v >> 8 : v));
        U8(static_cast<std::uint8_t>(big_ ? v : v >> 8));
    }
    void U32(std::uint32_t v)
    {
        if (big_) {
            U16(static_cast<std::uint16_t>(v >> 16));
            U16(static_cast<std::uint16_t>(v));
        } else {
            U16(static_cast<std::uint16_t>(v));
            U16(static_cast<std::uint16_t>(v >> 16));
        }
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        Writer w(big_);
        w.U32(v);
        for (std::size_t i = 0; i < 4; ++i)
            bytes_.at(at + i) = w.bytes_[i];
    }
    // Places bytes at an offset, the file growing (zero-filled) as needed.
    void Place(std::size_t at, const std::vector<std::uint8_t>& bytes)
    {
        if (bytes_.size() < at + bytes.size())
            bytes_.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void Header()
    {
        const std::uint8_t mark = big_ ? 'M' : 'I';
        U8(mark);
        U8(mark);
        U16(42);
        U32(0);
    }

private:
    bool big_;
    std::vector<std::uint8_t> bytes_;
};

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t field; // an offset or an inline LONG / SHORT
};

// Catalogued tags whose values lie in value areas, one of each decoder kind.
constexpr std::array<std::uint16_t, 8> kAreaTags = {270, 271, 282, 283, 305, 258, 256, 320};

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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

        std::vector<Entry> entries;
        for (std::size_t i = 0; i < 341; ++i) {
            const std::uint16_t tag = kAreaTags[i % kAreaTags.size()];
            switch (tag) {
            case 282:
            case 283:
                entries.push_back({tag, 5, 2, quotients});
                break;
            case 258:
                entries.push_back({tag, 3, 3, shorts});
                break;
            case 256:
                entries.push_back({tag, 4, 4, longs});
                break;
            case 320:
                entries.push_back({tag, 3, 768, shorts});
                break;
            default:
                entries.push_back({tag, 2, 121, text});
                break;
            }
        }
        const auto at = static_cast<std::uint32_t>(w.Size());
        w.Put32(linkField, at);
        w.U16(static_cast<std::uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            w.U16(e.tag);
            w.U16(e.type);
            w.U32(e.count);
            w.U32(e.field);
        }
        linkField = w.Size();
        w.U32(0);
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
    switch (e.tag) {
    case 282:
    case 283:
        e.type = 5;
        e.count = 2;
        for (std::uint32_t v : {300u, 1u, static_cast<std::uint32_t>(entry), 3u})
            w.U32(v);
        break;
    case 258:
    case 320:
        e.type = 3;
        e.count = e.tag == 258 ? 3 : 768;
        for (std::size_t i = 0; i < (e.tag == 258 ? 3 : 50); ++i)
            w.U16(static_cast<std::uint16_t>(entry + i));
        break;
    case 256:
        e.type = 4;
        e.count = 4;
        for (std::uint32_t v : {1u, 2u, static_cast<std::uint32_t>(entry), 4294967295u})
            w.U32(v);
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
        Writer ifd(kBig);
        ifd.U16(static_cast<std::uint16_t>(kEntries));
        for (std::size_t entry = 0; entry < kEntries; ++entry) {
            Entry e{};
            const std::size_t at = valueAt(directory, entry);
            file.Place(at, AreaValue(entry, e, kBig));
            ifd.U16(e.tag);
            ifd.U16(e.type);
            ifd.U32(e.count);
            ifd.U32(static_cast<std::uint32_t>(at));
        }
        ifd.U32(0);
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
    w.U16(static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        w.U16(e.tag);
        w.U16(e.type);
        w.U32(e.count);
        if (e.type == 3 && e.count == 1) {
            w.U16(static_cast<std::uint16_t>(e.field));
            w.U16(0);
        } else {
            w.U32(e.field);
        }
    }
    w.U32(0);
    return w.Bytes();
}

// A chain of 1,048,576 IFDs of no entries, each pointing to the next: as
// many as the structure reader reads of a chain, in 6 MiB.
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

// One IFD whose StripOffsets declare 2^32 - 1 LONG values, from an area that
// runs on to the end of the file, 16 MiB on.
std::vector<std::uint8_t> HugeCount()
{
    Writer w(true);
    w.Header();
    w.Put32(4, 8);
    w.U16(1);
    w.U16(273);
    w.U16(4);
    w.U32(0xFFFFFFFFu);
    w.U32(static_cast<std::uint32_t>(w.Size() + 8));
    w.U32(0);
    for (int i = 0; i < 16 * 1024 * 1024; ++i)
        w.U8(static_cast<std::uint8_t>(i));
    return w.Bytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tagskop-bench-files FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder / "small");
    Write(folder / "worst.tif", WorstCase());
    Write(folder / "spread.tif", SpreadValues());
    Write(folder / "own-blocks.tif", ValuesInBlocksOfTheirOwn());
    Write(folder / "cycling.tif", ValuesCyclingOverBlocks());
    Write(folder / "million-ifds.tif", MillionIfds());
    Write(folder / "huge-count.tif", HugeCount());
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.tif", i);
        Write(folder / "small" / name, SmallTiff(i));
    }
    return 0;
}
