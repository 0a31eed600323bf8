#pragma once

#include "anatomy/entry_values.h"
#include "anatomy/structure.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tagskop::anatomy {

// What the other entries of one IFD hold that a meaning needs: the GPS
// IFD's references (GPSLatitudeRef beside GPSLatitude), one character or
// byte that stands in its entry's value field, so that nothing is read.
class IfdReferences {
public:
    IfdReferences() = default;
    explicit IfdReferences(const Ifd& ifd);

    // The first byte of the value of that reference tag, where it stands in
    // the value field of an ASCII or BYTE entry of the GPS IFD.
    std::optional<std::uint8_t> Reference(std::uint16_t tag) const;

private:
    static constexpr std::uint16_t kTags = 32; // the GPS tags that are references lie below
    std::array<std::uint8_t, kTags> first_{};
    std::uint32_t present_ = 0;
};

// The meaning of the values read of entry, an entry of an IFD of kind, in
// the file's byte order: the name of each value of an enumerated tag
// ("unknown" for a value no standard defines), or the form in which people
// read it (ExposureTime "1/250 s", FNumber "f/5.6", FocalLength "50 mm",
// ExifVersion "0232", UserComment with its character code, the GPS
// coordinates in degrees, minutes and seconds with their reference, dates in
// ISO 8601, Flash and NewSubfileType as their bits). Appended to out, at most
// about kMaxQuotedBytes and some names long; false, and nothing appended,
// where no meaning is defined or the values do not have the form that it
// needs. Reads nothing beyond values and references.
bool AppendMeaning(std::string& out, const Entry& entry, IfdKind kind, const EntryValues& values, ByteOrder order,
                   const IfdReferences& references);

} // namespace tagskop::anatomy
