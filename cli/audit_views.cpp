#include "cli/audit_views.h"

#include "audit/svg_picture.h"
#include "cli/audit_path.h"
#include "cli/check_view.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/file_message.h"
#include "cli/json_format.h"
#include "cli/map_view.h"
#include "cli/tsv_format.h"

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

} // namespace

bool RunAuditView(AuditView view, bool json, const std::vector<std::string>& files, DumpOutput& out)
{
    const TsvFormat tsv(files.size() > 1);
    const JsonFormat jsonStart;
    audit::SvgPicture picture;
    bool allGood = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        const int index = static_cast<int>(i);
        if (view != AuditView::Svg)
            json ? jsonStart.WriteStart(out, path, index) : tsv.WriteStart(out, path, index);
        PathAudit audit;
        switch (view) {
        case AuditView::Map:
            audit = AuditPath(path, nullptr);
            json ? WriteMapJson(out, audit) : WriteMapTsv(out, audit);
            break;
        case AuditView::Check: {
            FindingWriter writer(out, json);
            audit = AuditPath(path, &writer);
            writer.End(audit.outcome.has_value(), audit.failure);
            allGood = writer.Count(audit::Severity::Error) == 0 && allGood;
            break;
        }
        case AuditView::Svg:
            audit = AuditPath(path, nullptr);
            if (audit.outcome)
                picture.AddBand(EscapeText(path), audit.outcome->map, audit.failure);
            else
                picture.AddBand(EscapeText(path), audit::ByteMap{}, audit.failure);
            break;
        }
        allGood = Reported(out, path, audit) && allGood;
    }
    if (view == AuditView::Svg)
        out.Write(picture.Document());
    return allGood;
}

} // namespace tagskop
