#include "platform/read_ahead_source.h"

#include "analysis/memory_source.h"
#include "platform/read_only_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace tagskop {
namespace {

constexpr std::size_t kBlock = ReadAheadSource::kBlockSize;
// Three whole blocks and a short last one.
constexpr std::size_t kFileSize = 3 * kBlock + 100;

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Reads from a file, each as (offset, length), in their order.
using Reads = std::vector<std::pair<std::uint64_t, std::size_t>>;

// The file as the tests see it: every read recorded, and reads that start in
// [failFrom, failTo) failing as a broken disk would.
class RecordingSource final : public ByteSource {
public:
    explicit RecordingSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        reads.emplace_back(offset, buffer.size());
        if (offset >= failFrom && offset < failTo)
            return 0;
        return direct_.ReadAt(offset, buffer);
    }

    Reads reads;
    std::uint64_t failFrom = 0, failTo = 0;

private:
    std::vector<std::uint8_t> bytes_;
    MemorySource direct_{bytes_};
};

struct Read {
    std::vector<std::uint8_t> bytes;
    std::size_t delivered = 0;
};

constexpr std::uint8_t kUntouched = 0xEE;

Read ReadFrom(ByteSource& source, std::uint64_t offset, std::size_t length)
{
    Read read{std::vector<std::uint8_t>(length, kUntouched), 0};
    read.delivered = source.ReadAt(offset, read.bytes);
    return read;
}

void ExpectSameRead(ByteSource& blocks, ByteSource& direct, std::uint64_t offset, std::size_t length)
{
    const Read got = ReadFrom(blocks, offset, length);
    const Read expected = ReadFrom(direct, offset, length);
    EXPECT_EQ(got.delivered, expected.delivered);
    EXPECT_EQ(got.bytes, expected.bytes);
}

// The pattern file of size bytes read through a read-ahead of a budget of
// blocks, beside the same bytes read directly.
struct ReadThrough {
    ReadThrough(std::size_t size, std::size_t budget)
        : bytes(Pattern(size)), direct(bytes), file(bytes), source(file, size, ReadAheadSource::RunArena(), budget)
    {
    }

    // Expects the read-ahead to deliver what the direct read delivers.
    void ExpectSame(std::uint64_t offset, std::size_t length) { ExpectSameRead(source, direct, offset, length); }

    std::vector<std::uint8_t> bytes;
    MemorySource direct;
    RecordingSource file;
    ReadAheadSource source;
};

struct ReadCase {
    const char* name;
    std::uint64_t offset;
    std::size_t length;
};

const ReadCase kReadCases[] = {
    {"header", 0, 8},
    {"last byte of the first block", kBlock - 1, 1},
    {"across the first block edge", kBlock - 1, 2},
    {"a directory at a block start", kBlock, 512},
    {"a directory across two blocks", 2 * kBlock - 200, 512},
    {"the short last block whole", 3 * kBlock, 100},
    {"running past the end", kFileSize - 10, 100},
    {"at the end", kFileSize, 4},
    {"past the end", kFileSize + 1, 4},
    {"at the top of the offsets", 0xFFFFFFFFu, 100},
    {"the whole file and more", 0, kFileSize + 50},
    {"across three blocks", 100, 2 * kBlock + 50},
    {"nothing asked", 5, 0},
};

TEST(ReadAheadSource, DeliversWhatDirectReadsDeliver)
{
    const std::vector<std::uint8_t> bytes = Pattern(kFileSize);
    MemorySource direct(bytes);
    // Once on a fresh source, once on one that already holds the blocks of
    // the cases before.
    RecordingSource shared(bytes);
    ReadAheadSource warm(shared, kFileSize, ReadAheadSource::RunArena());
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        RecordingSource file(bytes);
        ReadAheadSource fresh(file, kFileSize, ReadAheadSource::RunArena());
        ExpectSameRead(fresh, direct, c.offset, c.length);
        ExpectSameRead(warm, direct, c.offset, c.length);
    }
}

TEST(ReadAheadSource, ReadsEachAlignedBlockOnceAndNothingPastTheEnd)
{
    const std::vector<std::uint8_t> bytes = Pattern(kFileSize);
    RecordingSource file(bytes);
    ReadAheadSource source(file, kFileSize, ReadAheadSource::RunArena());
    for (int round = 0; round < 2; ++round) {
        for (const ReadCase& c : kReadCases)
            ReadFrom(source, c.offset, c.length);
    }
    const Reads expected = {{0, 16384}, {16384, 16384}, {32768, 16384}, {49152, 100}};
    EXPECT_EQ(file.reads, expected);
}

TEST(ReadAheadSource, BeyondTheBudgetReadsGoStraightToTheFile)
{
    ReadThrough two(kFileSize, 2);
    two.ExpectSame(10, 8);             // block 0, read
    two.ExpectSame(2 * kBlock + 5, 8); // block 2, read: the budget is spent
    two.ExpectSame(kBlock + 6, 10);    // block 1, straight
    two.ExpectSame(kBlock - 4, 10);    // block 0 held, the rest straight
    two.ExpectSame(kFileSize - 5, 20); // last block, straight, cut at the end
    two.ExpectSame(20, 8);             // block 0 again, held
    const Reads expected = {{0, 16384}, {32768, 16384}, {16390, 10}, {16384, 6}, {49247, 5}};
    EXPECT_EQ(two.file.reads, expected);
}

// Two reads in each block, block after block: once the budget is held, each
// new block takes the place of the one left longest ago, up to the bound of
// reuses; after it, reads go straight to the file.
TEST(ReadAheadSource, AWalkMovingOnReusesTheBlocksItLeftBehindUpToTheBound)
{
    constexpr std::size_t kBudget = 2;
    constexpr std::size_t kBlocks = kBudget + ReadAheadSource::kMaxReuses + 2;
    ReadThrough walk(kBlocks * kBlock, kBudget);
    Reads expected;
    for (std::size_t block = 0; block < kBlocks; ++block) {
        walk.ExpectSame(block * kBlock + 1, 4);
        walk.ExpectSame(block * kBlock + 100, 8);
        if (block < kBudget + ReadAheadSource::kMaxReuses) {
            expected.emplace_back(block * kBlock, kBlock);
        } else {
            expected.emplace_back(block * kBlock + 1, 4);
            expected.emplace_back(block * kBlock + 100, 8);
        }
    }
    EXPECT_EQ(walk.file.reads, expected);
}

// Reuse ends for the file at the first block that served only the read it
// was fetched for: values one to a block are read straight, as without it.
TEST(ReadAheadSource, ReuseEndsAtTheFirstBlockLeftWithOneRead)
{
    ReadThrough two(kFileSize, 2);
    two.ExpectSame(1, 4);
    two.ExpectSame(2, 4);              // block 0, twice
    two.ExpectSame(kBlock + 1, 4);     // block 1, once
    two.ExpectSame(2 * kBlock + 1, 4); // block 2 in the place of block 0
    two.ExpectSame(3 * kBlock + 1, 4); // block 1 served one read: straight
    two.ExpectSame(5, 4);              // block 0 is gone: straight
    two.ExpectSame(kBlock + 9, 4);     // block 1 held
    const Reads expected = {{0, kBlock}, {kBlock, kBlock}, {2 * kBlock, kBlock}, {3 * kBlock + 1, 4}, {5, 4}};
    EXPECT_EQ(two.file.reads, expected);
}

// The blocks of a run are one budget, handed from file to file: while one
// source holds them all, another reads straight from its file, and once that
// source is gone the next has its blocks again.
TEST(ReadAheadSource, OneBudgetOfBlocksServesTheWholeRun)
{
    constexpr std::size_t kBlocks = ReadAheadSource::kBlockBudget + 2;
    const std::vector<std::uint8_t> bytes = Pattern(kBlocks * kBlock);
    MemorySource direct(bytes);
    RecordingSource second(bytes);
    {
        RecordingSource first(bytes);
        ReadAheadSource holding(first, bytes.size(), ReadAheadSource::RunArena());
        for (std::size_t block = 0; block < kBlocks; ++block)
            ExpectSameRead(holding, direct, block * kBlock + 1, 4);
        EXPECT_EQ(first.reads.size(), kBlocks);
        EXPECT_EQ(first.reads.back(), (std::pair<std::uint64_t, std::size_t>{(kBlocks - 1) * kBlock + 1, 4}));

        ReadAheadSource meanwhile(second, bytes.size(), ReadAheadSource::RunArena());
        ExpectSameRead(meanwhile, direct, 10, 8);
    }
    ReadAheadSource after(second, bytes.size(), ReadAheadSource::RunArena());
    ExpectSameRead(after, direct, 20, 8);
    ExpectSameRead(after, direct, 30, 8);
    const Reads expected = {{10, 8}, {0, kBlock}};
    EXPECT_EQ(second.reads, expected);
}

TEST(ReadAheadSource, FailedBlockReadDeliversNothingAndIsNotRepeated)
{
    RecordingSource file(Pattern(kFileSize));
    file.failFrom = kBlock;
    file.failTo = 2 * kBlock;
    ReadAheadSource source(file, kFileSize, ReadAheadSource::RunArena());

    std::array<std::uint8_t, 8> buffer{};
    buffer.fill(kUntouched);
    EXPECT_EQ(ReadZeroFilled(source, kBlock + 100, buffer), 0u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(ReadFrom(source, kBlock + 200, 8).delivered, 0u);
    // A read from the block before runs up to the failed one and stops.
    const Read across = ReadFrom(source, kBlock - 3, 8);
    EXPECT_EQ(across.delivered, 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(across.bytes.begin(), across.bytes.begin() + 3),
              (std::vector<std::uint8_t>{Pattern(kBlock)[kBlock - 3], Pattern(kBlock)[kBlock - 2],
                                         Pattern(kBlock)[kBlock - 1]}));
    const Reads expected = {{16384, 16384}, {0, 16384}};
    EXPECT_EQ(file.reads, expected);
}

TEST(ReadAheadSource, FileCutShortAfterItsOpenReadsLikeDirectReadsOfWhatIsLeft)
{
    // The size known at the open is the full one; the file now ends at 20000.
    const std::vector<std::uint8_t> left = Pattern(20000);
    MemorySource direct(left);
    RecordingSource file(left);
    ReadAheadSource source(file, kFileSize, ReadAheadSource::RunArena());
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        ExpectSameRead(source, direct, c.offset, c.length);
    }
    ExpectSameRead(source, direct, 19990, 20);
}

TEST(ReadAheadSource, SparseFiveGibibyteFileReadsLikeDirectReads)
{
    constexpr std::uint64_t kSize = 5368709120ULL;
    testing::TempDir dir;
    const std::string path = dir.Write("big.tif", Pattern(100));
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::vector<std::uint8_t> marks = Pattern(64);
    ASSERT_EQ(::pwrite(fd, marks.data(), marks.size(), 0xFFFFFFE0LL), 64);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
    ASSERT_EQ(::pwrite(fd, marks.data(), 16, static_cast<off_t>(kSize - 16)), 16);
    ::close(fd);

    OpenFailure failure;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, failure);
    std::optional<ReadOnlyFile> direct = ReadOnlyFile::Open(path, failure);
    ASSERT_TRUE(file && direct);
    ASSERT_EQ(file->Size(), static_cast<std::int64_t>(kSize));
    ReadAheadSource source(*file, kSize, ReadAheadSource::RunArena());
    const ReadCase cases[] = {
        {"start", 0, 512},
        {"below 4 GiB", 0xFFFFFFE0u, 16},
        {"across 4 GiB", 0xFFFFFFF0u, 100},
        {"a hole", 0x80000000u, 512},
        {"the end", kSize - 10, 100},
        {"past the end", kSize, 8},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameRead(source, *direct, c.offset, c.length);
    }
}

} // namespace
} // namespace tagskop
