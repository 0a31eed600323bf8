#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

namespace tagskop {

// The model behind StringGrid1: the title row of the analysis table is the
// view's horizontal header, the table's further rows are the model's rows.
// It starts like the grid of a fresh window: empty titles and one empty row.
class AnalysisTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 3;

    explicit AnalysisTableModel(QObject* parent = nullptr);

    // One model insert or removal, however many rows change; new rows are
    // empty.
    void ResizeRows(int rows);
    void SetTitle(int column, const QString& text);
    void SetText(int row, int column, const QString& text);
    void ShowStatusLine(const QString& text);
    // A walk writes the table anew from its title row.
    void BeginWalk();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void StatusLineChanged(const QString& text);
    void WalkBegan();

private:
    using Row = std::array<QString, kColumns>;

    Row titles_;
    std::vector<Row> rows_ = std::vector<Row>(1);
};

} // namespace tagskop
