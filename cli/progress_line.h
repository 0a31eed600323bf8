#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tagskop {

// The line on stderr that tells how far a run is: files done (of how many,
// once known), files per second, the time since the start and, for
// --check, the files with an error so far. It is first written after a
// second (at once where forced), then rewritten at most ten times a second,
// and erased before any message and at the end, so that messages stand on
// lines of their own and the terminal is left as it was.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // descriptor: the terminal; checking: count the files with an error.
    ProgressLine(int descriptor, bool forced, bool checking);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // After a file (hasError: it has an error or was not read), or a message
    // in place of one (counts nothing).
    void FileDone(bool hasError);
    void MessageDone();
    void Counted(std::uint64_t files) { total_ = files; }
    // Takes the line off the terminal, where it stands.
    void Erase();

private:
    void Draw(Clock::time_point now);

    int descriptor_;
    bool checking_;
    Clock::time_point start_;
    Clock::time_point nextDraw_;
    std::uint64_t done_ = 0;
    std::uint64_t withError_ = 0;
    std::optional<std::uint64_t> total_;
    bool shown_ = false;
};

} // namespace tagskop
