#include "platform/block_arena.h"

#include <algorithm>
#include <sys/mman.h>

// Under AddressSanitizer a block is addressable only while it is out, so a
// read past a block or from one given back is reported as it would be for
// memory of its own.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace tagskop {
namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

std::size_t RoundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

} // namespace

BlockArena::BlockArena(std::size_t blockSize, std::size_t blockCount, std::size_t ordinaryBlocks)
    : blockSize_(std::max<std::size_t>(blockSize, 1)), blockCount_(blockCount),
      ordinaryBlocks_(std::min(ordinaryBlocks, blockCount))
{
}

BlockArena::~BlockArena()
{
    if (reserved_ == nullptr)
        return;
    // Memory mapped here later must not inherit the marks.
    ASAN_UNPOISON_MEMORY_REGION(memory_, blockSize_ * blockCount_);
    ::munmap(reserved_, reservedSize_);
}

std::uint8_t* BlockArena::Take()
{
    std::uint8_t* block = nullptr;
    if (!givenBack_.empty()) {
        block = givenBack_.back();
        givenBack_.pop_back();
    } else if (neverTaken_ < blockCount_ && (memory_ != nullptr || Reserve())) {
        block = memory_ + blockSize_ * neverTaken_++;
    } else {
        return nullptr;
    }
    ASAN_UNPOISON_MEMORY_REGION(block, blockSize_);
    return block;
}

void BlockArena::GiveBack(std::uint8_t* block)
{
    ASAN_POISON_MEMORY_REGION(block, blockSize_);
    givenBack_.push_back(block);
}

bool BlockArena::Reserve()
{
    // Address space only: the system maps a page when a read first writes to
    // it. The slack of one huge page lets the blocks after the ordinary ones
    // start at a huge-page boundary.
    const std::size_t ordinary = blockSize_ * ordinaryBlocks_;
    const std::size_t rest = RoundUp(blockSize_ * blockCount_ - ordinary, kHugePage);
    const std::size_t size = ordinary + rest + kHugePage;
    void* reserved = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return false;
    reserved_ = reserved;
    reservedSize_ = size;
    const auto start = reinterpret_cast<std::uintptr_t>(reserved) + ordinary;
    auto* boundary = reinterpret_cast<std::uint8_t*>(RoundUp(start, kHugePage));
    memory_ = boundary - ordinary;
    ASAN_POISON_MEMORY_REGION(memory_, blockSize_ * blockCount_);
#ifdef MADV_HUGEPAGE
    if (rest > 0)
        ::madvise(boundary, rest, MADV_HUGEPAGE); // a system without them refuses, and nothing changes
#endif
    givenBack_.reserve(blockCount_);
    return true;
}

} // namespace tagskop
