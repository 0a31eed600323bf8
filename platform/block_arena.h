#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tagskop {

// Room for a fixed number of equal blocks, taken from the system once and
// handed from one user to the next: the pages that one file's blocks were
// read into are already in place when the next file's blocks go there, so a
// run of many files faults them in once. Blocks never handed out are given
// in address order and a block given back is the next one taken, so a run of
// small files keeps to the first pages. For one thread.
//
// The first ordinaryBlocks lie in ordinary pages. Where the system offers
// transparent huge pages, the blocks after them lie in huge pages of 2 MiB,
// which a file that needs them all maps with one fault instead of one for
// every 4 KiB, at the price of a whole huge page; elsewhere they are ordinary
// pages too.
class BlockArena {
public:
    BlockArena(std::size_t blockSize, std::size_t blockCount, std::size_t ordinaryBlocks);
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    std::size_t BlockSize() const { return blockSize_; }

    // Room for one block, or nullptr when every block is out.
    std::uint8_t* Take();
    // A block that Take handed out.
    void GiveBack(std::uint8_t* block);

private:
    bool Reserve();

    std::size_t blockSize_;
    std::size_t blockCount_;
    std::size_t ordinaryBlocks_;
    void* reserved_ = nullptr; // taken at the first Take, returned with the arena
    std::size_t reservedSize_ = 0;
    std::uint8_t* memory_ = nullptr; // the first block
    std::size_t neverTaken_ = 0;     // blocks from here on were never handed out
    std::vector<std::uint8_t*> givenBack_;
};

} // namespace tagskop
