#include "cli/name_list.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tagskop {
namespace {

using Names = std::vector<std::string>;

// Every name of the list that bytes hold, read from a file in the pieces
// that NameList asks for.
Names NamesOf(const std::string& bytes)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fflush(file);
    std::rewind(file);
    NameList list(::fileno(file));
    Names names;
    std::string name;
    while (list.Next(name))
        names.push_back(name);
    EXPECT_EQ(list.ReadError(), 0);
    std::fclose(file);
    return names;
}

struct ListCase {
    const char* name;
    std::string bytes;
    Names names;
};

const std::string kLong(200000, 'n'); // longer than a piece of the reading
// A name that fills the rest of the first piece of 64 KiB, its NUL the
// first byte of the next.
const std::string kToThePieceEnd(64 * 1024 - 2, 'p');

class NameListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(NameListTest, SplitsAtEachNul)
{
    EXPECT_EQ(NamesOf(GetParam().bytes), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NameListTest,
    ::testing::Values(
        ListCase{"Empty", "", {}}, ListCase{"Names", std::string("a.tif\0b c\n.tif\0", 14), {"a.tif", "b c\n.tif"}},
        ListCase{"LastWithoutItsNul", std::string("a\0b", 3), {"a", "b"}},
        ListCase{"EmptyNamesStay", std::string("\0a\0\0", 4), {"", "a", ""}},
        ListCase{"NameLongerThanAPiece", kLong + '\0' + "b", {kLong, "b"}},
        ListCase{"NulInTheNextPiece", std::string("a\0", 2) + kToThePieceEnd + '\0' + "b", {"a", kToThePieceEnd, "b"}}),
    testing::CaseName());

TEST(NameList, FailedReadEndsTheListWithItsReason)
{
    const int folder = ::open("/", O_RDONLY);
    ASSERT_GE(folder, 0);
    NameList list(folder);
    std::string name;
    EXPECT_FALSE(list.Next(name));
    EXPECT_EQ(list.ReadError(), EISDIR);
    ::close(folder);
}

} // namespace
} // namespace tagskop
