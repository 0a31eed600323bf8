#pragma once

#include <cstddef>
#include <string>

namespace tagskop {

// The names of --files0-from: NUL-separated, the last one with or without its
// NUL, read a piece at a time, so that a list from a pipe is dumped while it
// arrives and only the name at hand is held.
class NameList {
public:
    explicit NameList(int descriptor) : descriptor_(descriptor) {}

    // The next name, which may be empty; false at the end of the list or
    // after a failed read (ReadError() then tells why).
    bool Next(std::string& name);
    int ReadError() const { return readError_; }

private:
    bool ReadMore();

    int descriptor_;
    std::string pending_;
    std::size_t start_ = 0;    // of the name at hand in pending_
    std::size_t searched_ = 0; // where the search for its NUL goes on
    bool atEnd_ = false;
    int readError_ = 0;
};

} // namespace tagskop
