// The real window on a desktop of TAGSKOP_DESKTOP_DPI pixels per inch (96,
// 120, 144 or 192): on an X server by its Xft.dpi, with a window manager's
// frame where TAGSKOP_FRAMED is 1, or on a Wayland output of scale 1 or 2,
// where the compositor places the window and draws the screen: where the window opens and how large, frame included,
// where each control sits and in which font, that the grid shows every field name whole, and that the grid's frame and
// lines are drawn whole. Run by with_xvfb.sh --dpi N [--twm].
#include "analysis/tag_catalogue.h"
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

using tagskop::TForm1;

namespace {

struct LabelPlace {
    QLabel* TForm1::*label;
    QPoint topLeft;
    int fontPixels;
};

// The window at one desktop text size: its place and outer size in device
// pixels (as the X server gives them), and the controls and the grid's font
// in widget pixels.
struct ScaleCase {
    int dpi;
    int ratio;
    QRect outer;
    std::array<LabelPlace, 12> labels;
    QRect grid;
    int gridFontPixels;
    std::array<int, 3> columns;
    int rowHeight;
};

// At a ratio of 2 the controls have the widget pixels of 96 dpi, each two
// device pixels wide.
constexpr std::array<LabelPlace, 12> kLabelsAt96 = {{
    {&TForm1::Label1, {55, 16}, 14},
    {&TForm1::Label2, {118, 16}, 14},
    {&TForm1::Label3, {55, 39}, 16},
    {&TForm1::Label4, {118, 39}, 16},
    {&TForm1::Label5, {55, 63}, 14},
    {&TForm1::Label6, {118, 63}, 14},
    {&TForm1::Label7, {55, 86}, 14},
    {&TForm1::Label8, {118, 86}, 14},
    {&TForm1::Label9, {55, 110}, 14},
    {&TForm1::Label10, {118, 110}, 14},
    {&TForm1::Label11, {47, 150}, 14},
    {&TForm1::Label12, {47, 410}, 11},
}};

const std::array<ScaleCase, 4> kCases = {{
    {96, 1, QRect(133, 80, 699, 513), kLabelsAt96, QRect(47, 166, 545, 230), 10, {96, 96, 256}, 19},
    {120,
     1,
     QRect(133, 80, 874, 641),
     {{{&TForm1::Label1, {69, 20}, 18},
       {&TForm1::Label2, {148, 20}, 18},
       {&TForm1::Label3, {69, 49}, 20},
       {&TForm1::Label4, {148, 49}, 20},
       {&TForm1::Label5, {69, 79}, 18},
       {&TForm1::Label6, {148, 79}, 18},
       {&TForm1::Label7, {69, 108}, 18},
       {&TForm1::Label8, {148, 108}, 18},
       {&TForm1::Label9, {69, 137}, 18},
       {&TForm1::Label10, {148, 137}, 18},
       {&TForm1::Label11, {59, 187}, 18},
       {&TForm1::Label12, {59, 512}, 14}}},
     QRect(59, 207, 681, 287),
     13,
     {120, 120, 320},
     24},
    {144,
     1,
     QRect(133, 80, 1049, 769),
     {{{&TForm1::Label1, {83, 24}, 22},
       {&TForm1::Label2, {178, 24}, 22},
       {&TForm1::Label3, {83, 59}, 24},
       {&TForm1::Label4, {178, 59}, 24},
       {&TForm1::Label5, {83, 95}, 22},
       {&TForm1::Label6, {178, 95}, 22},
       {&TForm1::Label7, {83, 130}, 22},
       {&TForm1::Label8, {178, 130}, 22},
       {&TForm1::Label9, {83, 164}, 22},
       {&TForm1::Label10, {178, 164}, 22},
       {&TForm1::Label11, {71, 224}, 22},
       {&TForm1::Label12, {71, 614}, 17}}},
     QRect(71, 248, 817, 344),
     16,
     {144, 144, 384},
     29},
    {192, 2, QRect(134, 80, 1398, 1026), kLabelsAt96, QRect(47, 166, 545, 230), 10, {96, 96, 256}, 19},
}};

const ScaleCase* CaseOfThisDesktop()
{
    const int dpi = qEnvironmentVariableIntValue("TAGSKOP_DESKTOP_DPI");
    for (const ScaleCase& scaleCase : kCases)
        if (scaleCase.dpi == dpi)
            return &scaleCase;
    return nullptr;
}

bool OnWayland()
{
    return QGuiApplication::platformName() == QStringLiteral("wayland");
}

bool Framed()
{
    return qEnvironmentVariable("TAGSKOP_FRAMED") == QStringLiteral("1");
}

// A window as the X server sees it, by xwininfo: its corner (the outer
// corner of its border), its size inside the border, and its parent.
struct XWindow {
    QPoint corner;
    QSize size;
    int border = 0;
    QString parent;
    QString root;
};

std::optional<QString> RunXwininfo(const QStringList& arguments)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), arguments);
    if (!xwininfo.waitForFinished(10000) || xwininfo.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
}

QString Captured(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern).match(text).captured(1);
}

std::optional<XWindow> AskX(const QString& id)
{
    const std::optional<QString> tree = RunXwininfo({QStringLiteral("-tree"), QStringLiteral("-id"), id});
    const std::optional<QString> geometry = RunXwininfo({QStringLiteral("-id"), id});
    if (!tree || !geometry)
        return std::nullopt;
    const auto field = [&](const char* key) {
        return Captured(*geometry, QString::fromUtf8(key) + QStringLiteral(":\\s*(-?\\d+)")).toInt();
    };
    XWindow window;
    window.parent = Captured(*tree, QStringLiteral("Parent window id:\\s*(0x[0-9a-f]+)"));
    window.root = Captured(*tree, QStringLiteral("Root window id:\\s*(0x[0-9a-f]+)"));
    window.corner = QPoint(field("Absolute upper-left X"), field("Absolute upper-left Y"));
    window.size = QSize(field("Width"), field("Height"));
    window.border = field("Border width");
    return window;
}

QString IdText(WId id)
{
    return QStringLiteral("0x") + QString::number(id, 16);
}

// The window's inside on the screen.
QRect InsideOnScreen(const TForm1& form)
{
    const std::optional<XWindow> window = AskX(IdText(form.winId()));
    return window ? QRect(window->corner, window->size) : QRect();
}

// The window with its frame: the outermost window below the root that holds
// it (the window manager's frame, or the window itself), border included.
QRect OuterOnScreen(const TForm1& form)
{
    QString id = IdText(form.winId());
    for (int depth = 0; depth < 8; ++depth) {
        const std::optional<XWindow> window = AskX(id);
        if (!window)
            return {};
        if (window->parent == window->root)
            return QRect(window->corner, window->size + QSize(2 * window->border, 2 * window->border));
        id = window->parent;
    }
    return {};
}

// A pixel of a grid line or the grid's frame: grey, darker than the cells'
// white, the window's face and the title row's shading.
bool IsLinePixel(QRgb pixel)
{
    constexpr int kLighterThanLines = 0xD0;
    return qRed(pixel) < kLighterThanLines && qGreen(pixel) < kLighterThanLines && qBlue(pixel) < kLighterThanLines;
}

// The offsets from `from` along one line of the screen shot where a line
// pixel shows.
QList<int> LinePixels(const QImage& shot, QPoint from, QPoint step, int length)
{
    QList<int> found;
    for (int i = 0; i < length; ++i) {
        const QPoint at = from + step * i;
        if (shot.valid(at) && IsLinePixel(shot.pixel(at)))
            found.push_back(i);
    }
    return found;
}

QImage ScreenShot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

} // namespace

class DesktopScaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tagskop::KeepQtSettingsUnwritten();
        if (QGuiApplication::platformName() != QStringLiteral("xcb") && !OnWayland())
            QSKIP("needs an X server or a Wayland compositor (run by with_xvfb.sh or with_weston.sh)");
        const ScaleCase* expected = CaseOfThisDesktop();
        QVERIFY2(expected, "TAGSKOP_DESKTOP_DPI names no case");
        // Whole device pixels: one device pixel per widget pixel up to 1.75 x.
        const QScreen& screen = *QGuiApplication::primaryScreen();
        QCOMPARE(screen.devicePixelRatio(), double(expected->ratio));
        QCOMPARE(qRound(screen.logicalDotsPerInch() * screen.devicePixelRatio()), expected->dpi);
    }

    void init()
    {
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // A window manager frames the window a little later.
        if (Framed())
            QTRY_VERIFY_WITH_TIMEOUT(OuterOnScreen(*form_).size() != InsideOnScreen(*form_).size(), 10000);
    }

    void cleanup() { form_.reset(); }

    // The design's 874 x 641 times the scale, frame included, at 133,80: in
    // whole device pixels, within one where Qt places and sizes in widget
    // pixels of two device pixels.
    void OpensAt133By80WithItsScaledOuterSize()
    {
        const ScaleCase& expected = *CaseOfThisDesktop();
        if (OnWayland()) {
            // Frame included, as Qt draws it; the place is the compositor's.
            const QSize outer = form_->frameGeometry().size() * expected.ratio;
            QVERIFY2(std::abs(outer.width() - expected.outer.width()) <= 1
                         && std::abs(outer.height() - expected.outer.height()) <= 1,
                     qPrintable(QDebug::toString(outer)));
            return;
        }
        if (expected.ratio == 1 || !Framed()) {
            QTRY_COMPARE_WITH_TIMEOUT(OuterOnScreen(*form_), expected.outer, 10000);
            return;
        }
        const auto near = [&](const QRect& outer) {
            return std::abs(outer.left() - expected.outer.left()) <= 1
                && std::abs(outer.top() - expected.outer.top()) <= 1
                && std::abs(outer.width() - expected.outer.width()) <= 1
                && std::abs(outer.height() - expected.outer.height()) <= 1;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(near(OuterOnScreen(*form_)), qPrintable(QDebug::toString(OuterOnScreen(*form_))),
                                  10000);
    }

    void ControlsSitAtTheirScaledPlacesInTheirFonts()
    {
        const ScaleCase& expected = *CaseOfThisDesktop();
        const QWidget& client = *form_->centralWidget();
        QCOMPARE(client.mapTo(form_.get(), QPoint(0, 0)), QPoint(0, form_->MainMenu1->height()));
        const QRect inside = form_->rect();
        for (const LabelPlace& place : expected.labels) {
            const QLabel& label = *(form_.get()->*place.label);
            QCOMPARE(label.mapTo(&client, QPoint(0, 0)), place.topLeft);
            QCOMPARE(QFontInfo(label.font()).pixelSize(), place.fontPixels);
            const QRect line(label.mapTo(form_.get(), QPoint(0, 0)),
                             QSize(label.width(), label.fontMetrics().height()));
            QVERIFY2(inside.contains(line), qPrintable(label.text()));
        }
        const tagskop::AnalysisGrid& grid = *form_->StringGrid1;
        QCOMPARE(QRect(grid.mapTo(&client, QPoint(0, 0)), grid.size()), expected.grid);
        QVERIFY(inside.contains(QRect(grid.mapTo(form_.get(), QPoint(0, 0)), grid.size())));
        QCOMPARE(QFontInfo(grid.font()).pixelSize(), expected.gridFontPixels);
        for (int column = 0; column < 3; ++column)
            QCOMPARE(grid.columnWidth(column), expected.columns[static_cast<std::size_t>(column)]);
        QCOMPARE(grid.horizontalHeader()->height(), expected.rowHeight);

        QTemporaryDir dir;
        form_->AnalyseFile(
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("a.tif"), tagskop::testing::SmallTiff(2, 6)));
        const int rows = grid.model()->rowCount();
        QCOMPARE(rows, 1 + 2 * (6 + 2));
        for (int row = 0; row < rows; ++row)
            QCOMPARE(grid.rowHeight(row), expected.rowHeight);
    }

    // Every field name of the catalogue in the grid's font against the field
    // column less the margins the style keeps on either side of a cell's text:
    // the column cuts none.
    void FieldNamesThatTheColumnCuts()
    {
        const tagskop::AnalysisGrid& grid = *form_->StringGrid1;
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        const int room = grid.columnWidth(1) - 2 * margin;
        const QFontMetrics metrics(grid.font());
        QStringList cut;
        QStringList widths;
        for (int tag = 0; tag <= 0xFFFF; ++tag) {
            const tagskop::CatalogueEntry* entry = tagskop::FindCatalogueEntry(static_cast<std::uint16_t>(tag));
            if (!entry || entry->label.empty())
                continue;
            const QString name = QString::fromUtf8(entry->label.data(), static_cast<qsizetype>(entry->label.size()));
            const int width = metrics.horizontalAdvance(name);
            if (width > room) {
                cut.append(name);
                widths.append(QStringLiteral("%1 (%2)").arg(name).arg(width));
            }
        }
        qInfo("room %d: %s", room, qPrintable(widths.join(QStringLiteral(", "))));
        QCOMPARE(cut, QStringList());
    }

    // A screen shot across the grid: the four edges of its frame and a line
    // after every column and every row, each one widget pixel (as many device
    // pixels as the ratio), nothing in between.
    void GridFrameAndLinesAreDrawnWhole()
    {
        if (OnWayland())
            QSKIP("a Wayland client cannot read the screen");
        const ScaleCase& expected = *CaseOfThisDesktop();
        const int ratio = expected.ratio;
        const auto [c0, c1, c2] = expected.columns;
        const int row = expected.rowHeight;
        const QRect grid = expected.grid;
        // Two widget pixels of the window's face before the grid and below it
        // belong to the scans.
        constexpr int kAround = 2;
        const auto gridOrigin = [&] {
            const QPoint inClient = form_->centralWidget()->mapTo(form_.get(), QPoint(0, 0));
            return InsideOnScreen(*form_).topLeft() + (inClient + grid.topLeft()) * ratio;
        };
        // The grid's lines at these widget offsets: one widget pixel each, as
        // many device pixels as the ratio.
        const auto lines = [&](const QList<int>& offsets) {
            QList<int> pixels;
            for (int offset : offsets)
                for (int k = 0; k < ratio; ++k)
                    pixels.append(offset * ratio + k);
            return pixels;
        };
        // The style draws the grid's frame with a pen of one device pixel,
        // along the first and the last widget pixel; and the title row's
        // bottom line half a widget pixel up at a ratio of 2.
        const auto edge = [&](int offset) { return QList<int>{offset * ratio}; };
        const auto titleLine = [&](int offset) {
            return ratio == 1 ? QList<int>{offset} : QList<int>{offset * ratio - 1, offset * ratio};
        };
        const auto scan = [&](QPoint from, QPoint step, int length) {
            return LinePixels(ScreenShot(), gridOrigin() + from * ratio, step, length * ratio);
        };

        // Across the empty first row, then down the first column.
        const QList<int> across = edge(kAround) + lines({kAround + c0, kAround + c0 + c1, kAround + c0 + c1 + c2})
            + edge(kAround + grid.width() - 1);
        const QList<int> down =
            edge(kAround) + titleLine(kAround + row) + lines({kAround + 2 * row}) + edge(kAround + grid.height() - 1);
        QTRY_COMPARE(scan(QPoint(-kAround, row + row / 2), QPoint(1, 0), 2 * kAround + grid.width()), across);
        QCOMPARE(scan(QPoint(c0 / 2, -kAround), QPoint(0, 1), grid.height() + 2 * kAround), down);

        // Nine table rows: down the empty right end of the third column a line
        // below each row, all rows alike.
        QTemporaryDir dir;
        form_->AnalyseFile(
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("b.tif"), tagskop::testing::SmallTiff(1, 5)));
        QList<int> rowLines;
        for (int k = 2; k <= 9; ++k)
            rowLines.push_back(kAround + k * row);
        QTRY_COMPARE(scan(QPoint(c0 + c1 + c2 - 3, -kAround), QPoint(0, 1), grid.height() + 2 * kAround),
                     edge(kAround) + titleLine(kAround + row) + lines(rowLines) + edge(kAround + grid.height() - 1));
    }

    // Once the frame is taken in, a size and place set later stay.
    void ALaterSizeIsNotFought()
    {
        if (!Framed())
            QSKIP("needs a window manager's frame");
        QTRY_VERIFY(OuterOnScreen(*form_).width() >= CaseOfThisDesktop()->outer.width() - 1);
        const int ratio = CaseOfThisDesktop()->ratio;
        form_->resize(500, 400);
        form_->move(200, 150);
        // Once the X server shows the new size at the new place, the window
        // has been told of both; a window that fought them would set its own
        // size again as it learns of them, and the server would show it.
        const auto shownAsSet = [&] {
            const QRect inside = InsideOnScreen(*form_);
            return inside.size() == QSize(500, 400) * ratio && inside.topLeft() == form_->geometry().topLeft() * ratio;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownAsSet(), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(InsideOnScreen(*form_).size(), QSize(500, 400) * ratio);
        QCOMPARE(form_->size(), QSize(500, 400));
    }

private:
    std::unique_ptr<TForm1> form_;
};

TAGSKOP_WINDOW_TEST_MAIN(DesktopScaleTest)
#include "desktop_scale_test.moc"
