// An archive's policy: how its lines are read (and which line a problem
// names), the patterns of text, and its rules judged on small files,
// among them the example policy for master files that the documentation ships.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
#include "audit/policy_parser.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/support/case_name.h"
#include "tests/support/structure_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::StructureBuilder;

struct ProblemCase {
    const char* name;
    const char* policy;
    const char* problem;
};

const ProblemCase kProblems[] = {
    {"UnknownTag", "# masters\nCompression in 1, 5\nCompresion in 1\n", "3: unknown tag 'Compresion'"},
    {"UnknownTest", "Compression is 1\n", "1: unknown test 'is': present, absent, in, between or matches"},
    {"NoTest", "\n  Orientation  # upright\n", "2: no test after the tag: present, absent, in, between or matches"},
    {"FirstAlone", "first\n", "1: no tag after 'first'"},
    {"TagNumberTooLarge", "70000 present\n", "1: unknown tag '70000'"},
    {"WordsAfterPresent", "Artist present always\n", "1: nothing follows 'present', but 'always' does"},
    {"EmptyItem", "Compression in 1,,5\n", "1: an empty item in the list after 'in'"},
    {"BetweenWithoutAnd", "XResolution between 300 4000\n",
     "1: 'between' wants 'between LOW and HIGH', two numbers, LOW not above HIGH"},
    {"BetweenUpsideDown", "XResolution between 4000 and 300\n",
     "1: 'between' wants 'between LOW and HIGH', two numbers, LOW not above HIGH"},
    {"NoPattern", "Artist matches   # anyone\n", "1: no pattern after 'matches'"},
};

class PolicyProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(PolicyProblem, NamesTheLineAndWhy)
{
    std::string problem;
    EXPECT_FALSE(ParsePolicy(GetParam().policy, problem));
    EXPECT_EQ(problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Lines, PolicyProblem, ::testing::ValuesIn(kProblems), testing::CaseName());

TEST(Policy, ReadsNamesInAnyCaseNumbersCommentsAndScopes)
{
    std::string problem;
    const std::optional<Policy> policy = ParsePolicy("# a comment\n\n"
                                                     "compression IN 1, 5 # uncompressed or LZW\r\n"
                                                     "FIRST 0x13B matches * Archive\n"
                                                     "296 between 2 and 3\n",
                                                     problem);
    ASSERT_TRUE(policy) << problem;
    ASSERT_EQ(policy->rules.size(), 3u);
    const PolicyRule& in = policy->rules[0];
    EXPECT_EQ(in.line, 3u);
    EXPECT_EQ(in.text, "compression IN 1, 5");
    EXPECT_EQ(in.tag, 259);
    EXPECT_FALSE(in.firstOnly);
    ASSERT_EQ(in.items.size(), 2u);
    EXPECT_EQ(in.items[1].text, "5");
    EXPECT_EQ(in.items[1].number, 5.0);
    const PolicyRule& matches = policy->rules[1];
    EXPECT_EQ(matches.tag, 315);
    EXPECT_TRUE(matches.firstOnly);
    EXPECT_EQ(matches.pattern, "* Archive");
    EXPECT_EQ(policy->rules[2].tag, 296);
    EXPECT_EQ(policy->rules[2].high, 3.0);
}

TEST(Policy, FileThatCannotBeReadIsNamed)
{
    std::string problem;
    EXPECT_FALSE(ReadPolicyFile("/nonexistent/master.policy", problem));
    EXPECT_EQ(problem, "cannot read the policy '/nonexistent/master.policy': No such file or directory");
}

struct PatternCase {
    const char* name;
    const char* pattern;
    std::string text;
    bool matches;
};

const PatternCase kPatterns[] = {
    {"StarMatchesNothing", "*", "", true},
    {"QuestionMarkIsOneCharacter", "a?c", "abc", true},
    {"QuestionMarkIsNotNone", "a?c", "ac", false},
    {"StarMatchesARun", "a*c", "abbbc", true},
    {"StarStillNeedsTheEnd", "a*c", "abcb", false},
    {"DateForm", "????:??:?? ??:??:??", "2004:12:24 13:45:11", true},
    {"OtherDateForm", "????:??:?? ??:??:??", "2004/12/24", false},
    {"ManyStarsOnALongText", "*a*a*a*a*a*a*b", std::string(20000, 'a'), false},
};

class Pattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, MatchesAsTheCaseSays)
{
    EXPECT_EQ(MatchesPattern(GetParam().pattern, GetParam().text), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Texts, Pattern, ::testing::ValuesIn(kPatterns), testing::CaseName());

// An 8 × 8 RGB image of one strip, its values after it: LZW, 8 bits a
// sample, xdpi dots per inch, an Artist and a DateTime; and a thumbnail IFD
// in the chain after it with no Artist.
std::vector<std::uint8_t> RgbImage(std::uint32_t compression, std::uint32_t xdpi)
{
    StructureBuilder b(ByteOrder::Little, false);
    const std::size_t strip = b.AppendValues({1, 2, 3, 4}, 1);
    const std::size_t bits = b.AppendValues({8, 8, 8}, 2);
    const std::size_t x = b.AppendValues({xdpi, 1}, 4);
    const std::size_t y = b.AppendValues({300, 1}, 4);
    const std::size_t artist = b.AppendValues({'A', 'n', 'n', 'a', 0}, 1);
    const std::string when = "2004:12:24 13:45:11";
    std::vector<std::uint8_t> date(when.begin(), when.end());
    date.push_back(0);
    const std::size_t dateAt = b.Size();
    b.AppendBytes(date);
    if (b.Size() % 2)
        b.AppendNumber(0, 1);
    b.SetFirstOffset(b.Size());
    const std::size_t next =
        b.AppendIfd({b.Inline(256, 3, {8}, 2), b.Inline(257, 3, {8}, 2), b.AtOffset(258, 3, 3, bits),
                     b.Inline(259, 3, {compression}, 2), b.Inline(262, 3, {2}, 2), b.Inline(273, 4, {strip}, 4),
                     b.Inline(274, 3, {1}, 2), b.Inline(277, 3, {3}, 2), b.Inline(278, 3, {8}, 2),
                     b.Inline(279, 4, {4}, 4), b.AtOffset(282, 5, 1, x), b.AtOffset(283, 5, 1, y),
                     b.Inline(296, 3, {2}, 2), b.AtOffset(306, 2, date.size(), dateAt), b.AtOffset(315, 2, 5, artist)});
    b.PutOffset(next, b.Size());
    b.AppendIfd({b.Inline(254, 4, {1}, 4), b.Inline(256, 3, {8}, 2), b.Inline(257, 3, {8}, 2),
                 b.AtOffset(258, 3, 3, bits), b.Inline(259, 3, {compression}, 2), b.Inline(262, 3, {2}, 2),
                 b.Inline(273, 4, {strip}, 4), b.Inline(277, 3, {3}, 2), b.Inline(278, 3, {8}, 2),
                 b.Inline(279, 4, {4}, 4)});
    return b.Bytes();
}

// The policy's findings on bytes: "IFD0 line 3" for each.
std::vector<std::string> Broken(const Policy& policy, const std::vector<std::uint8_t>& bytes)
{
    MemorySource source(bytes);
    testing::Gathered gathered;
    ProfileChoice choice{{}, [&] { return std::make_unique<PolicyProfile>(policy); }};
    AuditFile(source, bytes.size(), &gathered, &choice);
    std::vector<std::string> broken;
    for (const Finding& finding : gathered.findings)
        if (finding.id == FindingId::Policy)
            broken.push_back(finding.path + " " + finding.text.substr(0, finding.text.find(" of the policy")));
    return broken;
}

TEST(Policy, EachRuleBrokenIsOneFindingOfItsIfdAndLine)
{
    std::string problem;
    const std::optional<Policy> policy = ParsePolicy("Compression in 1, 5\n"
                                                     "BitsPerSample in 8\n"
                                                     "XResolution between 300 and 4000\n"
                                                     "first Artist present\n"
                                                     "Artist matches A*\n"
                                                     "Artist in Bob, Carl\n"
                                                     "ColorMap absent\n"
                                                     "DateTime present\n"
                                                     "Orientation in 1\n"
                                                     "SamplesPerPixel matches 3\n",
                                                     problem);
    ASSERT_TRUE(policy) << problem;
    // IFD1 has no DateTime; Orientation is judged only where it is there.
    EXPECT_EQ(Broken(*policy, RgbImage(5, 300)),
              (std::vector<std::string>{"IFD0 Line 6", "IFD0 Line 10", "IFD1 Line 8", "IFD1 Line 10"}));
    EXPECT_EQ(Broken(*policy, RgbImage(8, 72)),
              (std::vector<std::string>{"IFD0 Line 1", "IFD0 Line 3", "IFD0 Line 6", "IFD0 Line 10", "IFD1 Line 1",
                                        "IFD1 Line 8", "IFD1 Line 10"}));
}

TEST(Policy, TheShippedMasterFilePolicyPassesAMasterAndNamesWhatAnotherBreaks)
{
    std::string problem;
    const std::optional<Policy> policy = ReadPolicyFile(TAGSKOP_SOURCE_DIR "/doc/master-file.policy", problem);
    ASSERT_TRUE(policy) << problem;
    // The thumbnail is no master: the rules of every IFD hold for it too but
    // for its resolution, which it does not give.
    const std::vector<std::string> master = Broken(*policy, RgbImage(5, 300));
    for (const std::string& broken : master)
        EXPECT_EQ(broken.substr(0, 4), "IFD1") << broken;
    const std::vector<std::string> deflate = Broken(*policy, RgbImage(8, 72));
    EXPECT_EQ(std::vector<std::string>(deflate.begin(), deflate.begin() + 2),
              (std::vector<std::string>{"IFD0 Line 8", "IFD0 Line 17"}));
}

} // namespace
} // namespace tagskop::audit
