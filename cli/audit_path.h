#pragma once

#include "audit/file_audit.h"
#include "decode/block_tally.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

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
    // The Software text of IFD0 (audit::WriterName), where the file was read.
    std::optional<std::string> writer;
    // What became of the blocks, where they were decoded.
    std::optional<std::vector<decode::IfdBlockTally>> blocks;
};

// What an audit is to do beside the structure's checks.
struct AuditAsked {
    audit::FindingSink* sink = nullptr;             // receives the findings, where given
    const audit::ProfileChoice* profiles = nullptr; // run beside the checks, where given
    bool decode = false;                            // every block decoded after the checks, its findings to sink
};

// Opens the regular file at path, as the dump opens a file, and audits it
// as asked, reading it through one read-ahead for every step.
PathAudit AuditPath(const std::string& path, const AuditAsked& asked = {});

} // namespace tagskop
