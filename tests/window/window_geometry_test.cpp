// Where the window opens and how large, frame included: on the screen the
// tests run on, and from the design for screens of other text sizes, device
// pixel ratios and available areas.
#include "tests/window/window_test_support.h"
#include "window/design_scale.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"
#include "window/window_geometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QTest>

using tagskop::TForm1;

namespace {

// On Wayland the compositor places a window and keeps its place to itself.
bool CompositorPlaces()
{
    return QGuiApplication::platformName() == QStringLiteral("wayland");
}

} // namespace

class WindowGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tagskop::KeepQtSettingsUnwritten(); }

    // The offscreen screen, and a Wayland output of scale 1, have 96 dots per
    // inch: the design's 874 x 641 at 0.8, at 133,80 where the program places.
    void OpensWithTheDesignedOuterSizeOfItsScreen()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.frameGeometry().size(), QSize(699, 513));
        if (!CompositorPlaces())
            QCOMPARE(form.frameGeometry().topLeft(), QPoint(133, 80));
    }

    void DesignedOuterGeometry_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("outer");
        const QRect large(0, 0, 1600, 1200);
        QTest::newRow("96 dpi") << 96.0 << 1.0 << large << QRect(133, 80, 699, 513);
        QTest::newRow("120 dpi, as designed") << 120.0 << 1.0 << large << QRect(133, 80, 874, 641);
        QTest::newRow("144 dpi") << 144.0 << 1.0 << large << QRect(133, 80, 1049, 769);
        QTest::newRow("160 dpi") << 160.0 << 1.0 << large << QRect(133, 80, 1165, 855);
        // Widget pixels at a device pixel ratio of 2: 1398 x 1026 at 133,80
        // device pixels, the place within one.
        QTest::newRow("192 dpi, ratio 2") << 192.0 << 2.0 << QRect(0, 0, 800, 600) << QRect(67, 40, 699, 513);
        QTest::newRow("168 dpi, ratio 2") << 168.0 << 2.0 << QRect(0, 0, 800, 600) << QRect(67, 40, 612, 449);
        QTest::newRow("too wide and too high") << 240.0 << 2.0 << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
        QTest::newRow("too wide only") << 144.0 << 1.0 << QRect(0, 0, 1024, 1000) << QRect(0, 80, 1024, 769);
        QTest::newRow("too high below a panel") << 144.0 << 1.0 << QRect(0, 32, 1600, 700) << QRect(133, 32, 1049, 700);
        QTest::newRow("fits exactly") << 120.0 << 1.0 << QRect(0, 0, 874, 641) << QRect(133, 80, 874, 641);
    }

    void DesignedOuterGeometry()
    {
        QFETCH(double, dpi);
        QFETCH(double, ratio);
        QFETCH(QRect, available);
        QFETCH(QRect, outer);
        QCOMPARE(tagskop::DesignedOuterGeometry(tagskop::DesignScale(dpi / 120.0, ratio), available), outer);
    }
};

TAGSKOP_WINDOW_TEST_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
