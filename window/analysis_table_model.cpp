/*
 * Holds the analysis table for a Qt view: the titles are a separate row served as horizontal
 * header data, the body rows a vector served as model rows, each row three cells of text. Each
 * change goes out through the notifications Qt's views need to stay in step, and the status line
 * and the start of a walk are passed on only as signals.
 */
#include "window/analysis_table_model.h"

namespace tagskop {

AnalysisTableModel::AnalysisTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void AnalysisTableModel::ResizeRows(int rows)
{
    // Example: holding 1 row, a resize to 4 inserts rows 1 to 3 in one notification, and a resize
    // to 0 removes row 0; an equal count announces nothing.
    const int held = rowCount();
    if (rows > held) {
        beginInsertRows(QModelIndex(), held, rows - 1);
        rows_.resize(static_cast<std::size_t>(rows));
        endInsertRows();
    } else if (rows < held) {
        beginRemoveRows(QModelIndex(), rows, held - 1);
        rows_.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
    }
}

void AnalysisTableModel::SetTitle(int column, const QString& text)
{
    // column must lie in 0 up to kColumns - 1; it indexes the array directly.
    titles_[static_cast<std::size_t>(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void AnalysisTableModel::SetText(int row, int column, const QString& text)
{
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    const QModelIndex cell = index(row, column);
    // Only this cell's display role is announced, so the view repaints just that cell.
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void AnalysisTableModel::ShowStatusLine(const QString& text)
{
    emit StatusLineChanged(text);
}

void AnalysisTableModel::BeginWalk()
{
    emit WalkBegan();
}

int AnalysisTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects an index out of range or from another model, so the vector and array
    // lookups below stay in bounds.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows have no titles: the vertical header gets nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return titles_[static_cast<std::size_t>(section)];
}

Qt::ItemFlags AnalysisTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Selectable for copying, but never editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace tagskop
