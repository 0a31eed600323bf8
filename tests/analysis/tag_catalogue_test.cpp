#include "analysis/number_text.h"
#include "tests/support/tiff_builder.h"
#include "tests/analysis/walked_file.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tagskop {
namespace {

using testing::TiffBuilder;
using testing::WalkedFile;
using Row = MemoryTable::Row;

struct Labelled {
    std::uint16_t tag;
    std::string label; // empty: the tag gets no labelled row
    std::string value;
};

// Every catalogued tag, and three that are not, each as SHORT 1 with the
// value 1, in one directory.
TEST(TagCatalogue, EveryTagGetsItsRowDirectlyBelowItsEntry)
{
    const std::vector<Labelled> tags = {
        {0, "", ""},
        {254, "SubFile new", "1 - Thumbnail"},
        {255, "SubFile old", "1 - full Resolution"},
        {256, "Imag. Width", "1"},
        {257, "Imag. Heigh", "1"},
        {258, "Bits p. Sample", "1"},
        {259, "Compression", "1 - Uncompressed"},
        {262, "Photom.Int.", "1 - Black=0"},
        {263, "Thresholding", "1 - Bilevel"},
        {264, "CellWidth", "1"},
        {265, "CellHight", "1"},
        {266, "Byte FillOrder", "1 - High->Lo"},
        {269, "Doc.Name", "1"},
        {270, "Image Desc.", "1"},
        {271, "Make", "1"},
        {272, "Model", "1"},
        {273, "", ""},
        {274, "Orientation", "1 - Top-Left"},
        {277, "Sampels per Pixel", "1"},
        {278, "Rows per Strip", "1"},
        {279, "", ""},
        {280, "Min.Sample-Value", "1"},
        {281, "Max.Sample-Value", "1"},
        {282, "XResolution", "1"},
        {283, "YResolution", "1"},
        {284, "Planar Conf", "1 - Pixel"},
        {285, "PageName", "1"},
        {286, "XPosition", "1"},
        {287, "YPosition", "1"},
        {292, "T4/Group3-Opt", "1 - 2-dim Kod"},
        {293, "T6/Group4-Opt", "1 - Unknown"},
        {296, "Res.Unit", "1 - Relativ"},
        {297, "Seite/Gesamt", "1"},
        {305, "Software", "1"},
        {306, "Date/Time", "1"},
        {315, "Artist", "1"},
        {317, "Prediction", "1 - ohne Schema"},
        {320, "Palette", "0 Einträge"},
        {322, "Tile Width", "1"},
        {323, "Tile Hight", "1"},
        {324, "", ""},
        {339, "Sample Format", "1 - unsigned Word"},
        {33302, "Texture Format*", "1"},
        {33303, "Wrap Mode*", "1"},
        {33432, "Copyright", "1"},
        {65535, "", ""},
    };
    TiffBuilder tiff;
    std::vector<TiffBuilder::Entry> entries;
    for (const Labelled& t : tags)
        entries.push_back(tiff.Short(t.tag, 1));
    tiff.AppendDirectory(entries);

    WalkedFile file(tiff.Bytes());
    ASSERT_TRUE(file.Run());

    std::vector<Row> expected = {{"Sektion", "Feld", "Wert"}, {"Hdr I", "Adr IFD1", "00000008"},
                                 {"IFD", "Anz.Tags", std::to_string(tags.size())}};
    for (const Labelled& t : tags) {
        expected.push_back({HexText(t.tag, 4), "Typ/Anz", "3/1"});
        if (!t.label.empty())
            expected.push_back({HexText(t.tag, 4), t.label, t.value});
    }
    expected.push_back({"IFD", "Adr IFDx", "00000000"});
    EXPECT_EQ(file.Table().Rows(), expected);
    EXPECT_EQ(file.Table().StatusLine(), "1 Directories (2 Daten-Blöcke)");
    EXPECT_EQ(file.Table().RowCount(), file.State().rowCursor + 1);
}

struct RowCase {
    std::string name;
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::vector<std::uint16_t> shorts; // the value field: up to two SHORTs, or
    std::uint32_t field;               // one 32-bit number when shorts is empty
    std::string value;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class LabelledRow : public ::testing::TestWithParam<std::tuple<RowCase, ByteOrder>> {};

TEST_P(LabelledRow, ShowsTheDecodedValue)
{
    const auto& [c, order] = GetParam();
    TiffBuilder tiff(order);
    std::array<std::uint8_t, 4> field = tiff.FieldLong(c.field);
    if (c.type == kByte || c.type == kAscii)
        field = {static_cast<std::uint8_t>(c.field), 0, 0, 0};
    else if (!c.shorts.empty())
        field = tiff.FieldShorts(c.shorts[0], c.shorts.size() > 1 ? c.shorts[1] : 0);
    tiff.AppendDirectory({{c.tag, c.type, c.count, field}});

    WalkedFile file(tiff.Bytes());
    ASSERT_TRUE(file.Run());
    const auto& rows = file.Table().Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4][0], HexText(c.tag, 4));
    EXPECT_EQ(rows[4][2], c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelledRow,
    ::testing::Combine(::testing::Values(
        // One listed value and one that is not, for every list.
        RowCase {"NewSubfileType", 254, kShort, 1, {4}, 0, "4 - Tranparency mask"},
        RowCase {"NewSubfileTypeUnknown", 254, kLong, 1, {}, 8, "8 - Unknown"},
        RowCase {"SubfileType", 255, kShort, 1, {3}, 0, "3 - Single Page"},
        RowCase {"SubfileTypeUnknown", 255, kShort, 1, {0}, 0, "0 - Unknown"},
        RowCase {"Compression", 259, kShort, 1, {5}, 0, "5 - LZW"},
        RowCase {"CompressionPackBits", 259, kShort, 1, {32773}, 0, "32773 - PackBits"},
        RowCase {"CompressionWordAlign", 259, kLong, 1, {}, 32771, "32771 - Uncompr. Word-Align"},
        RowCase {"CompressionUnknown", 259, kShort, 1, {32772}, 0, "32772 - Unknown"},
        RowCase {"Photometric", 262, kShort, 1, {8}, 0, "8 - CIELab"},
        RowCase {"PhotometricUnknown", 262, kShort, 1, {7}, 0, "7 - Unknown"},
        RowCase {"Thresholding", 263, kShort, 1, {3}, 0, "3 - Error-Diffusion"},
        RowCase {"ThresholdingUnknown", 263, kShort, 1, {4}, 0, "4 - Unknown"},
        RowCase {"FillOrder", 266, kShort, 1, {2}, 0, "2 - Lo->High"},
        RowCase {"FillOrderUnknown", 266, kShort, 1, {0}, 0, "0 - Unknown"},
        RowCase {"Orientation", 274, kShort, 1, {8}, 0, "8 - Left-Bottom"},
        RowCase {"OrientationUnknown", 274, kShort, 1, {9}, 0, "9 - Unknown"},
        RowCase {"PlanarConfiguration", 284, kShort, 1, {2}, 0, "2 - Farbebene"},
        RowCase {"PlanarConfigurationUnknown", 284, kShort, 1, {3}, 0, "3 - Unknown"},
        RowCase {"T4Options", 292, kLong, 1, {}, 6, "6 - Unkompr. 1-dim - Byte Padded"},
        RowCase {"T4OptionsUnknown", 292, kLong, 1, {}, 8, "8 - Unknown"},
        RowCase {"T6Options", 293, kLong, 1, {}, 2, "2 - Unkomprimiert"},
        RowCase {"T6OptionsUnknown", 293, kLong, 1, {}, 1, "1 - Unknown"},
        RowCase {"ResolutionUnit", 296, kShort, 1, {3}, 0, "3 - cm"},
        RowCase {"ResolutionUnitUnknown", 296, kShort, 1, {0}, 0, "0 - Unknown"},
        RowCase {"Predictor", 317, kShort, 1, {2}, 0, "2 - horiz. Differenzierung"},
        RowCase {"PredictorUnknown", 317, kShort, 1, {3}, 0, "3 - Unknown"},
        RowCase {"SampleFormat", 339, kShort, 1, {3}, 0, "3 - IEEE Fließkomma"},
        RowCase {"SampleFormatUnknown", 339, kShort, 1, {5}, 0, "5 - Unknown"},
        // The first value, however it is stored.
        RowCase {"EnumerationAsByte", 259, kByte, 1, {}, 5, "5 - LZW"},
        RowCase {"EnumerationAsAscii", 259, kAscii, 1, {}, 5, "-1 - Unknown"},
        RowCase {"EnumerationAsRational", 296, kRational, 1, {}, 8, "-1 - Unknown"},
        RowCase {"EnumerationLongAllOnes", 259, kLong, 1, {}, 0xFFFFFFFF, "-1 - Unknown"},
        RowCase {"EnumerationShortAllOnes", 259, kShort, 1, {65535}, 0, "65535 - Unknown"},
        RowCase {"EnumerationShortPairInField", 339, kShort, 2, {1, 1}, 0, "1 - unsigned Word"},
        // Formatted values of one and of two values shown.
        RowCase {"BitsPerSamplePairInField", 258, kShort, 2, {8, 16}, 0, "8"},
        RowCase {"PageNumberPairInField", 297, kShort, 2, {1, 3}, 0, "1/3"},
        RowCase {"ImageWidthLong", 256, kLong, 1, {}, 70000, "70000"},
        // The palette size takes the count alone, as a signed number.
        RowCase {"Palette768", 320, kShort, 768, {}, 0, "256 Einträge"},
        RowCase {"Palette767", 320, kShort, 767, {}, 0, "256 Einträge"},
        RowCase {"Palette766", 320, kShort, 766, {}, 0, "255 Einträge"},
        RowCase {"PaletteZero", 320, kShort, 0, {}, 0, "0 Einträge"},
        RowCase {"PaletteNegative", 320, 99, 0xFFFFFFFE, {}, 0, "-1 Einträge"},
        RowCase {"PaletteLargest", 320, 99, 0x7FFFFFFF, {}, 0, "715827882 Einträge"}),
        ::testing::Values(ByteOrder::Little, ByteOrder::Big)),
    [](const auto& p) { return std::get<0>(p.param).name + (std::get<1>(p.param) == ByteOrder::Big ? "_MM" : "_II"); });

struct BlockCase {
    std::string name;
    std::vector<std::vector<TiffBuilder::Entry>> directories;
    std::string status;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlockCount : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockCount, IsSummedOverTheDirectoriesWithoutRows)
{
    const BlockCase& c = GetParam();
    TiffBuilder tiff;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < c.directories.size(); ++i) {
        const std::size_t next = tiff.AppendDirectory(c.directories[i]);
        if (i + 1 < c.directories.size())
            tiff.Put32(next, static_cast<std::uint32_t>(tiff.Size()));
        entries += c.directories[i].size();
    }
    WalkedFile file(tiff.Bytes());
    ASSERT_TRUE(file.Run());
    EXPECT_EQ(file.Table().StatusLine(), c.status);
    EXPECT_EQ(file.Table().Rows().size(), 2 + entries + 2 * c.directories.size());
}

TiffBuilder::Entry Blocks(std::uint16_t tag, std::uint32_t count)
{
    return {tag, kLong, count, {}};
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockCount, ::testing::Values(
    BlockCase {"StripsThenTiles", {{Blocks(273, 10)}, {Blocks(324, 5)}}, "2 Directories (15 Daten-Blöcke)"},
    BlockCase {"TagTwiceCountsTwice", {{Blocks(273, 8), Blocks(279, 8), Blocks(273, 4)}},
               "1 Directories (12 Daten-Blöcke)"},
    BlockCase {"AnyTypeAndCount", {{{273, 99, 0, {}}, {324, kAscii, 3, {}}}}, "1 Directories (3 Daten-Blöcke)"},
    BlockCase {"WrapsAt32Bits", {{Blocks(273, 0x7FFFFFFF)}, {Blocks(324, 1)}},
               "2 Directories (-2147483648 Daten-Blöcke)"}),
    [](const auto& p) { return p.param.name; });

} // namespace
} // namespace tagskop
