#include "analysis/directory_walk.h"

#include "analysis/number_text.h"
#include "analysis/tag_catalogue.h"

#include <cmath>

namespace tagskop {
namespace {

// A count divided by three never ends in one half, so rounding has no ties.
std::string PaletteSizeText(std::int32_t count)
{
    return DecimalText(std::lround(static_cast<double>(count) / 3.0)) + " Einträge";
}

} // namespace

void DirectoryWalk::AddTagRow(std::size_t entryIndex)
{
    const TTiffEntry entry = state_.dirBlock.Entry(entryIndex);
    const CatalogueEntry* item = FindCatalogueEntry(entry.tag);
    if (item == nullptr)
        return;

    switch (item->kind) {
    case DecoderKind::BlockCount:
        dataBlockCount_ += static_cast<std::uint32_t>(entry.count);
        return;
    case DecoderKind::Enumeration: {
        const std::int32_t value = ReadFirstValue(entryIndex, 1);
        const std::optional<std::string_view> listed = EnumerationTextOf(*item, value);
        // The unknown text asks the file for the value a second time.
        const std::int32_t shown = listed ? value : ReadFirstValue(entryIndex, 1);
        table_.SetCell(2, AddLabelledRow(entry.tag, item->label), EnumeratedValueText(shown, listed));
        return;
    }
    case DecoderKind::FormattedValue: {
        // Tag and label stand in the table before the value is made, so that
        // a value that ends the analysis leaves them there.
        const std::int32_t row = AddLabelledRow(entry.tag, item->label);
        table_.SetCell(2, row, FormatValue(entryIndex, item->maxShown, '/'));
        return;
    }
    case DecoderKind::PaletteSize: {
        const std::int32_t row = AddLabelledRow(entry.tag, item->label);
        table_.SetCell(2, row, PaletteSizeText(entry.count));
        return;
    }
    }
}

std::int32_t DirectoryWalk::AddLabelledRow(std::uint16_t tag, std::string_view label)
{
    table_.SetRowCount(table_.RowCount() + 1);
    const std::int32_t row = ++state_.rowCursor;
    table_.SetCell(0, row, HexChars(tag, 4).View());
    table_.SetCell(1, row, label);
    return row;
}

} // namespace tagskop
