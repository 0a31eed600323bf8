#include "audit/gdal_structural.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::audit {
namespace {

constexpr std::string_view kSizeKey = "GDAL_STRUCTURAL_METADATA_SIZE=";
constexpr std::string_view kBytes = " bytes\n";
constexpr std::size_t kDigits = 6;
static_assert(kSizeKey.size() + kDigits + kBytes.size() == kGdalStructuralLead);

} // namespace

GdalStructural ReadGdalStructural(ByteSource& file, std::uint64_t fileSize, std::uint64_t at)
{
    GdalStructural found;
    std::array<std::uint8_t, kGdalStructuralLead> lead{};
    if (at > fileSize || fileSize - at < lead.size())
        return found;
    ReadZeroFilled(file, at, lead);
    const std::string_view text(reinterpret_cast<const char*>(lead.data()), lead.size());
    if (!text.starts_with(kSizeKey))
        return found;
    found.present = true;
    for (std::size_t i = 0; i < kDigits; ++i) {
        const char digit = text[kSizeKey.size() + i];
        if (digit < '0' || digit > '9')
            return found;
        found.size = found.size * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    if (text.substr(kSizeKey.size() + kDigits) != kBytes)
        return found;
    const std::uint64_t start = at + lead.size();
    if (fileSize - start < found.size)
        return found;
    found.readable = true;
    found.end = start + found.size;
    found.end += found.end % 2;
    std::vector<std::uint8_t> bytes(found.size);
    ReadZeroFilled(file, start, bytes);
    const std::string_view lines(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto says = [&](std::string_view line) { return lines.find(line) != std::string_view::npos; };
    found.blockOrderRowMajor = says("BLOCK_ORDER=ROW_MAJOR");
    found.blockLeaderSize = says("BLOCK_LEADER=SIZE_AS_UINT4");
    found.blockTrailerRepeated = says("BLOCK_TRAILER=LAST_4_BYTES_REPEATED");
    found.maskInterleaved = says("MASK_INTERLEAVED_WITH_IMAGERY=YES");
    found.knownIncompatibleEdition = says("KNOWN_INCOMPATIBLE_EDITION=YES");
    return found;
}

} // namespace tagskop::audit
