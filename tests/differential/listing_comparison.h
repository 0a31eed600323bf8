#pragma once

#include "tests/differential/difference_rules.h"
#include "tests/differential/dump_listing.h"
#include "tests/differential/tiffdump_listing.h"

#include <string>
#include <string_view>
#include <vector>

namespace tagskop::differential {

// Where the two readers differ, and what each shows there.
struct Difference {
    std::size_t directory = 0; // from 1; 0 for the file as a whole
    std::size_t entry = 0;     // from 1; 0 for the directory as a whole
    std::uint16_t tag = 0;
    std::string what;
    std::string ours;
    std::string theirs;
};

struct ExplainedDifference {
    Rule rule;
    Difference difference;
};

struct FileComparison {
    std::vector<Difference> faults;
    std::vector<ExplainedDifference> explained;
};

// Compares, directory by directory up to the 16th: the header, the entry
// count, each entry's tag, type and count, the next-directory offset, the
// labelled rows of the catalogued tags with their values, the number of
// directories and the status line.
FileComparison CompareListings(const OurListing& ours, const ReferenceListing& theirs);

// "FILE: directory D, entry E (tag TTTT): WHAT: Tagskop "X", tiffdump "Y"".
std::string DescribeDifference(std::string_view file, const Difference& difference);

} // namespace tagskop::differential
