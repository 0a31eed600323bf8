// Every failure of the dump names its file and its reason on stderr, and the
// status line keeps the window's text.
#include "tests/support/case_name.h"
#include "tests/support/dump_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"
#include "tests/support/zero_resolution_file.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::TempDir;

std::string Written(const std::string& path)
{
    testing::SetModificationTime(path, testing::kWrittenAt);
    return path;
}

// Why the dump cannot be run here as a user without rights; empty when it
// can: as this user when not root, else as nobody.
std::string CannotDropRights()
{
    if (::geteuid() != 0)
        return {};
    if (::getpwnam("nobody") == nullptr)
        return "the tests run as root and there is no user nobody";
    if (::access("/usr/bin/setpriv", X_OK) != 0)
        return "the tests run as root and setpriv (util-linux) is missing";
    return {};
}

ProgramRun Dump(const std::string& path, bool withoutRights,
                const std::vector<std::string>& environment = testing::kDumpEnvironment)
{
    if (!withoutRights || ::geteuid() != 0)
        return testing::RunDump({path}, environment);
    const passwd* nobody = ::getpwnam("nobody");
    return testing::RunProgram("/usr/bin/setpriv",
                               {"--reuid=" + std::to_string(nobody->pw_uid),
                                "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", TAGSKOP_DUMP, path},
                               environment);
}

// A file in a folder open to all, that only its owner could read, were
// there no rights.
std::string UnreadableFile(const TempDir& dir)
{
    ::chmod(dir.Path().c_str(), 0755);
    const std::string path = Written(dir.Write("secret.tif", testing::ZeroResolutionFile()));
    ::chmod(path.c_str(), 0);
    return path;
}

struct FailureCase {
    const char* name;
    std::string (*make)(const TempDir& dir);
    bool withoutRights;
    const char* reason;
    const char* statusLine;
};

const FailureCase kFailureCases[] = {
    {"UnreadableFile", UnreadableFile, true, "Permission denied", "File could not opened"},
    {"Fifo",
     [](const TempDir& dir) {
         const std::string path = dir.Path() + "/pipe.tif";
         ::mkfifo(path.c_str(), 0644);
         return Written(path);
     },
     false, "not a regular file", "File could not opened"},
    {"Device", [](const TempDir&) { return std::string("/dev/null"); }, false, "not a regular file",
     "File could not opened"},
    {"Folder", [](const TempDir& dir) { return dir.Path(); }, false, "Ungültiges Argument zum Codieren des Datums.",
     ""},
    {"MissingFile", [](const TempDir& dir) { return dir.Path() + "/missing.tif"; }, false,
     "Ungültiges Argument zum Codieren des Datums.", ""},
    {"BadHeader",
     [](const TempDir& dir) {
         return Written(dir.Write("picture.gif", {'G', 'I', 'F', '8', '9', 'a'}));
     },
     false, "not a TIFF file: no valid byte-order mark", ""},
    {"ZeroDenominator",
     [](const TempDir& dir) { return Written(dir.Write("zero.tif", testing::ZeroResolutionFile())); }, false,
     "Gleitkommadivision durch Null.", ""},
};

class DumpFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DumpFailureTest, NamesTheFileAndTheReasonOnStandardError)
{
    const FailureCase& c = GetParam();
    if (c.withoutRights && !CannotDropRights().empty())
        GTEST_SKIP() << CannotDropRights();
    const TempDir dir;
    const std::string path = c.make(dir);
    const ProgramRun run = Dump(path, c.withoutRights);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tagskop-dump: " + path + ": " + c.reason + "\n");
    EXPECT_NE(run.out.find(std::string("\nStatus\t") + c.statusLine + "\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Failures, DumpFailureTest, ::testing::ValuesIn(kFailureCases), testing::CaseName());

// The reason is the system's text in the language of LC_MESSAGES.
TEST(DumpFailure, SystemTextFollowsTheMessagesLanguage)
{
    if (!CannotDropRights().empty())
        GTEST_SKIP() << CannotDropRights();
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (locale-gen de_DE.UTF-8)";
    const std::string german = std::strerror(EACCES);
    std::setlocale(LC_ALL, "C");
    if (german == std::strerror(EACCES))
        GTEST_SKIP() << "the system's error texts are not translated here (package libc-l10n)";
    const TempDir dir;
    const std::string path = UnreadableFile(dir);
    const ProgramRun run = Dump(path, true, {"LC_ALL=", "LANG=C", "LC_MESSAGES=de_DE.UTF-8", "TZ=UTC"});
    EXPECT_EQ(run.err, "tagskop-dump: " + path + ": " + german + "\n");
}

} // namespace
} // namespace tagskop
