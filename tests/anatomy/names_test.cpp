#include "anatomy/tag_names.h"
#include "anatomy/type_names.h"

#include <gtest/gtest.h>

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
