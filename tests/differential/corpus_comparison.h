#pragma once

#include "tests/differential/difference_rules.h"
#include "tests/differential/listing_comparison.h"

#include <optional>
#include <string>
#include <vector>

namespace tagskop::differential {

// The full path of an installed program, searched along PATH.
std::optional<std::string> FindProgram(const std::string& name);

struct FileResult {
    std::string file;
    FileComparison comparison;
};

struct CorpusResult {
    std::vector<FileResult> files;
    std::vector<std::string> problems; // a run or an output that could not be compared
};

// Runs tagskop-dump once over all files and tiffdump on each file, both with
// LC_ALL=C and TZ=UTC, and compares what they list.
CorpusResult CompareCorpus(const std::vector<std::string>& files, const std::string& tiffdump);

// One line per rule that explained a difference: how often, in how many files.
std::string RuleSummary(const CorpusResult& result);

} // namespace tagskop::differential
