#include "tests/differential/difference_rules.h"

#include <array>

namespace tagskop::differential {
namespace {

constexpr std::array<RuleText, 17> kRules = {{
    {Rule::SixteenDirectories, "16 directories",
     "At most 16 directories are read per file, whatever the chain holds; tiffdump follows the whole chain."},
    {Rule::BigTiffReadAsClassic, "BigTIFF read as classic",
     "The analysis knows the classic header only and reads a BigTIFF header (version 43) as a classic one, so its "
     "directories are not the file's; tiffdump reads BigTIFF."},
    {Rule::HundredByteCap, "100-byte cap",
     "A value is read with at most 100 bytes, so a longer text shows its first 100 characters."},
    {Rule::TextEndsAtZeroByte, "text ends at a zero byte",
     "A text stops before its first zero byte; tiffdump prints all count bytes, also those behind it."},
    {Rule::ByteListNotShown, "BYTE lists not shown", "A BYTE entry with a count other than 1 has no value text."},
    {Rule::FirstValuesOnly, "first values only",
     "SHORT, LONG and RATIONAL entries show at most maxShown values (1; 2 for PageNumber), and an enumeration "
     "decodes the first value only; tiffdump prints them all."},
    {Rule::OtherTypesNotShown, "types 6 and up not shown",
     "Values of types other than BYTE, ASCII, SHORT, LONG and RATIONAL (SBYTE, UNDEFINED, SSHORT, SLONG, SRATIONAL, "
     "FLOAT, DOUBLE, ...) have no value text."},
    {Rule::EnumerationWithoutFirstValue, "enumeration without a first value",
     "An enumeration whose entry has no readable first value (ASCII, RATIONAL, BYTE with a count other than 1, "
     "types 6 and up, count 0) shows -1 - Unknown."},
    {Rule::EnumerationSigned, "enumeration value signed",
     "An enumeration's first value is a signed 32-bit number: a LONG of 2^31 or more shows negative."},
    {Rule::CountShownSigned, "count shown signed",
     "The entry row shows the count as a signed 32-bit number; tiffdump shows it unsigned."},
    {Rule::EmptyDirectoryFollowed, "empty directory listed",
     "A directory of 0 entries is listed with its next-directory offset, and the chain goes on; tiffdump stops "
     "there (\"No space for TIFF directory\")."},
    {Rule::LoopFollowed, "loop followed",
     "A chain that leads back to a directory read before is followed again up to 16 directories; tiffdump stops "
     "at the first repeat (\"Cycle detected\")."},
    {Rule::CutDirectoryFilled, "cut directory filled",
     "A directory cut off by the end of the file lists all the entries its count announces, the missing bytes read "
     "as zeros, and the next offset from there; tiffdump lists the entries it could read and ends the chain."},
    {Rule::DirectoryPastEnd, "directory read wherever it points",
     "A directory is read whatever lies at its offset: the first one always, also at offset 0, a later one when its "
     "offset is below the file size; the bytes the file lacks read as zeros. tiffdump lists nothing for a first "
     "offset of 0 or a directory whose entry count it cannot read (\"Error while reading directory count\")."},
    {Rule::EntriesBeyondBlock, "341 entries",
     "The directory block holds 341 entries: a directory of more shows its count and lists the first 341."},
    {Rule::ValueAreaPastEnd, "value area past the end",
     "A value area that runs past the end of the file shows the values that begin within the file; tiffdump shows "
     "none (\"Read error accessing tag\")."},
    {Rule::ZeroDenominatorEndsAnalysis, "zero denominator ends the analysis",
     "A RATIONAL value shown with a zero denominator ends the analysis with an error, so nothing after it is shown; "
     "tiffdump prints Nan."},
}};

// Describe() finds a rule at its own place.
constexpr bool InRuleOrder()
{
    for (std::size_t i = 0; i < kRules.size(); ++i)
        if (static_cast<std::size_t>(kRules[i].rule) != i)
            return false;
    return true;
}
static_assert(InRuleOrder());

} // namespace

std::span<const RuleText> AllRules()
{
    return kRules;
}

const RuleText& Describe(Rule rule)
{
    return kRules[static_cast<std::size_t>(rule)];
}

} // namespace tagskop::differential
