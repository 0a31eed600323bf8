#include "window/analysis_grid.h"

#include "window/analysis_table_model.h"
#include "window/design_scale.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace tagskop {
namespace {

constexpr std::array kColumnWidths = {120, 120, 320};
constexpr int kRowHeight = 24;
// The design gives the grid "MS Sans Serif" at a height of 18: a bitmap
// family of fixed sizes, whose face within a cell of 18 pixels at 120 pixels
// per inch is the 8-point one, with a character height of 13 pixels; the
// catalogue's field names were abbreviated to fit the field column in it. So
// the stand-in takes that character height: in Liberation Sans the widest
// field name, "Max.Sample-Value", is 109 pixels wide at 13, inside the 114
// that the 120-pixel column leaves between its margins, where at 18 it would
// be 151 and 9 of the 41 names would be cut.
constexpr int kFontHeight = 13;

} // namespace

AnalysisGrid::AnalysisGrid(AnalysisTableModel& model, const DesignScale& scale, QWidget* parent) : QTableView(parent)
{
    QFont gridFont(QStringLiteral("MS Sans Serif"));
    gridFont.setPixelSize(scale(kFontHeight));
    setFont(gridFont);

    setModel(&model);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);

    const int rowHeight = scale(kRowHeight);
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(rowHeight);

    QHeaderView* titles = horizontalHeader();
    titles->setFixedHeight(rowHeight);
    titles->setSectionsMovable(false);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column)
        titles->resizeSection(column, scale(kColumnWidths[static_cast<std::size_t>(column)]));

    // A new file's table shows from its title row and its first column, not
    // at the place the last file was scrolled to.
    connect(&model, &AnalysisTableModel::WalkBegan, this, [this] {
        scrollToTop();
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    });
}

void AnalysisGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool AnalysisGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const QModelIndex cell = indexAt(help.pos());
    const QString text = cell.data().toString();
    const QRect shown = visualRect(cell);
    // The style draws a cell's text inside this margin on either side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    if (cell.isValid() && fontMetrics().horizontalAdvance(text) > shown.width() - 2 * margin)
        QToolTip::showText(help.globalPos(), text, viewport(), shown);
    else
        QToolTip::hideText();
    return true;
}

void AnalysisGrid::CopySelection() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(SelectedCellsText(selected));
}

QString SelectedCellsText(const QModelIndexList& selected)
{
    QModelIndexList cells = selected;
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString text;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += cells[i].row() == cells[i - 1].row() ? u'\t' : u'\n';
        text += cells[i].data().toString();
    }
    return text;
}

} // namespace tagskop
