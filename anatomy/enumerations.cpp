#include "anatomy/enumerations.h"

#include <algorithm>
#include <array>

namespace tagskop::anatomy {
namespace {

// Each table sorted by value.
constexpr std::array<EnumValue, 3> kSubfileType{{
    {1, "full-resolution image"},
    {2, "reduced-resolution image"},
    {3, "page of a multi-page image"},
}};

constexpr std::array<EnumValue, 33> kCompression{{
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
    {34892, "lossy JPEG (DNG)"},
    {34925, "LZMA2"},
    {50000, "ZSTD"},
    {50001, "WebP"},
    {50002, "JPEG XL (libtiff)"},
    {52546, "JPEG XL"},
}};

constexpr std::array<EnumValue, 16> kPhotometric{{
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
    {34892, "LinearRaw"},
    {51177, "depth map"},
    {52527, "photometric mask"},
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

constexpr std::array<EnumValue, 7> kPredictor{{
    {1, "none"},
    {2, "horizontal differencing"},
    {3, "floating point"},
    {34892, "horizontal differencing, 2 samples (DNG)"},
    {34893, "horizontal differencing, 4 samples (DNG)"},
    {34894, "floating point, 2 samples (DNG)"},
    {34895, "floating point, 4 samples (DNG)"},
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

constexpr std::array<EnumValue, 5> kGrayResponseUnit{{
    {1, "tenths of a unit"},
    {2, "hundredths of a unit"},
    {3, "thousandths of a unit"},
    {4, "ten-thousandths of a unit"},
    {5, "hundred-thousandths of a unit"},
}};

constexpr std::array<EnumValue, 3> kCleanFaxData{{
    {0, "clean"},
    {1, "regenerated"},
    {2, "unclean"},
}};

constexpr std::array<EnumValue, 2> kIndexed{{
    {0, "not indexed"},
    {1, "indexed"},
}};

constexpr std::array<EnumValue, 2> kOpiProxy{{
    {0, "no higher-resolution version"},
    {1, "a higher-resolution version exists"},
}};

constexpr std::array<EnumValue, 2> kProfileType{{
    {0, "unspecified"},
    {1, "Group 3 fax"},
}};

constexpr std::array<EnumValue, 8> kFaxProfile{{
    {0, "does not conform to a profile"},
    {1, "minimal black & white lossless (S)"},
    {2, "extended black & white lossless (F)"},
    {3, "lossless JBIG black & white (J)"},
    {4, "lossy colour and greyscale (C)"},
    {5, "lossless colour and greyscale (L)"},
    {6, "mixed raster content (M)"},
    {7, "profile T"},
}};

constexpr std::array<EnumValue, 2> kJpegProc{{
    {1, "baseline sequential"},
    {14, "lossless (Huffman)"},
}};

// The colours of a CFA's planes (TIFF/EP CFAPattern, DNG CFAPlaneColor).
constexpr std::array<EnumValue, 7> kCfaColor{{
    {0, "red"},
    {1, "green"},
    {2, "blue"},
    {3, "cyan"},
    {4, "magenta"},
    {5, "yellow"},
    {6, "white"},
}};

constexpr std::array<EnumValue, 9> kExposureProgram{{
    {0, "not defined"},
    {1, "manual"},
    {2, "normal program"},
    {3, "aperture priority"},
    {4, "shutter priority"},
    {5, "creative program"},
    {6, "action program"},
    {7, "portrait mode"},
    {8, "landscape mode"},
}};

constexpr std::array<EnumValue, 8> kSensitivityType{{
    {0, "unknown"},
    {1, "standard output sensitivity"},
    {2, "recommended exposure index"},
    {3, "ISO speed"},
    {4, "standard output sensitivity and recommended exposure index"},
    {5, "standard output sensitivity and ISO speed"},
    {6, "recommended exposure index and ISO speed"},
    {7, "standard output sensitivity, recommended exposure index and ISO speed"},
}};

constexpr std::array<EnumValue, 7> kComponents{{
    {0, "-"},
    {1, "Y"},
    {2, "Cb"},
    {3, "Cr"},
    {4, "R"},
    {5, "G"},
    {6, "B"},
}};

constexpr std::array<EnumValue, 8> kMeteringMode{{
    {0, "unknown"},
    {1, "average"},
    {2, "center-weighted average"},
    {3, "spot"},
    {4, "multi-spot"},
    {5, "pattern"},
    {6, "partial"},
    {255, "other"},
}};

// EXIF's LightSource, and DNG's calibration illuminants.
constexpr std::array<EnumValue, 22> kLightSource{{
    {0, "unknown"},
    {1, "daylight"},
    {2, "fluorescent"},
    {3, "tungsten (incandescent light)"},
    {4, "flash"},
    {9, "fine weather"},
    {10, "cloudy weather"},
    {11, "shade"},
    {12, "daylight fluorescent (D 5700-7100K)"},
    {13, "day white fluorescent (N 4600-5500K)"},
    {14, "cool white fluorescent (W 3800-4500K)"},
    {15, "white fluorescent (WW 3250-3800K)"},
    {16, "warm white fluorescent (L 2600-3250K)"},
    {17, "standard light A"},
    {18, "standard light B"},
    {19, "standard light C"},
    {20, "D55"},
    {21, "D65"},
    {22, "D75"},
    {23, "D50"},
    {24, "ISO studio tungsten"},
    {255, "other light source"},
}};

constexpr std::array<EnumValue, 2> kColorSpace{{
    {1, "sRGB"},
    {0xFFFF, "uncalibrated"},
}};

constexpr std::array<EnumValue, 7> kSensingMethod{{
    {1, "not defined"},
    {2, "one-chip colour area sensor"},
    {3, "two-chip colour area sensor"},
    {4, "three-chip colour area sensor"},
    {5, "colour sequential area sensor"},
    {7, "trilinear sensor"},
    {8, "colour sequential linear sensor"},
}};

constexpr std::array<EnumValue, 4> kFileSource{{
    {0, "others"},
    {1, "scanner of transparent type"},
    {2, "scanner of reflex type"},
    {3, "digital still camera"},
}};

constexpr std::array<EnumValue, 1> kSceneType{{
    {1, "directly photographed"},
}};

constexpr std::array<EnumValue, 8> kCustomRendered{{
    {0, "normal process"},
    {1, "custom process"},
    {2, "HDR (no original saved)"},
    {3, "HDR (original saved)"},
    {4, "original (for HDR)"},
    {6, "panorama"},
    {7, "portrait HDR"},
    {8, "portrait"},
}};

constexpr std::array<EnumValue, 3> kExposureMode{{
    {0, "auto exposure"},
    {1, "manual exposure"},
    {2, "auto bracket"},
}};

constexpr std::array<EnumValue, 2> kWhiteBalance{{
    {0, "auto"},
    {1, "manual"},
}};

constexpr std::array<EnumValue, 4> kSceneCaptureType{{
    {0, "standard"},
    {1, "landscape"},
    {2, "portrait"},
    {3, "night scene"},
}};

constexpr std::array<EnumValue, 5> kGainControl{{
    {0, "none"},
    {1, "low gain up"},
    {2, "high gain up"},
    {3, "low gain down"},
    {4, "high gain down"},
}};

// Contrast and Sharpness.
constexpr std::array<EnumValue, 3> kSoftHard{{
    {0, "normal"},
    {1, "soft"},
    {2, "hard"},
}};

constexpr std::array<EnumValue, 3> kSaturation{{
    {0, "normal"},
    {1, "low"},
    {2, "high"},
}};

constexpr std::array<EnumValue, 4> kSubjectDistanceRange{{
    {0, "unknown"},
    {1, "macro"},
    {2, "close view"},
    {3, "distant view"},
}};

constexpr std::array<EnumValue, 4> kCompositeImage{{
    {0, "unknown"},
    {1, "not a composite image"},
    {2, "general composite image"},
    {3, "composite image captured while shooting"},
}};

constexpr std::array<EnumValue, 9> kCfaLayout{{
    {1, "rectangular"},
    {2, "staggered A: even columns half a row down"},
    {3, "staggered B: even columns half a row up"},
    {4, "staggered C: even rows half a column right"},
    {5, "staggered D: even rows half a column left"},
    {6, "staggered E: even rows a quarter column right, odd rows three quarters"},
    {7, "staggered F: even rows three quarters of a column right, odd rows a quarter"},
    {8, "staggered G: even columns a quarter row down, odd columns three quarters"},
    {9, "staggered H: even columns three quarters of a row down, odd columns a quarter"},
}};

constexpr std::array<EnumValue, 2> kMakerNoteSafety{{
    {0, "unsafe"},
    {1, "safe"},
}};

constexpr std::array<EnumValue, 3> kColorimetricReference{{
    {0, "scene-referred"},
    {1, "output-referred (ICC profile dynamic range)"},
    {2, "output-referred (high dynamic range)"},
}};

constexpr std::array<EnumValue, 4> kProfileEmbedPolicy{{
    {0, "allow copying"},
    {1, "embed if used"},
    {2, "embed never"},
    {3, "no restrictions"},
}};

constexpr std::array<EnumValue, 5> kPreviewColorSpace{{
    {0, "unknown"},
    {1, "gray gamma 2.2"},
    {2, "sRGB"},
    {3, "Adobe RGB"},
    {4, "ProPhoto RGB"},
}};

// ProfileHueSatMapEncoding and ProfileLookTableEncoding.
constexpr std::array<EnumValue, 2> kTableEncoding{{
    {0, "linear"},
    {1, "sRGB"},
}};

constexpr std::array<EnumValue, 2> kDefaultBlackRender{{
    {0, "auto"},
    {1, "none"},
}};

constexpr std::array<EnumValue, 3> kDepthFormat{{
    {0, "unknown"},
    {1, "linear"},
    {2, "inverse"},
}};

constexpr std::array<EnumValue, 2> kDepthUnits{{
    {0, "unknown"},
    {1, "meters"},
}};

constexpr std::array<EnumValue, 3> kDepthMeasureType{{
    {0, "unknown"},
    {1, "optical axis"},
    {2, "optical ray"},
}};

// The GPS IFD's references are ASCII: each value is the code of its first
// character ('N' is 78).
constexpr std::array<EnumValue, 2> kLatitudeRef{{
    {'N', "north"},
    {'S', "south"},
}};

constexpr std::array<EnumValue, 2> kLongitudeRef{{
    {'E', "east"},
    {'W', "west"},
}};

constexpr std::array<EnumValue, 4> kAltitudeRef{{
    {0, "above sea level"},
    {1, "below sea level"},
    {2, "positive ellipsoidal height"},
    {3, "negative ellipsoidal height"},
}};

constexpr std::array<EnumValue, 2> kGpsStatus{{
    {'A', "measurement in progress"},
    {'V', "measurement interrupted"},
}};

constexpr std::array<EnumValue, 2> kMeasureMode{{
    {'2', "two-dimensional"},
    {'3', "three-dimensional"},
}};

constexpr std::array<EnumValue, 3> kSpeedRef{{
    {'K', "kilometers per hour"},
    {'M', "miles per hour"},
    {'N', "knots"},
}};

// GPSTrackRef, GPSImgDirectionRef and GPSDestBearingRef.
constexpr std::array<EnumValue, 2> kDirectionRef{{
    {'M', "magnetic direction"},
    {'T', "true direction"},
}};

constexpr std::array<EnumValue, 3> kDistanceRef{{
    {'K', "kilometers"},
    {'M', "miles"},
    {'N', "nautical miles"},
}};

constexpr std::array<EnumValue, 2> kDifferential{{
    {0, "without differential correction"},
    {1, "differential correction applied"},
}};

struct TagEnumeration {
    std::uint16_t tag;
    std::span<const EnumValue> values;
};

// Image and EXIF IFDs share one numbering. Sorted by tag.
constexpr std::array<TagEnumeration, 56> kImageEnumerations{{
    {255, kSubfileType},
    {259, kCompression},
    {262, kPhotometric},
    {263, kThreshholding},
    {266, kFillOrder},
    {274, kOrientation},
    {284, kPlanarConfiguration},
    {290, kGrayResponseUnit},
    {296, kResolutionUnit},
    {317, kPredictor},
    {327, kCleanFaxData},
    {332, kInkSet},
    {338, kExtraSamples},
    {339, kSampleFormat},
    {346, kIndexed},
    {351, kOpiProxy},
    {401, kProfileType},
    {402, kFaxProfile},
    {512, kJpegProc},
    {531, kYCbCrPositioning},
    {33422, kCfaColor},
    {34850, kExposureProgram},
    {34864, kSensitivityType},
    {37121, kComponents},
    {37383, kMeteringMode},
    {37384, kLightSource},
    {40961, kColorSpace},
    {41488, kResolutionUnit},
    {41495, kSensingMethod},
    {41728, kFileSource},
    {41729, kSceneType},
    {41985, kCustomRendered},
    {41986, kExposureMode},
    {41987, kWhiteBalance},
    {41990, kSceneCaptureType},
    {41991, kGainControl},
    {41992, kSoftHard},
    {41993, kSaturation},
    {41994, kSoftHard},
    {41996, kSubjectDistanceRange},
    {42080, kCompositeImage},
    {50710, kCfaColor},
    {50711, kCfaLayout},
    {50741, kMakerNoteSafety},
    {50778, kLightSource},
    {50779, kLightSource},
    {50879, kColorimetricReference},
    {50941, kProfileEmbedPolicy},
    {50970, kPreviewColorSpace},
    {51107, kTableEncoding},
    {51108, kTableEncoding},
    {51110, kDefaultBlackRender},
    {51177, kDepthFormat},
    {51180, kDepthUnits},
    {51181, kDepthMeasureType},
    {52529, kLightSource},
}};

// The GPS IFD's own numbering. Sorted by tag.
constexpr std::array<TagEnumeration, 13> kGpsEnumerations{{
    {1, kLatitudeRef},
    {3, kLongitudeRef},
    {5, kAltitudeRef},
    {9, kGpsStatus},
    {10, kMeasureMode},
    {12, kSpeedRef},
    {14, kDirectionRef},
    {16, kDirectionRef},
    {19, kLatitudeRef},
    {21, kLongitudeRef},
    {23, kDirectionRef},
    {25, kDistanceRef},
    {30, kDifferential},
}};

template <std::size_t N> constexpr bool IsSorted(const std::array<TagEnumeration, N>& tags)
{
    if (!std::is_sorted(tags.begin(), tags.end(),
                        [](const TagEnumeration& a, const TagEnumeration& b) { return a.tag < b.tag; }))
        return false;
    for (const TagEnumeration& row : tags)
        if (!std::is_sorted(row.values.begin(), row.values.end(),
                            [](const EnumValue& a, const EnumValue& b) { return a.value < b.value; }))
            return false;
    return true;
}
static_assert(IsSorted(kImageEnumerations) && IsSorted(kGpsEnumerations), "the searches need every table sorted");

// Each tag's row in a table by the tag's number, 0 for none: one load per
// lookup, as every entry of every IFD asks.
template <std::size_t Tags, std::size_t N>
constexpr std::array<std::uint8_t, Tags> IndexOf(const std::array<TagEnumeration, N>& rows)
{
    static_assert(N < 255, "a row's index and 1 fit a byte");
    std::array<std::uint8_t, Tags> index{};
    for (std::size_t row = 0; row < N; ++row)
        index[rows[row].tag] = static_cast<std::uint8_t>(row + 1);
    return index;
}

constexpr std::array<std::uint8_t, 65536> kImageIndex = IndexOf<65536>(kImageEnumerations);
constexpr std::array<std::uint8_t, 32> kGpsIndex = IndexOf<32>(kGpsEnumerations);

template <std::size_t Tags, std::size_t N>
std::span<const EnumValue> Find(const std::array<std::uint8_t, Tags>& index, const std::array<TagEnumeration, N>& rows,
                                std::uint16_t tag)
{
    if (static_cast<std::size_t>(tag) >= Tags || index[tag] == 0)
        return {};
    return rows[index[tag] - 1].values;
}

} // namespace

std::span<const EnumValue> EnumerationOf(std::uint16_t tag, IfdKind kind)
{
    switch (kind) {
    case IfdKind::Image:
    case IfdKind::Exif:
        return Find(kImageIndex, kImageEnumerations, tag);
    case IfdKind::Gps:
        return Find(kGpsIndex, kGpsEnumerations, tag);
    case IfdKind::Interop:
        break;
    }
    return {};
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
