#include "anatomy/enumerations.h"
#include "anatomy/tag_names.h"
#include "anatomy/type_names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tagskop::anatomy {
namespace {

TEST(TagNames, EachIfdKindReadsItsOwnNumbering)
{
    struct Case {
        std::uint16_t tag;
        IfdKind kind;
        std::optional<std::string_view> name;
    };
    const Case cases[] = {
        {254, IfdKind::Image, "NewSubfileType"},
        {263, IfdKind::Image, "Threshholding"},
        {330, IfdKind::Image, "SubIFDs"},
        {339, IfdKind::Image, "SampleFormat"},
        {33550, IfdKind::Image, "ModelPixelScaleTag"},
        {34735, IfdKind::Image, "GeoKeyDirectoryTag"},
        {50706, IfdKind::Image, "DNGVersion"},
        {51182, IfdKind::Image, "EnhanceParams"},
        {52531, IfdKind::Image, "ColorMatrix3"},
        {52555, IfdKind::Image, "JXLDecodeSpeed"},
        {32996, IfdKind::Image, "DataType"},
        {32997, IfdKind::Image, "ImageDepth"},
        {32998, IfdKind::Image, "TileDepth"},
        {33723, IfdKind::Image, "IPTC-NAA"},
        {34377, IfdKind::Image, "Photoshop"},
        {42112, IfdKind::Image, "GDAL_METADATA"},
        {42113, IfdKind::Image, "GDAL_NODATA"},
        {33434, IfdKind::Exif, "ExposureTime"},
        {40965, IfdKind::Exif, "InteroperabilityIFDPointer"},
        {0, IfdKind::Gps, "GPSVersionID"},
        {1, IfdKind::Gps, "GPSLatitudeRef"},
        {31, IfdKind::Gps, "GPSHPositioningError"},
        {1, IfdKind::Interop, "InteroperabilityIndex"},
        {4098, IfdKind::Interop, "RelatedImageLength"},
        {1, IfdKind::Image, std::nullopt},
        {256, IfdKind::Gps, std::nullopt},
        {256, IfdKind::Interop, std::nullopt},
        {32, IfdKind::Gps, std::nullopt},
        {65535, IfdKind::Image, std::nullopt},
        // Tags beside named ones: the same high byte, or the same low byte.
        {0, IfdKind::Image, std::nullopt},
        {260, IfdKind::Image, std::nullopt},
        {511, IfdKind::Image, std::nullopt},
        {3, IfdKind::Interop, std::nullopt},
        {4097, IfdKind::Interop, "RelatedImageWidth"},
        {4099, IfdKind::Interop, std::nullopt},
        {4096 + 254, IfdKind::Image, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagName(c.tag, c.kind), c.name) << c.tag;
}

// The views write names as they are, unescaped: each is one word of
// letters, digits, '_' and '-', so that --tag=NAME finds it too.
TEST(TagNames, EveryNameIsOneWordThatNeedsNoEscape)
{
    const auto plain = [](std::string_view name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        });
    };
    for (const IfdKind kind : {IfdKind::Image, IfdKind::Gps, IfdKind::Interop}) {
        for (std::uint32_t tag = 0; tag <= 0xFFFF; ++tag) {
            const std::optional<std::string_view> name = TagName(static_cast<std::uint16_t>(tag), kind);
            EXPECT_TRUE(!name || plain(*name)) << tag << " " << name.value_or("");
        }
    }
    for (std::uint32_t type = 0; type <= 0xFFFF; ++type) {
        const std::optional<std::string_view> name = TypeName(static_cast<std::uint16_t>(type));
        EXPECT_TRUE(!name || plain(*name)) << type << " " << name.value_or("");
    }
}

// A name back to its number, in any case, in the numbering of the IFD's kind.
TEST(TagNames, ANameGivesTheNumberOfItsKindOfIfd)
{
    struct Case {
        std::string_view name;
        IfdKind kind;
        std::optional<std::uint16_t> tag;
    };
    const Case cases[] = {
        {"Compression", IfdKind::Image, 259},
        {"compression", IfdKind::Exif, 259},
        {"GDAL_NODATA", IfdKind::Image, 42113},
        {"GPSLatitude", IfdKind::Gps, 2},
        {"GPSLatitude", IfdKind::Image, std::nullopt},
        {"Compression", IfdKind::Gps, std::nullopt},
        {"InteroperabilityIndex", IfdKind::Interop, 1},
        {"Compressio", IfdKind::Image, std::nullopt},
        {"", IfdKind::Image, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagNumber(c.name, c.kind), c.tag) << c.name;
}

// Every value that TIFF 6.0 defines is in the table, which the checks of
// values read as the one list of defined values; the GPS references by the
// code of their character; an IFD's kind picks its numbering.
TEST(Enumerations, HoldEveryValueOfTiff6AndTheGpsReferences)
{
    struct Case {
        std::uint16_t tag;
        IfdKind kind;
        std::vector<std::uint32_t> defined;
    };
    const Case cases[] = {
        {255, IfdKind::Image, {1, 2, 3}},
        {259, IfdKind::Image, {1, 2, 3, 4, 5, 6, 32773}},
        {262, IfdKind::Image, {0, 1, 2, 3, 4, 5, 6, 8}},
        {263, IfdKind::Image, {1, 2, 3}},
        {266, IfdKind::Image, {1, 2}},
        {274, IfdKind::Image, {1, 2, 3, 4, 5, 6, 7, 8}},
        {284, IfdKind::Image, {1, 2}},
        {290, IfdKind::Image, {1, 2, 3, 4, 5}},
        {296, IfdKind::Image, {1, 2, 3}},
        {317, IfdKind::Image, {1, 2}},
        {332, IfdKind::Image, {1, 2}},
        {338, IfdKind::Image, {0, 1, 2}},
        {339, IfdKind::Image, {1, 2, 3, 4}},
        {512, IfdKind::Image, {1, 14}},
        {531, IfdKind::Image, {1, 2}},
        {37383, IfdKind::Exif, {0, 1, 2, 3, 4, 5, 6, 255}},
        {41990, IfdKind::Exif, {0, 1, 2, 3}},
        {1, IfdKind::Gps, {'N', 'S'}},
        {5, IfdKind::Gps, {0, 1}},
    };
    for (const Case& c : cases) {
        const std::span<const EnumValue> values = EnumerationOf(c.tag, c.kind);
        for (const std::uint32_t value : c.defined)
            EXPECT_FALSE(EnumName(values, value).empty()) << c.tag << " " << value;
    }
    EXPECT_TRUE(EnumName(EnumerationOf(259), 0).empty());
    EXPECT_EQ(EnumerationOf(259, IfdKind::Exif).data(), EnumerationOf(259).data());
    EXPECT_TRUE(EnumerationOf(1, IfdKind::Image).empty());
    EXPECT_TRUE(EnumerationOf(259, IfdKind::Gps).empty());
    EXPECT_TRUE(EnumerationOf(259, IfdKind::Interop).empty());
    EXPECT_TRUE(EnumerationOf(256).empty());
}

TEST(TypeNames, EveryTypeOfTiffAndBigTiffHasItsNameSizeAndClass)
{
    struct Case {
        std::uint16_t type;
        std::optional<std::string_view> name;
        std::optional<std::size_t> size;
        bool unsignedNumber = false;
        bool offset = false;
    };
    const Case cases[] = {
        {0, std::nullopt, std::nullopt},
        {1, "BYTE", 1, true},
        {2, "ASCII", 1},
        {3, "SHORT", 2, true},
        {4, "LONG", 4, true, true},
        {5, "RATIONAL", 8},
        {6, "SBYTE", 1},
        {7, "UNDEFINED", 1},
        {8, "SSHORT", 2},
        {9, "SLONG", 4},
        {10, "SRATIONAL", 8},
        {11, "FLOAT", 4},
        {12, "DOUBLE", 8},
        {13, "IFD", 4, true, true},
        {14, std::nullopt, std::nullopt},
        {15, std::nullopt, std::nullopt},
        {16, "LONG8", 8, true, true},
        {17, "SLONG8", 8},
        {18, "IFD8", 8, true, true},
        {19, std::nullopt, std::nullopt},
        {65535, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeName(c.type), c.name) << c.type;
        EXPECT_EQ(TypeSize(c.type), c.size) << c.type;
        EXPECT_EQ(IsUnsignedNumberType(c.type), c.unsignedNumber) << c.type;
        EXPECT_EQ(IsOffsetType(c.type), c.offset) << c.type;
    }
}

} // namespace
} // namespace tagskop::anatomy
