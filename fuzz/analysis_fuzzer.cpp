// Runs the whole analysis, header test to status line, on arbitrary bytes and
// aborts when an invariant that must hold for any input breaks.
#include "analysis_error.h"
#include "analysis_table.h"
#include "directory_walk.h"
#include "memory_source.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tagskop;

// 100 Windows-1252 characters take at most 300 bytes of UTF-8.
constexpr std::size_t kLongestCell = 300;

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// A table that remembers which cells were written since a row came into being.
class CheckingTable final : public AnalysisTable {
public:
    std::int32_t RowCount() const override { return static_cast<std::int32_t>(written_.size()); }

    void SetRowCount(std::int32_t rows) override
    {
        if (rows < 1 || rows > 100000)
            Broken("row count out of range");
        written_.resize(static_cast<std::size_t>(rows), 0);
    }

    void SetCell(int column, std::int32_t row, std::string_view text) override
    {
        if (column < 0 || column > 2 || row < 0 || row >= RowCount())
            Broken("cell outside the table");
        if (text.size() > kLongestCell)
            Broken("cell longer than the value cap allows");
        written_[static_cast<std::size_t>(row)] |= static_cast<unsigned char>(1u << column);
        if (column == 1 && text == "Anz.Tags")
            ++directoryRows_;
    }

    void SetStatusLine(std::string_view text) override { status_ = text; }

    bool EveryCellWritten() const
    {
        for (unsigned char cells : written_)
            if (cells != 0b111)
                return false;
        return true;
    }
    int DirectoryRows() const { return directoryRows_; }
    const std::string& Status() const { return status_; }

private:
    std::vector<unsigned char> written_ = std::vector<unsigned char>(2, 0b111);
    int directoryRows_ = 0;
    std::string status_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    MemorySource source(file);
    CheckingTable table;
    AnalysisState state;
    state.dirBlock.bytes.fill(0xA5); // what an earlier file left behind
    state.fileSize = static_cast<std::int64_t>(size);
    ReadZeroFilled(source, 0, std::span(state.dirBlock.bytes).first(8));

    bool walked = false;
    try {
        walked = AnalyseDirectories(source, table, state);
    } catch (const AnalysisError& error) {
        const std::string text = error.what();
        if (text != "Gleitkommadivision durch Null" && text != "Ungültige Gleitkommaoperation")
            Broken("an error other than the zero-denominator errors");
        return 0;
    }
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
