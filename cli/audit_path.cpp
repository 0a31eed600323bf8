#include "cli/audit_path.h"

#include "cli/system_text.h"
#include "decode/decode_pass.h"
#include "platform/path_status.h"
#include "platform/read_ahead_source.h"
#include "platform/read_only_file.h"

namespace tagskop {

PathAudit AuditPath(const std::string& path, const AuditAsked& asked)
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
    result.outcome = audit::AuditFile(source, size, asked.sink, asked.profiles);
    result.failure = result.outcome->problemText;
    if (!result.outcome->header)
        return result;
    result.writer = result.outcome->writer;
    if (asked.decode && asked.sink) {
        // The structure again from the blocks that the checks left held; a
        // small file's image data through them too, which costs a read of a
        // block instead of one for every strip.
        const bool small = size <= ReadAheadSource::kBlockSize * ReadAheadSource::kReuseFrom;
        result.blocks =
            decode::DecodeBlocks(source, small ? static_cast<ByteSource&>(source) : *file, size, *asked.sink);
    }
    return result;
}

} // namespace tagskop
