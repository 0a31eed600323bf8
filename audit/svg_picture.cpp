#include "audit/svg_picture.h"

#include "audit/map_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tagskop::audit {
namespace {

constexpr double kLaneWidth = SvgPicture::kWidth - 2 * SvgPicture::kMargin;
constexpr double kRowHeight = SvgPicture::kBoxHeight + 6;
constexpr double kMaxBoxWidth = 220;
constexpr double kLegendHeight = 40;
constexpr std::string_view kAlarm = "#d00000";

constexpr std::array<RegionKind, 8> kKinds{RegionKind::Header, RegionKind::Ifd,         RegionKind::Values,
                                           RegionKind::Strips, RegionKind::Tiles,       RegionKind::Jpeg,
                                           RegionKind::Free,   RegionKind::Unreferenced};

// Numbers in the document with two decimals, whatever the locale's
// separator: coordinates are never negative nor huge.
std::string Number(double value)
{
    const auto hundredths = static_cast<long long>(std::llround(std::max(value, 0.0) * 100));
    const long long cents = hundredths % 100;
    return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

void AppendXmlEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
}

void AppendRect(std::string& out, double x, double y, double width, double height, std::string_view fill,
                std::string_view extra = {})
{
    out += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) + "\" height=\""
        + Number(height) + "\" fill=\"";
    out += fill;
    out += '"';
    out += extra;
}

void AppendText(std::string& out, double x, double y, std::string_view size, std::string_view text,
                std::string_view weight = "normal")
{
    out += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-family=\"sans-serif\" font-size=\"";
    out += size;
    out += "\" font-weight=\"";
    out += weight;
    out += "\">";
    AppendXmlEscaped(out, text);
    out += "</text>\n";
}

// One box of a region, its title the region's map row as XML, with the marks
// of its flags.
void AppendBox(std::string& out, const Region& region, std::string_view title, double x, double y, double width)
{
    const bool overlap = region.flags & kOverlap;
    AppendRect(out, x, y, width, SvgPicture::kBoxHeight, KindColour(region.kind),
               overlap ? " stroke=\"#d00000\" stroke-width=\"2\">" : " stroke=\"#ffffff\" stroke-width=\"0.5\">");
    out += "<title>";
    out += title;
    out += "</title></rect>\n";
    if (region.flags & kPastEnd)
        AppendRect(out, x, y, width, SvgPicture::kBoxHeight, "url(#past-end)", " pointer-events=\"none\"/>\n");
    if (overlap)
        AppendRect(out, x, y - 5, width, 4, kAlarm, " pointer-events=\"none\"/>\n");
}

double BoxWidth(const Region& region)
{
    const double width = SvgPicture::kMinBoxWidth + 6 * std::log2(static_cast<double>(region.Size()));
    return std::clamp(width, SvgPicture::kMinBoxWidth, kMaxBoxWidth);
}

std::string Legend()
{
    std::string out = "<g class=\"legend\">\n";
    double x = SvgPicture::kMargin;
    const double y = 14;
    for (const RegionKind kind : kKinds) {
        AppendRect(out, x, y, 14, 14, KindColour(kind), "><title>");
        out += KindName(kind);
        out += "</title></rect>\n";
        AppendText(out, x + 18, y + 12, "12", KindName(kind));
        x += 30 + 7.5 * static_cast<double>(KindName(kind).size());
    }
    AppendRect(out, x, y + 9, 14, 4, kAlarm, "/>\n");
    AppendText(out, x + 18, y + 12, "12", "overlap");
    x += 30 + 7.5 * 7;
    AppendRect(out, x, y, 14, 14, "#ffffff", " stroke=\"#888888\"/>\n");
    AppendRect(out, x, y, 14, 14, "url(#past-end)", "/>\n");
    AppendText(out, x + 18, y + 12, "12", "past end");
    out += "</g>\n";
    return out;
}

} // namespace

void SvgPicture::AddBand(std::string_view name, const ByteMap& map, std::string_view error)
{
    const double top = kLegendHeight + height_;
    std::string out = "<g class=\"file\">\n";
    AppendText(out, kMargin, top + 16, "14", name, "bold");
    std::string summary = CoverageText(map);
    std::replace(summary.begin(), summary.end(), '\t', ' ');
    if (!error.empty())
        summary = std::string(error);
    AppendText(out, kMargin, top + 34, "12", summary);

    // To scale: the file from 0 to its size, past-end parts left out but
    // marked at the right end.
    const double scaleTop = top + 46;
    AppendText(out, kMargin, scaleTop + 10, "10", "to scale");
    const double scaleY = scaleTop + 16;
    AppendRect(out, kMargin, scaleY, kLaneWidth, kBoxHeight, "#ffffff", " stroke=\"#888888\"/>\n");
    const double scale = kLaneWidth / static_cast<double>(std::max<std::uint64_t>(map.fileSize, 1));

    // In file order: every region wide enough to see. Both lanes are laid
    // out in one pass, so each region's title is made once.
    const double orderTop = scaleY + kBoxHeight + 8;
    std::string orderLane;
    double x = kMargin;
    double y = orderTop + 18;
    bool pastEnd = false;
    std::string title;
    for (const Region& region : map.regions) {
        title.clear();
        AppendXmlEscaped(title, MapRow(map, region));
        if (region.flags & kPastEnd)
            pastEnd = true;
        else
            AppendBox(out, region, title, kMargin + static_cast<double>(region.start) * scale, scaleY,
                      std::max(static_cast<double>(region.Size()) * scale, 0.5));
        const double width = BoxWidth(region);
        if (x + width > kMargin + kLaneWidth && x > kMargin) {
            x = kMargin;
            y += kRowHeight;
        }
        AppendBox(orderLane, region, title, x, y, width);
        x += width;
    }
    if (pastEnd)
        AppendRect(out, kMargin + kLaneWidth + 2, scaleY, 10, kBoxHeight, "url(#past-end)",
                   "><title>past the end of the file</title></rect>\n");
    AppendText(out, kMargin, orderTop + 10, "10", "in file order");
    out += orderLane;
    out += "</g>\n";
    height_ = y + kRowHeight + 16 - kLegendHeight;
    bands_.push_back(std::move(out));
}

std::string SvgPicture::Document() const
{
    const double height = kLegendHeight + height_ + kMargin;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
        + Number(kWidth) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(height)
        + "\">\n";
    out += "<defs><pattern id=\"past-end\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
           "patternTransform=\"rotate(45)\"><rect width=\"3\" height=\"6\" fill=\"#d00000\"/></pattern></defs>\n";
    AppendRect(out, 0, 0, kWidth, height, "#ffffff", "/>\n");
    out += Legend();
    for (const std::string& band : bands_)
        out += band;
    out += "</svg>\n";
    return out;
}

} // namespace tagskop::audit
