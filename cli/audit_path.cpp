#include "cli/audit_path.h"

#include "cli/software_name.h"
#include "cli/system_text.h"
#include "platform/path_status.h"
#include "platform/read_ahead_source.h"
#include "platform/read_only_file.h"

namespace tagskop {

PathAudit AuditPath(const std::string& path, audit::FindingSink* sink, const audit::ProfileChoice* profiles)
{
    PathAudit result;
    OpenFailure failure;
    result.status = QueryPath(path);
    std::optional<ReadOnlyFile> file = ReadOnlyFile::OpenQueried(path, result.status, failure);
    if (!file) {
        result.failure = OpenFailureText(failure);
        return result;
    }
    const auto size = static_cast<std::uint64_t>(file->Size());
    ReadAheadSource source(*file, size, ReadAheadSource::RunArena());
    result.outcome = audit::AuditFile(source, size, sink, profiles);
    result.failure = result.outcome->problemText;
    if (result.outcome->header)
        result.writer = SoftwareName(source, size, *result.outcome->header);
    return result;
}

} // namespace tagskop
