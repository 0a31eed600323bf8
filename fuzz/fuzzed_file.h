#pragma once

#include "analysis/memory_source.h"
#include "platform/block_arena.h"
#include "platform/read_ahead_source.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tagskop::fuzzing {

// A fuzzed file, in memory and behind the read-ahead it is read through. The
// input's last bytes choose the read-ahead: block sizes spread evenly over
// their powers of two, from 1 byte to 64 KiB, so that blocks of a few bytes
// come up as often as the 16 KiB of real runs; budgets from none to past the
// real one. The rest of the input is the file.
class FuzzedFile {
public:
    explicit FuzzedFile(FuzzedDataProvider& input)
        : blockSize_(ChooseBlockSize(input)),
          blockBudget_(input.ConsumeIntegralInRange<std::size_t>(0, ReadAheadSource::kBlockBudget + 16)),
          bytes_(input.ConsumeRemainingBytes<std::uint8_t>()), memory_(bytes_),
          arena_(blockSize_, blockBudget_, ReadAheadSource::kReuseFrom),
          readAhead_(memory_, bytes_.size(), arena_, blockBudget_)
    {
    }

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    std::uint64_t Size() const { return bytes_.size(); }
    // The file read straight from memory.
    MemorySource& Memory() { return memory_; }
    // The file read through the read-ahead blocks.
    ReadAheadSource& ReadAhead() { return readAhead_; }

private:
    static std::size_t ChooseBlockSize(FuzzedDataProvider& input)
    {
        const int scale = input.ConsumeIntegralInRange(0, 15);
        return input.ConsumeIntegralInRange<std::size_t>(1, std::size_t{2} << scale);
    }

    std::size_t blockSize_;
    std::size_t blockBudget_;
    std::vector<std::uint8_t> bytes_;
    MemorySource memory_;
    BlockArena arena_;
    ReadAheadSource readAhead_;
};

} // namespace tagskop::fuzzing
