#include "platform/read_ahead_source.h"

#include <algorithm>

namespace tagskop {
namespace {

BlockArena& RunArena()
{
    static BlockArena arena(ReadAheadSource::kBlockSize, ReadAheadSource::kBlockBudget);
    return arena;
}

} // namespace

ReadAheadSource::ReadAheadSource(ByteSource& file, std::uint64_t size, std::size_t blockSize, std::size_t blockBudget)
    : file_(file), size_(size), blockSize_(std::max<std::size_t>(blockSize, 1)), blockBudget_(blockBudget),
      ownArena_(blockSize_ == kBlockSize ? nullptr : std::make_unique<BlockArena>(blockSize_, blockBudget_)),
      arena_(ownArena_ ? *ownArena_ : RunArena())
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
    if (lastUsed_ < blocks_.size() && blocks_[lastUsed_].index == index)
        return &blocks_[lastUsed_];
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].index == index) {
            lastUsed_ = i;
            return &blocks_[i];
        }
    }
    if (blocks_.size() >= blockBudget_)
        return nullptr;
    std::uint8_t* bytes = arena_.Take();
    if (bytes == nullptr)
        return nullptr;

    const std::uint64_t start = index * blockSize_;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize_, size_ - start));
    const std::size_t held = std::min(file_.ReadAt(start, std::span(bytes, length)), length);
    blocks_.push_back(Block{index, held, bytes});
    lastUsed_ = blocks_.size() - 1;
    return &blocks_.back();
}

} // namespace tagskop
