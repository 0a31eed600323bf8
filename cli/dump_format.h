#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tagskop {

class DumpOutput;
struct FileFacts;

// How a row of the table is written: the text that opens the first row and
// every later one, that joins two cells and that closes a row, and how a
// cell is escaped (escape writes at most maxEscapedPerByte bytes per byte of
// text and returns the end of what it wrote).
struct RowSyntax {
    std::string_view firstOpen, open, joint, close;
    std::size_t maxEscapedPerByte;
    char* (*escape)(char* out, std::string_view text);

    // Room enough for what goes around one cell: the close of the row
    // before, with its joints, the opening of the cell's row and its joints.
    static constexpr std::size_t kRoomAroundCell = 32;
};

// The form of the dump's output, one block per file: its start, the facts,
// the rows (written by DumpTable in Rows()'s syntax) and its end.
class DumpFormat {
public:
    virtual ~DumpFormat() = default;

    // Before the facts of the file at path, the index-th of the run (from 0).
    virtual void WriteStart(DumpOutput& out, std::string_view path, int index) const = 0;
    // The facts, up to the first row.
    virtual void WriteFacts(DumpOutput& out, const FileFacts& facts) const = 0;
    // After the last row: the status line, and the error text of a file that
    // was not walked to its status line (nullptr when it was).
    virtual void WriteEnd(DumpOutput& out, std::string_view statusLine, const std::string* error) const = 0;
    // The syntax of the rows, the same for the format's whole life.
    virtual const RowSyntax& Rows() const = 0;
};

} // namespace tagskop
