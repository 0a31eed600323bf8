#include "analysis/number_text.h"
#include "tests/differential/corpus_comparison.h"
#include "tests/support/corpus_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace tagskop::differential {
namespace {

namespace fs = std::filesystem;

// A corpus with more faults than this shows the first ones only.
constexpr std::size_t kFaultsShown = 60;
constexpr unsigned kGeneratorSeconds = 600;

std::vector<std::string> FilesIn(const fs::path& folder, const std::vector<std::string>& extensions)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()
            && std::find(extensions.begin(), extensions.end(), entry.path().extension().string()) != extensions.end())
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Every difference between the readers is either a fault, reported with the
// file, the directory, the entry and both values, or one of the rules.
void ExpectAgreement(const CorpusResult& result, std::size_t fileCount)
{
    for (const std::string& problem : result.problems)
        ADD_FAILURE() << problem;
    EXPECT_EQ(result.files.size(), fileCount);
    std::size_t faults = 0;
    for (const FileResult& file : result.files) {
        for (const Difference& difference : file.comparison.faults) {
            if (++faults <= kFaultsShown)
                ADD_FAILURE() << DescribeDifference(file.file, difference);
        }
    }
    if (faults > kFaultsShown)
        ADD_FAILURE() << DecimalText(faults) << " faults in all";
    std::cout << "Compared " << DecimalText(result.files.size()) << " files; differences by rule:\n"
              << RuleSummary(result);
}

class Differential : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto found = FindProgram("tiffdump");
        if (!found)
            GTEST_SKIP() << "tiffdump is not installed (Debian package libtiff-tools): no differential test";
        tiffdump = *found;
    }

    std::string tiffdump;
};

// Files written by ImageMagick, tiffcp and tiffset in both byte orders.
TEST_F(Differential, WriterCorpusAgreesWithTiffdump)
{
    for (const std::string tool : {"convert", "tiffcp", "tiffset"})
        if (!FindProgram(tool))
            GTEST_SKIP() << tool << " is not installed (packages imagemagick, libtiff-tools): no writer corpus";

    const testing::TempDir dir;
    const std::string folder = dir.Path() + "/writers";
    const testing::ProgramRun generator = testing::RunProgram(TAGSKOP_WRITER_CORPUS, {folder}, {}, kGeneratorSeconds);
    ASSERT_EQ(generator.exitCode, 0) << generator.err;

    const std::vector<std::string> files = FilesIn(folder, {".tif"});
    ASSERT_GE(files.size(), 300u) << "the generator wrote too few files";
    ExpectAgreement(CompareCorpus(files, tiffdump), files.size());
}

// The well-formed files of the shared corpus, from many other writers.
TEST_F(Differential, WellformedCorpusAgreesWithTiffdump)
{
    const fs::path folder = testing::CorpusFolder("wellformed");
    if (folder.empty())
        GTEST_SKIP() << testing::kNoCorpus;

    const std::vector<std::string> files = FilesIn(folder, {".tif", ".tiff"});
    ASSERT_FALSE(files.empty());
    ExpectAgreement(CompareCorpus(files, tiffdump), files.size());
}

} // namespace
} // namespace tagskop::differential
