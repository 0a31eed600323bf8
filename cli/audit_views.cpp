#include "cli/audit_views.h"

#include "audit/svg_picture.h"
#include "cli/audit_path.h"
#include "cli/check_view.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/file_message.h"
#include "cli/map_view.h"
#include "cli/program_name.h"
#include "cli/structure_printer.h"
#include "decode/decode_pass.h"
#include "cli/system_text.h"
#include "platform/program_messages.h"

#include <memory>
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

bool DrawPicture(const std::vector<std::string>& files, DumpOutput& out)
{
    audit::SvgPicture picture;
    bool allGood = true;
    for (const std::string& path : files) {
        const PathAudit audit = AuditPath(path, nullptr);
        picture.AddBand(EscapeText(path), audit.outcome ? audit.outcome->map : audit::ByteMap{}, audit.failure);
        allGood = Reported(out, path, audit) && allGood;
    }
    if (!picture.WriteDocument([&](std::string_view piece) { out.Write(piece); })) {
        out.Flush();
        WriteMessage(kDumpProgram,
                     std::string("cannot keep the picture in a temporary file: ")
                         + SystemErrorText(picture.FailureReason()));
        return false;
    }
    return allGood;
}

} // namespace

bool RunAuditView(AuditView view, bool json, const std::vector<std::string>& files, DumpOutput& out,
                  const audit::ProfileChoice& profiles, bool decode)
{
    if (view == AuditView::Svg)
        return DrawPicture(files, out);
    const std::unique_ptr<StructurePrinter> printer = MakePrinter(out, json, files.size() > 1);
    bool allGood = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        printer->BeginFile(path, static_cast<int>(i));
        PathAudit audit;
        if (view == AuditView::Map) {
            audit = AuditPath(path, nullptr);
            WriteMap(*printer, audit);
        } else {
            FindingWriter writer(*printer);
            audit = AuditPath(path, &writer, &profiles);
            std::optional<std::vector<decode::IfdBlockTally>> blocks;
            if (decode)
                blocks = audit.outcome && audit.outcome->header ? decode::DecodePath(path, writer)
                                                                : std::vector<decode::IfdBlockTally>{};
            writer.End(audit.outcome.has_value(), audit.failure,
                       audit.outcome ? audit.outcome->profiles : std::vector<std::string>{},
                       blocks ? &*blocks : nullptr);
            allGood = writer.Count(audit::Severity::Error) == 0 && allGood;
        }
        printer->EndFile();
        allGood = Reported(out, path, audit) && allGood;
    }
    return allGood;
}

} // namespace tagskop
