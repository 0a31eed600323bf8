#pragma once

#include "platform/read_ahead_source.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>

namespace tagskop::fuzzing {

// The read-ahead a fuzzed file is read through, chosen by the input's last
// bytes: block sizes spread evenly over their powers of two, from 1 byte to
// 64 KiB, so that blocks of a few bytes come up as often as the 16 KiB of
// real runs; budgets from none to past the real one.
struct ReadAheadChoice {
    std::size_t blockSize;
    std::size_t blockBudget;
};

inline ReadAheadChoice ChooseReadAhead(FuzzedDataProvider& input)
{
    const int scale = input.ConsumeIntegralInRange(0, 15);
    const std::size_t blockSize = input.ConsumeIntegralInRange<std::size_t>(1, std::size_t{2} << scale);
    const std::size_t blockBudget = input.ConsumeIntegralInRange<std::size_t>(0, ReadAheadSource::kBlockBudget + 16);
    return {blockSize, blockBudget};
}

} // namespace tagskop::fuzzing
