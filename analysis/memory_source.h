#pragma once

#include "analysis/byte_source.h"

#include <vector>

namespace tagskop {

// A byte source over bytes held in memory: tests, the fuzzer and benchmarks.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace tagskop
