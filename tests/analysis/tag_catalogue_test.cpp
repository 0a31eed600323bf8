/*
 * Checks what the walk writes into its MemoryTable for catalogued tags. Every entry gets a Typ/Anz
 * row, and most catalogued tags get a labelled row with the decoded value directly below it. The
 * status line counts directories and data blocks. Files come from TiffBuilder and are walked by
 * WalkedFile. Enumerated values are expected as the number, a dash and a name, with Unknown for
 * numbers outside a tag's list. FindCatalogueEntry is checked over all 65536 tag numbers.
 */
#include "analysis/tag_catalogue.h"
#include "tests/analysis/walked_file.h"
#include "tests/support/byte_orders.h"
#include "tests/support/case_name.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace tagskop {
namespace {

using testing::BothByteOrders;
using testing::CaseName;
using testing::TiffBuilder;
using testing::WalkedFile;
using Row = MemoryTable::Row;

// One tag of the all-tags test with the rows it must produce.
struct Labelled {
    std::uint16_t tag;
    std::string shown; // the tag as the table shows it
    std::string label; // empty: the tag gets no labelled row
    std::string value;
};

// Every catalogued tag, and three that are not, each as SHORT 1 with the
// value 1, in one directory.
TEST(TagCatalogue, EveryTagGetsItsRowDirectlyBelowItsEntry)
{
    // Tags 273, 279 and 324 are catalogued but expect no labelled row, like the uncatalogued 0 and
    // 65535. Palette 320 shows 0 Einträge for count 1, since the palette size rounds count / 3.
    const std::vector<Labelled> tags = {
        {0, "0000", "", ""},
        {254, "00FE", "SubFile new", "1 - Thumbnail"},
        {255, "00FF", "SubFile old", "1 - full Resolution"},
        {256, "0100", "Imag. Width", "1"},
        {257, "0101", "Imag. Heigh", "1"},
        {258, "0102", "Bits p. Sample", "1"},
        {259, "0103", "Compression", "1 - Uncompressed"},
        {262, "0106", "Photom.Int.", "1 - Black=0"},
        {263, "0107", "Thresholding", "1 - Bilevel"},
        {264, "0108", "CellWidth", "1"},
        {265, "0109", "CellHight", "1"},
        {266, "010A", "Byte FillOrder", "1 - High->Lo"},
        {269, "010D", "Doc.Name", "1"},
        {270, "010E", "Image Desc.", "1"},
        {271, "010F", "Make", "1"},
        {272, "0110", "Model", "1"},
        {273, "0111", "", ""},
        {274, "0112", "Orientation", "1 - Top-Left"},
        {277, "0115", "Sampels per Pixel", "1"},
        {278, "0116", "Rows per Strip", "1"},
        {279, "0117", "", ""},
        {280, "0118", "Min.Sample-Value", "1"},
        {281, "0119", "Max.Sample-Value", "1"},
        {282, "011A", "XResolution", "1"},
        {283, "011B", "YResolution", "1"},
        {284, "011C", "Planar Conf", "1 - Pixel"},
        {285, "011D", "PageName", "1"},
        {286, "011E", "XPosition", "1"},
        {287, "011F", "YPosition", "1"},
        {292, "0124", "T4/Group3-Opt", "1 - 2-dim Kod"},
        {293, "0125", "T6/Group4-Opt", "1 - Unknown"},
        {296, "0128", "Res.Unit", "1 - Relativ"},
        {297, "0129", "Seite/Gesamt", "1"},
        {305, "0131", "Software", "1"},
        {306, "0132", "Date/Time", "1"},
        {315, "013B", "Artist", "1"},
        {317, "013D", "Prediction", "1 - ohne Schema"},
        {320, "0140", "Palette", "0 Einträge"},
        {322, "0142", "Tile Width", "1"},
        {323, "0143", "Tile Hight", "1"},
        {324, "0144", "", ""},
        {339, "0153", "Sample Format", "1 - unsigned Word"},
        {33302, "8216", "Texture Format*", "1"},
        {33303, "8217", "Wrap Mode*", "1"},
        {33432, "8298", "Copyright", "1"},
        {65535, "FFFF", "", ""},
    };
    TiffBuilder tiff;
    std::vector<TiffBuilder::Entry> entries;
    for (const Labelled& t : tags)
        entries.push_back(tiff.Short(t.tag, 1));
    tiff.AppendDirectory(entries);

    WalkedFile file(tiff.Bytes());
    ASSERT_TRUE(file.Run());

    // Expected order: column titles, the header's first-directory offset, and the entry count in
    // decimal. Then comes each entry, its tag as four hex digits with a Typ/Anz row, and last the
    // next-directory offset as eight hex digits.
    std::vector<Row> expected = {{"Sektion", "Feld", "Wert"},
                                 {"Hdr I", "Adr IFD1", "00000008"},
                                 {"IFD", "Anz.Tags", std::to_string(tags.size())}};
    for (const Labelled& t : tags) {
        // Type 3 with count 1, since every entry here is a SHORT with one value.
        expected.push_back({t.shown, "Typ/Anz", "3/1"});
        if (!t.label.empty())
            expected.push_back({t.shown, t.label, t.value});
    }
    expected.push_back({"IFD", "Adr IFDx", "00000000"});
    EXPECT_EQ(file.Table().Rows(), expected);
    // Two data blocks: tags 273 and 324 each add their count of 1, while 279 adds nothing.
    EXPECT_EQ(file.Table().StatusLine(), "1 Directories (2 Daten-Blöcke)");
    // The walk's row cursor must stay exactly one behind the table's row count.
    EXPECT_EQ(file.Table().RowCount(), file.State().rowCursor + 1);
}

// Every tag number: the lookup finds exactly the catalogued tags, each as
// itself, also next to the edges of the range it finds by index.
TEST(TagCatalogue, LookupFindsExactlyTheCataloguedTags)
{
    std::vector<std::uint16_t> found;
    // A 32-bit counter lets the loop reach 0xFFFF and stop; a 16-bit one would wrap to 0 and never
    // end.
    for (std::uint32_t tag = 0; tag <= 0xFFFF; ++tag) {
        const CatalogueEntry* entry = FindCatalogueEntry(static_cast<std::uint16_t>(tag));
        if (entry == nullptr)
            continue;
        // The entry found must be the tag asked for, not a neighbour in the catalogue.
        EXPECT_EQ(entry->tag, tag);
        found.push_back(static_cast<std::uint16_t>(tag));
    }
    // The 43 catalogued tags in ascending order, the order in which the loop finds them.
    const std::vector<std::uint16_t> catalogued = {254, 255, 256, 257, 258, 259, 262, 263,   264,   265,  266,
                                                   269, 270, 271, 272, 273, 274, 277, 278,   280,   281,  282,
                                                   283, 284, 285, 286, 287, 292, 293, 296,   297,   305,  306,
                                                   315, 317, 320, 322, 323, 324, 339, 33302, 33303, 33432};
    EXPECT_EQ(found, catalogued);
}

// One entry decoded into the labelled row; the cases run in both byte orders.
struct RowCase {
    std::string name;
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::vector<std::uint16_t> shorts; // the value field: up to two SHORTs, or
    std::uint32_t field;               // one 32-bit number when shorts is empty
    std::string shownTag;
    std::string value;
};

class LabelledRow : public ::testing::TestWithParam<std::tuple<RowCase, ByteOrder>> {};

// The enumerated number is the first value as ReadFirstValue gives it in the entry value tests, so
// ASCII, RATIONAL and LONG 0xFFFFFFFF show -1, and a SHORT pair shows its first value.
// BitsPerSample shows one of two values but PageNumber shows both, as 1/3. The palette takes the
// count alone, signed, divides it by 3 and rounds, so 767 gives 256, 766 gives 255, and
// 0xFFFFFFFE, that is −2, gives −1.
TEST_P(LabelledRow, ShowsTheDecodedValue)
{
    const auto& [c, order] = GetParam();
    TiffBuilder tiff(order);
    // LONG field by default, laid out by the builder for the case's byte order.
    std::array<std::uint8_t, 4> field = tiff.FieldLong(c.field);
    // BYTE and ASCII put their one byte first with zeros after it, the same in either order;
    // SHORTs go through FieldShorts, a missing second SHORT as 0.
    if (c.type == kByte || c.type == kAscii)
        field = {static_cast<std::uint8_t>(c.field), 0, 0, 0};
    else if (!c.shorts.empty())
        field = tiff.FieldShorts(c.shorts[0], c.shorts.size() > 1 ? c.shorts[1] : 0);
    tiff.AppendDirectory({{c.tag, c.type, c.count, field}});

    WalkedFile file(tiff.Bytes());
    ASSERT_TRUE(file.Run());
    const auto& rows = file.Table().Rows();
    // Six rows: column titles, Hdr I, Anz.Tags, Typ/Anz, the labelled row and Adr IFDx, so the
    // labelled row is index 4.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4][0], c.shownTag);
    EXPECT_EQ(rows[4][2], c.value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LabelledRow,
    ::testing::Combine(::testing::Values(
        // One listed value and one that is not, for every list.
        RowCase {.name = "NewSubfileType", .tag = 254, .type = kShort, .count = 1, .shorts = {4}, .field = 0,
                 .shownTag = "00FE", .value = "4 - Tranparency mask"},
        RowCase {.name = "NewSubfileTypeUnknown", .tag = 254, .type = kLong, .count = 1, .shorts = {}, .field = 8,
                 .shownTag = "00FE", .value = "8 - Unknown"},
        RowCase {.name = "SubfileType", .tag = 255, .type = kShort, .count = 1, .shorts = {3}, .field = 0,
                 .shownTag = "00FF", .value = "3 - Single Page"},
        RowCase {.name = "SubfileTypeUnknown", .tag = 255, .type = kShort, .count = 1, .shorts = {0}, .field = 0,
                 .shownTag = "00FF", .value = "0 - Unknown"},
        RowCase {.name = "Compression", .tag = 259, .type = kShort, .count = 1, .shorts = {5}, .field = 0,
                 .shownTag = "0103", .value = "5 - LZW"},
        RowCase {.name = "CompressionPackBits", .tag = 259, .type = kShort, .count = 1, .shorts = {32773}, .field = 0,
                 .shownTag = "0103", .value = "32773 - PackBits"},
        RowCase {.name = "CompressionWordAlign", .tag = 259, .type = kLong, .count = 1, .shorts = {}, .field = 32771,
                 .shownTag = "0103", .value = "32771 - Uncompr. Word-Align"},
        RowCase {.name = "CompressionUnknown", .tag = 259, .type = kShort, .count = 1, .shorts = {32772}, .field = 0,
                 .shownTag = "0103", .value = "32772 - Unknown"},
        RowCase {.name = "Photometric", .tag = 262, .type = kShort, .count = 1, .shorts = {8}, .field = 0,
                 .shownTag = "0106", .value = "8 - CIELab"},
        RowCase {.name = "PhotometricUnknown", .tag = 262, .type = kShort, .count = 1, .shorts = {7}, .field = 0,
                 .shownTag = "0106", .value = "7 - Unknown"},
        RowCase {.name = "Thresholding", .tag = 263, .type = kShort, .count = 1, .shorts = {3}, .field = 0,
                 .shownTag = "0107", .value = "3 - Error-Diffusion"},
        RowCase {.name = "ThresholdingUnknown", .tag = 263, .type = kShort, .count = 1, .shorts = {4}, .field = 0,
                 .shownTag = "0107", .value = "4 - Unknown"},
        RowCase {.name = "FillOrder", .tag = 266, .type = kShort, .count = 1, .shorts = {2}, .field = 0,
                 .shownTag = "010A", .value = "2 - Lo->High"},
        RowCase {.name = "FillOrderUnknown", .tag = 266, .type = kShort, .count = 1, .shorts = {0}, .field = 0,
                 .shownTag = "010A", .value = "0 - Unknown"},
        RowCase {.name = "Orientation", .tag = 274, .type = kShort, .count = 1, .shorts = {8}, .field = 0,
                 .shownTag = "0112", .value = "8 - Left-Bottom"},
        RowCase {.name = "OrientationUnknown", .tag = 274, .type = kShort, .count = 1, .shorts = {9}, .field = 0,
                 .shownTag = "0112", .value = "9 - Unknown"},
        RowCase {.name = "PlanarConfiguration", .tag = 284, .type = kShort, .count = 1, .shorts = {2}, .field = 0,
                 .shownTag = "011C", .value = "2 - Farbebene"},
        RowCase {.name = "PlanarConfigurationUnknown", .tag = 284, .type = kShort, .count = 1, .shorts = {3},
                 .field = 0, .shownTag = "011C", .value = "3 - Unknown"},
        RowCase {.name = "T4Options", .tag = 292, .type = kLong, .count = 1, .shorts = {}, .field = 6,
                 .shownTag = "0124", .value = "6 - Unkompr. 1-dim - Byte Padded"},
        RowCase {.name = "T4OptionsUnknown", .tag = 292, .type = kLong, .count = 1, .shorts = {}, .field = 8,
                 .shownTag = "0124", .value = "8 - Unknown"},
        RowCase {.name = "T6Options", .tag = 293, .type = kLong, .count = 1, .shorts = {}, .field = 2,
                 .shownTag = "0125", .value = "2 - Unkomprimiert"},
        RowCase {.name = "T6OptionsUnknown", .tag = 293, .type = kLong, .count = 1, .shorts = {}, .field = 1,
                 .shownTag = "0125", .value = "1 - Unknown"},
        RowCase {.name = "ResolutionUnit", .tag = 296, .type = kShort, .count = 1, .shorts = {3}, .field = 0,
                 .shownTag = "0128", .value = "3 - cm"},
        RowCase {.name = "ResolutionUnitUnknown", .tag = 296, .type = kShort, .count = 1, .shorts = {0}, .field = 0,
                 .shownTag = "0128", .value = "0 - Unknown"},
        RowCase {.name = "Predictor", .tag = 317, .type = kShort, .count = 1, .shorts = {2}, .field = 0,
                 .shownTag = "013D", .value = "2 - horiz. Differenzierung"},
        RowCase {.name = "PredictorUnknown", .tag = 317, .type = kShort, .count = 1, .shorts = {3}, .field = 0,
                 .shownTag = "013D", .value = "3 - Unknown"},
        RowCase {.name = "SampleFormat", .tag = 339, .type = kShort, .count = 1, .shorts = {3}, .field = 0,
                 .shownTag = "0153", .value = "3 - IEEE Fließkomma"},
        RowCase {.name = "SampleFormatUnknown", .tag = 339, .type = kShort, .count = 1, .shorts = {5}, .field = 0,
                 .shownTag = "0153", .value = "5 - Unknown"},
        // The first value, however it is stored.
        RowCase {.name = "EnumerationAsByte", .tag = 259, .type = kByte, .count = 1, .shorts = {}, .field = 5,
                 .shownTag = "0103", .value = "5 - LZW"},
        RowCase {.name = "EnumerationAsAscii", .tag = 259, .type = kAscii, .count = 1, .shorts = {}, .field = 5,
                 .shownTag = "0103", .value = "-1 - Unknown"},
        RowCase {.name = "EnumerationAsRational", .tag = 296, .type = kRational, .count = 1, .shorts = {}, .field = 8,
                 .shownTag = "0128", .value = "-1 - Unknown"},
        RowCase {.name = "EnumerationLongAllOnes", .tag = 259, .type = kLong, .count = 1, .shorts = {},
                 .field = 0xFFFFFFFF, .shownTag = "0103", .value = "-1 - Unknown"},
        RowCase {.name = "EnumerationShortAllOnes", .tag = 259, .type = kShort, .count = 1, .shorts = {65535},
                 .field = 0, .shownTag = "0103", .value = "65535 - Unknown"},
        RowCase {.name = "EnumerationShortPairInField", .tag = 339, .type = kShort, .count = 2, .shorts = {1, 1},
                 .field = 0, .shownTag = "0153", .value = "1 - unsigned Word"},
        // Formatted values of one and of two values shown.
        RowCase {.name = "BitsPerSamplePairInField", .tag = 258, .type = kShort, .count = 2, .shorts = {8, 16},
                 .field = 0, .shownTag = "0102", .value = "8"},
        RowCase {.name = "PageNumberPairInField", .tag = 297, .type = kShort, .count = 2, .shorts = {1, 3}, .field = 0,
                 .shownTag = "0129", .value = "1/3"},
        RowCase {.name = "ImageWidthLong", .tag = 256, .type = kLong, .count = 1, .shorts = {}, .field = 70000,
                 .shownTag = "0100", .value = "70000"},
        // The palette size takes the count alone, as a signed number.
        RowCase {.name = "Palette768", .tag = 320, .type = kShort, .count = 768, .shorts = {}, .field = 0,
                 .shownTag = "0140", .value = "256 Einträge"},
        RowCase {.name = "Palette767", .tag = 320, .type = kShort, .count = 767, .shorts = {}, .field = 0,
                 .shownTag = "0140", .value = "256 Einträge"},
        RowCase {.name = "Palette766", .tag = 320, .type = kShort, .count = 766, .shorts = {}, .field = 0,
                 .shownTag = "0140", .value = "255 Einträge"},
        RowCase {.name = "PaletteZero", .tag = 320, .type = kShort, .count = 0, .shorts = {}, .field = 0,
                 .shownTag = "0140", .value = "0 Einträge"},
        RowCase {.name = "PaletteNegative", .tag = 320, .type = 99, .count = 0xFFFFFFFE, .shorts = {}, .field = 0,
                 .shownTag = "0140", .value = "-1 Einträge"},
        RowCase {.name = "PaletteLargest", .tag = 320, .type = 99, .count = 0x7FFFFFFF, .shorts = {}, .field = 0,
                 .shownTag = "0140", .value = "715827882 Einträge"}),
        BothByteOrders()),
    CaseName());
// clang-format on

struct BlockCase {
    std::string name;
    // One entry list per directory, chained in this order.
    std::vector<std::vector<TiffBuilder::Entry>> directories;
    std::string status;
};

class BlockCount : public ::testing::TestWithParam<BlockCase> {};

// The counts of tags 273 and 324 are summed over all directories, whatever their type, into a
// signed 32-bit total. So 273 with 8 and then 4 gives 12, 279 adds nothing, and 0x7FFFFFFF + 1
// wraps to −2147483648.
TEST_P(BlockCount, IsSummedOverTheDirectoriesWithoutRows)
{
    const BlockCase& c = GetParam();
    TiffBuilder tiff;
    std::size_t entries = 0;
    // AppendDirectory returns where the directory's next offset sits; every directory but the last
    // gets the file's current size there, where the next directory will be appended.
    for (std::size_t i = 0; i < c.directories.size(); ++i) {
        const std::size_t next = tiff.AppendDirectory(c.directories[i]);
        if (i + 1 < c.directories.size())
            tiff.Put32(next, static_cast<std::uint32_t>(tiff.Size()));
        entries += c.directories[i].size();
    }
    WalkedFile file(tiff.Bytes());
    ASSERT_TRUE(file.Run());
    EXPECT_EQ(file.Table().StatusLine(), c.status);
    // Two rows for the column titles and header, one Typ/Anz per entry, and Anz.Tags plus Adr IFDx
    // per directory; these tags add no labelled rows.
    EXPECT_EQ(file.Table().Rows().size(), 2 + entries + 2 * c.directories.size());
}

// A LONG entry with the given count and an empty field; the block count reads only the count.
TiffBuilder::Entry Blocks(std::uint16_t tag, std::uint32_t count)
{
    return {tag, kLong, count, {}};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, BlockCount, ::testing::Values(
    BlockCase {"StripsThenTiles", {{Blocks(273, 10)}, {Blocks(324, 5)}}, "2 Directories (15 Daten-Blöcke)"},
    BlockCase {"TagTwiceCountsTwice", {{Blocks(273, 8), Blocks(279, 8), Blocks(273, 4)}},
               "1 Directories (12 Daten-Blöcke)"},
    BlockCase {"AnyTypeAndCount", {{{273, 99, 0, {}}, {324, kAscii, 3, {}}}}, "1 Directories (3 Daten-Blöcke)"},
    BlockCase {"WrapsAt32Bits", {{Blocks(273, 0x7FFFFFFF)}, {Blocks(324, 1)}},
               "2 Directories (-2147483648 Daten-Blöcke)"}),
    CaseName());
// clang-format on

} // namespace
} // namespace tagskop
