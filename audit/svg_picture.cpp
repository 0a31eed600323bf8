#include "audit/svg_picture.h"

#include "audit/map_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace tagskop::audit {
namespace {

constexpr double kLaneWidth = SvgPicture::kWidth - 2 * SvgPicture::kMargin;
constexpr double kRowHeight = SvgPicture::kBoxHeight + 6;
constexpr double kMaxBoxWidth = 220;
constexpr double kLegendHeight = 40;
constexpr std::string_view kAlarm = "#d00000";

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
    for (const RegionKindFacts& kind : kRegionKinds) {
        AppendRect(out, x, y, 14, 14, kind.colour, "><title>");
        out += kind.name;
        out += "</title></rect>\n";
        AppendText(out, x + 18, y + 12, "12", kind.name);
        x += 30 + 7.5 * static_cast<double>(kind.name.size());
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

SvgPicture::SvgPicture() : spool_(std::tmpfile())
{
    if (spool_ == nullptr)
        failureReason_ = errno;
}

SvgPicture::~SvgPicture()
{
    if (spool_ != nullptr)
        std::fclose(spool_);
}

void SvgPicture::Spool(std::string& piece, bool all)
{
    if (piece.size() < kPieceSize && !all)
        return;
    // errno is cleared first, so that a reason left by an earlier call is never taken for this one's.
    errno = 0;
    if (spool_ != nullptr && failureReason_ == 0 && std::fwrite(piece.data(), 1, piece.size(), spool_) != piece.size())
        failureReason_ = errno != 0 ? errno : EIO;
    piece.clear();
}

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
    std::string title;
    const auto titleOf = [&](const Region& region) -> const std::string& {
        title.clear();
        AppendXmlEscaped(title, MapRow(map, region));
        return title;
    };
    bool pastEnd = false;
    for (const Region& region : map.regions) {
        if (region.flags & kPastEnd)
            pastEnd = true;
        else
            AppendBox(out, region, titleOf(region), kMargin + static_cast<double>(region.start) * scale, scaleY,
                      std::max(static_cast<double>(region.Size()) * scale, 0.5));
        Spool(out);
    }
    if (pastEnd)
        AppendRect(out, kMargin + kLaneWidth + 2, scaleY, 10, kBoxHeight, "url(#past-end)",
                   "><title>past the end of the file</title></rect>\n");

    // In file order: every region wide enough to see.
    const double orderTop = scaleY + kBoxHeight + 8;
    AppendText(out, kMargin, orderTop + 10, "10", "in file order");
    double x = kMargin;
    double y = orderTop + 18;
    for (const Region& region : map.regions) {
        const double width = BoxWidth(region);
        if (x + width > kMargin + kLaneWidth && x > kMargin) {
            x = kMargin;
            y += kRowHeight;
        }
        AppendBox(out, region, titleOf(region), x, y, width);
        x += width;
        Spool(out);
    }
    out += "</g>\n";
    Spool(out, true);
    height_ = y + kRowHeight + 16 - kLegendHeight;
}

bool SvgPicture::WriteDocument(const std::function<void(std::string_view)>& write)
{
    errno = 0;
    if (spool_ == nullptr || failureReason_ != 0 || std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0) {
        if (failureReason_ == 0)
            failureReason_ = errno != 0 ? errno : EIO;
        return false;
    }
    const double height = kLegendHeight + height_ + kMargin;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
        + Number(kWidth) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(height)
        + "\">\n";
    out += "<defs><pattern id=\"past-end\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
           "patternTransform=\"rotate(45)\"><rect width=\"3\" height=\"6\" fill=\"#d00000\"/></pattern></defs>\n";
    AppendRect(out, 0, 0, kWidth, height, "#ffffff", "/>\n");
    out += Legend();
    write(out);
    std::string piece(kPieceSize, '\0');
    std::size_t arrived = 0;
    errno = 0;
    while ((arrived = std::fread(piece.data(), 1, piece.size(), spool_)) > 0)
        write(std::string_view(piece.data(), arrived));
    if (std::ferror(spool_)) {
        failureReason_ = errno != 0 ? errno : EIO;
        return false;
    }
    write("</svg>\n");
    return true;
}

} // namespace tagskop::audit
