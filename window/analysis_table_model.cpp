#include "window/analysis_table_model.h"

#include "window/qt_text.h"

#include <algorithm>

namespace tagskop {
AnalysisTableModel::AnalysisTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

std::int32_t AnalysisTableModel::RowCount() const
{
    return static_cast<std::int32_t>(rows_.size());
}

void AnalysisTableModel::SetRowCount(std::int32_t rows)
{
    // The title row always stays.
    const int wanted = std::max(rows, std::int32_t{1});
    const int held = RowCount();
    if (wanted > held) {
        beginInsertRows(QModelIndex(), held - 1, wanted - 2);
        rows_.resize(static_cast<std::size_t>(wanted));
        endInsertRows();
    } else if (wanted < held) {
        beginRemoveRows(QModelIndex(), wanted - 1, held - 2);
        rows_.resize(static_cast<std::size_t>(wanted));
        endRemoveRows();
    }
}

void AnalysisTableModel::SetCell(int column, std::int32_t row, std::string_view text)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= RowCount())
        return;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = Utf8Text(text);
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex cell = index(row - 1, column);
        emit dataChanged(cell, cell, {Qt::DisplayRole});
    }
}

void AnalysisTableModel::SetStatusLine(std::string_view text)
{
    emit StatusLineChanged(Utf8Text(text));
}

int AnalysisTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount() - 1;
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return rows_[static_cast<std::size_t>(index.row()) + 1][static_cast<std::size_t>(index.column())];
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return rows_.front()[static_cast<std::size_t>(section)];
}

Qt::ItemFlags AnalysisTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace tagskop
