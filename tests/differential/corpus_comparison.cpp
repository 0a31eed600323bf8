#include "tests/differential/corpus_comparison.h"

#include "analysis/number_text.h"
#include "tests/support/run_program.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace tagskop::differential {
namespace {

const std::vector<std::string> kEnvironment = {"LC_ALL=C", "TZ=UTC"};
// Enough items for the first 100 characters of a text and every value shown.
const std::string kTiffdumpItems = "128";
constexpr unsigned kTiffdumpSeconds = 20;
constexpr unsigned kDumpSeconds = 600;

} // namespace

std::optional<std::string> FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string folder(folders.substr(0, colon));
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

CorpusResult CompareCorpus(const std::vector<std::string>& files, const std::string& tiffdump)
{
    CorpusResult result;
    const testing::ProgramRun dump = testing::RunProgram(TAGSKOP_DUMP, files, kEnvironment, kDumpSeconds);
    if (dump.exitCode != 0 && dump.exitCode != 1) {
        result.problems.push_back("tagskop-dump ended with " + DecimalText(dump.exitCode) + ":\n" + dump.err);
        return result;
    }
    const auto blocks = DumpBlocks(dump.out, files);
    if (!blocks) {
        result.problems.push_back("the dump's output does not hold one headed block per file");
        return result;
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        std::optional<OurListing> ours = ParseDump((*blocks)[i]);
        if (!ours) {
            result.problems.push_back(file + ": the dump's block does not parse:\n" + (*blocks)[i]);
            continue;
        }
        ours->error = DumpError(dump.err, file);
        const testing::ProgramRun reference =
            testing::RunProgram(tiffdump, {"-m", kTiffdumpItems, file}, kEnvironment, kTiffdumpSeconds);
        const std::optional<ReferenceListing> theirs = ParseTiffdump(reference.out, reference.err);
        if (reference.exitCode < 0 || !theirs) {
            result.problems.push_back(file + ": tiffdump's listing does not parse:\n" + reference.out + reference.err);
            continue;
        }
        result.files.push_back({file, CompareListings(*ours, *theirs)});
    }
    return result;
}

std::string RuleSummary(const CorpusResult& result)
{
    std::string summary;
    for (const RuleText& rule : AllRules()) {
        std::size_t differences = 0, files = 0;
        for (const FileResult& file : result.files) {
            std::size_t here = 0;
            for (const ExplainedDifference& explained : file.comparison.explained)
                here += explained.rule == rule.rule ? 1 : 0;
            differences += here;
            files += here > 0 ? 1 : 0;
        }
        if (differences > 0)
            summary +=
                std::string(rule.name) + ": " + DecimalText(differences) + " in " + DecimalText(files) + " files\n";
    }
    return summary;
}

} // namespace tagskop::differential
