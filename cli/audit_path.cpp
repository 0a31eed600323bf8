#include "cli/audit_path.h"

#include "platform/path_status.h"
#include "platform/read_ahead_source.h"
#include "platform/read_only_file.h"

namespace tagskop {
namespace {

std::string NotTiffText(anatomy::HeaderProblem problem)
{
    switch (problem) {
    case anatomy::HeaderProblem::TooShort:
        return "not a TIFF file: too short for a header";
    case anatomy::HeaderProblem::NoByteOrderMark:
        return "not a TIFF file: no valid byte-order mark";
    case anatomy::HeaderProblem::UnknownVersion:
        return "not a TIFF file: unknown version";
    case anatomy::HeaderProblem::BadBigTiffHeader:
        return "not a TIFF file: bad BigTIFF header";
    case anatomy::HeaderProblem::None:
        break;
    }
    return {};
}

} // namespace

PathAudit AuditPath(const std::string& path, audit::FindingSink* sink)
{
    PathAudit result;
    OpenFailure failure;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::OpenQueried(path, QueryPath(path), failure);
    if (!file) {
        result.failure = failure.Text();
        return result;
    }
    const auto size = static_cast<std::uint64_t>(file->Size());
    ReadAheadSource source(*file, size, ReadAheadSource::RunArena());
    result.outcome = audit::AuditFile(source, size, sink);
    result.failure = NotTiffText(result.outcome->problem);
    return result;
}

} // namespace tagskop
