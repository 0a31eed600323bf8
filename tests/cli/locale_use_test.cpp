// The dump reads the user's locale only where a text needs it: the table's
// date and decimal separator, and a message with the system's reason. The
// files it opens tell, as strace records them.
#include "tests/support/case_name.h"
#include "tests/support/dump_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::TempDir;

constexpr const char* kStrace = "/usr/bin/strace";
const std::vector<std::string> kGerman{"LC_ALL=de_DE.UTF-8", "TZ=UTC"};

enum class File { WellFormed, Missing };

struct LocaleCase {
    const char* name;
    std::vector<std::string> options;
    File file;
    bool readsLocale;
};

const LocaleCase kLocaleCases[] = {
    {"Table", {}, File::WellFormed, true},
    {"TableJson", {"--json"}, File::WellFormed, true},
    {"Tree", {"--tree"}, File::WellFormed, false},
    {"TreeJson", {"--tree", "--json"}, File::WellFormed, false},
    {"Map", {"--map"}, File::WellFormed, false},
    {"MapJson", {"--map", "--json"}, File::WellFormed, false},
    {"Check", {"--check"}, File::WellFormed, false},
    {"CheckJson", {"--check", "--json"}, File::WellFormed, false},
    {"Picture", {"--map", "--svg"}, File::WellFormed, false},
    {"TreeOfAMissingFile", {"--tree"}, File::Missing, true},
    {"MapOfAMissingFile", {"--map"}, File::Missing, true},
    {"CheckOfAMissingFile", {"--check", "--json"}, File::Missing, true},
};

// Why the case cannot run here; empty when it can.
std::string CannotTrace()
{
    if (::access(kStrace, X_OK) != 0)
        return "strace is missing (tools/deps.sh tests)";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        return "locale de_DE.UTF-8 is not installed (locale-gen de_DE.UTF-8)";
    std::setlocale(LC_ALL, "C");
    return {};
}

class LocaleUseTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleUseTest, LocaleIsReadOnlyForATextThatNeedsIt)
{
    const LocaleCase& c = GetParam();
    if (const std::string why = CannotTrace(); !why.empty())
        GTEST_SKIP() << why;
    const TempDir dir;
    // A grey image of one pixel, its byte and a pad byte before the IFD.
    testing::TiffBuilder tiff;
    tiff.AppendBytes({0x80, 0});
    tiff.SetFirstOffset(10);
    tiff.AppendDirectory({tiff.Short(0x0100, 1), tiff.Short(0x0101, 1), tiff.Short(0x0106, 1), tiff.Long(0x0111, 8),
                          tiff.Long(0x0117, 1)});
    const std::string path = c.file == File::Missing ? dir.Path() + "/missing.tif" : dir.Write("good.tif", tiff.Bytes());
    const std::string log = dir.Path() + "/calls.txt";

    std::vector<std::string> arguments{"-f", "-qq", "-e", "trace=open,openat", "-o", log, TAGSKOP_DUMP};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(path);
    // LeakSanitizer, where the dump is built with it, cannot run under ptrace.
    std::vector<std::string> environment = kGerman;
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    const ProgramRun run = testing::RunProgram(kStrace, arguments, environment);
    std::ifstream calls(log);
    std::string line;
    std::string localeFiles;
    bool fileOpened = false; // every case opens its file, or tries to
    while (std::getline(calls, line)) {
        if (line.find("/locale") != std::string::npos)
            localeFiles += line + "\n";
        fileOpened = fileOpened || line.find(path) != std::string::npos;
    }
    if (!fileOpened)
        GTEST_SKIP() << "strace could not trace the dump here: " << run.err;
    EXPECT_EQ(!localeFiles.empty(), c.readsLocale) << localeFiles;

    if (c.file == File::Missing) {
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        const std::string reason = std::strerror(ENOENT);
        std::setlocale(LC_ALL, "C");
        EXPECT_NE(run.err.find(path + ": " + reason + "\n"), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, LocaleUseTest, ::testing::ValuesIn(kLocaleCases), testing::CaseName());

// An output that cannot be written is reported in the user's language by the
// views that read the locale for no other text.
TEST(LocaleUse, OutputFailureOfAViewWithoutRegionalTextsIsInTheUsersLanguage)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (locale-gen de_DE.UTF-8)";
    const std::string reason = std::strerror(ENOSPC);
    std::setlocale(LC_ALL, "C");
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full here";
    const TempDir dir;
    testing::TiffBuilder tiff;
    tiff.AppendDirectory({tiff.Short(0x0100, 1)});
    const std::string path = dir.Write("good.tif", tiff.Bytes());
    for (const char* view : {"--tree", "--map", "--check"}) {
        SCOPED_TRACE(view);
        const ProgramRun run = testing::RunProgram(
            "/bin/sh", {"-c", "exec \"$0\" \"$1\" \"$2\" >/dev/full", TAGSKOP_DUMP, view, path}, kGerman);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "tagskop-dump: cannot write the output: " + reason + "\n");
    }
}

} // namespace
} // namespace tagskop
