// Runs the whole analysis, header test to status line, on arbitrary bytes
// read the way every real run reads them, through the read-ahead blocks, and
// aborts when an invariant that must hold for any input breaks. The input's
// last bytes choose the block size and the block budget; the rest is the file.
#include "analysis/analysis_error.h"
#include "analysis/analysis_table.h"
#include "analysis/directory_walk.h"
#include "analysis/memory_source.h"
#include "fuzz/fuzzed_file.h"
#include "fuzz/invariant.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tagskop;
using fuzzing::Broken;

// 100 Windows-1252 characters take at most 300 bytes of UTF-8.
constexpr std::size_t kLongestCell = 300;

// A table that keeps its texts and remembers which cells were written since
// a row came into being.
class CheckingTable final : public AnalysisTable {
public:
    struct Row {
        std::string cells[3];
        unsigned char written = 0;
        bool operator==(const Row&) const = default;
    };

    std::int32_t RowCount() const override { return static_cast<std::int32_t>(rows_.size()); }

    void SetRowCount(std::int32_t rows) override
    {
        if (rows < 1 || rows > 100000)
            Broken("row count out of range");
        rows_.resize(static_cast<std::size_t>(rows));
    }

    void SetCell(int column, std::int32_t row, std::string_view text) override
    {
        if (column < 0 || column > 2 || row < 0 || row >= RowCount())
            Broken("cell outside the table");
        if (text.size() > kLongestCell)
            Broken("cell longer than the value cap allows");
        Row& target = rows_[static_cast<std::size_t>(row)];
        target.cells[column] = text;
        target.written |= static_cast<unsigned char>(1u << column);
        if (column == 1 && text == "Anz.Tags")
            ++directoryRows_;
    }

    void SetStatusLine(std::string_view text) override { status_ = text; }

    bool EveryCellWritten() const
    {
        for (const Row& row : rows_)
            if (row.written != 0b111)
                return false;
        return true;
    }
    int DirectoryRows() const { return directoryRows_; }
    const std::string& Status() const { return status_; }
    bool SameAs(const CheckingTable& other) const { return rows_ == other.rows_ && status_ == other.status_; }

private:
    std::vector<Row> rows_ = std::vector<Row>(2);
    int directoryRows_ = 0;
    std::string status_;
};

struct Outcome {
    CheckingTable table;
    AnalysisState state;
    bool walked = false;
    std::string error;

    bool SameAs(const Outcome& other) const
    {
        return table.SameAs(other.table) && walked == other.walked && error == other.error;
    }
};

// One analysis of a file of fileSize bytes read through source, with the
// directory block holding `stale` bytes from an earlier file.
Outcome Analyse(ByteSource& source, std::size_t fileSize, std::uint8_t stale)
{
    Outcome outcome;
    outcome.state.dirBlock.bytes.fill(stale);
    try {
        outcome.walked =
            AnalyseDirectories(source, static_cast<std::int64_t>(fileSize), outcome.table, outcome.state, ".");
    } catch (const AnalysisError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

Outcome AnalyseInMemory(std::span<const std::uint8_t> file, std::uint8_t stale)
{
    MemorySource source(file);
    return Analyse(source, file.size(), stale);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    fuzzing::FuzzedFile file(input);
    const Outcome outcome = Analyse(file.ReadAhead(), file.Size(), 0xA5);
    const Outcome direct = AnalyseInMemory(file.Bytes(), 0xA5);
    if (!outcome.SameAs(direct))
        Broken("the read-ahead blocks change what the walk shows");
    if (!direct.SameAs(AnalyseInMemory(file.Bytes(), 0x00)))
        Broken("the result depends on bytes an earlier file left in the block");

    const CheckingTable& table = outcome.table;
    if (!outcome.error.empty()) {
        if (outcome.error != "Gleitkommadivision durch Null" && outcome.error != "Ungültige Gleitkommaoperation")
            Broken("an error other than the zero-denominator errors");
        return 0;
    }
    const bool walked = outcome.walked;
    const AnalysisState& state = outcome.state;
    if (table.DirectoryRows() > kMaxDirectories)
        Broken("more than 16 directories");
    if (!walked) {
        if (table.RowCount() != 1 || !table.Status().empty())
            Broken("a failed header test must leave the title row and the status line");
        return 0;
    }
    if (table.RowCount() != state.rowCursor + 1)
        Broken("RowCount is not row cursor + 1 after a complete walk");
    if (!table.EveryCellWritten())
        Broken("a row of a complete walk has an unwritten cell");
    if (table.Status().find(" Directories (") == std::string::npos)
        Broken("no status line after a complete walk");
    return 0;
}
