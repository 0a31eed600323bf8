// Every view opens a file once: the checks, the writer's name and the
// decoding of its blocks read through one opening, so that they judge the
// same bytes even where the file is replaced while the dump reads it. The
// opens are counted as strace records them.
#include "tests/support/case_name.h"
#include "tests/support/dump_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace tagskop {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";

struct OpenCase {
    const char* name;
    std::vector<std::string> options;
};

const OpenCase kOpenCases[] = {
    {"Table", {}},
    {"Tree", {"--tree"}},
    {"Map", {"--map"}},
    {"Check", {"--check", "--json"}},
    {"CheckAndDecode", {"--check", "--decode", "--json"}},
    {"CheckAndDecodeOnTwoWorkers", {"--check", "--decode", "-j", "2"}},
};

class OpenCount : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenCount, IsOneForEachFile)
{
    if (::access(kStrace, X_OK) != 0)
        GTEST_SKIP() << "strace is missing (tools/deps.sh tests)";
    const testing::TempDir dir;
    // A grey image of one pixel with a Software text in a value area: the
    // writer's name and a block to decode.
    testing::TiffBuilder tiff;
    tiff.AppendBytes({0x80, 0});
    tiff.SetFirstOffset(10);
    const std::string software = "Tagskop tests";
    const std::uint32_t textAt = 10 + 2 + 6 * 12 + 4;
    tiff.AppendDirectory({tiff.Short(0x0100, 1), tiff.Short(0x0101, 1), tiff.Short(0x0106, 1), tiff.Long(0x0111, 8),
                          tiff.Long(0x0117, 1),
                          tiff.AtOffset(0x0131, 2, static_cast<std::uint32_t>(software.size() + 1), textAt)});
    std::vector<std::uint8_t> text(software.begin(), software.end());
    text.push_back(0);
    tiff.AppendBytes(text);
    // Two files, so that the runs of two workers each have one.
    const std::vector<std::string> paths{dir.Write("one.tif", tiff.Bytes()), dir.Write("two.tif", tiff.Bytes())};
    const std::string log = dir.Path() + "/calls.txt";
    std::vector<std::string> arguments{"-f", "-qq", "-e", "trace=open,openat", "-o", log, TAGSKOP_DUMP};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    // LeakSanitizer, where the dump is built with it, cannot run under ptrace.
    const testing::ProgramRun run = testing::RunProgram(kStrace, arguments, {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<int> opens(paths.size(), 0);
    std::ifstream calls(log);
    for (std::string line; std::getline(calls, line);) {
        for (std::size_t i = 0; i < paths.size(); ++i)
            opens[i] += line.find('"' + paths[i] + '"') != std::string::npos ? 1 : 0;
    }
    if (opens == std::vector<int>(paths.size(), 0))
        GTEST_SKIP() << "strace could not trace the dump here: " << run.err;
    EXPECT_EQ(opens, std::vector<int>(paths.size(), 1));
}

INSTANTIATE_TEST_SUITE_P(Views, OpenCount, ::testing::ValuesIn(kOpenCases), testing::CaseName());

} // namespace
} // namespace tagskop
