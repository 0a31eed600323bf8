#pragma once

#include "analysis/analysis_table.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

namespace tagskop {

// The analysis table behind StringGrid1. Table row 0, the title row, is the
// view's horizontal header; table rows 1 .. RowCount - 1 are the model's rows
// 0 .. RowCount - 2. It starts like the grid of a fresh window: an empty title
// row and one empty row below it.
class AnalysisTableModel final : public QAbstractTableModel, public AnalysisTable {
    Q_OBJECT

public:
    explicit AnalysisTableModel(QObject* parent = nullptr);

    std::int32_t RowCount() const override;
    // One model insert or removal, however many rows change.
    void SetRowCount(std::int32_t rows) override;
    // Cells outside the table are not written.
    void SetCell(int column, std::int32_t row, std::string_view text) override;
    void SetStatusLine(std::string_view text) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void StatusLineChanged(const QString& text);

private:
    static constexpr int kColumns = 3;
    using Row = std::array<QString, kColumns>;

    std::vector<Row> rows_ = std::vector<Row>(2);
};

} // namespace tagskop
