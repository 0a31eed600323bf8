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

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".md" && entry.path().extension() != ".tsv")
            files.push_back(entry.path().string());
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

// One run of the dump with options over all the files, in the C locale and
// UTC; it may take a few seconds a file before it counts as a hang.
testing::ProgramRun RunOnAll(std::vector<std::string> options, const std::vector<std::string>& files)
{
    options.push_back("--");
    options.insert(options.end(), files.begin(), files.end());
    const auto seconds = static_cast<unsigned>(30 + 2 * files.size());
    return testing::RunProgram(TAGSKOP_DUMP, options, {"LC_ALL=C", "TZ=UTC"}, seconds);
}

// The part of each file in the output of one run over files (after the
// `==> FILE <==` heading that stands before each); fewer parts where the
// headings are not those of the files in order.
std::vector<std::string> PartsByFile(const std::string& out, const std::vector<std::string>& files)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string heading = (i == 0 ? "==> " : "\n==> ") + files[i] + " <==\n";
        if (out.compare(at, heading.size(), heading) != 0)
            break;
        at += heading.size();
        const std::size_t end = i + 1 < files.size() ? out.find("\n==> " + files[i + 1] + " <==\n", at) : out.size();
        if (end == std::string::npos)
            break;
        parts.push_back(out.substr(at, end - at));
        at = end;
    }
    return parts;
}

// True when err has a line of the dump's about file.
bool HasErrorOf(const std::string& err, const std::string& file)
{
    const std::string start = "tagskop-dump: " + file + ": ";
    return err.starts_with(start) || err.find("\n" + start) != std::string::npos;
}

class RealFiles : public ::testing::TestWithParam<const char*> {};

// Every file, well-formed or hostile, is analysed to an end: exit 0 or 1,
// within seconds, and nothing but the dump's own error lines on stderr (a
// sanitizer report would be there). One run over all the files: a crash or
// a hang in one ends it.
TEST_P(RealFiles, EveryFileIsAnalysedWithoutCrashHangOrReport)
{
    const fs::path folder = testing::CorpusFolder(GetParam());
    if (folder.empty())
        GTEST_SKIP() << testing::kNoCorpus;

    const std::vector<std::string> files = FilesIn(folder);
    ASSERT_GT(files.size(), 1u);
    const testing::ProgramRun run = RunOnAll({}, files);
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit " << run.exitCode << "\n" << run.err;
    EXPECT_TRUE(OnlyAnalysisErrors(run.err)) << run.err;
    const std::vector<std::string> parts = PartsByFile(run.out, files);
    ASSERT_EQ(parts.size(), files.size()) << "the output is not one part per file";
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_NE(parts[i].find("\nStatus\t"), std::string::npos) << files[i];
}

// The same for the tree view, in either form: every file read to an end,
// a file it reads with exit 0. The exit status of a file with an error line
// is that of a run on it alone; the others must end with 0, so the run over
// all ends with 1 exactly where one of them has an error.
TEST_P(RealFiles, EveryFileIsReadWholeByTheTreeView)
{
    const fs::path folder = testing::CorpusFolder(GetParam());
    if (folder.empty())
        GTEST_SKIP() << testing::kNoCorpus;

    const std::vector<std::string> files = FilesIn(folder);
    for (const bool json : {false, true}) {
        std::vector<std::string> options = {"--tree"};
        if (json)
            options.insert(options.begin(), "--json");
        const testing::ProgramRun run = RunOnAll(options, files);
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit " << run.exitCode << "\n" << run.err;
        EXPECT_TRUE(OnlyAnalysisErrors(run.err)) << run.err;
        bool anyError = false;
        for (const std::string& file : files) {
            if (!HasErrorOf(run.err, file))
                continue;
            anyError = true;
            EXPECT_EQ(RunOnAll(options, {file}).exitCode, 1) << file << ":\n" << run.err;
        }
        EXPECT_EQ(run.exitCode, anyError ? 1 : 0) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealFiles, ::testing::Values("wellformed", "malformed"), testing::CaseName());

} // namespace
} // namespace tagskop
