// The installed icons: each size one picture in the 16 colours of the window's
// icon, with hard edges, and the enlarged sizes exactly their pictures'
// pixels repeated, so that no launcher shows a blurred icon.
#include <QColor>
#include <QImage>
#include <QSet>
#include <QTest>

namespace {

const QString kSource = QStringLiteral(TAGSKOP_SOURCE_DIR);

QString IconFile(int size)
{
    return kSource + QStringLiteral("/window/icons/tagskop-%1.png").arg(size);
}

QImage Load(int size)
{
    return QImage(IconFile(size)).convertToFormat(QImage::Format_ARGB32);
}

// The 16 colours of the classic palette.
const QSet<QRgb> kPalette = {
    qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
    qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
    qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
    qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF),
};

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void SizeAndColours_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {TAGSKOP_ICON_SIZES})
            QTest::addRow("%d px", size) << size;
    }

    void SizeAndColours()
    {
        QFETCH(int, size);
        const QImage icon = Load(size);
        QVERIFY2(!icon.isNull(), qPrintable(IconFile(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        int transparent = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                if (qAlpha(pixel) == 0) {
                    ++transparent;
                    continue;
                }
                QVERIFY2(qAlpha(pixel) == 255, qPrintable(QStringLiteral("half transparent at %1,%2").arg(x).arg(y)));
                QVERIFY2(kPalette.contains(pixel | 0xFF000000u),
                         qPrintable(QStringLiteral("colour %1 at %2,%3 is not one of the 16")
                                        .arg(QColor(pixel).name())
                                        .arg(x)
                                        .arg(y)));
            }
        }
        // A picture, not an empty or filled square.
        QVERIFY(transparent > 0);
        QVERIFY(transparent < size * size / 2);
    }

    void EnlargedSizesRepeatTheirPicturesPixels_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("drawnAt");
        QTest::newRow("48 from 24") << 48 << 24;
        QTest::newRow("64 from 32") << 64 << 32;
        QTest::newRow("128 from 32") << 128 << 32;
        QTest::newRow("256 from 32") << 256 << 32;
    }

    void EnlargedSizesRepeatTheirPicturesPixels()
    {
        QFETCH(int, size);
        QFETCH(int, drawnAt);
        const QImage icon = Load(size);
        const QImage picture = Load(drawnAt);
        QCOMPARE(icon.size(), QSize(size, size));
        const int factor = size / drawnAt;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (icon.pixel(x, y) != picture.pixel(x / factor, y / factor))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs from %3,%4 of the %5 px picture")
                                         .arg(x)
                                         .arg(y)
                                         .arg(x / factor)
                                         .arg(y / factor)
                                         .arg(drawnAt)));
    }
};

QTEST_GUILESS_MAIN(IconsTest)
#include "icons_test.moc"
