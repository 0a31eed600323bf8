#pragma once

#include "audit/gdal_structural.h"
#include "audit/profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagskop::audit {

// A cloud-optimised GeoTIFF, as GDAL's validator and the OGC standard for
// it judge the layout: what GDAL reports as an error is one here, and so is
// a classic file beyond 4 GiB; what GDAL warns of, and the standard's rules
// beyond GDAL's, are warnings. The file meets "cog" when it breaks no rule
// of an error. The full-resolution image is IFD0; its overviews and masks
// are the later IFDs of the main chain that NewSubfileType calls reduced
// (bit 0) or a mask (bit 2), as GDAL reads them.
class CogProfile final : public Profile {
public:
    CogProfile();
    ~CogProfile() override;

    void OnIfd(AuditContext& context, const anatomy::Ifd& ifd) override;
    std::vector<std::string> Finish(AuditContext& context, const ByteMap& map) override;

    // IFDs of the main chain judged at most: no real file comes near.
    static constexpr std::size_t kMaxImages = 4096;

    struct Image;

private:
    void Walk(AuditContext& context, const anatomy::Entry* offsets, const anatomy::Entry* sizes, Image& image);

    bool structuralRead_ = false;
    GdalStructural structural_;
    std::vector<Image> images_;
    std::uint64_t blocksKept_ = 0; // for the masks' check, in all images
};

} // namespace tagskop::audit
