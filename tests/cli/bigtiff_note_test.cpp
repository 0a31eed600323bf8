// The table view of a BigTIFF: the table as it is, and one line on stderr
// that says how the table read it.
#include "tests/support/dump_run.h"
#include "tests/support/run_program.h"
#include "tests/support/structure_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::StructureBuilder;

TEST(BigTiffNote, TableOfABigTiffSaysSoOnStderrAndKeepsItsExitStatus)
{
    const testing::TempDir dir;
    StructureBuilder big(ByteOrder::Big, true);
    big.AppendIfd({big.Inline(256, 3, {1}, 2)});
    StructureBuilder classic(ByteOrder::Big, false);
    classic.AppendIfd({classic.Inline(256, 3, {1}, 2)});
    // Version 43 with an offset size of 4 is no BigTIFF.
    std::vector<std::uint8_t> badBig = big.Bytes();
    badBig[5] = 4;
    const std::string bigPath = dir.Write("big.tif", big.Bytes());
    const std::string classicPath = dir.Write("classic.tif", classic.Bytes());
    const std::string badPath = dir.Write("bad.tif", badBig);
    for (const char* json : {"", "--json"}) {
        std::vector<std::string> arguments = {bigPath, classicPath, badPath};
        if (*json != '\0')
            arguments.insert(arguments.begin(), json);
        const ProgramRun run = testing::RunDump(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err,
                  "tagskop-dump: " + bigPath
                      + ": a BigTIFF file, which the table reads as a classic TIFF; --tree reads it whole\n");
        EXPECT_FALSE(run.out.empty());
    }
}

} // namespace
} // namespace tagskop
