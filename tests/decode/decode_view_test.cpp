#include "tests/decode/codec_files.h"

namespace tagskop::testing {
namespace {

// An LZW file of four strips, strip 1 corrupt where corrupt is asked for.
std::string WrittenFile(const TempDir& folder, bool corrupt)
{
    std::vector<std::uint8_t> bytes = Recompressed(PlainImage(false), "lzw");
    const StoredBlock strip = FirstIfd(bytes).blocks.at(1);
    if (corrupt)
        for (std::uint64_t k = 0; k < 6; ++k)
            bytes.at(strip.offset + strip.size / 2 + k) = static_cast<std::uint8_t>(0xA5 + 0x33 * k);
    return folder.Write(corrupt ? "corrupt.tif" : "sound.tif", bytes);
}

TEST(DecodeView, WritesALineOfBlocksPerIfdBeforeTheSummary)
{
    const TempDir folder;
    const ProgramRun run = RunProgram(TAGSKOP_DUMP, {"--check", "--decode", WrittenFile(folder, false)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("blocks\tIFD0\tdecoded 4\tfailed 0\tnot_decodable 0\nsummary\t"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(DecodeView, AFailingBlockIsAnErrorOfTheFileInJsonToo)
{
    const TempDir folder;
    const ProgramRun run = RunProgram(TAGSKOP_DUMP, {"--check", "--decode", "--json", WrittenFile(folder, true)});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("\"id\":\"data-undecodable\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"blocks\":[{\"path\":\"IFD0\",\"decoded\":3,\"failed\":1,\"not_decodable\":0}]"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(DecodeView, LeavesTheCheckAsItWasWithoutIt)
{
    const TempDir folder;
    const ProgramRun run = RunProgram(TAGSKOP_DUMP, {"--check", WrittenFile(folder, true)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("blocks"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("data-"), std::string::npos) << run.out;
}

TEST(DecodeView, GoesWithCheckAlone)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--decode", "x.tif"}, {"--map", "--decode", "x.tif"}}) {
        const ProgramRun run = RunProgram(TAGSKOP_DUMP, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("--decode goes with --check"), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace tagskop::testing
