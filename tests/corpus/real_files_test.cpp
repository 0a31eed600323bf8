#include "tests/support/case_name.h"
#include "tests/support/corpus_folder.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tagskop {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".md" && entry.path().extension() != ".tsv")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// True when every line of err is an analysis error the dump reports.
bool OnlyAnalysisErrors(const std::string& err)
{
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("tagskop-dump: "))
            return false;
    return true;
}

class RealFiles : public ::testing::TestWithParam<const char*> {};

// Every file, well-formed or hostile, is analysed to an end: exit 0 or 1,
// within seconds, and nothing but the dump's own error lines on stderr (a
// sanitizer report would be there).
TEST_P(RealFiles, EveryFileIsAnalysedWithoutCrashHangOrReport)
{
    const fs::path folder = testing::CorpusFolder(GetParam());
    if (folder.empty())
        GTEST_SKIP() << testing::kNoCorpus;

    const std::vector<fs::path> files = FilesIn(folder);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const testing::ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, {file.string()}, {"LC_ALL=C", "TZ=UTC"}, 10);
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << file << ": exit " << run.exitCode << "\n" << run.err;
        EXPECT_TRUE(OnlyAnalysisErrors(run.err)) << file << ":\n" << run.err;
        EXPECT_NE(run.out.find("\nStatus\t"), std::string::npos) << file;
    }
}

// The same for the tree view, in either form: every file read to an end,
// a file it reads with exit 0.
TEST_P(RealFiles, EveryFileIsReadWholeByTheTreeView)
{
    const fs::path folder = testing::CorpusFolder(GetParam());
    if (folder.empty())
        GTEST_SKIP() << testing::kNoCorpus;

    for (const fs::path& file : FilesIn(folder)) {
        for (const bool json : {false, true}) {
            std::vector<std::string> arguments = {"--tree", file.string()};
            if (json)
                arguments.insert(arguments.begin(), "--json");
            const testing::ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, arguments, {"LC_ALL=C"}, 10);
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << file << ": exit " << run.exitCode << "\n" << run.err;
            EXPECT_TRUE(OnlyAnalysisErrors(run.err)) << file << ":\n" << run.err;
            EXPECT_EQ(run.exitCode == 0, run.err.empty()) << file << ":\n" << run.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealFiles, ::testing::Values("wellformed", "malformed"), testing::CaseName());

} // namespace
} // namespace tagskop
