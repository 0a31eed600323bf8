#include "tests/decode/codec_files.h"
#include "tests/support/case_name.h"

namespace tagskop::testing {
namespace {

enum class Fault {
    None,
    Corrupted,      // bytes in the middle of strip 1's stream overwritten
    CutShort,       // strip 1's byte count halved
    Trailing,       // strip 1's byte count 8 more than its stream
    WrongPredictor, // the floating-point predictor named for integer samples
};

struct PlantedCase {
    const char* name;
    const char* compression; // tiffcp's -c
    bool bilevel;
    Fault fault;
    const char* id; // expected on strip 1 alone; nullptr for none
};

std::vector<std::uint8_t> Planted(const PlantedCase& planted)
{
    std::vector<std::uint8_t> bytes = Recompressed(PlainImage(planted.bilevel), planted.compression);
    const FirstIfd ifd(bytes);
    EXPECT_EQ(ifd.blocks.size(), 4u);
    if (ifd.blocks.size() < 2)
        return bytes;
    const StoredBlock& strip = ifd.blocks[1];
    switch (planted.fault) {
    case Fault::None:
        break;
    case Fault::Corrupted:
        for (std::uint64_t k = 0; k < 6; ++k)
            bytes.at(strip.offset + strip.size / 2 + k) = static_cast<std::uint8_t>(0xA5 + 0x33 * k);
        break;
    case Fault::CutShort:
        PutLittle(bytes, strip.sizeAt, strip.size / 2, strip.sizeBytes);
        break;
    case Fault::Trailing:
        PutLittle(bytes, strip.sizeAt, strip.size + 8, strip.sizeBytes);
        break;
    case Fault::WrongPredictor:
        if (const std::optional<std::uint64_t> at = ifd.EntryAt(317))
            PutLittle(bytes, *at + 8, 3, 2);
        else
            ADD_FAILURE() << "no Predictor entry";
        break;
    }
    return bytes;
}

class PlantedFaults : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedFaults, GiveTheirIdAtTheStripAndNoOtherError)
{
    const PlantedCase& planted = GetParam();
    const std::vector<std::uint8_t> bytes = Planted(planted);
    const std::vector<StoredBlock> strips = FirstIfd(bytes).blocks;
    ASSERT_EQ(strips.size(), 4u);
    const Decoded decoded = DecodeBytes(bytes);
    // A wrong predictor is the IFD's: every strip has it.
    std::vector<std::uint64_t> expected;
    if (planted.id)
        for (std::size_t strip = 0; strip < strips.size(); ++strip)
            if (strip == 1 || planted.fault == Fault::WrongPredictor)
                expected.push_back(strips[strip].offset);
    std::vector<std::uint64_t> found;
    for (const audit::Finding& finding : decoded.findings.findings) {
        if (planted.id && audit::KindOf(finding.id).name == planted.id) {
            found.push_back(finding.offset);
            EXPECT_EQ(finding.path, "IFD0");
            EXPECT_EQ(finding.tag, std::optional<std::uint16_t>(anatomy::tag::kStripOffsets));
        } else {
            ADD_FAILURE() << "unexpected " << audit::KindOf(finding.id).name << ": " << finding.text;
        }
    }
    EXPECT_EQ(found, expected);
    ASSERT_EQ(decoded.tallies.size(), 1u);
    const decode::IfdBlockTally& tally = decoded.tallies[0];
    const bool fails = planted.id && audit::KindOf(audit::FindingId::DataTrailing).name != planted.id;
    EXPECT_EQ(tally.failed, fails ? expected.size() : 0u);
    EXPECT_EQ(tally.decoded + tally.failed, 4u);
}

const PlantedCase kCases[] = {
    {"NoneIntact", "none", false, Fault::None, nullptr},
    // Any bytes are rows.
    {"NoneCorrupted", "none", false, Fault::Corrupted, nullptr},
    {"NoneCutShort", "none", false, Fault::CutShort, "data-short"},
    // Neither uncompressed rows nor a fax stream mark their own end.
    {"NoneTrailing", "none", false, Fault::Trailing, nullptr},
    {"LzwIntact", "lzw", false, Fault::None, nullptr},
    {"LzwCorrupted", "lzw", false, Fault::Corrupted, "data-undecodable"},
    {"LzwCutShort", "lzw", false, Fault::CutShort, "data-short"},
    {"LzwTrailing", "lzw", false, Fault::Trailing, "data-trailing"},
    {"LzwWrongPredictor", "lzw:2", false, Fault::WrongPredictor, "data-undecodable"},
    {"DeflateIntact", "zip", false, Fault::None, nullptr},
    {"DeflateCorrupted", "zip", false, Fault::Corrupted, "data-undecodable"},
    {"DeflateCutShort", "zip", false, Fault::CutShort, "data-short"},
    {"DeflateTrailing", "zip", false, Fault::Trailing, "data-trailing"},
    {"DeflateWrongPredictor", "zip:2", false, Fault::WrongPredictor, "data-undecodable"},
    {"PackBitsIntact", "packbits", false, Fault::None, nullptr},
    // Any bytes are PackBits runs: the changed ones run past the strip's rows.
    {"PackBitsCorrupted", "packbits", false, Fault::Corrupted, "data-trailing"},
    {"PackBitsCutShort", "packbits", false, Fault::CutShort, "data-short"},
    {"PackBitsTrailing", "packbits", false, Fault::Trailing, "data-trailing"},
    {"JpegIntact", "jpeg", false, Fault::None, nullptr},
    {"JpegCorrupted", "jpeg", false, Fault::Corrupted, "data-undecodable"},
    {"JpegCutShort", "jpeg", false, Fault::CutShort, "data-short"},
    {"JpegTrailing", "jpeg", false, Fault::Trailing, "data-trailing"},
    {"Group4Intact", "g4", true, Fault::None, nullptr},
    {"Group4Corrupted", "g4", true, Fault::Corrupted, "data-undecodable"},
    {"Group4CutShort", "g4", true, Fault::CutShort, "data-short"},
    {"Group4Trailing", "g4", true, Fault::Trailing, nullptr},
};

INSTANTIATE_TEST_SUITE_P(EachCodec, PlantedFaults, ::testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace tagskop::testing
