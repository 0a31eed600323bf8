#include "tests/decode/codec_files.h"

namespace tagskop::testing {
namespace {

// A JPEG of 64 × 48 made by ImageMagick, its scan a few kilobytes long.
std::vector<std::uint8_t> SmallJpeg()
{
    const TempDir folder;
    const std::string out = folder.Path() + "/thumb.jpg";
    const ProgramRun run = RunProgram(ProgramPath("convert"), {"-size", "64x48", "-seed", "1", "plasma:fractal", out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadWhole(out);
}

// IFD0 of no blocks and IFD1 naming a JPEG thumbnail by 513 and 514, its
// stream's stored length changed by lengthChange bytes.
std::vector<std::uint8_t> WithThumbnail(const std::vector<std::uint8_t>& jpeg, std::int64_t lengthChange)
{
    TiffBuilder file;
    file.AppendBytes(jpeg);
    file.AppendBytes(std::vector<std::uint8_t>(16, 0x5A)); // what follows the stream
    const auto ifd0 = static_cast<std::uint32_t>(file.Size());
    file.SetFirstOffset(ifd0);
    const std::size_t next = file.AppendDirectory({file.Long(256, 1), file.Long(257, 1)});
    file.Put32(next, static_cast<std::uint32_t>(file.Size()));
    file.AppendDirectory({file.Short(259, 6), file.Long(513, 8),
                          file.Long(514, static_cast<std::uint32_t>(std::int64_t(jpeg.size()) + lengthChange))});
    return file.Bytes();
}

struct ThumbnailCase {
    const char* name;
    std::int64_t lengthChange;
    std::vector<audit::FindingId> ids;
    std::uint64_t decoded, failed;
};

class Thumbnails : public ::testing::TestWithParam<ThumbnailCase> {};

TEST_P(Thumbnails, DecodeWithTheirOwnFindings)
{
    const ThumbnailCase& c = GetParam();
    const Decoded decoded = DecodeBytes(WithThumbnail(SmallJpeg(), c.lengthChange));
    std::vector<audit::FindingId> ids;
    for (const audit::Finding& finding : decoded.findings.findings) {
        ids.push_back(finding.id);
        EXPECT_EQ(finding.offset, 8u);
        EXPECT_EQ(finding.path, "IFD1");
        EXPECT_EQ(finding.tag, std::optional<std::uint16_t>(anatomy::tag::kJpegInterchangeFormat));
    }
    EXPECT_EQ(ids, c.ids);
    ASSERT_EQ(decoded.tallies.size(), 1u);
    EXPECT_EQ(decoded.tallies[0].path, "IFD1");
    EXPECT_EQ(decoded.tallies[0].decoded, c.decoded);
    EXPECT_EQ(decoded.tallies[0].failed, c.failed);
}

const ThumbnailCase kCases[] = {
    {"Whole", 0, {}, 1, 0},
    {"BytesAfterItsEnd", 8, {audit::FindingId::DataTrailing}, 1, 0},
    {"CutShort", -40, {audit::FindingId::DataShort}, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Jpeg, Thumbnails, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ThumbnailCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace tagskop::testing
