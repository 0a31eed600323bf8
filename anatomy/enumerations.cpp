#include "anatomy/enumerations.h"

#include <algorithm>
#include <array>

namespace tagskop::anatomy {
namespace {

// Each table sorted by value.
constexpr std::array<EnumValue, 2> kSubfileType{{
    {1, "full-resolution image"},
    {2, "reduced-resolution image"},
}};

constexpr std::array<EnumValue, 30> kCompression{{
    {1, "none"},
    {2, "CCITT RLE"},
    {3, "CCITT Group 3 fax"},
    {4, "CCITT Group 4 fax"},
    {5, "LZW"},
    {6, "JPEG (old-style)"},
    {7, "JPEG"},
    {8, "Deflate"},
    {9, "JBIG (T.85)"},
    {10, "JBIG (T.43)"},
    {32766, "NeXT 2-bit RLE"},
    {32771, "CCITT RLE (word-aligned)"},
    {32773, "PackBits"},
    {32809, "ThunderScan RLE"},
    {32895, "IT8 CT padding"},
    {32896, "IT8 linework RLE"},
    {32897, "IT8 monochrome picture"},
    {32898, "IT8 binary line art"},
    {32908, "Pixar film"},
    {32909, "Pixar log"},
    {32946, "Deflate (PKZIP)"},
    {32947, "Kodak DCS"},
    {34661, "JBIG"},
    {34676, "SGI LogLuv"},
    {34677, "SGI LogLuv (24-bit)"},
    {34712, "JPEG 2000"},
    {34887, "LERC"},
    {34925, "LZMA2"},
    {50000, "ZSTD"},
    {50001, "WebP"},
}};

constexpr std::array<EnumValue, 13> kPhotometric{{
    {0, "WhiteIsZero"},
    {1, "BlackIsZero"},
    {2, "RGB"},
    {3, "palette"},
    {4, "transparency mask"},
    {5, "separated (CMYK)"},
    {6, "YCbCr"},
    {8, "CIE L*a*b*"},
    {9, "ICC L*a*b*"},
    {10, "ITU L*a*b*"},
    {32803, "CFA"},
    {32844, "LogL"},
    {32845, "LogLuv"},
}};

constexpr std::array<EnumValue, 3> kThreshholding{{
    {1, "no dithering or halftoning"},
    {2, "ordered dither or halftone"},
    {3, "randomized process"},
}};

constexpr std::array<EnumValue, 2> kFillOrder{{
    {1, "most significant bit first"},
    {2, "least significant bit first"},
}};

constexpr std::array<EnumValue, 8> kOrientation{{
    {1, "top, left"},
    {2, "top, right"},
    {3, "bottom, right"},
    {4, "bottom, left"},
    {5, "left, top"},
    {6, "right, top"},
    {7, "right, bottom"},
    {8, "left, bottom"},
}};

constexpr std::array<EnumValue, 2> kPlanarConfiguration{{
    {1, "chunky"},
    {2, "planar"},
}};

constexpr std::array<EnumValue, 3> kResolutionUnit{{
    {1, "none"},
    {2, "inch"},
    {3, "centimeter"},
}};

constexpr std::array<EnumValue, 3> kPredictor{{
    {1, "none"},
    {2, "horizontal differencing"},
    {3, "floating point"},
}};

constexpr std::array<EnumValue, 2> kInkSet{{
    {1, "CMYK"},
    {2, "not CMYK"},
}};

constexpr std::array<EnumValue, 3> kExtraSamples{{
    {0, "unspecified"},
    {1, "associated alpha"},
    {2, "unassociated alpha"},
}};

constexpr std::array<EnumValue, 6> kSampleFormat{{
    {1, "unsigned integer"},
    {2, "signed integer"},
    {3, "IEEE floating point"},
    {4, "undefined"},
    {5, "complex signed integer"},
    {6, "complex IEEE floating point"},
}};

constexpr std::array<EnumValue, 2> kYCbCrPositioning{{
    {1, "centered"},
    {2, "cosited"},
}};

struct TagEnumeration {
    std::uint16_t tag;
    std::span<const EnumValue> values;
};

// Image and EXIF IFDs share one numbering. Sorted by tag.
constexpr std::array<TagEnumeration, 13> kImageEnumerations{{
    {255, kSubfileType},
    {259, kCompression},
    {262, kPhotometric},
    {263, kThreshholding},
    {266, kFillOrder},
    {274, kOrientation},
    {284, kPlanarConfiguration},
    {296, kResolutionUnit},
    {317, kPredictor},
    {332, kInkSet},
    {338, kExtraSamples},
    {339, kSampleFormat},
    {531, kYCbCrPositioning},
}};

constexpr bool IsSorted()
{
    if (!std::is_sorted(kImageEnumerations.begin(), kImageEnumerations.end(),
                        [](const TagEnumeration& a, const TagEnumeration& b) { return a.tag < b.tag; }))
        return false;
    for (const TagEnumeration& row : kImageEnumerations)
        if (!std::is_sorted(row.values.begin(), row.values.end(),
                            [](const EnumValue& a, const EnumValue& b) { return a.value < b.value; }))
            return false;
    return true;
}
static_assert(IsSorted(), "the searches need every table sorted");

} // namespace

std::span<const EnumValue> EnumerationOf(std::uint16_t tag, IfdKind kind)
{
    if (kind != IfdKind::Image && kind != IfdKind::Exif)
        return {};
    const auto row = std::lower_bound(kImageEnumerations.begin(), kImageEnumerations.end(), tag,
                                      [](const TagEnumeration& r, std::uint16_t t) { return r.tag < t; });
    if (row == kImageEnumerations.end() || row->tag != tag)
        return {};
    return row->values;
}

std::string_view EnumName(std::span<const EnumValue> values, std::uint32_t value)
{
    const auto row = std::lower_bound(values.begin(), values.end(), value,
                                      [](const EnumValue& r, std::uint32_t v) { return r.value < v; });
    if (row == values.end() || row->value != value)
        return {};
    return row->name;
}

} // namespace tagskop::anatomy
