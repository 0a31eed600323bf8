// The values of single tags: enumerations that no standard defines, dates
// out of form, old forms the standard replaced.
#include "analysis/field_types.h"
#include "anatomy/entry_values.h"
#include "anatomy/enumerations.h"
#include "anatomy/tag_numbers.h"
#include "audit/image_rule_parts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tagskop::audit {
namespace {

using namespace anatomy::tag;

constexpr std::uint64_t kOldJpeg = 6;

// Values of one enumerated entry judged, at most: ExtraSamples and
// SampleFormat take one per sample.
constexpr std::uint64_t kMostValuesJudged = 1024;

void CheckEnumeration(AuditContext& context, const anatomy::Ifd& ifd, const anatomy::Entry& entry,
                      std::span<const anatomy::EnumValue> values)
{
    std::optional<std::uint64_t> index, value;
    anatomy::ForEachUnsigned(
        context.file, context.header, entry, context.fileSize, context.budget,
        [&](std::uint64_t i, std::uint64_t v) {
            if (!index && (v > 0xFFFF'FFFFu || anatomy::EnumName(values, static_cast<std::uint32_t>(v)).empty())) {
                index = i;
                value = v;
            }
        },
        kMostValuesJudged);
    if (!index)
        return;
    const std::string which = entry.count > 1 ? " in its value " + std::to_string(*index) : "";
    context.Report(FindingId::ValueNotDefined, anatomy::ValuePosition(context.header, entry, *index), ifd.path,
                   entry.tag,
                   Label(entry.tag) + " in " + ifd.path + " is " + std::to_string(*value) + which
                       + ", which neither TIFF 6.0 nor its supplements nor the registered extensions define.");
}

constexpr std::array<std::uint16_t, 3> kDateTags{306, 36867, 36868}; // DateTime, DateTimeOriginal, DateTimeDigitized
constexpr std::string_view kDateForm = "YYYY:MM:DD HH:MM:SS";

// Whether text is a date of the form, with a month, day, hour, minute and
// second in range; a date of blanks or of zeros in the form stands for one
// not known.
bool IsDate(std::string_view text)
{
    if (text.size() != kDateForm.size())
        return false;
    bool blank = true, zero = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char form = kDateForm[i], c = text[i];
        if (form == ':' || form == ' ') {
            if (c != form)
                return false;
            continue;
        }
        blank = blank && c == ' ';
        zero = zero && c == '0';
    }
    if (blank)
        return true;
    const auto number = [&](std::size_t at, std::size_t digits) -> int {
        int n = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2), hour = number(11, 2),
              minute = number(14, 2), second = number(17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    return zero || (month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 59);
}

// The text in a sentence: its printable bytes, others as '?', up to its first NUL.
std::string Shown(const std::string& bytes)
{
    std::string shown;
    for (const char c : bytes) {
        if (c == '\0')
            break;
        shown += c >= ' ' && c <= '~' ? c : '?';
    }
    return shown;
}

} // namespace

void CheckValues(AuditContext& context, const anatomy::Ifd& ifd, const ImageFacts& facts)
{
    for (const anatomy::Entry& entry : ifd.entries) {
        const std::span<const anatomy::EnumValue> values = anatomy::EnumerationOf(entry.tag, ifd.kind);
        if (!values.empty())
            CheckEnumeration(context, ifd, entry, values);
    }
    if (facts.subfileType)
        context.Report(FindingId::Deprecated, facts.subfileType->entry.position, facts.path, kSubfileType,
                       facts.path + " has a SubfileType (255), which TIFF 6.0 replaced by NewSubfileType (254).");
    if (facts.Compression() == kOldJpeg)
        context.Report(FindingId::Deprecated, facts.compression->entry.position, facts.path, kCompression,
                       facts.path
                           + " has a Compression (259) of 6, old-style JPEG, which TIFF 6.0's Technical Note 2 "
                             "replaced by 7 (JPEG).");
}

void CheckDates(AuditContext& context, const anatomy::Ifd& ifd)
{
    for (const anatomy::Entry& entry : ifd.entries) {
        if (entry.type != kAscii || std::find(kDateTags.begin(), kDateTags.end(), entry.tag) == kDateTags.end())
            continue;
        constexpr std::uint64_t kMostShown = 40;
        const anatomy::EntryValues read =
            anatomy::ReadValues(context.file, context.header, entry, context.fileSize, kMostShown, context.budget);
        const std::string* bytes = std::get_if<std::string>(&read.values);
        // Values past the end are values-past-end's.
        if (!bytes || (!read.complete && bytes->size() < kMostShown))
            continue;
        const bool inForm = entry.count == kDateForm.size() + 1 && (*bytes)[kDateForm.size()] == '\0'
            && IsDate(std::string_view(*bytes).substr(0, kDateForm.size()));
        if (inForm)
            continue;
        context.Report(FindingId::DatetimeForm, anatomy::ValuePosition(context.header, entry, 0), ifd.path, entry.tag,
                       TagLabel(entry.tag, ifd.kind) + " in " + ifd.path + " is \"" + Shown(*bytes)
                           + "\", not a date of the form \"" + std::string(kDateForm)
                           + "\" in 20 bytes (ExifTool: "
                             "\"Invalid date/time format\").");
    }
}

} // namespace tagskop::audit
