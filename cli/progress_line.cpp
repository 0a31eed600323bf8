#include "cli/progress_line.h"

#include "platform/program_messages.h"
#include "platform/write_all.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/ioctl.h>

namespace tagskop {
namespace {

constexpr auto kFirstDraw = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);
// Back to the line's start and clear it.
constexpr std::string_view kErase = "\r\033[K";

} // namespace

ProgressLine::ProgressLine(int descriptor, bool forced, bool checking)
    : descriptor_(descriptor), checking_(checking), start_(Clock::now()),
      nextDraw_(forced ? start_ : start_ + kFirstDraw)
{
    SetBeforeMessage([this] { Erase(); });
}

ProgressLine::~ProgressLine()
{
    SetBeforeMessage({});
    Erase();
}

void ProgressLine::FileDone(bool hasError)
{
    ++done_;
    withError_ += hasError ? 1 : 0;
    MessageDone();
}

void ProgressLine::MessageDone()
{
    const Clock::time_point now = Clock::now();
    if (now >= nextDraw_)
        Draw(now);
}

void ProgressLine::Erase()
{
    if (shown_)
        WriteAll(descriptor_, kErase);
    shown_ = false;
}

void ProgressLine::Draw(Clock::time_point now)
{
    nextDraw_ = now + kRedraw;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const auto whole = static_cast<long long>(seconds);
    char text[160];
    int length = std::snprintf(text, sizeof text, "tagskop-dump: %llu", static_cast<unsigned long long>(done_));
    const auto append = [&](const char* format, auto... values) {
        if (length >= 0 && static_cast<std::size_t>(length) < sizeof text)
            length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), format, values...);
    };
    if (total_)
        append(" of %llu", static_cast<unsigned long long>(*total_));
    append(" files, %.0f files/s, %lld:%02lld:%02lld", seconds > 0 ? static_cast<double>(done_) / seconds : 0.0,
           whole / 3600, whole / 60 % 60, whole % 60);
    if (checking_)
        append(", %llu with errors", static_cast<unsigned long long>(withError_));
    if (length < 0)
        return;
    std::size_t size = std::min(static_cast<std::size_t>(length), sizeof text - 1);
    // One column short of the terminal's width, so that it never wraps.
    winsize window{};
    if (::ioctl(descriptor_, TIOCGWINSZ, &window) == 0 && window.ws_col > 1)
        size = std::min<std::size_t>(size, window.ws_col - 1u);
    std::string line(kErase);
    line.append(text, size);
    WriteAll(descriptor_, line);
    shown_ = true;
}

} // namespace tagskop
