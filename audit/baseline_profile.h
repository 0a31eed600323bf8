#pragma once

#include "audit/profile.h"

#include <string>
#include <vector>

namespace tagskop::audit {

// TIFF 6.0's baseline for the first image (IFD0), which is all a baseline
// reader must read: the class the image is in (bilevel, grey, palette, RGB)
// with the tags it needs and the compressions, bits per sample, samples,
// sample format, planar configuration and resolution units it allows, in
// strips. A YCbCr image and a bilevel one of CCITT Group 3 or 4 belong to
// the extensions' classes: baseline findings name them, and the file meets
// "ycbcr" or "fax" where the rest holds. Each rule broken is one finding of
// its own id (baseline-…), of severity error.
class BaselineProfile final : public Profile {
public:
    void OnIfd(AuditContext& context, const anatomy::Ifd& ifd) override;
    // "baseline-bilevel", "baseline-grey", "baseline-palette",
    // "baseline-rgb", "ycbcr" or "fax"; none where IFD0 meets no class.
    std::vector<std::string> Finish(AuditContext& context, const ByteMap& map) override;

private:
    bool judged_ = false;
    std::string class_;         // the class IFD0 is in; empty where it is in none
    bool brokenBeyond_ = false; // a rule broken besides the class being an extension's
};

} // namespace tagskop::audit
