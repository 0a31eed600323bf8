#include "anatomy/entry_values.h"
#include "anatomy/structure.h"

#include "analysis/byte_order.h"
#include "analysis/memory_source.h"
#include "tests/anatomy/recorded_structure.h"
#include "tests/support/structure_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace tagskop::anatomy {
namespace {

using tagskop::testing::StructureBuilder;

// A file of size bytes that are 0 but where pieces are laid: a file of 4 GiB
// without 4 GiB of memory.
class SparseSource final : public ByteSource {
public:
    explicit SparseSource(std::uint64_t size) : size_(size) {}

    void Lay(std::uint64_t at, const std::vector<std::uint8_t>& bytes) { pieces_[at] = bytes; }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        if (offset >= size_)
            return 0;
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - offset));
        std::fill_n(buffer.begin(), length, std::uint8_t{0});
        for (const auto& [at, bytes] : pieces_) {
            const std::uint64_t begin = std::max(at, offset);
            const std::uint64_t end = std::min(at + bytes.size(), offset + length);
            if (begin < end)
                std::memcpy(buffer.data() + (begin - offset), bytes.data() + (begin - at), end - begin);
        }
        return length;
    }

private:
    std::uint64_t size_;
    std::map<std::uint64_t, std::vector<std::uint8_t>> pieces_;
};

std::vector<std::uint8_t> Longs(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    return bytes;
}

// A classic file whose value areas end at the last offset that 32 bits name.
TEST(ThirtyTwoBitLimit, ValueAreaEndingAtTwoToThe32IsWholeAndOnePastItIsNot)
{
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 32;
    StructureBuilder ifd(ByteOrder::Little, false);
    ifd.AppendIfd({ifd.AtOffset(273, 4, 2, kLimit - 8), ifd.AtOffset(279, 4, 3, kLimit - 8),
                   ifd.AtOffset(330, 4, 1, 0xFFFFFFFFu)});
    struct Case {
        const char* name;
        std::uint64_t fileSize;
        bool twoComplete;        // the area of two LONGs ends at the end of the file
        LinkOutcome lastByteIfd; // the SubIFD at 4294967295
    };
    const Case cases[] = {
        {"FileOf2To32Bytes", kLimit, true, LinkOutcome::Read},
        {"OneByteShorter", kLimit - 1, false, LinkOutcome::PastEnd},
    };
    for (const Case& c : cases) {
        SparseSource file(c.fileSize);
        file.Lay(0, ifd.Bytes());
        file.Lay(kLimit - 8, Longs({0xFFFFFFFEu, 0xFFFFFFFFu}));
        testing::RecordedStructure read;
        ReadStructure(file, c.fileSize, read);
        ASSERT_FALSE(read.ifds.empty()) << c.name;
        const std::vector<Entry>& entries = read.ifds[0].entries;
        ASSERT_EQ(entries.size(), 3u) << c.name;
        EXPECT_EQ(entries[0].byteSize, 8u) << c.name;
        EXPECT_EQ(ValuesInFile(entries[0], c.fileSize), c.twoComplete ? 2u : 1u) << c.name;
        EXPECT_EQ(ValuesInFile(entries[1], c.fileSize), c.twoComplete ? 2u : 1u) << c.name;
        ReadBudget budget = ReadBudget::ForFile(c.fileSize);
        const EntryValues two = ReadValues(file, read.headers.at(0), entries[0], c.fileSize, 10, budget);
        EXPECT_EQ(two.complete, c.twoComplete) << c.name;
        EXPECT_EQ(std::get<std::vector<std::uint64_t>>(two.values).front(), 0xFFFFFFFEu) << c.name;
        if (c.twoComplete) {
            EXPECT_EQ(std::get<std::vector<std::uint64_t>>(two.values).back(), 0xFFFFFFFFu) << c.name;
        }
        EXPECT_FALSE(ReadValues(file, read.headers.at(0), entries[1], c.fileSize, 10, budget).complete) << c.name;
        const auto sub = std::find_if(read.links.begin(), read.links.end(),
                                      [](const auto& l) { return l.link.path == "IFD0/SubIFD0"; });
        ASSERT_NE(sub, read.links.end()) << c.name;
        EXPECT_EQ(sub->link.offset, 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(sub->outcome, c.lastByteIfd) << c.name;
        if (c.lastByteIfd == LinkOutcome::Read) {
            // Its count field is cut by the end: an IFD of no entries, cut.
            ASSERT_EQ(read.ifds.size(), 2u) << c.name;
            EXPECT_TRUE(read.ifds[1].ifd.truncated) << c.name;
            EXPECT_TRUE(read.ifds[1].entries.empty()) << c.name;
        }
    }
}

// Counts what a reading met without keeping the entries.
struct Counter final : StructureVisitor {
    std::size_t ifds = 0;
    std::uint64_t entries = 0;
    bool anyCapped = false;
    std::vector<LinkOutcome> outcomes;
    void OnIfd(const Ifd& ifd) override
    {
        ++ifds;
        entries += ifd.entries.size();
        anyCapped = anyCapped || ifd.entriesCapped;
    }
    void OnLink(const IfdLink&, LinkOutcome outcome) override { outcomes.push_back(outcome); }
};

// The bounds as the manual page names them: 2^18 entries of one IFD; in
// all, size / 4 + 2^16 entries (at most 2^25) and size / 2 + 2^16 links of
// a file of size bytes. None may move without the page.
constexpr std::uint64_t kEntriesOfOneIfd = std::uint64_t{1} << 18;
std::uint64_t EntriesInAll(std::uint64_t size)
{
    return std::min(size / 4 + 65536, std::uint64_t{1} << 25);
}
std::uint64_t LinksInAll(std::uint64_t size)
{
    return size / 2 + 65536;
}

TEST(EntryCaps, AnIfdHandsOnAtMostTheEntriesKept)
{
    for (const std::uint64_t declared : {kEntriesOfOneIfd, kEntriesOfOneIfd + 3}) {
        StructureBuilder file(ByteOrder::Little, true);
        file.AppendNumber(declared, 8);
        file.Truncate(file.Size() + static_cast<std::size_t>(declared) * file.EntrySize() + 8);
        Counter counter;
        MemorySource source(file.Bytes());
        ReadStructure(source, file.Size(), counter);
        ASSERT_EQ(counter.ifds, 1u);
        EXPECT_EQ(counter.entries, kEntriesOfOneIfd) << declared;
        EXPECT_EQ(counter.anyCapped, declared > kEntriesOfOneIfd) << declared;
    }
}

// Overlapping BigTIFF IFDs, 8 bytes apart, each of 2^16 entries and a next
// offset to the one after it: the entries read in all end at their bound,
// within the IFD that reaches it, and the next link is capped.
TEST(EntryCaps, EntriesReadInAllEndAtTheirBound)
{
    constexpr std::uint64_t kEntriesEach = std::uint64_t{1} << 16;
    constexpr std::uint64_t kIfds = 8;
    StructureBuilder file(ByteOrder::Little, true);
    const std::size_t first = file.Size();
    for (std::uint64_t i = 0; i < kIfds; ++i)
        file.AppendNumber(kEntriesEach, 8);
    const std::size_t entryBytes = static_cast<std::size_t>(kEntriesEach) * file.EntrySize();
    file.Truncate(first + 8 + entryBytes);
    for (std::uint64_t i = 1; i <= kIfds; ++i)
        file.AppendNumber(i < kIfds ? first + 8 * i : 0, 8);
    const std::uint64_t bound = EntriesInAll(file.Size());
    ASSERT_LT(bound, kIfds * kEntriesEach) << "the file must reach the bound";
    Counter counter;
    MemorySource source(file.Bytes());
    ReadStructure(source, file.Size(), counter);
    EXPECT_EQ(counter.entries, bound);
    EXPECT_EQ(counter.ifds, (bound + kEntriesEach - 1) / kEntriesEach);
    EXPECT_TRUE(counter.anyCapped);
    ASSERT_FALSE(counter.outcomes.empty());
    EXPECT_EQ(counter.outcomes.back(), LinkOutcome::Capped);
}

// A chain of IFDs that each name as SubIFDs the 1,024 offsets of one shared
// array: every one is a link, and the links handed on end at their bound
// with one capped link for the rest of the IFD's children and one for its
// next IFD.
TEST(LinkCaps, LinksHandedOnEndAtTheirBound)
{
    constexpr std::size_t kChildren = 1024;
    constexpr std::size_t kIfds = 200;
    StructureBuilder file(ByteOrder::Little, false);
    const std::size_t area = file.Size();
    const std::size_t firstIfd = area + 4 * kChildren;
    for (std::size_t i = 0; i < kChildren; ++i)
        file.AppendNumber(firstIfd, 4);
    file.SetFirstOffset(firstIfd);
    for (std::size_t i = 0; i < kIfds; ++i)
        file.AppendIfd({file.AtOffset(330, 4, kChildren, area)}, i + 1 < kIfds ? file.Size() + 18 : 0);
    const std::uint64_t bound = LinksInAll(file.Size());
    ASSERT_LT(2 * bound, kIfds * kChildren) << "the file must reach the bound";
    Counter counter;
    MemorySource source(file.Bytes());
    ReadStructure(source, file.Size(), counter);
    EXPECT_EQ(counter.outcomes.size(), bound + 2);
    ASSERT_GE(counter.outcomes.size(), 2u);
    EXPECT_EQ(counter.outcomes.back(), LinkOutcome::Capped);
    EXPECT_EQ(counter.outcomes[counter.outcomes.size() - 2], LinkOutcome::Capped);
    EXPECT_EQ(std::count(counter.outcomes.begin(), counter.outcomes.end(), LinkOutcome::Capped), 2);
    EXPECT_LT(counter.ifds, kIfds);
}

} // namespace
} // namespace tagskop::anatomy
