// Files named on the command line: each analysed in the given order, with no
// extension test.
#include "tests/window/window_test_support.h"
#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tagskop;
using namespace tagskop::testing;

class NamedFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KeepQtSettingsUnwritten(); }

    // The user chose these files: b.txt and c.dat are analysed like a.tif, and
    // the window ends on the last.
    void AnalysesEveryNamedFileInOrderWhateverItsExtension()
    {
        QTemporaryDir dir;
        const QString a = WriteFile(dir.path(), QStringLiteral("a.tif"), SmallTiff(2, 1));
        const QString b = WriteFile(dir.path(), QStringLiteral("b.txt"), SmallTiff(3, 1));
        const QString c = WriteFile(dir.path(), QStringLiteral("c.dat"), SmallTiff(1, 4));
        TForm1 form;
        QSignalSpy status = StatusLines(form);
        form.AnalyseNamedFiles({SystemBytes(a), SystemBytes(b), SystemBytes(c)});
        QCOMPARE(Texts(status),
                 (QStringList{QStringLiteral("2 Directories (0 Daten-Blöcke)"),
                              QStringLiteral("3 Directories (0 Daten-Blöcke)"),
                              QStringLiteral("1 Directories (0 Daten-Blöcke)")}));
        QCOMPARE(form.Label2->text(), dir.path() + u'/');
        QCOMPARE(form.Label4->text(), QStringLiteral("c.dat"));
        QCOMPARE(form.StringGrid1->model()->rowCount(), 1 + 1 + 4 + 1);
    }
};

TAGSKOP_WINDOW_TEST_MAIN(NamedFilesTest)
#include "named_files_test.moc"
