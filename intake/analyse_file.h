#pragma once

#include "analysis/analysis_state.h"
#include "analysis/analysis_table.h"
#include "intake/file_facts_display.h"
#include "platform/file_time.h"
#include "platform/read_only_file.h"

#include <string>

namespace tagskop {

inline constexpr const char* kDateError = "Ungültiges Argument zum Codieren des Datums";
inline constexpr const char* kNotOpenedText = "File could not opened";

enum class IntakeResult {
    NotOpened,    // the status line says so
    NoTiffHeader, // the table was cut to its title row
    Walked,       // the walk reached its status line
};

// How the intake ended; a result other than NotOpened stands alone.
struct IntakeOutcome {
    IntakeOutcome(IntakeResult outcome, OpenFailure whyNotOpened = {}) : result(outcome), openFailure(whyNotOpened) {}

    IntakeResult result;
    OpenFailure openFailure; // why, when the file was not opened
    // The file has a BigTIFF header, which the table reads as a classic one.
    bool bigTiff = false;
};

// Shows the facts of the file at path, opens it, reads its header into the
// state's directory block and walks its directories into the table. Throws
// AnalysisError for a path without a usable last-write time, and passes on
// the errors of the walk; the file is closed on every way out. The date
// follows the time-zone rules as rules says they are taken.
IntakeOutcome AnalyseFile(const std::string& path, FileFactsDisplay& facts, AnalysisTable& table, AnalysisState& state,
                          TimeZoneRules rules);

} // namespace tagskop
