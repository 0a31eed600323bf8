#pragma once

#include "anatomy/structure.h"
#include "audit/audit_context.h"
#include "audit/byte_map.h"

#include <cstdint>
#include <functional>

namespace tagskop::audit {

// Maps the image data (strips, tiles, the JPEG interchange stream) and the
// free space that one IFD declares, block by block as the offsets and byte
// counts are read side by side, and reports block-counts-differ,
// byte-counts-missing and data-past-end (once per entry, with how many of
// its blocks run past the end). A JPEG interchange stream that encloses the
// IFD's strips or tiles, as old-style JPEG files write it, is mapped as its
// parts before the first block and after the last.
void MapImageData(AuditContext& context, const anatomy::Ifd& ifd, std::uint32_t owner, MapBuilder& map);

// The entry of tag in ifd, or nullptr.
const anatomy::Entry* FindEntry(const anatomy::Ifd& ifd, std::uint16_t tag);

// Calls onBlock(index, offset, size) for each block that an entry of offsets
// and its entry of byte counts name, read side by side, up to the shorter of
// them or the first value not in the file, until onBlock returns false. None
// where either entry holds no unsigned numbers.
void ForEachBlock(AuditContext& context, const anatomy::Entry& offsets, const anatomy::Entry& sizes,
                  const std::function<bool(std::uint64_t, std::uint64_t, std::uint64_t)>& onBlock);

} // namespace tagskop::audit
