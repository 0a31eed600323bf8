#include "cli/audit_views.h"

#include "audit/svg_picture.h"
#include "cli/audit_path.h"
#include "cli/check_view.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/file_message.h"
#include "cli/file_stamp.h"
#include "cli/map_view.h"
#include "cli/structure_printer.h"
#include "cli/system_text.h"

#include <cstring>
#include <optional>
#include <string>

namespace tagskop {
namespace {

// The stderr line of a file that was not read, after what it produced.
bool Reported(DumpOutput& out, std::string_view path, const PathAudit& audit)
{
    if (audit.failure.empty())
        return true;
    WriteFileMessage(out, path, audit.failure);
    return false;
}

// After a file's findings, what a report needs to pass the file over in a
// later run and to name its writer (JSON): its size, its last-write time and
// the Software text of IFD0.
void WriteFileFacts(StructurePrinter& printer, const PathAudit& audit)
{
    const bool regular = audit.status && S_ISREG(audit.status->st_mode);
    const std::optional<std::string> modified = regular ? ModifiedText(*audit.status) : std::nullopt;
    printer.Write(Record("file", Form::Json)
                      .Add("size", regular ? FieldValue(static_cast<std::uint64_t>(audit.status->st_size)) : Null{})
                      .Add("modified", modified ? FieldValue(std::string_view(*modified)) : Null{})
                      .Add("writer", audit.writer ? FieldValue(std::string_view(*audit.writer)) : Null{}));
}

} // namespace

bool DrawPicture(const std::vector<std::string>& files, DumpOutput& out)
{
    audit::SvgPicture picture;
    bool allGood = true;
    for (const std::string& path : files) {
        const PathAudit audit = AuditPath(path);
        picture.AddBand(EscapeText(path), audit.outcome ? audit.outcome->map : audit::ByteMap{}, audit.failure);
        allGood = Reported(out, path, audit) && allGood;
    }
    if (!picture.WriteDocument([&](std::string_view piece) { out.Write(piece); })) {
        out.Message(std::string("cannot keep the picture in a temporary file: ")
                    + SystemErrorText(picture.FailureReason()));
        return false;
    }
    return allGood;
}

FileResult WriteAuditView(const ViewSettings& settings, StructurePrinter& printer, const std::string& path, int index,
                          DumpOutput& out)
{
    FileResult result;
    printer.BeginFile(path, index);
    PathAudit audit;
    if (settings.view == DumpView::Map) {
        audit = AuditPath(path);
        WriteMap(printer, audit);
    } else {
        FindingWriter writer(printer, settings.findings, result.record);
        audit = AuditPath(path, {&writer, &settings.profiles, settings.decode});
        if (settings.decode && !audit.blocks)
            audit.blocks.emplace();
        writer.End(audit.outcome.has_value(), audit.failure,
                   audit.outcome ? audit.outcome->profiles : std::vector<std::string>{},
                   audit.blocks ? &*audit.blocks : nullptr);
        WriteFileFacts(printer, audit);
        result.good = writer.Count(audit::Severity::Error) == 0;
    }
    printer.EndFile();
    result.record.failure = audit.failure;
    result.record.writer = audit.writer;
    result.good = Reported(out, path, audit) && result.good;
    return result;
}

} // namespace tagskop
