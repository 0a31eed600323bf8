#pragma once

#include "cli/file_record.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tagskop {

class DumpOutput;

// The totals of a run, or of the reports of earlier runs: files read and
// not read (by reason); for --check the files with an error (one not read
// counts so), with a warning and no error, or with neither; each finding id
// with its severity, the files that have it and its findings in all; each
// writer with its files and their files with an error. The totals depend on
// the files alone, not on their order, so that the summary of runs over
// parts of a batch equals that of the whole. Reasons and writers are kept to
// kMaxNames each, the rest counted together as others; finding ids beyond
// kMaxNames (which only a report made by hand holds) are left out.
class RunSummary {
public:
    static constexpr std::size_t kMaxNames = 10000;

    // withWriters: the view reads the files' writers.
    explicit RunSummary(bool withWriters) : withWriters_(withWriters) {}

    void Add(const FileRecord& file);

    // The summary after the files' output: lines "summary", "not-read",
    // "checked", "finding", "writer" (TSV), or one JSON object, marked as
    // the summary by its one member "run_summary".
    // afterFiles: the files' output comes before, from which a blank line
    // parts the TSV.
    void Write(DumpOutput& out, bool json, bool afterFiles) const;

private:
    struct Files {
        std::uint64_t files = 0;
        std::uint64_t withError = 0;
    };
    struct Finding {
        std::uint64_t files = 0;
        std::uint64_t findings = 0;
    };

    // The entry of key, or that of the others once kMaxNames are kept.
    template <typename Value>
    static Value& Entry(std::map<std::optional<std::string>, Value>& names, Value& others,
                        const std::optional<std::string>& key);

    void WriteTsv(DumpOutput& out, bool afterFiles) const;
    void WriteJson(DumpOutput& out) const;

    bool withWriters_;
    bool checked_ = false;
    std::uint64_t files_ = 0;
    std::uint64_t read_ = 0;
    std::uint64_t withError_ = 0;
    std::uint64_t withWarning_ = 0;
    std::map<std::optional<std::string>, std::uint64_t> notRead_; // by reason
    std::uint64_t otherReasons_ = 0;
    std::map<std::pair<std::string, audit::Severity>, Finding> findings_;
    std::map<std::optional<std::string>, Files> writers_; // none: no Software text
    Files otherWriters_;
};

} // namespace tagskop
