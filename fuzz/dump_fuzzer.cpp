// Fuzzes the dump's own path: DumpTable, the escaping and the output pieces,
// in TSV and in JSON. Each input drives the table twice: once by the walk over
// the input's bytes, once by a script of cells and row counts taken from the
// input, with arbitrary bytes as texts. The output is read back and must hold
// every row on one line, with cells that unescape to the texts written (in
// JSON, with U+FFFD for each byte that is not UTF-8).
#include "analysis/analysis_error.h"
#include "analysis/directory_walk.h"
#include "analysis/memory_source.h"
#include "analysis/memory_table.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/json_format.h"
#include "cli/tsv_format.h"
#include "fuzz/invariant.h"
#include "intake/file_facts.h"
#include "tests/support/descriptor_contents.h"
#include "tests/support/dump_reading.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tagskop;
using fuzzing::Broken;
using fuzzing::Check;
using namespace tagskop::testing;

// The output: a file in memory, emptied for each run.
int OutputFile()
{
    static const int descriptor = ::memfd_create("dump-output", MFD_CLOEXEC);
    Check(descriptor >= 0, "no memory file for the output");
    return descriptor;
}

// Reads a hexadecimal text back to its bytes.
std::string HexBytes(std::string_view hex)
{
    Check(hex.size() % 2 == 0 && hex.find_first_not_of("0123456789abcdef") == std::string_view::npos,
          "name_bytes not lower-case hexadecimal");
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// One step of a script: a row count, or a cell.
struct Step {
    bool rowCount;
    int column;
    std::int32_t row;
    std::string text;
};

void Apply(AnalysisTable& table, const Step& step)
{
    if (step.rowCount)
        table.SetRowCount(step.row);
    else
        table.SetCell(step.column, step.row, step.text);
}

// A script from the input: mostly steps that keep the table's contract,
// some that break it, texts of any bytes, now and then longer than a piece.
std::vector<Step> ScriptFrom(FuzzedDataProvider& data)
{
    std::vector<Step> steps;
    std::int32_t cell = -1; // row * 3 + column of the last cell
    while (data.remaining_bytes() > 0 && steps.size() < 600) {
        const auto kind = data.ConsumeIntegral<std::uint8_t>();
        if (kind < 40) {
            const std::int32_t row = std::max(cell / 3, 0);
            steps.push_back({true, 0, row + 1 + data.ConsumeIntegralInRange<std::int32_t>(kind < 4 ? -3 : 0, 8), {}});
            continue;
        }
        // Cell (0, 0) only first: a later one would begin a second walk,
        // which the dump's table, one walk per file, refuses.
        cell = std::max(cell + 1 + data.ConsumeIntegralInRange<std::int32_t>(kind < 44 ? -2 : 0, 4), cell < 0 ? 0 : 1);
        int column = cell % 3;
        if (kind % 17 == 0 && cell > 2)
            column = data.ConsumeIntegralInRange<int>(-1, 3);
        const std::size_t longest = kind == 255 ? 70000 : 300;
        steps.push_back({false, column, cell / 3, data.ConsumeRandomLengthString(longest)});
    }
    return steps;
}

// Runs the steps into a memory table, as the reference, and into a dump
// table on the output in one form; both must take and refuse the same steps.
struct Run {
    MemoryTable reference;
    std::string output;
};

Run Dump(const DumpFormat& format, const FileFacts& facts, const std::string& path,
         const std::function<void(AnalysisTable&)>& write, const std::string* error)
{
    const int descriptor = OutputFile();
    Check(::ftruncate(descriptor, 0) == 0 && ::lseek(descriptor, 0, SEEK_SET) == 0, "output not emptied");
    Run run;
    {
        DumpOutput out(descriptor);
        DumpTable table(out, format);
        format.WriteStart(out, path, 1);
        table.Begin(facts);
        write(table);
        table.Finish();
        format.WriteEnd(out, table.StatusLine(), error);
        out.Flush();
        Check(!out.Failed(), "output failed");
    }
    run.output = DescriptorContents(descriptor);
    return run;
}

void CheckTsv(const std::string& output, const std::string& path, const FileFacts& facts, const MemoryTable& expected)
{
    Check(IsWellFormedUtf8(output), "TSV output that is not UTF-8");
    const std::vector<std::string_view> lines = Lines(output);
    Check(lines.size() == 2 + kFactCaptions.size() + expected.Rows().size() + 1,
          "TSV lines other than heading, facts, rows, status");
    Check(lines[0].empty(), "no blank line before a later file's heading");
    Check(lines[1].substr(0, 4) == "==> " && lines[1].size() >= 8 && lines[1].substr(lines[1].size() - 4) == " <==",
          "heading");
    Check(UnescapeTsv(lines[1].substr(4, lines[1].size() - 8)) == path, "heading's name");
    for (std::size_t i = 0; i < kFactCaptions.size(); ++i) {
        const std::vector<std::string_view> cells = SplitAtTabs(lines[2 + i]);
        Check(cells.size() == 2 && cells[0] == kFactCaptions[i].caption, "fact caption");
        Check(UnescapeTsv(cells[1]) == facts.*kFactCaptions[i].text, "fact text");
    }
    for (std::size_t row = 0; row < expected.Rows().size(); ++row) {
        const std::vector<std::string_view> cells = SplitAtTabs(lines[2 + kFactCaptions.size() + row]);
        Check(cells.size() == 3, "a row of other than three cells");
        for (std::size_t column = 0; column < 3; ++column)
            Check(UnescapeTsv(cells[column]) == expected.Rows()[row][column], "cell text");
    }
    const std::vector<std::string_view> status = SplitAtTabs(lines.back());
    Check(status.size() == 2 && status[0] == "Status", "status caption");
    Check(UnescapeTsv(status[1]) == expected.StatusLine(), "status text");
}

void CheckJson(const std::string& output, const std::string& path, const FileFacts& facts, const MemoryTable& expected,
               const std::string* error)
{
    Check(!output.empty() && output.find('\n') == output.size() - 1, "a JSON object of other than one line");
    Check(IsWellFormedUtf8(output), "JSON output that is not UTF-8");
    JsonReader json(std::string_view(output).substr(0, output.size() - 1));
    json.Expect("{\"name\":");
    Check(json.String() == WithReplacementCharacters(path), "name");
    const bool utf8 = IsWellFormedUtf8(path);
    if (json.Next(",\"name_bytes\":")) {
        Check(!utf8, "name_bytes for a name that is UTF-8");
        json.Expect(",\"name_bytes\":");
        Check(HexBytes(json.String()) == path, "name_bytes");
    } else {
        Check(utf8, "name_bytes missing for a name that is not UTF-8");
    }
    json.Expect(",\"facts\":{");
    for (std::size_t i = 0; i < kFactCaptions.size(); ++i) {
        if (i > 0)
            json.Expect(",");
        Check(json.String() == kFactCaptions[i].caption, "fact caption");
        json.Expect(":");
        Check(json.String() == WithReplacementCharacters(facts.*kFactCaptions[i].text), "fact");
    }
    json.Expect("},\"rows\":[");
    for (std::size_t row = 0; row < expected.Rows().size(); ++row) {
        json.Expect(row == 0 ? "[" : ",[");
        for (std::size_t column = 0; column < 3; ++column) {
            if (column > 0)
                json.Expect(",");
            Check(json.String() == WithReplacementCharacters(expected.Rows()[row][column]), "JSON cell");
        }
        json.Expect("]");
    }
    json.Expect("],\"status\":");
    Check(json.String() == WithReplacementCharacters(expected.StatusLine()), "JSON status");
    json.Expect(",\"error\":");
    if (error == nullptr)
        json.Expect("null");
    else
        Check(json.String() == WithReplacementCharacters(*error), "JSON error");
    json.Expect("}");
    Check(json.AtEnd(), "text after the JSON object");
}

// Drives the reference and the dump's table alike, in both forms, and checks
// what the dump wrote against the reference.
void DumpBoth(const FileFacts& facts, const std::string& path, const std::function<void(AnalysisTable&)>& write,
              const std::string* error)
{
    const TsvFormat tsv(true);
    const JsonFormat json;
    MemoryTable reference;
    write(reference);
    try {
        CheckTsv(Dump(tsv, facts, path, write, error).output, path, facts, reference);
        CheckJson(Dump(json, facts, path, write, error).output, path, facts, reference, error);
    } catch (const MalformedDump& malformed) {
        Broken(malformed.what());
    }
}

// The walk over the bytes, into a table; an error of the walk ends it.
void Walk(std::span<const std::uint8_t> bytes, AnalysisTable& table)
{
    MemorySource source(bytes);
    AnalysisState state;
    try {
        AnalyseDirectories(source, static_cast<std::int64_t>(bytes.size()), table, state, ",");
    } catch (const AnalysisError&) {
    }
}

// The script's steps; a step that breaks the contract is refused by both
// tables, and the rest go on.
void Play(const std::vector<Step>& steps, AnalysisTable& table, std::vector<bool>* refused)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        bool failed = false;
        try {
            Apply(table, steps[i]);
        } catch (const std::logic_error&) {
            failed = true;
        }
        if (refused->size() <= i)
            refused->push_back(failed);
        else
            Check((*refused)[i] == failed, "the tables disagree on the contract");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    FuzzedDataProvider provider(data, size);
    FileFacts facts;
    facts.ShowFolder(provider.ConsumeRandomLengthString(64));
    facts.ShowName(provider.ConsumeRandomLengthString(64));
    facts.ShowSize(provider.ConsumeRandomLengthString(16));
    facts.ShowFlags(provider.ConsumeRandomLengthString(8));
    facts.ShowDate(provider.ConsumeRandomLengthString(32));
    const std::string path = facts.folder + facts.name;
    const std::string error = provider.ConsumeRandomLengthString(64);

    DumpBoth(
        facts, path, [&](AnalysisTable& table) { Walk(bytes, table); }, nullptr);

    const std::vector<Step> steps = ScriptFrom(provider);
    std::vector<bool> refused;
    DumpBoth(
        facts, path,
        [&](AnalysisTable& table) {
            Play(steps, table, &refused);
            table.SetStatusLine(error);
        },
        &error);
    return 0;
}
