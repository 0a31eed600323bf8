#include "intake/analyse_file.h"

#include "analysis/analysis_error.h"
#include "analysis/directory_walk.h"
#include "analysis/number_text.h"
#include "anatomy/structure.h"
#include "platform/file_attributes.h"
#include "platform/file_path.h"
#include "platform/file_time.h"
#include "platform/path_status.h"
#include "platform/read_ahead_source.h"
#include "platform/read_only_file.h"
#include "platform/regional_text.h"

namespace tagskop {

IntakeOutcome AnalyseFile(const std::string& path, FileFactsDisplay& facts, AnalysisTable& table, AnalysisState& state,
                          TimeZoneRules rules)
{
    const PathParts parts = SplitPath(path);
    facts.ShowFolder(parts.folder);
    facts.ShowName(parts.name);
    const std::optional<struct stat> status = QueryPath(path);
    facts.ShowFlags(FlagsText(parts.name, status));

    const std::optional<FatDateTime> written = LastWriteTime(status, rules);
    if (!written)
        throw AnalysisError(kDateError);
    facts.ShowDate(DateTimeText(*written));

    OpenFailure failure;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::OpenQueried(path, status, failure);
    if (!file) {
        table.SetStatusLine(kNotOpenedText);
        return {IntakeResult::NotOpened, failure};
    }
    state.fileSize = file->Size();
    facts.ShowSize(DecimalText(state.fileSize) + " Bytes");

    ReadAheadSource source(*file, static_cast<std::uint64_t>(state.fileSize), ReadAheadSource::RunArena());
    const anatomy::StructureOutcome header = anatomy::ReadHeader(source, static_cast<std::uint64_t>(state.fileSize));
    IntakeOutcome outcome = AnalyseDirectories(source, state.fileSize, table, state, DecimalSeparator())
        ? IntakeResult::Walked
        : IntakeResult::NoTiffHeader;
    outcome.bigTiff = header.header && header.header->format == anatomy::TiffFormat::Big;
    return outcome;
}

} // namespace tagskop
