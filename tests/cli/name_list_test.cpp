#include "cli/name_list.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tagskop {
namespace {

using Names = std::vector<std::string>;

// Every name of the list that bytes hold, as a pipe hands them over.
Names NamesOf(const std::string& bytes)
{
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::thread writer([&bytes, &ends] {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(ends[1], bytes.data() + written, bytes.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        ::close(ends[1]);
    });
    NameList list(ends[0]);
    Names names;
    std::string name;
    while (list.Next(name))
        names.push_back(name);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(list.ReadError(), 0);
    return names;
}

struct ListCase {
    const char* name;
    std::string bytes;
    Names names;
};

const std::string kLong(200000, 'n'); // longer than a piece of the reading

class NameListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(NameListTest, SplitsAtEachNul)
{
    EXPECT_EQ(NamesOf(GetParam().bytes), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NameListTest,
    ::testing::Values(ListCase{"Empty", "", {}},
                      ListCase{"Names", std::string("a.tif\0b c\n.tif\0", 14), {"a.tif", "b c\n.tif"}},
                      ListCase{"LastWithoutItsNul", std::string("a\0b", 3), {"a", "b"}},
                      ListCase{"EmptyNamesStay", std::string("\0a\0\0", 4), {"", "a", ""}},
                      ListCase{"NameLongerThanAPiece", kLong + '\0' + "b", {kLong, "b"}}),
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
