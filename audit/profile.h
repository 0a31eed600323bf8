#pragma once

#include "anatomy/structure.h"
#include "audit/audit_context.h"
#include "audit/byte_map.h"

#include <string>
#include <vector>

namespace tagskop::audit {

// A set of rules that a file may meet beyond those of the format: the
// baseline classes, a cloud-optimised layout, an archive's policy. A profile
// sees the structure as it is read and judges the file at its end. Its
// findings go to the context's sink (none where the profile was not asked
// for and only whether the file meets it is wanted). Each profile has a
// context of its own, with a read budget of its own, so that the values it
// reads are bounded as the Auditor's are.
class Profile {
public:
    virtual ~Profile() = default;

    // Every image, EXIF, GPS and Interoperability IFD, in the order read;
    // the spans in ifd are valid only during the call.
    virtual void OnIfd(AuditContext& context, const anatomy::Ifd& ifd) = 0;

    // After the whole structure was read and mapped: reports the findings
    // that need the whole file, and returns the names of what the file meets
    // ("baseline-rgb", "cog"); empty when it meets none.
    virtual std::vector<std::string> Finish(AuditContext& context, const ByteMap& map) = 0;
};

} // namespace tagskop::audit
