#include "cli/escape_text.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tagskop {
namespace {

struct EscapeCase {
    std::string name;
    std::string text;
    std::string escaped;
};

class EscapeTextTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTextTest, KeepsOneRowOnOneLineOfUtf8)
{
    EXPECT_EQ(EscapeText(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeTextTest,
    ::testing::Values(
        EscapeCase {"Plain", "Hdr I", "Hdr I"},
        EscapeCase {"Named", "a\\b\tc\nd\re", "a\\\\b\\tc\\nd\\re"},
        EscapeCase {"OtherControls", std::string("\x01\x1F\x7F", 3) + std::string(1, '\0'), "\\x01\\x1F\\x7F\\x00"},
        EscapeCase {"Utf8Kept", "Größe € ü", "Größe € ü"},
        EscapeCase {"C1ControlsEscaped", "\xC2\x81x\xC2\x9D", "\\x81x\\x9D"},
        EscapeCase {"NoBreakSpaceKept", "\xC2\xA0", "\xC2\xA0"},
        EscapeCase {"InvalidBytes", "a\xFF\xC3", "a\\xFF\\xC3"},
        EscapeCase {"OverlongEncoding", "\xC0\xAF", "\\xC0\\xAF"},
        EscapeCase {"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        EscapeCase {"FourByteKept", "\xF0\x9F\x93\xB7", "\xF0\x9F\x93\xB7"}),
    testing::CaseName());

} // namespace
} // namespace tagskop
