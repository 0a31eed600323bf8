#include "cli/dump_table.h"

#include "cli/dump_format.h"
#include "cli/dump_output.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tagskop {
namespace {

char* Put(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The joints that lead from column next (the first not yet written) to just
// before column column.
char* Joints(char* at, const RowSyntax& syntax, int next, int column)
{
    for (int k = std::max(next, 1); k <= column; ++k)
        at = Put(at, syntax.joint);
    return at;
}

} // namespace

DumpTable::DumpTable(DumpOutput& out, const DumpFormat& format) : out_(out), format_(format) {}

void DumpTable::Begin(const FileFacts& facts)
{
    facts_ = &facts;
    factsOut_ = false;
    rowCount_ = 2;
    statusLine_.clear();
    contract_ = TableContract();
    rowsOut_ = 0;
    rowOpen_ = false;
    nextColumn_ = 0;
}

void DumpTable::SetRowCount(std::int32_t rows)
{
    contract_.CheckRowCount(rows);
    rowCount_ = rows;
}

void DumpTable::SetCell(int column, std::int32_t row, std::string_view text)
{
    if (column == 0 && row == 0 && contract_.LastRow() >= 0)
        throw std::logic_error("the dump's table takes one walk per file");
    contract_.WriteCell(column, row, rowCount_);
    if (!factsOut_)
        WriteFacts();
    if (rowOpen_ && row > rowsOut_)
        CloseRow();
    while (rowsOut_ < row)
        WriteEmptyRow();

    const RowSyntax& syntax = format_.Rows();
    char* at = out_.Room(RowSyntax::kRoomAroundCell + syntax.maxEscapedPerByte * text.size());
    if (!rowOpen_)
        OpenRow(at);
    at = Joints(at, syntax, nextColumn_, column);
    at = syntax.escape(at, text);
    out_.Commit(at);
    nextColumn_ = column + 1;
}

void DumpTable::SetStatusLine(std::string_view text)
{
    statusLine_ = text;
}

void DumpTable::Finish()
{
    if (!factsOut_)
        WriteFacts();
    if (rowOpen_)
        CloseRow();
    while (rowsOut_ < rowCount_)
        WriteEmptyRow();
}

void DumpTable::WriteFacts()
{
    format_.WriteFacts(out_, *facts_);
    factsOut_ = true;
}

void DumpTable::OpenRow(char*& at)
{
    const RowSyntax& syntax = format_.Rows();
    at = Put(at, rowsOut_ == 0 ? syntax.firstOpen : syntax.open);
    rowOpen_ = true;
    nextColumn_ = 0;
}

void DumpTable::CloseRow()
{
    const RowSyntax& syntax = format_.Rows();
    char* at = out_.Room(RowSyntax::kRoomAroundCell);
    at = Joints(at, syntax, nextColumn_, TableContract::kColumns - 1);
    out_.Commit(Put(at, syntax.close));
    rowOpen_ = false;
    ++rowsOut_;
}

void DumpTable::WriteEmptyRow()
{
    char* at = out_.Room(RowSyntax::kRoomAroundCell);
    OpenRow(at);
    out_.Commit(at);
    CloseRow();
}

} // namespace tagskop
