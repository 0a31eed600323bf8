#include "cli/escape_text.h"

#include "tests/support/case_name.h"
#include "tests/support/dump_reading.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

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
                         ::testing::Values(EscapeCase{"Plain", "Hdr I", "Hdr I"},
                                           EscapeCase{"Named", "a\\b\tc\nd\re", "a\\\\b\\tc\\nd\\re"},
                                           EscapeCase{"OtherControls",
                                                      std::string("\x01\x1F\x7F", 3) + std::string(1, '\0'),
                                                      "\\x01\\x1F\\x7F\\x00"},
                                           EscapeCase{"Utf8Kept", "Größe € ü", "Größe € ü"},
                                           EscapeCase{"C1ControlsEscaped", "\xC2\x81x\xC2\x9D", "\\u0081x\\u009D"},
                                           EscapeCase{"NoBreakSpaceKept", "\xC2\xA0", "\xC2\xA0"},
                                           EscapeCase{"InvalidBytes", "a\xFF\xC3", "a\\xFF\\xC3"},
                                           EscapeCase{"OverlongEncoding", "\xC0\xAF", "\\xC0\\xAF"},
                                           EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                                           EscapeCase{"FourByteKept", "\xF0\x9F\x93\xB7", "\xF0\x9F\x93\xB7"}),
                         testing::CaseName());

// Every form stands for one thing only: a TSV cell reads back to the very
// bytes written, the character U+0085 and the byte 85 apart.
TEST(EscapeText, ReadsBackByteForByte)
{
    const std::string texts[] = {"\xC2\x85",
                                 "\x85",
                                 "a\xC2\x9F\x9F\xC2",
                                 "\\x85\\u0085",
                                 std::string("\0\t\n\r\x7F", 5),
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e \xE2\x82\xAC \xF0\x9F\x93\xB7",
                                 "\xED\xA0\x80\xC0\xAF\xFF"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(EscapeText(text));
        EXPECT_EQ(testing::UnescapeTsv(EscapeText(text)), text);
    }
    EXPECT_NE(EscapeText("\xC2\x85"), EscapeText("\x85"));
}

struct SpecialCase {
    const char* name;
    std::string bytes;
    std::string escaped;
};

// Each special put at every character boundary of each word: escape turns it
// into its escaped form, and the runs of plain bytes before and after it go
// over unchanged.
void ExpectEscapedAtEveryBoundary(std::string (*escape)(std::string_view), std::span<const SpecialCase> specials,
                                  std::initializer_list<std::string> words)
{
    for (const std::string& word : words) {
        for (const SpecialCase& special : specials) {
            for (std::size_t at = 0; at <= word.size(); ++at) {
                if (at < word.size() && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80)
                    continue; // inside a character of the word
                SCOPED_TRACE(std::string(special.name) + " at " + std::to_string(at) + " of " + word);
                const std::string text = word.substr(0, at) + special.bytes + word.substr(at);
                EXPECT_EQ(escape(text), word.substr(0, at) + special.escaped + word.substr(at));
            }
        }
    }
}

// A special byte, or a character kept as it is, in a word.
TEST(EscapeText, SpecialBytesAtEveryPositionOfAWord)
{
    const SpecialCase specials[] = {
        {"backslash", "\\", "\\\\"},
        {"TAB", "\t", "\\t"},
        {"LF", "\n", "\\n"},
        {"CR", "\r", "\\r"},
        {"NUL", std::string(1, '\0'), "\\x00"},
        {"C0 control", "\x1B", "\\x1B"},
        {"DEL", "\x7F", "\\x7F"},
        {"C1 control", "\xC2\x85", "\\u0085"},
        {"stray continuation byte", "\x80", "\\x80"},
        {"byte never in UTF-8", "\xFE", "\\xFE"},
        {"cut sequence", "\xE2\x82", "\\xE2\\x82"},
        {"kept two-byte character", "\xC3\xB6", "\xC3\xB6"},
        {"kept three-byte character", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"kept space", " ", " "},
    };
    ExpectEscapedAtEveryBoundary(EscapeText, specials,
                                 {"Sektion",
                                  "Gr\xC3\xB6\xC3\x9F"
                                  "e"});
}

std::string JsonEscaped(std::string_view text)
{
    std::string out;
    AppendJsonEscaped(out, text);
    return out;
}

// JSON as RFC 8259 has it, and UTF-8 throughout: a byte that is not UTF-8
// becomes U+FFFD, one for each byte.
TEST(JsonEscape, SpecialBytesAtEveryPositionOfAWord)
{
    const SpecialCase specials[] = {
        {"quotation mark", "\"", "\\\""},
        {"backslash", "\\", "\\\\"},
        {"TAB", "\t", "\\t"},
        {"LF", "\n", "\\n"},
        {"CR", "\r", "\\r"},
        {"BS", "\b", "\\b"},
        {"FF", "\f", "\\f"},
        {"NUL", std::string(1, '\0'), "\\u0000"},
        {"C0 control", "\x1B", "\\u001b"},
        {"DEL", "\x7F", "\\u007f"},
        {"C1 control", "\xC2\x85", "\\u0085"},
        {"stray continuation byte", "\x80", "\xEF\xBF\xBD"},
        {"byte never in UTF-8", "\xFE", "\xEF\xBF\xBD"},
        {"cut sequence", "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"kept two-byte character", "\xC3\xB6", "\xC3\xB6"},
        {"kept no-break space", "\xC2\xA0", "\xC2\xA0"},
        {"kept four-byte character", "\xF0\x9F\x93\xB7", "\xF0\x9F\x93\xB7"},
        {"kept slash", "/", "/"},
    };
    ExpectEscapedAtEveryBoundary(JsonEscaped, specials, {"Sektion", "Hdr M 0000000F", "\xE2\x82\xAC"});
}

TEST(JsonEscape, Utf8TestOfNames)
{
    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8("/tmp/Größe €.tif"));
    EXPECT_FALSE(IsUtf8("/tmp/caf\xE9.tif"));
    EXPECT_FALSE(IsUtf8("\xE2\x82"));
    EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));
}

} // namespace
} // namespace tagskop
