// The real window on an X server whose desktop text size is TAGSKOP_XFT_DPI
// (96, 120 or 144), with a window manager's frame where TAGSKOP_FRAMED is 1:
// where the window opens and how large, frame included, where each control
// sits and in which font, and that the grid's frame and lines are drawn whole.
// Run by with_xvfb.sh --dpi N [--twm].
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
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <optional>

using tagskop::TForm1;

namespace {

struct LabelPlace {
    QLabel* TForm1::*label;
    QPoint topLeft;
    int fontPixels;
};

// The window at one desktop text size, in screen pixels.
struct ScaleCase {
    int dpi;
    std::array<LabelPlace, 12> labels;
    QRect grid;
    std::array<int, 3> columns;
    int rowHeight;
    // The inside's width where the controls need more than 874 x 641, else 0.
    int grownInsideWidth;
};

const std::array<ScaleCase, 3> kCases = {{
    {96,
     {{{&TForm1::Label1, {55, 16}, 14},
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
       {&TForm1::Label12, {47, 410}, 11}}},
     QRect(47, 166, 545, 230),
     {96, 96, 256},
     19,
     0},
    {120,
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
     {120, 120, 320},
     24,
     0},
    {144,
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
     {144, 144, 384},
     29,
     888},
}};

const ScaleCase* CaseOfThisDesktop()
{
    const int dpi = qEnvironmentVariableIntValue("TAGSKOP_XFT_DPI");
    for (const ScaleCase& scaleCase : kCases)
        if (scaleCase.dpi == dpi)
            return &scaleCase;
    return nullptr;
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
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X server (run by with_xvfb.sh)");
        QVERIFY2(CaseOfThisDesktop(), "TAGSKOP_XFT_DPI names no case");
        // Whole device pixels: one screen pixel per widget pixel up to 1.75 x.
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), CaseOfThisDesktop()->dpi);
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

    void OpensAt133By80WithItsOuterSize()
    {
        const ScaleCase& expected = *CaseOfThisDesktop();
        if (expected.grownInsideWidth == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(OuterOnScreen(*form_), QRect(133, 80, 874, 641), 10000);
            return;
        }
        // The controls need more room: the inside grows just enough to hold
        // the grid's right edge and the status line's bottom.
        QTRY_COMPARE_WITH_TIMEOUT(InsideOnScreen(*form_).width(), expected.grownInsideWidth, 10000);
        const QRect outer = OuterOnScreen(*form_);
        QCOMPARE(outer.topLeft(), QPoint(133, 80));
        QVERIFY2(outer.height() > 641, qPrintable(QString::number(outer.height())));
        const QLabel& status = *form_->Label12;
        const int statusBottom = status.mapTo(form_.get(), QPoint(0, status.fontMetrics().height())).y();
        QCOMPARE(InsideOnScreen(*form_).height(), statusBottom);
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
        QCOMPARE(QFontInfo(grid.font()).pixelSize(), expected.labels[0].fontPixels);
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

    // A screen shot across the grid: the four edges of its frame and a line
    // after every column and every row, each one pixel, nothing in between.
    void GridFrameAndLinesAreDrawnWhole()
    {
        const ScaleCase& expected = *CaseOfThisDesktop();
        const auto [c0, c1, c2] = expected.columns;
        const int row = expected.rowHeight;
        const QRect grid = expected.grid;
        // Two pixels of the window's face before the grid and below it belong
        // to the scans (at 144 the grid ends at the window's right edge).
        constexpr int kAround = 2;
        const auto gridOrigin = [&] {
            const QPoint inClient = form_->centralWidget()->mapTo(form_.get(), QPoint(0, 0));
            return InsideOnScreen(*form_).topLeft() + inClient + grid.topLeft();
        };

        // Across the empty first row, then down the first column.
        const QList<int> across = {kAround, kAround + c0, kAround + c0 + c1, kAround + c0 + c1 + c2,
                                   kAround + grid.width() - 1};
        const QList<int> down = {kAround, kAround + row, kAround + 2 * row, kAround + grid.height() - 1};
        QTRY_COMPARE(LinePixels(ScreenShot(), gridOrigin() + QPoint(-kAround, row + row / 2), QPoint(1, 0),
                                kAround + grid.width()),
                     across);
        QCOMPARE(LinePixels(ScreenShot(), gridOrigin() + QPoint(c0 / 2, -kAround), QPoint(0, 1),
                            grid.height() + 2 * kAround),
                 down);

        // Nine table rows: down the empty right end of the third column a line
        // below each row, all rows alike.
        QTemporaryDir dir;
        form_->AnalyseFile(
            tagskop::testing::WriteFile(dir.path(), QStringLiteral("b.tif"), tagskop::testing::SmallTiff(1, 5)));
        QList<int> rowLines = {kAround};
        for (int k = 1; k <= 9; ++k)
            rowLines.push_back(kAround + k * row);
        rowLines.push_back(kAround + grid.height() - 1);
        QTRY_COMPARE(LinePixels(ScreenShot(), gridOrigin() + QPoint(c0 + c1 + c2 - 3, -kAround), QPoint(0, 1),
                                grid.height() + 2 * kAround),
                     rowLines);
    }

    // Once the frame is taken in, a size and place set later stay.
    void ALaterSizeIsNotFought()
    {
        if (!Framed())
            QSKIP("needs a window manager's frame");
        QTRY_VERIFY(OuterOnScreen(*form_).width() >= 874);
        form_->resize(700, 500);
        form_->move(200, 150);
        QTest::qWait(500);
        QCOMPARE(InsideOnScreen(*form_).size(), QSize(700, 500));
        QCOMPARE(form_->size(), QSize(700, 500));
    }

private:
    std::unique_ptr<TForm1> form_;
};

TAGSKOP_WINDOW_TEST_MAIN(DesktopScaleTest)
#include "desktop_scale_test.moc"
