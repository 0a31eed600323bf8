// Fuzzes the dump's own path: DumpTable, the escaping and the output pieces,
// in TSV and in JSON. Each input drives the table twice: once by the walk over
// the input's bytes, once by a script of cells and row counts taken from the
// input, with arbitrary bytes as texts. The output is read back and must hold
// every row on one line, with cells that unescape to the texts written.
#include "analysis/analysis_error.h"
#include "analysis/directory_walk.h"
#include "analysis/memory_source.h"
#include "analysis/memory_table.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/json_format.h"
#include "cli/tsv_format.h"
#include "intake/file_facts.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tagskop;

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what)
{
    if (!holds)
        Broken(what);
}

// The output: a file in memory, emptied for each run.
int OutputFile()
{
    static const int descriptor = ::memfd_create("dump-output", MFD_CLOEXEC);
    Check(descriptor >= 0, "no memory file for the output");
    return descriptor;
}

std::string ReadBack(int descriptor)
{
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(descriptor, buffer, sizeof buffer, at);
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// The oracles, written apart from the code under test. They are not what is
// fuzzed, so they take no part in the coverage.
#define ORACLE __attribute__((no_sanitize("coverage")))

// The length of the well-formed UTF-8 character at text[at], 0 for none.
ORACLE std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i])); };
    const unsigned lead = byte(at);
    const std::size_t length = lead < 0x80 ? 1
        : lead < 0xC2                      ? 0
        : lead < 0xE0                      ? 2
        : lead < 0xF0                      ? 3
        : lead < 0xF5                      ? 4
                                           : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    const unsigned second = length > 1 ? byte(at + 1) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0; // overlong, surrogate or above U+10FFFF
    return length;
}

// What a TSV cell of text unescapes to: a C1 control and a byte that is not
// UTF-8 both print as \xHH, so a C1 control comes back as its second byte.
ORACLE std::string TsvRoundTrip(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        const bool c1 = length == 2 && static_cast<unsigned char>(text[at]) == 0xC2
            && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (c1) {
            out += text[at + 1];
            at += 2;
        } else {
            const std::size_t taken = length == 0 ? 1 : length;
            out.append(text.substr(at, taken));
            at += taken;
        }
    }
    return out;
}

// What a JSON string of text decodes to: each byte that is not UTF-8 as U+FFFD.
ORACLE bool WellFormed(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

ORACLE std::string JsonRoundTrip(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

ORACLE int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    Broken("not a hexadecimal digit");
}

// One TSV cell back to bytes; only the dump's own escapes may stand in it.
ORACLE std::string UnescapeTsv(std::string_view cell)
{
    std::string out;
    for (std::size_t at = 0; at < cell.size(); ++at) {
        const char c = cell[at];
        Check(c != '\t' && c != '\n' && c != '\r', "a raw TAB, LF or CR in a cell");
        Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a raw control character in a line");
        if (c != '\\') {
            out += c;
            continue;
        }
        Check(at + 1 < cell.size(), "a cell ends in a backslash");
        const char named = cell[++at];
        if (named == '\\' || named == 't' || named == 'n' || named == 'r') {
            out += named == '\\' ? '\\' : named == 't' ? '\t' : named == 'n' ? '\n' : '\r';
            continue;
        }
        Check(named == 'x' && at + 2 < cell.size(), "an unknown escape");
        out += static_cast<char>(HexDigit(cell[at + 1]) * 16 + HexDigit(cell[at + 2]));
        at += 2;
    }
    return out;
}

// A strict reader of the one JSON object that the dump writes per file.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    void Expect(std::string_view token)
    {
        Check(text_.substr(at_, token.size()) == token, "JSON token missing");
        at_ += token.size();
    }
    bool Next(std::string_view token) const { return text_.substr(at_, token.size()) == token; }
    bool AtEnd() const { return at_ == text_.size(); }

    std::string String()
    {
        Expect("\"");
        std::string out;
        while (true) {
            Check(at_ < text_.size(), "JSON string not closed");
            const char c = text_[at_++];
            if (c == '"')
                return out;
            Check(static_cast<unsigned char>(c) >= 0x20, "a raw control character in a JSON string");
            if (c != '\\') {
                out += c;
                continue;
            }
            Check(at_ < text_.size(), "JSON escape cut");
            const char named = text_[at_++];
            const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t i = simple.find(named); i != std::string_view::npos) {
                out += meant[i];
                continue;
            }
            Check(named == 'u' && at_ + 4 <= text_.size(), "an unknown JSON escape");
            unsigned code = 0;
            for (int i = 0; i < 4; ++i)
                code = code * 16 + static_cast<unsigned>(HexDigit(text_[at_++]));
            Check(code < 0x100, "a \\u escape beyond U+00FF");
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else {
                out += static_cast<char>(0xC0 | code >> 6);
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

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
    run.output = ReadBack(descriptor);
    return run;
}

void CheckTsv(const std::string& output, const std::string& path, const FileFacts& facts, const MemoryTable& expected)
{
    Check(WellFormed(output), "TSV output that is not UTF-8");
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        Check(end != std::string::npos, "TSV output does not end in a line feed");
        lines.push_back(std::string_view(output).substr(at, end - at));
        at = end + 1;
    }
    Check(lines.size() == 2 + 5 + expected.Rows().size() + 1, "TSV lines other than heading, facts, rows, status");
    Check(lines[0].empty(), "no blank line before a later file's heading");
    Check(lines[1].substr(0, 4) == "==> " && lines[1].size() >= 8 && lines[1].substr(lines[1].size() - 4) == " <==",
          "heading");
    Check(UnescapeTsv(lines[1].substr(4, lines[1].size() - 8)) == TsvRoundTrip(path), "heading's name");
    const std::string_view labels[] = {"Pfad\t", "Datei\t", "Größe\t", "Flags\t", "Datum\t"};
    const std::string* values[] = {&facts.folder, &facts.name, &facts.size, &facts.flags, &facts.date};
    for (std::size_t i = 0; i < 5; ++i) {
        Check(lines[2 + i].substr(0, labels[i].size()) == labels[i], "fact label");
        Check(UnescapeTsv(lines[2 + i].substr(labels[i].size())) == TsvRoundTrip(*values[i]), "fact text");
    }
    for (std::size_t row = 0; row < expected.Rows().size(); ++row) {
        const std::string_view line = lines[7 + row];
        const std::size_t first = line.find('\t'), second = line.find('\t', first + 1);
        Check(second != std::string_view::npos && line.find('\t', second + 1) == std::string_view::npos,
              "a row of other than three cells");
        const std::string_view cells[] = {line.substr(0, first), line.substr(first + 1, second - first - 1),
                                          line.substr(second + 1)};
        for (std::size_t column = 0; column < 3; ++column)
            Check(UnescapeTsv(cells[column]) == TsvRoundTrip(expected.Rows()[row][column]), "cell text");
    }
    Check(lines.back().substr(0, 7) == "Status\t", "status label");
    Check(UnescapeTsv(lines.back().substr(7)) == TsvRoundTrip(expected.StatusLine()), "status text");
}

void CheckJson(const std::string& output, const std::string& path, const FileFacts& facts, const MemoryTable& expected,
               const std::string* error)
{
    Check(!output.empty() && output.find('\n') == output.size() - 1, "a JSON object of other than one line");
    Check(WellFormed(output), "JSON output that is not UTF-8");
    JsonReader json(std::string_view(output).substr(0, output.size() - 1));
    json.Expect("{\"name\":");
    Check(json.String() == JsonRoundTrip(path), "name");
    const bool utf8 = WellFormed(path);
    if (json.Next(",\"name_bytes\":")) {
        Check(!utf8, "name_bytes for a name that is UTF-8");
        json.Expect(",\"name_bytes\":");
        const std::string hex = json.String();
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
        Check(hex.size() % 2 == 0 && bytes == path, "name_bytes");
    } else {
        Check(utf8, "name_bytes missing for a name that is not UTF-8");
    }
    json.Expect(",\"facts\":{");
    const std::string_view labels[] = {"\"Pfad\":", ",\"Datei\":", ",\"Größe\":", ",\"Flags\":", ",\"Datum\":"};
    const std::string* values[] = {&facts.folder, &facts.name, &facts.size, &facts.flags, &facts.date};
    for (std::size_t i = 0; i < 5; ++i) {
        json.Expect(labels[i]);
        Check(json.String() == JsonRoundTrip(*values[i]), "fact");
    }
    json.Expect("},\"rows\":[");
    for (std::size_t row = 0; row < expected.Rows().size(); ++row) {
        json.Expect(row == 0 ? "[" : ",[");
        for (std::size_t column = 0; column < 3; ++column) {
            if (column > 0)
                json.Expect(",");
            Check(json.String() == JsonRoundTrip(expected.Rows()[row][column]), "JSON cell");
        }
        json.Expect("]");
    }
    json.Expect("],\"status\":");
    Check(json.String() == JsonRoundTrip(expected.StatusLine()), "JSON status");
    json.Expect(",\"error\":");
    if (error == nullptr)
        json.Expect("null");
    else
        Check(json.String() == JsonRoundTrip(*error), "JSON error");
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
    CheckTsv(Dump(tsv, facts, path, write, error).output, path, facts, reference);
    CheckJson(Dump(json, facts, path, write, error).output, path, facts, reference, error);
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
