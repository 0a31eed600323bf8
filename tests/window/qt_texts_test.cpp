// Qt's own texts follow the user's language: run once with LANG=de_DE.UTF-8
// and once with LANG=C, each run expecting the texts of its own locale.
#include "tests/window/window_test_support.h"
#include "window/error_box.h"
#include "window/qt_translations.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <map>

using tagskop::TForm1;
using tagskop::testing::WhenModalShows;

namespace {

// The four Qt texts expected in one locale: the file dialog's look-in label, its Open and Cancel
// buttons, and the error box's OK button.
struct QtTexts {
    QString lookIn;
    QString open;
    QString cancel;
    QString ok;
};

// By the name of the locale the test runs in.
const std::map<QString, QtTexts> kExpected = {
    {QStringLiteral("de_DE"),
     {QStringLiteral("Suchen in:"), QStringLiteral("Öffnen"), QStringLiteral("Abbrechen"), QStringLiteral("OK")}},
    {QStringLiteral("C"),
     {QStringLiteral("Look in:"), QStringLiteral("Open"), QStringLiteral("Cancel"), QStringLiteral("OK")}},
};

// A button's text as shown, without the mark of its accelerator letter.
QString Shown(const QAbstractButton* button)
{
    // For example, "&Öffnen" becomes "Öffnen". A missing button gives a marker text that matches
    // no expected text, so the comparison fails instead of dereferencing null.
    return button ? QString(button->text()).remove(u'&') : QStringLiteral("(no button)");
}

} // namespace

class QtTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tagskop::KeepQtSettingsUnwritten();
        // Keyed by QLocale::system().name(), for example "de_DE" under LANG=de_DE.UTF-8 and "C"
        // under LANG=C.
        const auto found = kExpected.find(QLocale::system().name());
        if (found == kExpected.end())
            QFAIL(qPrintable(QStringLiteral("no texts for locale %1: run with LANG=de_DE.UTF-8 or LANG=C")
                                 .arg(QLocale::system().name())));
        // Copied once here, so every test compares against the same locale's texts.
        expected_ = found->second;
    }

    void OpenDialogSpeaksTheUsersLanguage()
    {
        TForm1 form;
        QString lookIn;
        QString open;
        QString cancel;
        WhenModalShows([&](QWidget& dialog) {
            const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
            lookIn = label ? label->text() : QStringLiteral("(no label)");
            const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            open = Shown(buttons ? buttons->button(QDialogButtonBox::Open) : nullptr);
            cancel = Shown(buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr);
            QMetaObject::invokeMethod(&dialog, "reject");
        });
        // The Open1 action is triggered rather than its slot being called, so the dialog is
        // reached through the action's connection.
        form.Open1->trigger();
        QCOMPARE(lookIn, expected_.lookIn);
        QCOMPARE(open, expected_.open);
        QCOMPARE(cancel, expected_.cancel);
    }

    void ErrorBoxButtonSpeaksTheUsersLanguage()
    {
        TForm1 form;
        QString ok;
        WhenModalShows([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ok = Shown(box ? box->button(QMessageBox::Ok) : nullptr);
            if (box)
                box->accept();
        });
        // The message itself is the program's own German text in both locales. Only the button's
        // text follows the locale.
        tagskop::ShowErrorBox(&form, "Ungültiges Argument zum Codieren des Datums");
        QCOMPARE(ok, expected_.ok);
    }

private:
    QtTexts expected_;
};

// Translations are loaded as the program loads them at start, before the
// window exists.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Translations are loaded before the test object and any window exist, in the same order as at
    // program start.
    tagskop::LoadQtTranslations(application);
    QtTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_texts_test.moc"
