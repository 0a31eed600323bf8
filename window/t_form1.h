#pragma once

#include "analysis/analysis_state.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QUrl>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;

namespace tagskop {

class AnalysisGrid;
class AnalysisTableModel;

// The main window: five file facts above the analysis table, the status line
// below it, the menu "Datei" and the target for dropped files. It keeps what
// the last analysis showed, the row cursor, the directory block and the size
// of the file last opened.
class TForm1 final : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    QMenuBar* MainMenu1 = nullptr;
    // Made at the first "Öffnen".
    QFileDialog* OpenDialog1 = nullptr;
    AnalysisGrid* StringGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QMenu* Datei1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Close1 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;

    // "Öffnen": the file confirmed in the open dialog is analysed.
    void Open1Click();
    // "Beenden": closing the window ends the program.
    void Close1Click();
    // The files of one drop, in its order: each local file whose extension
    // passes the test is analysed; an error ends the drop.
    void WMDropFiles(const QList<QUrl>& urls);
    // The files named when the program was started, as full paths in the
    // system's bytes: each is analysed, whatever its extension, as if chosen in
    // the open dialog; an error ends the list.
    void AnalyseNamedFiles(const QList<QByteArray>& paths);
    // Shows the facts of the file at path and analyses it into the grid and the
    // status line. Throws the error that ends the command.
    void AnalyseFile(const QString& path);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    // Analyses the file whose path is these bytes (the system's encoding).
    void AnalysePath(const QByteArray& path);
    // Once the frame is known, the outer size takes it in, once.
    void ApplyOuterSizeOnceFramed();

    AnalysisTableModel* tableModel_ = nullptr;
    AnalysisState state_;
    // The full path last confirmed in the open dialog.
    QString lastChosen_;
    // The outer size the window opens with, frame included.
    QSize designedOuterSize_;
    bool framedSizeApplied_ = false;
};

} // namespace tagskop
