#include "cli/dump_file.h"

#include "analysis/analysis_error.h"
#include "cli/dump_format.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/file_message.h"
#include "intake/analyse_file.h"
#include "intake/error_box_text.h"
#include "intake/file_facts.h"

#include <optional>

namespace tagskop {
namespace {

constexpr const char* kNoTiffHeaderText = "not a TIFF file: no valid byte-order mark";
constexpr const char* kBigTiffNote = "a BigTIFF file, which the table reads as a classic TIFF; --tree reads it whole";

// The text of the file's message; none when it was walked to its status line.
std::optional<std::string> FailureText(const IntakeOutcome& outcome)
{
    switch (outcome.result) {
    case IntakeResult::NotOpened:
        return outcome.openFailure.Text();
    case IntakeResult::NoTiffHeader:
        return kNoTiffHeaderText;
    case IntakeResult::Walked:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> DumpFile(const std::string& path, int index, const DumpFormat& format, DumpTable& table,
                                    DumpOutput& out)
{
    format.WriteStart(out, path, index);
    FileFacts facts;
    table.Begin(facts);
    AnalysisState state;
    std::optional<std::string> failure;
    bool bigTiff = false;
    try {
        const IntakeOutcome outcome = AnalyseFile(path, facts, table, state, TimeZoneRules::TakenAtStart);
        failure = FailureText(outcome);
        bigTiff = outcome.bigTiff;
    } catch (const AnalysisError& error) {
        failure = ErrorBoxText(error.what());
    }
    table.Finish();
    format.WriteEnd(out, table.StatusLine(), failure ? &*failure : nullptr);
    if (bigTiff)
        WriteFileMessage(out, path, kBigTiffNote);
    if (failure)
        WriteFileMessage(out, path, *failure);
    return failure;
}

} // namespace tagskop
