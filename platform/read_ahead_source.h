#pragma once

#include "analysis/byte_source.h"
#include "platform/block_arena.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tagskop {

// Serves positioned reads of one open file from aligned blocks, each read
// from the file once while it is held: the header, the directories and the
// value areas beside them then cost a read or two instead of one per value. Bytes at or
// past the size the file had when it was opened arrive as nothing; a block
// whose read failed or came up short delivers only what arrived. Once the
// budget of blocks is spent, further reads go straight to the file, so a
// hostile file that points everywhere costs no more memory than the budget.
//
// A walk that moves on through a big file leaves its blocks behind: from
// kReuseFrom blocks on, a new block takes the place of the one least recently
// used, as long as that one served more than the read it was fetched for.
// The first that did not ends the reuse for the file, so that values
// scattered one to a block, or cycling over more blocks than are held, are
// read as without it: the blocks held, the rest straight. Reuse ends as well
// after kMaxReuses, which bounds what any pattern can cost in reads.
//
// The blocks come from the arena the source is handed, of the arena's block
// size, and are given back when the source ends: RunArena() serves the whole
// run (kBlockBudget blocks of kBlockSize, for one thread), so that the memory
// is taken from the system once per run and not for every file. While the
// arena's blocks are all held, further reads go straight to the file too.
class ReadAheadSource final : public ByteSource {
public:
    static constexpr std::size_t kBlockSize = 16 * 1024;
    static constexpr std::size_t kBlockBudget = 64;
    static constexpr std::size_t kReuseFrom = 16;
    static constexpr std::size_t kMaxReuses = 3 * kBlockBudget;

    // The arena of the run's files on the calling thread: a small file, or a walk that moves on,
    // holds no more than the blocks before reuse, which lie in ordinary
    // pages; huge pages only for the rest.
    static BlockArena& RunArena();

    ReadAheadSource(ByteSource& file, std::uint64_t size, BlockArena& arena, std::size_t blockBudget = kBlockBudget);
    ~ReadAheadSource() override;
    ReadAheadSource(const ReadAheadSource&) = delete;
    ReadAheadSource& operator=(const ReadAheadSource&) = delete;

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;

private:
    struct Block {
        std::uint64_t index = 0;
        std::size_t held = 0; // bytes the read delivered
        std::uint8_t* bytes = nullptr;
        std::uint64_t lastUse = 0; // the source's count of block uses at its last
        std::size_t uses = 0;      // reads served since it was read
    };

    // The block with that index, read now if it is not held; nullptr when
    // the read is to go straight to the file.
    const Block* Fetch(std::uint64_t index);
    // Room for the block with that index, or nullptr (see above).
    Block* Room();

    ByteSource& file_;
    std::uint64_t size_;
    std::size_t blockSize_;
    std::size_t blockBudget_;
    BlockArena& arena_;
    std::vector<Block> blocks_;
    std::size_t lastUsed_ = 0;
    std::uint64_t useCount_ = 0;
    std::size_t reuses_ = 0; // kMaxReuses once reuse has ended
};

} // namespace tagskop
