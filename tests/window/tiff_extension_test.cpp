// The extension test of dropped files: ".tif" or ".tiff" in any letter case,
// and nothing after it.
#include "window/tiff_extension.h"

#include <QTest>

class TiffExtensionTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a path with whether PassesExtensionTest should accept it; the rows cover
    // letter case, a bare extension, no folder, and the near misses of a later extension, a dot
    // only in a folder, a trailing slash and a trailing blank.
    void ExtensionTest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("passes");
        QTest::newRow("mixed case") << "/bilder/scan.Tif" << true;
        QTest::newRow("upper case, four letters") << "/bilder/SCAN.TIFF" << true;
        QTest::newRow("lower case") << "/bilder/scan.tiff" << true;
        QTest::newRow("only an extension") << "/bilder/.tif" << true;
        QTest::newRow("no folder") << "scan.tif" << true;
        QTest::newRow("a later extension") << "/bilder/scan.tif.bak" << false;
        QTest::newRow("short extension") << "/bilder/scan.tf" << false;
        QTest::newRow("no extension") << "/bilder/scan" << false;
        QTest::newRow("dot only in the folder") << "/bilder/x.tif/scan" << false;
        QTest::newRow("ends in a slash") << "/bilder/x.tif/" << false;
        QTest::newRow("trailing blank") << "/bilder/scan.tif " << false;
    }

    // QTest runs this once per row of ExtensionTest_data, fetching that row's path and expected
    // answer by their column names.
    void ExtensionTest()
    {
        QFETCH(QString, path);
        QFETCH(bool, passes);
        QCOMPARE(tagskop::PassesExtensionTest(path), passes);
    }
};

// Appless: no application object is made, so the function is tested without a window or a screen.
QTEST_APPLESS_MAIN(TiffExtensionTest)
#include "tiff_extension_test.moc"
