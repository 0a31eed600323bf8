#include "cli/dump_table.h"

#include "cli/dump_format.h"
#include "cli/dump_output.h"

#include <algorithm>

namespace tagskop {
namespace {

// The pieces around cells are a few bytes: copied byte by byte, not by a
// call.
char* Put(char* at, std::string_view text)
{
    for (const char c : text)
        *at++ = c;
    return at;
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

DumpTable::DumpTable(DumpOutput& out, const DumpFormat& format) : out_(out), format_(format), syntax_(format.Rows()) {}

void DumpTable::Begin(const FileFacts& facts)
{
    facts_ = &facts;
    factsOut_ = false;
    rowCount_ = 2;
    statusLine_.clear();
    contract_ = TableContract(TableContract::Walks::One);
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
    contract_.WriteCell(column, row, rowCount_);
    const std::size_t room = RowSyntax::kRoomAroundCell + syntax_.maxEscapedPerByte * text.size();
    // Most cells are the next of the open row: one joint before them.
    char* const at = rowOpen_ && row == rowsOut_ && column == nextColumn_ ? Put(out_.Room(room), syntax_.joint)
                                                                          : Reach(column, row, room);
    out_.Commit(syntax_.escape(at, text));
    nextColumn_ = column + 1;
}

char* DumpTable::Reach(int column, std::int32_t row, std::size_t room)
{
    if (!factsOut_)
        WriteFacts();
    if (rowOpen_ && row > rowsOut_ + 1)
        CloseRow(); // rows skipped: they follow as empty rows
    if (!rowOpen_) {
        while (rowsOut_ < row)
            WriteEmptyRow();
    }
    // The close of the row before, the opening and the cell in one room.
    char* at = out_.Room(room);
    if (rowOpen_ && row > rowsOut_)
        at = CloseRow(at);
    if (!rowOpen_)
        at = OpenRow(at);
    return Joints(at, syntax_, nextColumn_, column);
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

char* DumpTable::OpenRow(char* at)
{
    rowOpen_ = true;
    nextColumn_ = 0;
    return Put(at, rowsOut_ == 0 ? syntax_.firstOpen : syntax_.open);
}

char* DumpTable::CloseRow(char* at)
{
    at = Joints(at, syntax_, nextColumn_, TableContract::kColumns - 1);
    rowOpen_ = false;
    ++rowsOut_;
    return Put(at, syntax_.close);
}

void DumpTable::CloseRow()
{
    out_.Commit(CloseRow(out_.Room(RowSyntax::kRoomAroundCell)));
}

void DumpTable::WriteEmptyRow()
{
    out_.Commit(CloseRow(OpenRow(out_.Room(RowSyntax::kRoomAroundCell))));
}

} // namespace tagskop
