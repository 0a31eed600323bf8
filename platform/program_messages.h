#pragma once

#include <functional>
#include <string_view>

namespace tagskop {

// Every message of both programs in one form: "PROGRAM: TEXT" and a newline
// on stderr.
void WriteMessage(std::string_view program, std::string_view text);

// What is done before each message is written (the progress line of a run
// erases itself there, so that the message stands alone on its line); an
// empty function for nothing. Messages and the hook belong to one thread.
void SetBeforeMessage(std::function<void()> hook);

// The message for an output that could not be written, with the system's
// reason for errorNumber.
void WriteOutputFailure(std::string_view program, int errorNumber);

// The problem and "Try 'PROGRAM --help'." on stderr; returns the usage
// error's exit status, 2.
int WriteUsageError(std::string_view program, std::string_view problem);

// Writes text, the answer of --help or --version, to stdout; returns 0, or 1
// after the message when it could not be written, as a script must learn that
// the text did not arrive.
int WriteAnswer(std::string_view program, std::string_view text);

} // namespace tagskop
