#pragma once

// The topics of the rules of an image, each in a file of its own; for
// image_rules.cpp, which runs them in turn.
#include "anatomy/structure.h"
#include "audit/audit_context.h"
#include "audit/image_facts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tagskop::audit {

// tag-missing, strips-and-tiles, no-image-data, zero-dimension, tile-size,
// block-count-grid and block-count-extra.
void CheckGeometry(const AuditContext& context, const ImageFacts& facts);
// block-size-uncompressed: reads the blocks' byte counts.
void CheckBlockSizes(AuditContext& context, const ImageFacts& facts);
// bits-per-sample-count, samples-photometric, extra-samples-undeclared,
// colormap-missing and colormap-count.
void CheckColour(const AuditContext& context, const ImageFacts& facts);
// value-not-defined for every enumerated tag, and deprecated.
void CheckValues(AuditContext& context, const anatomy::Ifd& ifd, const ImageFacts& facts);
// datetime-form.
void CheckDates(AuditContext& context, const anatomy::Ifd& ifd);

// Where a finding about a tag lies: at its entry where the IFD holds it,
// else at the IFD.
inline std::uint64_t PlaceOfFact(const ImageFacts& facts, const std::optional<FactEntry>& fact)
{
    return fact ? fact->entry.position : facts.offset;
}

// A tag of an image IFD in a sentence: "ImageWidth (256)".
inline std::string Label(std::uint16_t tag)
{
    return TagLabel(tag, anatomy::IfdKind::Image);
}

// The quotient of a by b rounded up; b is not 0.
constexpr std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b)
{
    return a / b + (a % b != 0);
}

} // namespace tagskop::audit
