#pragma once

#include "analysis/byte_source.h"
#include "anatomy/structure.h"
#include "audit/byte_map.h"
#include "audit/finding.h"
#include "audit/profiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tagskop::audit {

struct AuditOutcome {
    anatomy::HeaderProblem problem = anatomy::HeaderProblem::None;
    std::optional<anatomy::StructureHeader> header; // present when the header could be read
    std::string problemText;                        // the header's fault in one sentence; empty for None
    ByteMap map;
    std::vector<std::string> profiles; // the names of what the file meets, where profiles were run
    std::optional<std::string> writer; // the Software text of IFD0 (WriterName), where read
};

// Reads the whole structure of a file of fileSize bytes once and makes its
// byte map; where sink is given, it receives every finding, in the order in
// which the structure is read, those of the layout last. Memory stays within
// the map's cap and one IFD's entries, whatever the file declares. Where
// profiles is given, they run beside the structure's checks: their findings
// come after those of the layout, and the names they meet are kept.
AuditOutcome AuditFile(ByteSource& file, std::uint64_t fileSize, FindingSink* sink,
                       const ProfileChoice* profiles = nullptr);

} // namespace tagskop::audit
