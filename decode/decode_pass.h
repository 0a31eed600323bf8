#pragma once

#include "analysis/byte_source.h"
#include "audit/finding.h"
#include "decode/block_tally.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagskop::decode {

// Decoding's bound of one file: a real file's blocks each hold bytes of
// their own and no codec of TIFF packs more than a few thousand decoded
// bytes into one stored byte, so no more blocks are decoded than the file
// has bytes, and no more bytes than kDecodedPerByte for each byte of it and
// kDecodedBesides. The rest are counted as not decodable, with decode-limit.
inline constexpr std::uint64_t kDecodedPerByte = 4096;
inline constexpr std::uint64_t kDecodedBesides = std::uint64_t{1} << 30;

// Decodes every strip and tile of every image IFD that our structure reader
// finds in file (the main chain and every SubIFD), one block at a time into
// one buffer, and the JPEG interchange stream of an IFD that has no strips
// or tiles (a thumbnail). Its findings go to sink, after those of the
// structure, within the same caps as theirs; returns what became of the
// blocks of each IFD that has any, in the order read. Memory: the largest
// block decoded (at most kMaxBlockBytes) and libtiff's state of one IFD.
// The structure is read from structure and the blocks from data: two
// sources of the same bytes, so that a file's blocks can pass by the
// read-ahead that served its structure, or not.
std::vector<IfdBlockTally> DecodeBlocks(ByteSource& structure, ByteSource& data, std::uint64_t fileSize,
                                        audit::FindingSink& sink);

} // namespace tagskop::decode
