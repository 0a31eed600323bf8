#pragma once

#include "audit/byte_map.h"
#include "audit/finding.h"

#include <string>
#include <vector>

namespace tagskop::testing {

// Keeps every finding it receives, in order.
class Gathered final : public audit::FindingSink {
public:
    void Report(audit::Finding finding) override { findings.push_back(std::move(finding)); }
    // The findings' ids, by name.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const audit::Finding& finding : findings)
            ids.emplace_back(audit::KindOf(finding.id).name);
        return ids;
    }
    std::vector<audit::Finding> findings;
};

// The map of these references, all of the one owner IFD0, in a file of fileSize bytes.
inline audit::ByteMap MapOf(const std::vector<audit::Reference>& references, std::uint64_t fileSize)
{
    audit::MapBuilder builder;
    builder.AddOwner("IFD0");
    for (const audit::Reference& reference : references)
        builder.Add(reference);
    return builder.Finish(fileSize);
}

} // namespace tagskop::testing
