#include "platform/program_messages.h"

#include "platform/write_all.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>

namespace tagskop {
namespace {

std::function<void()>& BeforeMessage()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetBeforeMessage(std::function<void()> hook)
{
    BeforeMessage() = std::move(hook);
}

void WriteMessage(std::string_view program, std::string_view text)
{
    if (BeforeMessage())
        BeforeMessage()();
    std::string line(program);
    line.append(": ");
    line.append(text);
    line += '\n';
    WriteAll(STDERR_FILENO, line);
}

void WriteOutputFailure(std::string_view program, int errorNumber)
{
    WriteMessage(program, std::string("cannot write the output: ") + std::strerror(errorNumber));
}

int WriteUsageError(std::string_view program, std::string_view problem)
{
    WriteMessage(program, std::string(problem) + "\nTry '" + std::string(program) + " --help'.");
    return 2;
}

int WriteAnswer(std::string_view program, std::string_view text)
{
    if (WriteAll(STDOUT_FILENO, text))
        return 0;
    WriteOutputFailure(program, errno);
    return 1;
}

} // namespace tagskop
