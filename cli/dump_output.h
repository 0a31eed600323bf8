#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop {

// What a file's view wrote, held until it may be written in the run's order:
// its output and its stderr lines, in the order they were made.
struct CapturedOutput {
    struct Piece {
        bool message; // a stderr line's text (without its program name); output otherwise
        std::string text;
    };
    std::vector<Piece> pieces;
};

// The dump's output on a file descriptor, gathered and written in pieces of
// about 64 KiB. A write that fails (a full disk, a closed descriptor)
// marks the output failed, and everything after it is dropped, as a stream
// in its fail state would; a closed pipe raises SIGPIPE as with any write.
class DumpOutput {
public:
    static constexpr std::size_t kPieceSize = 64 * 1024;

    explicit DumpOutput(int descriptor);
    // An output that is held in capture instead of written.
    explicit DumpOutput(CapturedOutput& capture);
    DumpOutput(const DumpOutput&) = delete;
    DumpOutput& operator=(const DumpOutput&) = delete;

    // Takes the text; a text that fills a piece goes out without a copy.
    void Write(std::string_view text);
    // Room for size bytes behind what is gathered, to be written into in
    // place; Commit(end) then takes what was written up to end. The room is
    // never zero-filled.
    char* Room(std::size_t size) { return used_ + size <= capacity_ ? buffer_.get() + used_ : RoomAfterFlush(size); }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    // Writes what is gathered.
    void Flush();
    // After what is gathered, the line "tagskop-dump: TEXT" on stderr, or in
    // the capture.
    void Message(std::string_view text);
    // Writes what capture holds, in its order, as it would have been written.
    void Replay(const CapturedOutput& capture);
    // Whether any write failed, and the system's reason.
    bool Failed() const { return failed_; }
    int FailureReason() const { return failureReason_; }

private:
    char* RoomAfterFlush(std::size_t size);
    void WriteOut(std::string_view first, std::string_view second);

    int descriptor_;
    CapturedOutput* capture_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = kPieceSize;
    std::size_t used_ = 0;
    bool failed_ = false;
    int failureReason_ = 0;
};

} // namespace tagskop
