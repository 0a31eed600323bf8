// What an entry's values mean: each form by a table of cases, from values
// as the reader hands them on.
#include "analysis/field_types.h"
#include "anatomy/entry_meaning.h"
#include "anatomy/meaning_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tagskop::anatomy {
namespace {

using Rationals = std::vector<Ratio<std::uint32_t>>;
using SRationals = std::vector<Ratio<std::int32_t>>;
using Unsigneds = std::vector<std::uint64_t>;

Unsigneds Bytes(std::string_view text)
{
    return Unsigneds(text.begin(), text.end());
}

struct Case {
    const char* name;
    IfdKind kind;
    std::uint16_t tag;
    std::uint16_t type;
    ValueList values;
    std::optional<std::string> meaning; // nullopt: none defined
    bool complete = true;
};

std::optional<std::string> MeaningOf(const Case& c, ByteOrder order = ByteOrder::Little,
                                     const IfdReferences& references = {})
{
    Entry entry{};
    entry.tag = c.tag;
    entry.type = c.type;
    std::string out = "kept:";
    if (!AppendMeaning(out, entry, c.kind, EntryValues{c.values, c.complete}, order, references)) {
        EXPECT_EQ(out, "kept:") << c.name << ": nothing appended where no meaning is defined";
        return std::nullopt;
    }
    EXPECT_EQ(out.rfind("kept:", 0), 0u) << c.name;
    return out.substr(5);
}

void ExpectMeanings(std::span<const Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(MeaningOf(c), c.meaning) << c.name;
}

constexpr IfdKind kExif = IfdKind::Exif;
constexpr IfdKind kImage = IfdKind::Image;
constexpr IfdKind kGps = IfdKind::Gps;

TEST(Meaning, ExposuresFromOneEightThousandthToThirtySeconds)
{
    const Case cases[] = {
        {"8000th", kExif, 33434, kRational, Rationals{{1, 8000}}, "1/8000 s"},
        {"250th as 10/2500", kExif, 33434, kRational, Rationals{{10, 2500}}, "1/250 s"},
        {"60th", kExif, 33434, kRational, Rationals{{1, 60}}, "1/60 s"},
        {"quarter", kExif, 33434, kRational, Rationals{{1, 4}}, "1/4 s"},
        {"third", kExif, 33434, kRational, Rationals{{1, 3}}, "0.3 s"},
        {"half", kExif, 33434, kRational, Rationals{{5, 10}}, "0.5 s"},
        {"one", kExif, 33434, kRational, Rationals{{1, 1}}, "1 s"},
        {"1.3", kExif, 33434, kRational, Rationals{{13, 10}}, "1.3 s"},
        {"thirty", kExif, 33434, kRational, Rationals{{30, 1}}, "30 s"},
        {"zero denominator", kExif, 33434, kRational, Rationals{{3, 0}}, std::nullopt},
        {"no value read", kExif, 33434, kRational, Rationals{}, std::nullopt, false},
        {"APEX 8", kExif, 37377, kSRational, SRationals{{8, 1}}, "1/256 s"},
        {"APEX -5", kExif, 37377, kSRational, SRationals{{-5, 1}}, "32 s"},
        {"f/5.6", kExif, 33437, kRational, Rationals{{56, 10}}, "f/5.6"},
        {"f/8", kExif, 33437, kRational, Rationals{{8, 1}}, "f/8"},
        {"f/1.4", kExif, 33437, kRational, Rationals{{14, 10}}, "f/1.4"},
        {"f/22", kExif, 33437, kRational, Rationals{{22, 1}}, "f/22"},
        {"aperture APEX 4.97", kExif, 37378, kRational, Rationals{{497, 100}}, "f/5.6"},
        {"max aperture APEX 2", kExif, 37381, kRational, Rationals{{2, 1}}, "f/2"},
        {"bias +2/3", kExif, 37380, kSRational, SRationals{{2, 3}}, "+0.7 EV"},
        {"bias -1", kExif, 37380, kSRational, SRationals{{-3, 3}}, "-1 EV"},
        {"bias 0", kExif, 37380, kSRational, SRationals{{0, 3}}, "0 EV"},
        {"50 mm", kExif, 37386, kRational, Rationals{{50, 1}}, "50 mm"},
        {"7.4 mm", kExif, 37386, kRational, Rationals{{74, 10}}, "7.4 mm"},
        {"35 mm film", kExif, 41989, kShort, Unsigneds{75}, "75 mm"},
        {"35 mm film unknown", kExif, 41989, kShort, Unsigneds{0}, "unknown"},
        {"distance", kExif, 37382, kRational, Rationals{{35, 10}}, "3.5 m"},
        {"distance infinity", kExif, 37382, kRational, Rationals{{0xFFFFFFFF, 1}}, "infinity"},
        {"distance unknown", kExif, 37382, kRational, Rationals{{0, 1}}, "unknown"},
    };
    ExpectMeanings(cases);
}

TEST(Meaning, FlashAndSubfileTypeAsTheirBits)
{
    const Case cases[] = {
        {"not fired", kExif, 37385, kShort, Unsigneds{0x00}, "not fired"},
        {"fired", kExif, 37385, kShort, Unsigneds{0x01}, "fired"},
        {"return detected", kExif, 37385, kShort, Unsigneds{0x07}, "fired, return light detected"},
        {"return not detected", kExif, 37385, kShort, Unsigneds{0x05}, "fired, return light not detected"},
        {"compulsory", kExif, 37385, kShort, Unsigneds{0x0F}, "fired, compulsory, return light detected"},
        {"suppressed", kExif, 37385, kShort, Unsigneds{0x10}, "not fired, suppressed"},
        {"auto", kExif, 37385, kShort, Unsigneds{0x19}, "fired, auto"},
        {"red-eye", kExif, 37385, kShort, Unsigneds{0x59}, "fired, auto, red-eye reduction"},
        {"no function", kExif, 37385, kShort, Unsigneds{0x20}, "no flash function"},
        {"undefined bit", kExif, 37385, kShort, Unsigneds{0x81}, "unknown"},
        {"full resolution", kImage, 254, kLong, Unsigneds{0}, "full-resolution image"},
        {"reduced", kImage, 254, kLong, Unsigneds{1}, "reduced-resolution image"},
        {"reduced mask", kImage, 254, kLong, Unsigneds{5}, "reduced-resolution image, transparency mask"},
        {"page and more", kImage, 254, kLong, Unsigneds{0x102}, "page, unknown"},
    };
    ExpectMeanings(cases);
}

TEST(Meaning, EnumerationsByNameAndUnknownValues)
{
    Unsigneds many(20, 1);
    const Case cases[] = {
        {"LZW", kImage, 259, kShort, Unsigneds{5}, "LZW"},
        {"Deflate", kImage, 259, kShort, Unsigneds{8}, "Deflate"},
        {"compression unknown", kImage, 259, kShort, Unsigneds{99}, "unknown"},
        {"beyond 32 bits", kImage, 259, kLong8, Unsigneds{(std::uint64_t{1} << 32) + 5}, "unknown"},
        {"negative", kImage, 259, kSShort, std::vector<std::int64_t>{-5}, "unknown"},
        {"orientation", kImage, 274, kShort, Unsigneds{6}, "right, top"},
        {"inch", kImage, 296, kShort, Unsigneds{2}, "inch"},
        {"two alphas", kImage, 338, kShort, Unsigneds{1, 2}, "associated alpha, unassociated alpha"},
        {"components", kExif, 37121, kUndefined, Unsigneds{1, 2, 3, 0}, "Y, Cb, Cr, -"},
        {"values not read", kImage, 339, kShort, Unsigneds{1}, "unsigned integer, …", false},
        {"names up to their bound", kImage, 339, kShort, many,
         "unsigned integer, unsigned integer, unsigned integer, unsigned integer, unsigned integer, unsigned integer, "
         "unsigned integer, unsigned integer, …"},
        {"sixteen names at most", kExif, 37121, kUndefined, Unsigneds(20, 1),
         "Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, …"},
        {"program", kExif, 34850, kShort, Unsigneds{3}, "aperture priority"},
        {"metering", kExif, 37383, kShort, Unsigneds{5}, "pattern"},
        {"metering other", kExif, 37383, kShort, Unsigneds{255}, "other"},
        {"light", kExif, 37384, kShort, Unsigneds{21}, "D65"},
        {"DNG illuminant", kImage, 50778, kShort, Unsigneds{17}, "standard light A"},
        {"scene", kExif, 41990, kShort, Unsigneds{3}, "night scene"},
        {"colour space", kExif, 40961, kShort, Unsigneds{0xFFFF}, "uncalibrated"},
        {"latitude ref", kGps, 1, kAscii, std::string("S\0", 2), "south"},
        {"longitude ref", kGps, 3, kAscii, std::string("E\0", 2), "east"},
        {"ref unknown", kGps, 1, kAscii, std::string("X\0", 2), "unknown"},
        {"empty ref", kGps, 1, kAscii, std::string("\0", 1), std::nullopt},
        {"altitude ref", kGps, 5, kByte, Unsigneds{1}, "below sea level"},
        {"speed ref", kGps, 12, kAscii, std::string("N\0", 2), "knots"},
        {"no enumeration", kImage, 256, kShort, Unsigneds{640}, std::nullopt},
        {"none read", kImage, 259, kShort, Unsigneds{}, std::nullopt, false},
        {"a real", kImage, 339, kDouble, std::vector<double>{1}, std::nullopt},
        {"GPS tag 5 is no image tag", kImage, 5, kByte, Unsigneds{1}, std::nullopt},
    };
    ExpectMeanings(cases);
}

TEST(Meaning, VersionsAndDates)
{
    const Case cases[] = {
        {"EXIF 2.32", kExif, 36864, kUndefined, Bytes("0232"), "0232"},
        {"Flashpix", kExif, 40960, kUndefined, Bytes("0100"), "0100"},
        {"three bytes", kExif, 36864, kUndefined, Bytes("023"), std::nullopt},
        {"a control byte", kExif, 36864, kUndefined, Unsigneds{'0', '2', 1, '2'}, std::nullopt},
        {"interop", IfdKind::Interop, 2, kUndefined, Bytes("0100"), "0100"},
        {"GPS version", kGps, 0, kByte, Unsigneds{2, 3, 0, 0}, "2.3.0.0"},
        {"DNG version", kImage, 50706, kByte, Unsigneds{1, 4, 0, 0}, "1.4.0.0"},
        {"date", kImage, 306, kAscii, std::string("2024:05:01 14:05:09\0", 20), "2024-05-01T14:05:09"},
        {"original", kExif, 36867, kAscii, std::string("1999:12:31 23:59:59"), "1999-12-31T23:59:59"},
        {"blanks", kExif, 36868, kAscii, std::string("    :  :     :  :  "), "unknown"},
        {"zeros", kExif, 36868, kAscii, std::string("0000:00:00 00:00:00"), "unknown"},
        {"slashes", kImage, 306, kAscii, std::string("2024/05/01 14:05:09"), std::nullopt},
        {"cut", kImage, 306, kAscii, std::string("2024:05:01 14:05"), std::nullopt},
        {"GPS date", kGps, 29, kAscii, std::string("2012:11:04\0", 11), "2012-11-04"},
        {"GPS time", kGps, 7, kRational, Rationals{{14, 1}, {5, 1}, {95, 10}}, "14:05:09.5 UTC"},
    };
    ExpectMeanings(cases);
}

TEST(Meaning, TextsAfterTheirCharacterCode)
{
    auto coded = [](std::string_view code, Unsigneds text) {
        Unsigneds all(code.begin(), code.end());
        all.insert(all.end(), text.begin(), text.end());
        return all;
    };
    const Unsigneds longText = coded(std::string_view("ASCII\0\0\0", 8), Unsigneds(300, 'a'));
    const Case cases[] = {
        {"ASCII", kExif, 37510, kUndefined, coded(std::string_view("ASCII\0\0\0", 8), Bytes("Hello  ")),
         "ASCII: Hello"},
        {"ASCII ends at a NUL", kExif, 37510, kUndefined,
         coded(std::string_view("ASCII\0\0\0", 8), Unsigneds{'H', 'i', 0, 'x'}), "ASCII: Hi"},
        {"ASCII, more bytes unread", kExif, 37510, kUndefined, coded(std::string_view("ASCII\0\0\0", 8), Bytes("Hel")),
         "ASCII: Hel…", false},
        {"empty", kExif, 37510, kUndefined, coded(std::string_view("\0\0\0\0\0\0\0\0", 8), Bytes("        ")),
         "undefined"},
        {"controls replaced", kExif, 37510, kUndefined,
         coded(std::string_view("ASCII\0\0\0", 8), Unsigneds{'a', 1, '\t', 0x7F, 0xC5, 0x9B}),
         "ASCII: a\uFFFD\uFFFD\uFFFDś"},
        {"undefined code", kExif, 37510, kUndefined, coded(std::string_view("\0\0\0\0\0\0\0\0", 8), Bytes("note")),
         "undefined: note"},
        {"JIS", kExif, 37510, kUndefined,
         coded(std::string_view("JIS\0\0\0\0\0", 8), Unsigneds{0x30, 0x21, 0x30, 0x22}), "JIS: 4 bytes"},
        {"unknown code", kExif, 37510, kUndefined, coded("ABCDEFGH", Bytes("x")), "unknown character code"},
        {"GPS method", kGps, 27, kUndefined, coded(std::string_view("ASCII\0\0\0", 8), Bytes("GPS")), "ASCII: GPS"},
        {"short", kExif, 37510, kUndefined, Bytes("ASCII"), std::nullopt},
        {"an ASCII entry", kExif, 37510, kAscii, std::string("ASCII\0\0\0text", 12), std::nullopt},
        {"bounded", kExif, 37510, kUndefined, longText, "ASCII: " + std::string(kMaxQuotedBytes, 'a') + "…"},
    };
    ExpectMeanings(cases);

    // UTF-16 in the file's byte order, or in that of its byte-order mark.
    struct Unicode {
        const char* name;
        ByteOrder order;
        Unsigneds text;
        const char* meaning;
    };
    const Unicode unicodes[] = {
        {"big", ByteOrder::Big, {0, 'H', 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00, 0, 0}, "Unicode: Hé😀"},
        {"little", ByteOrder::Little, {'H', 0, 0xE9, 0}, "Unicode: Hé"},
        {"mark", ByteOrder::Little, {0xFE, 0xFF, 0, 'H'}, "Unicode: H"},
        {"lone surrogate", ByteOrder::Big, {0xD8, 0x00, 0, 'x'}, "Unicode: \uFFFDx"},
        {"controls", ByteOrder::Big, {0, 1, 0, 0x85, 0, 'x'}, "Unicode: \uFFFD\uFFFDx"},
    };
    for (const Unicode& u : unicodes) {
        const Case c{u.name, kExif, 37510, kUndefined, coded(std::string_view("UNICODE\0", 8), u.text), u.meaning};
        EXPECT_EQ(MeaningOf(c, u.order), c.meaning) << u.name;
    }
}

// The GPS values with their references, which other entries of the IFD hold
// in their value fields, whatever the order of the entries.
TEST(Meaning, GpsValuesWithTheReferencesOfTheirIfd)
{
    auto ref = [](std::uint16_t tag, std::uint16_t type, std::uint8_t first) {
        Entry entry{};
        entry.tag = tag;
        entry.type = type;
        entry.count = 2;
        entry.inField = true;
        entry.field[0] = first;
        return entry;
    };
    const Entry entries[] = {ref(3, kAscii, 'W'),  ref(1, kAscii, 'S'),  ref(1, kAscii, 'N'), ref(5, kByte, 1),
                             ref(12, kAscii, 'K'), ref(16, kAscii, 'T'), ref(25, kAscii, 'N')};
    Ifd gps{};
    gps.kind = IfdKind::Gps;
    gps.entries = entries;
    const IfdReferences references(gps);
    const Rationals dms{{48, 1}, {51, 1}, {2960, 100}};
    const Case cases[] = {
        {"latitude, the first ref of two", kGps, 2, kRational, dms, "48° 51' 29.6\" S"},
        {"longitude", kGps, 4, kRational, dms, "48° 51' 29.6\" W"},
        {"decimal minutes", kGps, 2, kRational, Rationals{{48, 1}, {514933, 10000}, {0, 1}}, "48° 51.4933' 0\" S"},
        {"destination without ref", kGps, 20, kRational, dms, "48° 51' 29.6\""},
        {"two values", kGps, 2, kRational, Rationals{{48, 1}, {51, 1}}, std::nullopt},
        {"zero denominator", kGps, 2, kRational, Rationals{{48, 1}, {51, 0}, {0, 1}}, std::nullopt},
        {"altitude", kGps, 6, kRational, Rationals{{1234, 10}}, "123.4 m below sea level"},
        {"speed", kGps, 13, kRational, Rationals{{50, 1}}, "50 km/h"},
        {"direction", kGps, 17, kRational, Rationals{{1235, 10}}, "123.5° true"},
        {"track without ref", kGps, 15, kRational, Rationals{{90, 1}}, "90°"},
        {"distance", kGps, 26, kRational, Rationals{{3, 2}}, "1.5 nmi"},
        {"image tag 2 is none", kImage, 2, kRational, dms, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeaningOf(c, ByteOrder::Little, references), c.meaning) << c.name;

    // Without the IFD, no reference.
    EXPECT_EQ(MeaningOf(cases[0]), "48° 51' 29.6\"");
}

TEST(MeaningForms, DecimalsAreRoundedAndTrimmedWithoutRegionalSettings)
{
    struct Number {
        double value;
        int decimals;
        const char* text;
    };
    const Number numbers[] = {
        {5.6, 1, "5.6"},
        {8.0, 1, "8"},
        {0.04, 1, "0"},
        {-0.04, 1, "0"},
        {2.346, 2, "2.35"},
        {-2.5, 1, "-2.5"},
        {1e14, 0, "100000000000000"},
        {1e20, 0, "1e+20"},
        {-1.5e300, 6, "-1.5e+300"},
    };
    for (const Number& n : numbers) {
        std::string out;
        AppendDecimal(out, n.value, n.decimals);
        EXPECT_EQ(out, n.text) << n.value;
    }
}

} // namespace
} // namespace tagskop::anatomy
