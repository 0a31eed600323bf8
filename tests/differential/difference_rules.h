#pragma once

#include <span>
#include <string_view>

namespace tagskop::differential {

// The ways in which Tagskop shows a file differently from tiffdump by its own
// rules. A difference that no rule explains is a fault.
enum class Rule {
    SixteenDirectories,
    BigTiffReadAsClassic,
    HundredByteCap,
    TextEndsAtZeroByte,
    ByteListNotShown,
    FirstValuesOnly,
    OtherTypesNotShown,
    EnumerationWithoutFirstValue,
    EnumerationSigned,
    CountShownSigned,
    EmptyDirectoryFollowed,
    LoopFollowed,
    CutDirectoryFilled,
    DirectoryPastEnd,
    EntriesBeyondBlock,
    ValueAreaPastEnd,
    ZeroDenominatorEndsAnalysis,
};

struct RuleText {
    Rule rule;
    std::string_view name;
    std::string_view reason;
};

std::span<const RuleText> AllRules();
const RuleText& Describe(Rule rule);

} // namespace tagskop::differential
