#pragma once

#include "audit/file_audit.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace tagskop {

// A file's audit as the dump's views show it.
struct PathAudit {
    // Present when the file was opened: its map, and its header's problem.
    std::optional<audit::AuditOutcome> outcome;
    // Why the file was not read: the system's reason, "not a regular file",
    // or the header's fault (anatomy::HeaderProblemText); empty when it was read.
    std::string failure;
    // The path's status, where it could be queried.
    std::optional<struct stat> status;
    // The Software text of IFD0 (SoftwareName), where the file was read.
    std::optional<std::string> writer;
};

// Opens the regular file at path, as the dump opens a file, and audits it;
// sink receives its findings where one is given, and profiles run beside
// the structure's checks where given.
PathAudit AuditPath(const std::string& path, audit::FindingSink* sink,
                    const audit::ProfileChoice* profiles = nullptr);

} // namespace tagskop
