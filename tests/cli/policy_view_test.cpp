// --check with --policy and --profile on the command line: a policy's line
// that is no rule is a usage error naming it; a rule broken is a finding of
// the view, and an error of its exit status; a profile asked for adds its
// findings, and the profiles a file meets are named either way.
#include "tests/audit/cog_file.h"
#include "tests/support/dump_run.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::TempDir;

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

TEST(PolicyView, LineThatIsNoRuleIsAUsageErrorNamingIt)
{
    const TempDir dir;
    const std::string policy = dir.Write("master.policy", Bytes("# masters\nCompression in 1, 5\nOrientation is 1\n"));
    const ProgramRun run = testing::RunDump({"--check", "--policy", policy, "x.tif"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "tagskop-dump: " + policy
                  + ":3: unknown test 'is': present, absent, in, between or matches\n"
                    "Try 'tagskop-dump --help'.\n");
    EXPECT_EQ(run.exitCode, 2);
}

TEST(PolicyView, RuleBrokenIsAnErrorOfTheFile)
{
    const TempDir dir;
    const std::string policy = dir.Write("tiles.policy", Bytes("TileWidth in 256\n"));
    const std::string cog =
        dir.Write("cog.tif", testing::MakeCogFile(ByteOrder::Little, false, testing::CogLayout{}).bytes);
    const ProgramRun run = testing::RunDump({"--check", "--policy=" + policy, cog});
    EXPECT_NE(run.out.find("\terror\tpolicy\tIFD0\t322\tLine 1 of the policy, \"TileWidth in 256\": TileWidth (322) "
                           "in IFD0 holds 512.\n"),
              std::string::npos)
        << run.out;
    // The made COG's uncompressed tiles are stand-ins of 8 bytes: each IFD warns once.
    EXPECT_NE(run.out.find("\nsummary\terrors 2\twarnings 2\tnotes 0\tprofiles cog\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.exitCode, 1);
}

TEST(PolicyView, ProfileAskedForAddsItsFindingsAndBothFormsNameWhatTheFileMeets)
{
    const TempDir dir;
    testing::CogLayout layout;
    layout.overviews = 0;
    const std::string cog = dir.Write("cog.tif", testing::MakeCogFile(ByteOrder::Little, false, layout).bytes);
    const ProgramRun quiet = testing::RunDump({"--check", "--json", cog});
    EXPECT_EQ(quiet.out.find("cog-no-overviews"), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find(",\"profiles\":[\"cog\"],\"error\":null,"), std::string::npos) << quiet.out;
    const ProgramRun asked = testing::RunDump({"--check", "--profile=cog", cog});
    EXPECT_NE(asked.out.find("\twarning\tcog-no-overviews\tIFD0\t\t"), std::string::npos) << asked.out;
    // Beside block-size-uncompressed: the made COG's tiles are stand-ins of 8 bytes.
    EXPECT_NE(asked.out.find("\nsummary\terrors 0\twarnings 2\tnotes 0\tprofiles cog\n"), std::string::npos)
        << asked.out;
    EXPECT_EQ(asked.exitCode, 0);
}

} // namespace
} // namespace tagskop
