#include "anatomy/entry_meaning.h"

#include "anatomy/enumerations.h"
#include "anatomy/meaning_forms.h"
#include "anatomy/type_names.h"

#include <cmath>
#include <span>
#include <string_view>
#include <variant>

namespace tagskop::anatomy {
namespace {

// The values of an enumerated tag named at most, then "…"; their names stop
// after kMaxQuotedBytes too.
constexpr std::size_t kMaxNamedValues = 16;

// How the values of a tag are read by people, besides the enumerations.
enum class Form {
    None,
    Exposure,         // seconds
    ApexExposure,     // APEX shutter speed
    FNumber,          // f-number
    ApexAperture,     // APEX aperture
    ExposureBias,     // EV
    Millimetres,      // a real length
    WholeMillimetres, // an integer length, 0 unknown
    SubjectDistance,  // metres, with infinity and unknown
    Date,             // EXIF date and time
    CharacterVersion, // four characters
    DottedVersion,    // numbers joined by points
    Flash,
    SubfileKind,
    CharacterCoded, // text after an 8-byte character code
    Coordinate,     // GPS degrees, minutes, seconds; its reference the tag before
    Altitude,       // GPS metres, with GPSAltitudeRef
    GpsTime,
    GpsDate,
    Speed,     // GPS, with GPSSpeedRef
    Direction, // GPS degrees, with the tag before as its reference
    Distance,  // GPS, with GPSDestDistanceRef
    Metres,
};

Form FormOf(std::uint16_t tag, IfdKind kind)
{
    switch (kind) {
    case IfdKind::Image:
    case IfdKind::Exif:
        switch (tag) {
        case 254:
            return Form::SubfileKind;
        case 306:
            return Form::Date;
        case 33434:
            return Form::Exposure;
        case 33437:
            return Form::FNumber;
        case 36864:
            return Form::CharacterVersion;
        case 36867:
            return Form::Date;
        case 36868:
            return Form::Date;
        case 37377:
            return Form::ApexExposure;
        case 37378:
            return Form::ApexAperture;
        case 37380:
            return Form::ExposureBias;
        case 37381:
            return Form::ApexAperture;
        case 37382:
            return Form::SubjectDistance;
        case 37385:
            return Form::Flash;
        case 37386:
            return Form::Millimetres;
        case 37510:
            return Form::CharacterCoded;
        case 40960:
            return Form::CharacterVersion;
        case 41989:
            return Form::WholeMillimetres;
        case 50706:
            return Form::DottedVersion;
        case 50707:
            return Form::DottedVersion;
        default:
            return Form::None;
        }
    case IfdKind::Gps:
        switch (tag) {
        case 0:
            return Form::DottedVersion;
        case 2:
            return Form::Coordinate;
        case 4:
            return Form::Coordinate;
        case 6:
            return Form::Altitude;
        case 7:
            return Form::GpsTime;
        case 13:
            return Form::Speed;
        case 15:
            return Form::Direction;
        case 17:
            return Form::Direction;
        case 20:
            return Form::Coordinate;
        case 22:
            return Form::Coordinate;
        case 24:
            return Form::Direction;
        case 26:
            return Form::Distance;
        case 27:
            return Form::CharacterCoded;
        case 28:
            return Form::CharacterCoded;
        case 29:
            return Form::GpsDate;
        case 31:
            return Form::Metres;
        default:
            return Form::None;
        }
    case IfdKind::Interop:
        return tag == 2 ? Form::CharacterVersion : Form::None;
    }
    return Form::None;
}

// The index-th value as a real number, where it is one: nullopt for a text,
// a value not read or a quotient of zero denominator.
std::optional<double> Real(const ValueList& values, std::size_t index)
{
    return std::visit(
        [&](const auto& list) -> std::optional<double> {
            using List = std::decay_t<decltype(list)>;
            if constexpr (std::is_same_v<List, std::monostate> || std::is_same_v<List, std::string>) {
                return std::nullopt;
            } else {
                if (index >= list.size())
                    return std::nullopt;
                const auto& value = list[index];
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_arithmetic_v<Value>) {
                    return static_cast<double>(value);
                } else {
                    if (value.denominator == 0)
                        return std::nullopt;
                    return static_cast<double>(value.numerator) / static_cast<double>(value.denominator);
                }
            }
        },
        values);
}

// The values of an entry of an unsigned type or UNDEFINED; empty otherwise.
std::span<const std::uint64_t> Unsigned(const ValueList& values)
{
    if (const auto* list = std::get_if<std::vector<std::uint64_t>>(&values))
        return *list;
    return {};
}

// The enumerated values by name, "unknown" for one not in the table: each
// integer of an unsigned or signed type, the first character of a text.
bool AppendNames(std::string& out, std::span<const EnumValue> table, const EntryValues& values)
{
    auto name = [&](std::int64_t value) {
        const std::string_view found =
            value < 0 || value > 0xFFFFFFFF ? std::string_view{} : EnumName(table, static_cast<std::uint32_t>(value));
        out += found.empty() ? std::string_view("unknown") : found;
    };
    const std::size_t start = out.size();
    auto names = [&](const auto& list) {
        if (list.empty())
            return false;
        std::size_t i = 0;
        for (; i < list.size() && i < kMaxNamedValues && out.size() - start < kMaxQuotedBytes; ++i) {
            if (i > 0)
                out += ", ";
            // An unsigned value beyond the table's range stays beyond it.
            name(list[i] > static_cast<std::decay_t<decltype(list[i])>>(0xFFFFFFFF)
                     ? -1
                     : static_cast<std::int64_t>(list[i]));
        }
        if (i < list.size() || !values.complete)
            out += ", …";
        return true;
    };
    if (const auto* list = std::get_if<std::vector<std::uint64_t>>(&values.values))
        return names(*list);
    if (const auto* list = std::get_if<std::vector<std::int64_t>>(&values.values))
        return names(*list);
    if (const auto* text = std::get_if<std::string>(&values.values); text && !text->empty() && (*text)[0] != '\0') {
        name(static_cast<unsigned char>((*text)[0]));
        return true;
    }
    return false;
}

// A word that a reference adds after a value.
struct RefUnit {
    std::uint8_t reference;
    std::string_view unit;
};

// A real and its unit, then the word of its reference where it has one.
bool AppendWithUnit(std::string& out, std::optional<double> value, int decimals, std::string_view unit,
                    std::span<const RefUnit> words, std::optional<std::uint8_t> reference)
{
    if (!value)
        return false;
    AppendDecimal(out, *value, decimals);
    out += unit;
    for (const RefUnit& word : words) {
        if (reference && word.reference == *reference) {
            out += word.unit;
            break;
        }
    }
    return true;
}

bool AppendForm(std::string& out, Form form, const Entry& entry, IfdKind kind, const EntryValues& values,
                ByteOrder order, const IfdReferences& references)
{
    const ValueList& list = values.values;
    const std::optional<double> first = Real(list, 0);
    const std::span<const std::uint64_t> integers = Unsigned(list);
    const auto* text = std::get_if<std::string>(&list);
    switch (form) {
    case Form::None:
        return false;
    case Form::Exposure:
        if (!first)
            return false;
        AppendExposure(out, *first);
        return true;
    case Form::ApexExposure:
        if (!first)
            return false;
        AppendExposure(out, std::exp2(-*first));
        return true;
    case Form::FNumber:
        if (!first)
            return false;
        AppendFNumber(out, *first);
        return true;
    case Form::ApexAperture:
        if (!first)
            return false;
        AppendFNumber(out, std::exp2(*first / 2));
        return true;
    case Form::ExposureBias:
        if (!first)
            return false;
        AppendExposureBias(out, *first);
        return true;
    case Form::Millimetres:
        if (!first)
            return false;
        AppendDecimal(out, *first, 1);
        out += " mm";
        return true;
    case Form::WholeMillimetres:
        if (integers.empty())
            return false;
        if (integers[0] == 0) {
            out += "unknown";
        } else {
            AppendDecimal(out, static_cast<double>(integers[0]), 0);
            out += " mm";
        }
        return true;
    case Form::SubjectDistance: {
        const auto* ratios = std::get_if<std::vector<Ratio<std::uint32_t>>>(&list);
        if (ratios && !ratios->empty() && (*ratios)[0].numerator == 0xFFFFFFFF) {
            out += "infinity";
            return true;
        }
        if (!first)
            return false;
        if (*first == 0) {
            out += "unknown";
            return true;
        }
        AppendDecimal(out, *first, 2);
        out += " m";
        return true;
    }
    case Form::Date:
    case Form::GpsDate:
        return text && AppendIsoDate(out, *text);
    case Form::CharacterVersion:
        return AppendCharacterVersion(out, integers);
    case Form::DottedVersion:
        if (integers.empty() || integers.size() > 8)
            return false;
        AppendDottedVersion(out, integers);
        return true;
    case Form::Flash:
        if (integers.empty())
            return false;
        AppendFlash(out, integers[0]);
        return true;
    case Form::SubfileKind:
        if (integers.empty())
            return false;
        AppendSubfileKind(out, integers[0]);
        return true;
    case Form::CharacterCoded:
        return entry.type == kUndefined && AppendCharacterCoded(out, integers, order, values.complete);
    case Form::Coordinate: {
        const std::optional<double> minutes = Real(list, 1);
        const std::optional<double> seconds = Real(list, 2);
        if (!first || !minutes || !seconds)
            return false;
        const std::optional<std::uint8_t> reference = references.Reference(entry.tag - 1);
        const bool letter = reference && *reference >= 'A' && *reference <= 'Z';
        AppendDegrees(out, *first, *minutes, *seconds, letter ? static_cast<char>(*reference) : '\0');
        return true;
    }
    case Form::Altitude: {
        if (!first)
            return false;
        AppendDecimal(out, *first, 2);
        out += " m";
        const std::optional<std::uint8_t> reference = references.Reference(5);
        if (const std::string_view name = reference ? EnumName(EnumerationOf(5, kind), *reference) : "";
            !name.empty()) {
            out += ' ';
            out += name;
        }
        return true;
    }
    case Form::GpsTime: {
        const std::optional<double> minutes = Real(list, 1);
        const std::optional<double> seconds = Real(list, 2);
        if (!first || !minutes || !seconds)
            return false;
        AppendTimeOfDay(out, *first, *minutes, *seconds);
        out += " UTC";
        return true;
    }
    case Form::Speed: {
        constexpr RefUnit kUnits[] = {{'K', " km/h"}, {'M', " mph"}, {'N', " knots"}};
        return AppendWithUnit(out, first, 2, "", kUnits, references.Reference(12));
    }
    case Form::Direction: {
        constexpr RefUnit kUnits[] = {{'M', " magnetic"}, {'T', " true"}};
        return AppendWithUnit(out, first, 2, "°", kUnits, references.Reference(entry.tag - 1));
    }
    case Form::Distance: {
        constexpr RefUnit kUnits[] = {{'K', " km"}, {'M', " mi"}, {'N', " nmi"}};
        return AppendWithUnit(out, first, 3, "", kUnits, references.Reference(25));
    }
    case Form::Metres:
        if (!first)
            return false;
        AppendDecimal(out, *first, 2);
        out += " m";
        return true;
    }
    return false;
}

} // namespace

IfdReferences::IfdReferences(const Ifd& ifd)
{
    if (ifd.kind != IfdKind::Gps)
        return;
    for (const Entry& entry : ifd.entries) {
        if (entry.tag >= kTags || !entry.inField || entry.count == 0 || (entry.type != kAscii && entry.type != kByte))
            continue;
        const std::uint32_t bit = std::uint32_t{1} << entry.tag;
        if (present_ & bit)
            continue; // the first entry of a tag named twice, as the views read it
        present_ |= bit;
        first_[entry.tag] = entry.field[0];
    }
}

std::optional<std::uint8_t> IfdReferences::Reference(std::uint16_t tag) const
{
    if (tag >= kTags || !(present_ & std::uint32_t{1} << tag))
        return std::nullopt;
    return first_[tag];
}

bool AppendMeaning(std::string& out, const Entry& entry, IfdKind kind, const EntryValues& values, ByteOrder order,
                   const IfdReferences& references)
{
    // No tag is both an enumeration and another form; the table's one load
    // comes first, as most entries have neither.
    if (const std::span<const EnumValue> table = EnumerationOf(entry.tag, kind); !table.empty())
        return AppendNames(out, table, values);
    const Form form = FormOf(entry.tag, kind);
    return form != Form::None && AppendForm(out, form, entry, kind, values, order, references);
}

} // namespace tagskop::anatomy
