// The progress line of a batch, seen where it is written: on a terminal
// (a pseudo-terminal here), and not where stderr is a pipe.
#include "tests/support/dump_run.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tagskop {
namespace {

using testing::TempDir;

constexpr std::string_view kErase = "\r\033[K";

struct TerminalRun {
    std::string text; // what stderr wrote to the terminal, newlines as the terminal sends them ("\r\n")
    int exitCode = -1;
};

// Runs the dump with stderr on a new pseudo-terminal and stdout on
// /dev/null, and reads the terminal until the dump has closed it.
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{TAGSKOP_DUMP};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::setenv("LC_ALL", "C", 1);
        ::setenv("TZ", "UTC", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (child < 0)
        return run;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // EIO once the dump has closed its side
            break;
        run.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(terminal);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

std::vector<std::string> Batch(const TempDir& dir)
{
    std::vector<std::string> files;
    for (const char* name : {"a.tif", "b.tif", "c.tif"})
        files.push_back(dir.Write(name, testing::SmallTiff()));
    files.insert(files.begin() + 1, dir.Path() + "/missing.tif");
    return files;
}

TEST(ProgressLine, OnATerminalIsErasedBeforeEachMessageAndAtTheEnd)
{
    const TempDir dir;
    std::vector<std::string> arguments{"--check", "--progress", "-j", "2"};
    for (const std::string& file : Batch(dir))
        arguments.push_back(file);
    const TerminalRun run = RunOnTerminal(arguments);
    EXPECT_EQ(run.exitCode, 1);
    const std::string message = "tagskop-dump: " + dir.Path() + "/missing.tif: No such file or directory\r\n";
    const std::size_t at = run.text.find(message);
    ASSERT_NE(at, std::string::npos) << run.text;
    // The message stands at the start of its line: the line before it was erased.
    EXPECT_TRUE(at == 0 || run.text.substr(0, at).ends_with(kErase)) << run.text;
    const std::size_t line = run.text.find(std::string(kErase) + "tagskop-dump: 1 ");
    ASSERT_NE(line, std::string::npos) << run.text;
    EXPECT_NE(run.text.find(" files/s, 0:00:0", line), std::string::npos) << run.text;
    EXPECT_NE(run.text.find(" with errors", line), std::string::npos) << run.text;
    // Nothing of the line is left at the end.
    const std::size_t last = run.text.rfind("files/s");
    EXPECT_NE(run.text.find(kErase, last), std::string::npos) << run.text;
}

TEST(ProgressLine, IsNotWrittenWhenTurnedOffOrWhereStderrIsNoTerminal)
{
    const TempDir dir;
    std::vector<std::string> files = Batch(dir);
    std::vector<std::string> off{"--check", "--progress", "--no-progress"};
    off.insert(off.end(), files.begin(), files.end());
    const TerminalRun terminal = RunOnTerminal(off);
    EXPECT_EQ(terminal.text, "tagskop-dump: " + dir.Path() + "/missing.tif: No such file or directory\r\n");
    std::vector<std::string> forced{"--check", "--progress"};
    forced.insert(forced.end(), files.begin(), files.end());
    const testing::ProgramRun piped = testing::RunDump(forced);
    EXPECT_EQ(piped.err, "tagskop-dump: " + dir.Path() + "/missing.tif: No such file or directory\n");
}

} // namespace
} // namespace tagskop
