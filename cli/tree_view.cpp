#include "cli/tree_view.h"

#include "anatomy/header_text.h"
#include "anatomy/structure.h"
#include "cli/dump_output.h"
#include "cli/file_message.h"
#include "cli/system_text.h"
#include "cli/tree_writer.h"
#include "platform/path_status.h"
#include "platform/read_ahead_source.h"
#include "platform/read_only_file.h"

namespace tagskop {
namespace {

using anatomy::HeaderProblem;

std::optional<std::string> Fail(const std::string& path, TreeWriter& writer, DumpOutput& out, const std::string& text)
{
    writer.End(&text);
    WriteFileMessage(out, path, text);
    return text;
}

} // namespace

std::optional<std::string> DumpTree(const std::string& path, int index, TreeWriter& writer, DumpOutput& out)
{
    TreeFileFacts facts{path, std::nullopt, std::nullopt};
    const std::optional<struct stat> status = QueryPath(path);
    if (status)
        facts.written = status->st_mtime;
    OpenFailure failure;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::OpenQueried(path, status, failure);
    if (!file) {
        writer.Begin(facts, index, nullptr);
        return Fail(path, writer, out, OpenFailureText(failure));
    }
    const auto size = static_cast<std::uint64_t>(file->Size());
    facts.size = size;
    ReadAheadSource source(*file, size, ReadAheadSource::RunArena());
    writer.Begin(facts, index, &source);
    const anatomy::StructureOutcome outcome = anatomy::ReadStructure(source, size, writer);
    if (outcome.problem != HeaderProblem::None)
        return Fail(path, writer, out, anatomy::HeaderProblemText(outcome));
    if (const std::optional<std::string> missing = writer.MissingIfd())
        return Fail(path, writer, out, *missing);
    writer.End(nullptr);
    return std::nullopt;
}

} // namespace tagskop
