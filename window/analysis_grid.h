#pragma once

#include <QTableView>

namespace tagskop {

class AnalysisTableModel;
class DesignScale;

// StringGrid1: the analysis table as a read-only grid. The title row is the
// fixed header row; rows keep their height; columns can be resized but not
// moved; a rectangle of cells can be selected and copied with Ctrl+C. A cell
// whose text is cut shows it whole as its tool tip. Each walk shows its table
// from the top left.
class AnalysisGrid final : public QTableView {
    Q_OBJECT

public:
    AnalysisGrid(AnalysisTableModel& model, const DesignScale& scale, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void CopySelection() const;
};

// The selected cells as text: one line per row, the cells of a row separated
// by tabs, rows and columns in the table's order.
QString SelectedCellsText(const QModelIndexList& selected);

} // namespace tagskop
