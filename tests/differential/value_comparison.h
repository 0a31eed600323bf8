#pragma once

#include "tests/differential/difference_rules.h"
#include "tests/differential/dump_listing.h"
#include "tests/differential/tiffdump_listing.h"

#include <string>
#include <string_view>

namespace tagskop::differential {

struct ValueVerdict {
    enum class Outcome {
        Agree,
        Explained,    // they differ by `rule`
        Fault,        // they differ, and no rule explains it
        EndsAnalysis, // a zero denominator ended our analysis, as it should
    };
    Outcome outcome = Outcome::Agree;
    Rule rule = Rule::FirstValuesOnly; // for Explained and EndsAnalysis
    std::string what;
    std::string ours;
    std::string theirs;
};

// Compares the labelled row below one of our entry rows with what tiffdump
// prints for the same entry: whether there is one (catalogued tags but the
// two block counts) and its value. ourError is the error that ended our
// analysis of the file, "" for none.
ValueVerdict CompareValue(const OurEntry& ours, const ReferenceEntry& theirs, const ReferenceListing& listing,
                          std::string_view ourError);

} // namespace tagskop::differential
