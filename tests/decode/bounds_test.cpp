#include "tests/decode/codec_files.h"

#include "audit/finding_cap.h"

#include <zlib.h>

namespace tagskop::testing {
namespace {

using audit::FindingId;

// One IFD of 8-bit grey, width × height, its strips of rowsPerStrip rows
// all naming the one stored stream data, compressed as compression says.
std::vector<std::uint8_t> OneStream(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                                    std::uint16_t compression, const std::vector<std::uint8_t>& data,
                                    std::uint32_t strips = 1)
{
    TiffBuilder file;
    file.AppendBytes(data);
    const auto values = static_cast<std::uint32_t>(file.Size());
    for (std::uint32_t strip = 0; strip < strips && strips > 1; ++strip)
        file.Append32(8);
    const auto sizes = static_cast<std::uint32_t>(file.Size());
    for (std::uint32_t strip = 0; strip < strips && strips > 1; ++strip)
        file.Append32(static_cast<std::uint32_t>(data.size()));
    file.SetFirstOffset(static_cast<std::uint32_t>(file.Size()));
    const auto size = static_cast<std::uint32_t>(data.size());
    file.AppendDirectory(
        {file.Long(256, width), file.Long(257, height), file.Short(258, 8), file.Short(259, compression),
         file.Short(262, 1), strips > 1 ? file.AtOffset(273, 4, strips, values) : file.Long(273, 8), file.Short(277, 1),
         file.Long(278, rowsPerStrip), strips > 1 ? file.AtOffset(279, 4, strips, sizes) : file.Long(279, size)});
    return file.Bytes();
}

std::vector<std::uint8_t> DeflatedZeros(std::size_t zeros)
{
    const std::vector<std::uint8_t> plain(zeros, 0);
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::vector<std::uint8_t> packed(size);
    EXPECT_EQ(compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    packed.resize(size);
    return packed;
}

std::vector<FindingId> IdsOf(const Decoded& decoded)
{
    std::vector<FindingId> ids;
    for (const audit::Finding& finding : decoded.findings.findings)
        ids.push_back(finding.id);
    return ids;
}

TEST(DecodeBounds, BombStopsAtItsGeometry)
{
    // 8 MiB of zeros in about 8 KiB, for a strip of 64 × 64.
    const Decoded decoded = DecodeBytes(OneStream(64, 64, 64, 8, DeflatedZeros(std::size_t{8} << 20)));
    EXPECT_EQ(IdsOf(decoded), std::vector{FindingId::DataTrailing});
    ASSERT_EQ(decoded.tallies.size(), 1u);
    EXPECT_EQ(decoded.tallies[0].decoded, 1u);
    EXPECT_NE(decoded.findings.findings[0].text.find("more than"), std::string::npos)
        << decoded.findings.findings[0].text;
}

TEST(DecodeBounds, BlockBeyondTheLimitIsNotDecoded)
{
    // One strip of 65536 × 65536 bytes: 4 GiB decoded.
    const Decoded decoded = DecodeBytes(OneStream(65536, 65536, 65536, 8, DeflatedZeros(1024)));
    EXPECT_EQ(IdsOf(decoded), std::vector{FindingId::BlockTooLarge});
    ASSERT_EQ(decoded.tallies.size(), 1u);
    EXPECT_EQ(decoded.tallies[0].notDecodable, 1u);
    EXPECT_EQ(decoded.tallies[0].decoded + decoded.tallies[0].failed, 0u);
}

TEST(DecodeBounds, CompressionThisBuildLacksIsNamedOnceForTheIfd)
{
    // JPEG 2000 (34712), which Debian's libtiff does not decode.
    const Decoded decoded = DecodeBytes(OneStream(16, 64, 16, 34712, std::vector<std::uint8_t>(64, 1), 4));
    EXPECT_EQ(IdsOf(decoded), std::vector{FindingId::CompressionUnsupported});
    EXPECT_NE(decoded.findings.findings[0].text.find("34712"), std::string::npos);
    ASSERT_EQ(decoded.tallies.size(), 1u);
    EXPECT_EQ(decoded.tallies[0].notDecodable, 4u);
}

TEST(DecodeBounds, TwoToTheThirtyDeclaredStripsCostNoMoreThanTheFileHolds)
{
    // 2^30 rows of one row each, and offsets and byte counts that claim
    // 2^30 values each of a file of a few hundred bytes.
    TiffBuilder file;
    file.AppendBytes(std::vector<std::uint8_t>(256, 7));
    file.SetFirstOffset(static_cast<std::uint32_t>(file.Size()));
    const std::uint32_t strips = std::uint32_t{1} << 30;
    file.AppendDirectory({file.Long(256, 1), file.Long(257, strips), file.Short(258, 8), file.Short(259, 1),
                          file.Short(262, 1), file.AtOffset(273, 4, strips, 8), file.Short(277, 1), file.Long(278, 1),
                          file.AtOffset(279, 4, strips, 8)});
    const Decoded decoded = DecodeBytes(file.Bytes());
    ASSERT_LE(decoded.tallies.size(), 1u);
    if (!decoded.tallies.empty()) {
        const decode::IfdBlockTally& tally = decoded.tallies[0];
        EXPECT_LE(tally.decoded + tally.failed + tally.notDecodable, file.Size());
    }
    EXPECT_LE(decoded.findings.findings.size(), audit::FileFindingBound::Limit(file.Size()) + 1);
}

TEST(DecodeBounds, BlocksBeyondOneForEachByteOfTheFileAreLeftOut)
{
    // 100 IFDs that all name the same 1000 strips of one byte each: more
    // blocks than the file has bytes.
    constexpr std::uint32_t kStrips = 1000, kIfds = 100;
    TiffBuilder file;
    file.AppendBytes({0x42});
    const auto offsets = static_cast<std::uint32_t>(file.Size());
    for (std::uint32_t strip = 0; strip < kStrips; ++strip)
        file.Append32(8);
    const auto sizes = static_cast<std::uint32_t>(file.Size());
    for (std::uint32_t strip = 0; strip < kStrips; ++strip)
        file.Append32(1);
    file.SetFirstOffset(static_cast<std::uint32_t>(file.Size()));
    for (std::uint32_t ifd = 0; ifd < kIfds; ++ifd) {
        const std::size_t next =
            file.AppendDirectory({file.Long(256, 1), file.Long(257, kStrips), file.Short(258, 8), file.Short(259, 1),
                                  file.Short(262, 1), file.AtOffset(273, 4, kStrips, offsets), file.Short(277, 1),
                                  file.Long(278, 1), file.AtOffset(279, 4, kStrips, sizes)});
        if (ifd + 1 < kIfds)
            file.Put32(next, static_cast<std::uint32_t>(file.Size()));
    }
    const Decoded decoded = DecodeBytes(file.Bytes());
    EXPECT_EQ(IdsOf(decoded), std::vector{FindingId::DecodeLimit});
    std::uint64_t done = 0, leftOut = 0;
    for (const decode::IfdBlockTally& tally : decoded.tallies) {
        done += tally.decoded + tally.failed;
        leftOut += tally.notDecodable;
    }
    EXPECT_EQ(done, file.Size());
    EXPECT_EQ(done + leftOut, std::uint64_t{kStrips} * kIfds);
}

} // namespace
} // namespace tagskop::testing
