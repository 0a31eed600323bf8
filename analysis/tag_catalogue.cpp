#include "analysis/tag_catalogue.h"

#include "analysis/number_text.h"

#include <algorithm>
#include <array>

namespace tagskop {
namespace {

using Texts = std::span<const EnumerationText>;

// One value a line, as the window shows them.
// clang-format off
constexpr EnumerationText kNewSubfileTypes[] = {
    {0, "normal"},
    {1, "Thumbnail"},
    {2, "Page"},
    {3, "Page/Thumbnail"},
    {4, "Tranparency mask"},
    {5, "Transp/Thumbnail"},
    {6, "Transp/Page"},
    {7, "Transp/Page/Thumb"},
};

constexpr EnumerationText kSubfileTypes[] = {
    {1, "full Resolution"},
    {2, "Thumbnail"},
    {3, "Single Page"},
};

constexpr EnumerationText kCompressions[] = {
    {1, "Uncompressed"},
    {2, "CCITT 1D"},
    {3, "Group 3 Fax"},
    {4, "Group 4 Fax"},
    {5, "LZW"},
    {6, "JPEG"},
    {32771, "Uncompr. Word-Align"},
    {32773, "PackBits"},
};

constexpr EnumerationText kPhotometrics[] = {
    {0, "White=0"},
    {1, "Black=0"},
    {2, "RGB"},
    {3, "RGB Palette"},
    {4, "Tranparency mask"},
    {5, "CMYK"},
    {6, "YCbCr"},
    {8, "CIELab"},
};

constexpr EnumerationText kThresholdings[] = {
    {1, "Bilevel"},
    {2, "Dithered"},
    {3, "Error-Diffusion"},
};

constexpr EnumerationText kFillOrders[] = {
    {1, "High->Lo"},
    {2, "Lo->High"},
};

constexpr EnumerationText kOrientations[] = {
    {1, "Top-Left"},
    {2, "Top-Right"},
    {3, "Bottom-Left"},
    {4, "Bottom-Right"},
    {5, "Left-Top"},
    {6, "Right-Top"},
    {7, "Right-Bottom"},
    {8, "Left-Bottom"},
};

constexpr EnumerationText kPlanarConfigurations[] = {
    {1, "Pixel"},
    {2, "Farbebene"},
};

// The whole value is matched, not its bits one by one.
constexpr EnumerationText kT4Options[] = {
    {0, "Std 1-dim Kod"},
    {1, "2-dim Kod"},
    {2, "Unkomprimiert 1-dim"},
    {3, "Unkomprimiert 2-dim"},
    {4, "Std 1-dim Kod - Byte Padded"},
    {5, "2-dim Kod - Byte Padded"},
    {6, "Unkompr. 1-dim - Byte Padded"},
    {7, "Unkompr. 2-dim - Byte Padded"},
};

constexpr EnumerationText kT6Options[] = {
    {0, "Standard"},
    {2, "Unkomprimiert"},
};

constexpr EnumerationText kResolutionUnits[] = {
    {1, "Relativ"},
    {2, "inch"},
    {3, "cm"},
};

constexpr EnumerationText kPredictors[] = {
    {1, "ohne Schema"},
    {2, "horiz. Differenzierung"},
};

constexpr EnumerationText kSampleFormats[] = {
    {1, "unsigned Word"},
    {2, "signed Int (2-compl)"},
    {3, "IEEE Fließkomma"},
    {4, "nicht definiert"},
};

// clang-format on

constexpr CatalogueEntry Listed(std::uint16_t tag, std::string_view label, Texts texts)
{
    return {tag, label, DecoderKind::Enumeration, texts, 0};
}

constexpr CatalogueEntry Formatted(std::uint16_t tag, std::string_view label, std::int32_t maxShown = 1)
{
    return {tag, label, DecoderKind::FormattedValue, {}, maxShown};
}

constexpr CatalogueEntry Palette(std::uint16_t tag, std::string_view label)
{
    return {tag, label, DecoderKind::PaletteSize, {}, 0};
}

constexpr CatalogueEntry Blocks(std::uint16_t tag)
{
    return {tag, {}, DecoderKind::BlockCount, {}, 0};
}

// In ascending tag order.
constexpr auto kCatalogue = std::to_array<CatalogueEntry>({
    Listed(254, "SubFile new", kNewSubfileTypes),
    Listed(255, "SubFile old", kSubfileTypes),
    Formatted(256, "Imag. Width"),
    Formatted(257, "Imag. Heigh"),
    Formatted(258, "Bits p. Sample"),
    Listed(259, "Compression", kCompressions),
    Listed(262, "Photom.Int.", kPhotometrics),
    Listed(263, "Thresholding", kThresholdings),
    Formatted(264, "CellWidth"),
    Formatted(265, "CellHight"),
    Listed(266, "Byte FillOrder", kFillOrders),
    Formatted(269, "Doc.Name"),
    Formatted(270, "Image Desc."),
    Formatted(271, "Make"),
    Formatted(272, "Model"),
    Blocks(273),
    Listed(274, "Orientation", kOrientations),
    Formatted(277, "Sampels per Pixel"),
    Formatted(278, "Rows per Strip"),
    Formatted(280, "Min.Sample-Value"),
    Formatted(281, "Max.Sample-Value"),
    Formatted(282, "XResolution"),
    Formatted(283, "YResolution"),
    Listed(284, "Planar Conf", kPlanarConfigurations),
    Formatted(285, "PageName"),
    Formatted(286, "XPosition"),
    Formatted(287, "YPosition"),
    Listed(292, "T4/Group3-Opt", kT4Options),
    Listed(293, "T6/Group4-Opt", kT6Options),
    Listed(296, "Res.Unit", kResolutionUnits),
    Formatted(297, "Seite/Gesamt", 2),
    Formatted(305, "Software"),
    Formatted(306, "Date/Time"),
    Formatted(315, "Artist"),
    Listed(317, "Prediction", kPredictors),
    Palette(320, "Palette"),
    Formatted(322, "Tile Width"),
    Formatted(323, "Tile Hight"),
    Blocks(324),
    Listed(339, "Sample Format", kSampleFormats),
    Formatted(33302, "Texture Format*"),
    Formatted(33303, "Wrap Mode*"),
    Formatted(33432, "Copyright"),
});

static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.tag < b.tag; }));

// The tags from the first up to 339 are found by index: their place in the
// catalogue, counted from 1, 0 for a tag not in it. The few private tags
// above are looked for one by one.
constexpr std::uint16_t kFirstIndexedTag = kCatalogue.front().tag;
constexpr std::uint16_t kLastIndexedTag = 339;

constexpr auto kPlaceOfTag = [] {
    std::array<std::uint8_t, kLastIndexedTag - kFirstIndexedTag + 1> places{};
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        if (kCatalogue[i].tag <= kLastIndexedTag)
            places[kCatalogue[i].tag - kFirstIndexedTag] = static_cast<std::uint8_t>(i + 1);
    }
    return places;
}();

constexpr std::size_t kFirstHighPlace =
    static_cast<std::size_t>(std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                          [](const CatalogueEntry& entry) { return entry.tag > kLastIndexedTag; })
                             - kCatalogue.begin());

} // namespace

const CatalogueEntry* FindCatalogueEntry(std::uint16_t tag)
{
    if (tag >= kFirstIndexedTag && tag <= kLastIndexedTag) {
        const std::size_t place = kPlaceOfTag[tag - kFirstIndexedTag];
        return place == 0 ? nullptr : &kCatalogue[place - 1];
    }
    for (std::size_t i = kFirstHighPlace; i < kCatalogue.size(); ++i) {
        if (kCatalogue[i].tag == tag)
            return &kCatalogue[i];
    }
    return nullptr;
}

std::optional<std::string_view> EnumerationTextOf(const CatalogueEntry& entry, std::int32_t value)
{
    for (const EnumerationText& listed : entry.texts) {
        if (listed.value == value)
            return listed.text;
    }
    return std::nullopt;
}

std::string EnumeratedValueText(std::int32_t value, std::optional<std::string_view> listed)
{
    std::string text = DecimalText(value);
    text.append(" - ");
    text.append(listed ? *listed : "Unknown");
    return text;
}

} // namespace tagskop
