#include "platform/read_ahead_source.h"

#include <algorithm>

namespace tagskop {

BlockArena& ReadAheadSource::RunArena()
{
    // One arena per thread: a batch's workers each read their own file.
    static thread_local BlockArena arena(kBlockSize, kBlockBudget, kReuseFrom);
    return arena;
}

ReadAheadSource::ReadAheadSource(ByteSource& file, std::uint64_t size, BlockArena& arena, std::size_t blockBudget)
    : file_(file), size_(size), blockSize_(std::max<std::size_t>(arena.BlockSize(), 1)), blockBudget_(blockBudget),
      arena_(arena)
{
    blocks_.reserve(std::min<std::size_t>(blockBudget_, 8));
}

ReadAheadSource::~ReadAheadSource()
{
    for (const Block& block : blocks_)
        arena_.GiveBack(block.bytes);
}

std::size_t ReadAheadSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    if (offset >= size_)
        return 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - offset));
    std::size_t done = 0;
    while (done < wanted) {
        const std::uint64_t at = offset + done;
        const Block* block = Fetch(at / blockSize_);
        if (block == nullptr)
            return done + file_.ReadAt(at, buffer.subspan(done, wanted - done));
        const auto inBlock = static_cast<std::size_t>(at % blockSize_);
        if (inBlock >= block->held)
            break;
        const std::size_t n = std::min(block->held - inBlock, wanted - done);
        std::copy_n(block->bytes + inBlock, n, buffer.begin() + static_cast<std::ptrdiff_t>(done));
        done += n;
    }
    return done;
}

const ReadAheadSource::Block* ReadAheadSource::Fetch(std::uint64_t index)
{
    Block* block = lastUsed_ < blocks_.size() && blocks_[lastUsed_].index == index ? &blocks_[lastUsed_] : nullptr;
    for (std::size_t i = 0; block == nullptr && i < blocks_.size(); ++i) {
        if (blocks_[i].index == index) {
            lastUsed_ = i;
            block = &blocks_[i];
        }
    }
    if (block == nullptr) {
        block = Room();
        if (block == nullptr)
            return nullptr;
        const std::uint64_t start = index * blockSize_;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize_, size_ - start));
        block->index = index;
        block->held = std::min(file_.ReadAt(start, std::span(block->bytes, length)), length);
        block->uses = 0;
        lastUsed_ = static_cast<std::size_t>(block - blocks_.data());
    }
    block->lastUse = ++useCount_;
    ++block->uses;
    return block;
}

ReadAheadSource::Block* ReadAheadSource::Room()
{
    if (reuses_ < kMaxReuses && !blocks_.empty() && blocks_.size() >= std::min(kReuseFrom, blockBudget_)) {
        Block& oldest = *std::min_element(blocks_.begin(), blocks_.end(),
                                          [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
        if (oldest.uses > 1) {
            ++reuses_;
            return &oldest;
        }
        reuses_ = kMaxReuses;
    }
    if (blocks_.size() >= blockBudget_)
        return nullptr;
    std::uint8_t* bytes = arena_.Take();
    if (bytes == nullptr)
        return nullptr;
    blocks_.push_back(Block{0, 0, bytes});
    return &blocks_.back();
}

} // namespace tagskop
