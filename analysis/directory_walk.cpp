/*
 * Walks the chain of directories of an opened TIFF file and fills the analysis table. It writes a
 * title row and a header row, then for each directory a count row, one row per entry plus any tag
 * row, and a next-offset row, and finally the status line. ReadDirectory fills the shared
 * directory block and converts it to little-endian order before Run reads entries from it.
 * WriteRow and AddTagRow both advance state_.rowCursor, which keeps the rows in the order the
 * table contract requires.
 */
#include "analysis/directory_walk.h"

#include "analysis/byte_order.h"
#include "analysis/number_text.h"
#include "analysis/tiff_header.h"

#include <span>

namespace tagskop {
namespace {

// One read covers the count, 42 entries and the next offset.
constexpr std::size_t kFirstReadSize = 512;

std::string StatusLineText(std::int32_t directories, std::int32_t dataBlocks)
{
    return DecimalText(directories) + " Directories (" + DecimalText(dataBlocks) + " Daten-Blöcke)";
}

} // namespace

DirectoryWalk::DirectoryWalk(ByteSource& file, std::int64_t fileSize, AnalysisTable& table, AnalysisState& state,
                             std::string_view decimalSeparator)
    : file_(file), fileSize_(fileSize), table_(table), state_(state), decimalSeparator_(decimalSeparator)
{
}

bool DirectoryWalk::Run()
{
    ReadHeader(file_, state_.dirBlock);
    table_.SetCell(0, 0, "Sektion");
    table_.SetCell(1, 0, "Feld");
    table_.SetCell(2, 0, "Wert");
    // A cursor of 1 marks the header row as written, since WriteRow and AddLabelledRow
    // pre-increment it.
    state_.rowCursor = 1;
    table_.SetRowCount(2);

    byteOrder_ = ByteOrder::Little;
    // On a failed header test only the title row remains; the contract allows this because row 0
    // is the last row written.
    if (!HeaderIsValid(state_.dirBlock)) {
        table_.SetRowCount(1);
        return false;
    }
    directoryCount_ = 0;
    dataBlockCount_ = 0;

    byteOrder_ = HeaderByteOrder(state_.dirBlock);
    table_.SetCell(0, 1, byteOrder_ == ByteOrder::Big ? "Hdr M" : "Hdr I");
    std::uint64_t offset = FirstDirectoryOffset(state_.dirBlock);
    table_.SetCell(1, 1, "Adr IFD1");
    table_.SetCell(2, 1, HexChars(static_cast<std::uint32_t>(offset), 8).View());

    const TDirBlock& block = state_.dirBlock;
    do {
        ReadDirectory(offset);
        ++directoryCount_;
        const std::size_t held = block.EntriesHeld();
        // Rows for the count, each entry and the next offset are added up front, and tag rows add
        // their own.
        table_.SetRowCount(table_.RowCount() + static_cast<std::int32_t>(held) + 2);
        WriteRow("IFD", "Anz.Tags", DecimalChars(block.EntryCount()).View());
        for (std::size_t i = 1; i <= held; ++i) {
            const TTiffEntry entry = block.Entry(i);
            WriteRow(HexChars(entry.tag, 4).View(), "Typ/Anz",
                     DecimalChars(entry.type).Character('/').Decimal(entry.count).View());
            AddTagRow(i);
        }
        // The walk stops at offset 0, after kMaxDirectories directories, or at an offset not below
        // the file size. A chain that points back to itself therefore still ends after 16
        // directories.
        offset = block.NextOffset();
        WriteRow("IFD", "Adr IFDx", HexChars(static_cast<std::uint32_t>(offset), 8).View());
    } while (offset != 0 && directoryCount_ < kMaxDirectories && static_cast<std::int64_t>(offset) < fileSize_);

    table_.SetStatusLine(StatusLineText(directoryCount_, static_cast<std::int32_t>(dataBlockCount_)));
    return true;
}

// Reads the directory at offset into the block and brings it to host order.
// A directory longer than the first read gets one more read for the rest; one
// with more entries than the block holds gets its next offset from its own
// place in the file, stored behind the last entry held.
void DirectoryWalk::ReadDirectory(std::uint64_t offset)
{
    auto& bytes = state_.dirBlock.bytes;
    const std::span<std::uint8_t> block(bytes);
    // The first read is always 512 bytes, which covers the count, 42 entries and the next offset:
    // 2 + 504 + 4 = 510.
    ReadZeroFilled(file_, offset, block.first(kFirstReadSize));

    const std::size_t count = Load16(bytes, 0, byteOrder_);
    const std::size_t held = std::min(count, kMaxBlockEntries);
    const std::size_t heldEnd = TDirBlock::EntryPosition(held + 1);
    // Example: a count of 400 reads bytes 512 to 4093 of the held entries, then the four bytes at
    // 2 + 12 * 400 = 4802 into the slot behind entry 341.
    if (count > kMaxBlockEntries) {
        ReadZeroFilled(file_, offset + kFirstReadSize, block.subspan(kFirstReadSize, heldEnd - kFirstReadSize));
        ReadZeroFilled(file_, offset + TDirBlock::EntryPosition(count + 1), block.subspan(heldEnd, 4));
    } else if (heldEnd + 4 > kFirstReadSize) {
        ReadZeroFilled(file_, offset + kFirstReadSize, block.subspan(kFirstReadSize, heldEnd + 4 - kFirstReadSize));
    }
    if (byteOrder_ == ByteOrder::Big)
        SwapDirectory(state_.dirBlock);
}

void DirectoryWalk::WriteRow(std::string_view section, std::string_view field, std::string_view value)
{
    const std::int32_t row = ++state_.rowCursor;
    table_.SetCell(0, row, section);
    table_.SetCell(1, row, field);
    table_.SetCell(2, row, value);
}

bool AnalyseDirectories(ByteSource& file, std::int64_t fileSize, AnalysisTable& table, AnalysisState& state,
                        std::string_view decimalSeparator)
{
    return DirectoryWalk(file, fileSize, table, state, decimalSeparator).Run();
}

} // namespace tagskop
