#include "cli/dump_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tagskop {
namespace {

class DumpOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = std::tmpfile();
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override { std::fclose(file_); }

    int Descriptor() const { return ::fileno(file_); }

    std::string Written() const
    {
        std::string text;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(Descriptor(), buffer, sizeof buffer, at);
            if (n <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

    std::FILE* file_ = nullptr;
};

TEST_F(DumpOutputTest, GathersSmallTextsIntoLargePieces)
{
    DumpOutput out(Descriptor());
    const std::string line(1000, 'a');
    out.Write(line);
    EXPECT_EQ(Written(), "") << "a small text waits for the piece to fill";

    std::string expected = line;
    for (int i = 0; i < 70; ++i) {
        const std::string next(1000, static_cast<char>('b' + i % 20));
        out.Write(next);
        expected += next;
    }
    EXPECT_GE(Written().size(), DumpOutput::kPieceSize);
    EXPECT_EQ(Written(), expected.substr(0, Written().size()));

    const std::string large(200000, 'z');
    out.Write(large);
    expected += large;
    EXPECT_EQ(Written(), expected) << "a large text goes out at once with what was gathered";
    out.Write("tail\n");
    expected += "tail\n";
    out.Flush();
    EXPECT_EQ(Written(), expected);
    EXPECT_FALSE(out.Failed());
}

// Room is written in place behind what is gathered; room that no longer fits
// sends the gathered text first, and room larger than a piece is given whole.
TEST_F(DumpOutputTest, RoomIsWrittenInPlaceInTheOrderOfTheText)
{
    DumpOutput out(Descriptor());
    std::string expected;
    const auto writeRoom = [&](std::size_t size, char letter) {
        char* at = out.Room(size);
        for (std::size_t i = 0; i < size / 2; ++i)
            *at++ = letter;
        out.Commit(at);
        expected.append(size / 2, letter);
    };
    out.Write("head\n");
    expected += "head\n";
    for (int i = 0; i < 200; ++i)
        writeRoom(1000, static_cast<char>('a' + i % 26));
    EXPECT_FALSE(Written().empty()) << "more than a piece went out";
    writeRoom(5 * DumpOutput::kPieceSize, 'Z');
    out.Write("tail\n");
    expected += "tail\n";
    writeRoom(10, 'y');
    out.Flush();
    EXPECT_EQ(Written(), expected);
    EXPECT_FALSE(out.Failed());
}

TEST(DumpOutput, FullOrClosedOutputFails)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    int closed[2];
    ASSERT_EQ(::pipe(closed), 0);
    ::close(closed[0]);
    ::close(closed[1]);
    for (const int descriptor : {full, closed[1]}) {
        DumpOutput out(descriptor);
        out.Write("text\n");
        EXPECT_FALSE(out.Failed()) << "nothing written yet";
        out.Flush();
        EXPECT_TRUE(out.Failed());
        out.Write(std::string(DumpOutput::kPieceSize, 'x'));
        out.Flush();
        EXPECT_TRUE(out.Failed());
    }
    ::close(full);
}

} // namespace
} // namespace tagskop
