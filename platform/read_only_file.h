#pragma once

#include "analysis/byte_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace tagskop {

// Why a path was not opened: the system's error of the call that failed, or
// none (0) when the path names something other than a regular file.
struct OpenFailure {
    int systemError = 0;

    // The system's text for the error ("Permission denied"), or "not a
    // regular file".
    std::string Text() const;
};

// A regular file open for reading, closed when the object goes.
//
// Open tries first to have the file to itself (an exclusive advisory lock
// that others' locks refuse), then shares it with other readers and writers.
// Anything that is not a regular file counts as not opened: reading a FIFO or
// a device could hang or have effects.
class ReadOnlyFile final : public ByteSource {
public:
    // failure receives why the file was not opened.
    static std::optional<ReadOnlyFile> Open(const std::string& path, OpenFailure& failure);
    // Opens path unless status, what a query of it found, is something other
    // than a regular file: opening a FIFO or a device can by itself affect
    // others (a writer waiting on the FIFO, a device armed on open). A path
    // that could not be queried is opened all the same, so that failure
    // gives the system's reason. The open checks again against a swap.
    static std::optional<ReadOnlyFile> OpenQueried(const std::string& path, const std::optional<struct stat>& status,
                                                   OpenFailure& failure);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) = delete;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() override;

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;

    std::int64_t Size() const { return size_; }

private:
    ReadOnlyFile(int descriptor, std::int64_t size);

    int descriptor_ = -1;
    std::int64_t size_ = 0;
};

} // namespace tagskop
