#pragma once

#include "anatomy/structure.h"
#include "anatomy/tag_numbers.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tagskop::anatomy {

// A tag whose values are offsets of child IFDs, and where it stands.
struct ChildPointer {
    std::uint16_t tag;
    IfdKind child;         // what the child's tag numbers mean
    std::string_view step; // the last step of the child's path: "SubIFD", "Exif", …
    // The kinds of IFD in which the tag names children, as bits of 1 << IfdKind.
    unsigned standsIn;
    // Every child is numbered (SubIFD0, SubIFD1, …); otherwise only the
    // second and later children of the kind in one IFD are (Exif, Exif1, …).
    bool numbered;
};

constexpr unsigned KindBit(IfdKind kind)
{
    return 1u << static_cast<unsigned>(kind);
}

inline constexpr std::array<ChildPointer, 4> kChildPointers{{
    {tag::kSubIfds, IfdKind::Image, "SubIFD", KindBit(IfdKind::Image), true},
    {tag::kExifIfd, IfdKind::Exif, "Exif", KindBit(IfdKind::Image), false},
    {tag::kGpsIfd, IfdKind::Gps, "GPS", KindBit(IfdKind::Image) | KindBit(IfdKind::Exif), false},
    {tag::kInteropIfd, IfdKind::Interop, "Interop", KindBit(IfdKind::Image) | KindBit(IfdKind::Exif), false},
}};

// The child pointer that tag is in an IFD of kind parent; nullptr where the
// tag names no child there.
constexpr const ChildPointer* ChildPointerOf(std::uint16_t tag, IfdKind parent)
{
    for (const ChildPointer& pointer : kChildPointers)
        if (pointer.tag == tag && (pointer.standsIn & KindBit(parent)) != 0)
            return &pointer;
    return nullptr;
}

} // namespace tagskop::anatomy
