#include "window/t_form1.h"

#include "intake/analyse_file.h"
#include "intake/file_facts.h"
#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/application_title.h"
#include "window/busy_cursor.h"
#include "window/design_fonts.h"
#include "window/design_scale.h"
#include "window/error_box.h"
#include "window/fitted_label.h"
#include "window/label_facts.h"
#include "window/model_table.h"
#include "window/open_dialog.h"
#include "window/tiff_extension.h"
#include "window/window_geometry.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMargins>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRect>
#include <QScreen>
#include <QSysInfo>

#include <array>
#include <optional>
#include <utility>

// Resources of a static library are linked in only when asked for by name,
// which cannot be done inside a namespace.
static void LinkIconResource()
{
    Q_INIT_RESOURCE(tagskop);
}

namespace tagskop {
namespace {

constexpr int kWindowFontHeight = 14;

// One label of the window, in design pixels. A label without a font family
// takes the window font.
struct LabelDesign {
    QLabel* TForm1::*label;
    int left;
    int top;
    const char* caption;
    const char* family;
    int fontHeight;
};

// The captions of the facts, in their order, and beside each its value.
constexpr std::array<LabelDesign, 12> kLabels = {{
    {&TForm1::Label1, 69, 20, kFactCaptions[0].caption.data(), "Verdana", 18},
    {&TForm1::Label2, 148, 20, "", "Verdana", 18},
    {&TForm1::Label3, 69, 49, kFactCaptions[1].caption.data(), "Verdana", 20},
    {&TForm1::Label4, 148, 49, "", "Verdana", 20},
    {&TForm1::Label5, 69, 79, kFactCaptions[2].caption.data(), "Verdana", 18},
    {&TForm1::Label6, 148, 79, "", "Verdana", 18},
    {&TForm1::Label7, 69, 108, kFactCaptions[3].caption.data(), "Verdana", 18},
    {&TForm1::Label8, 148, 108, "--------", "Courier New", 18},
    {&TForm1::Label9, 69, 137, kFactCaptions[4].caption.data(), "Verdana", 18},
    {&TForm1::Label10, 148, 137, "", "Verdana", 18},
    {&TForm1::Label11, 59, 187, "Analyse", "Arial", 18},
    {&TForm1::Label12, 59, 512, "", nullptr, 0},
}};

constexpr QRect kGridDesign(59, 207, 681, 287);

// Qt takes a filter's patterns from its last parentheses and splits them at
// blanks, and with the details hidden shows the text before them: so the
// entry reads "TIFF-Bild (*.tif,*.tiff)" and lists *.tif and *.tiff, matched
// in any letter case.
const QString kOpenFilter = QStringLiteral("TIFF-Bild (*.tif,*.tiff) (*.tif *.tiff)");

QFont DesignFont(const char* family, int fontHeight, const DesignScale& scale)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(scale(fontHeight));
    return font;
}

// Dropped files are only read: a drop is always taken as a copy, so that a
// source offering a move never deletes what it dropped here.
bool AcceptAsCopy(QDropEvent& event)
{
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasUrls() || !(event.possibleActions() & Qt::CopyAction)) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

// A file URL names a file of this machine when its host is empty, localhost
// or this machine's name; a file of another machine is no local file.
bool NamesThisMachine(const QUrl& url)
{
    const QString host = url.host();
    return host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
        || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The bytes of a dropped file's path, or nothing for a URL that names no local
// file: a name that is not UTF-8 still names its file, where decoding it to
// text first would lose bytes.
std::optional<QByteArray> LocalPathBytes(const QUrl& url)
{
    if (!url.isLocalFile() || !NamesThisMachine(url))
        return std::nullopt;
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

// Every size of the installed icon, so that a dock or a task switcher shows
// the window's picture sharp.
QIcon WindowIcon()
{
    QIcon icon;
    for (int size : {TAGSKOP_ICON_SIZES})
        icon.addFile(QStringLiteral(":/icons/tagskop-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    LinkIconResource();
    UseDesignFontStandIns();
    const DesignScale scale = ScreenDesignScale();
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setWindowIcon(WindowIcon());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect outer = DesignedOuterGeometry(scale, screen ? screen->availableGeometry() : QRect());
    move(outer.topLeft());
    designedOuterSize_ = outer.size();

    auto* client = new QWidget(this);
    client->setFont(DesignFont("MS Sans Serif", kWindowFontHeight, scale));
    setCentralWidget(client);

    MainMenu1 = menuBar();

    tableModel_ = new AnalysisTableModel(this);
    StringGrid1 = new AnalysisGrid(*tableModel_, scale, client);
    StringGrid1->setGeometry(scale(kGridDesign.left()), scale(kGridDesign.top()), scale(kGridDesign.width()),
                             scale(kGridDesign.height()));

    for (const LabelDesign& design : kLabels) {
        const QFont font = design.family ? DesignFont(design.family, design.fontHeight, scale) : client->font();
        QLabel* label = NewFittedLabel(client, QString::fromUtf8(design.caption), font);
        label->move(scale(design.left), scale(design.top));
        this->*design.label = label;
    }
    // A screen reader names each fact by its caption and the grid by its
    // heading.
    for (const auto& [fact, caption] :
         {std::pair{Label2, Label1}, {Label4, Label3}, {Label6, Label5}, {Label8, Label7}, {Label10, Label9}})
        fact->setAccessibleName(caption->text());
    StringGrid1->setAccessibleName(Label11->text());
    Label12->setAccessibleName(QStringLiteral("Statuszeile"));
    connect(tableModel_, &AnalysisTableModel::StatusLineChanged, this,
            [this](const QString& text) { SetFittedText(*Label12, text); });

    Datei1 = MainMenu1->addMenu(QStringLiteral("Datei"));
    Open1 = Datei1->addAction(QStringLiteral("Öffnen"));
    Close1 = Datei1->addAction(QStringLiteral("Beenden"));
    connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
    connect(Close1, &QAction::triggered, this, &TForm1::Close1Click);

    // Without a frame the inside is the outer size; a frame, once known, is
    // taken out of it.
    resize(designedOuterSize_);

    StringGrid1->setFocus();
    FormCreate();
}

void TForm1::ApplyOuterSizeOnceFramed()
{
    if (framedSizeApplied_ || !isVisible())
        return;
    const QRect outer = frameGeometry();
    const QMargins frame(geometry().left() - outer.left(), geometry().top() - outer.top(),
                         outer.right() - geometry().right(), outer.bottom() - geometry().bottom());
    if (frame.isNull())
        return;
    framedSizeApplied_ = true;
    // A size set by hand, or by the window manager itself, stays.
    if (size() != designedOuterSize_)
        return;
    resize(designedOuterSize_ - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
}

void TForm1::FormCreate()
{
    setAcceptDrops(true);
}

void TForm1::Open1Click()
{
    // Made at the first use, which keeps it out of the start-up, and then kept
    // for the window's life with the folder and the name last chosen.
    if (!OpenDialog1)
        OpenDialog1 = NewOpenDialog(this);
    OpenDialog1->setNameFilter(kOpenFilter);
    // Left to itself the dialog may show the last name without its folder, in
    // another folder: it opens in the folder of the name last confirmed.
    if (!lastChosen_.isEmpty())
        OpenDialog1->selectFile(lastChosen_);
    // The name box holds the full path last confirmed, empty the first time,
    // never what was typed into a cancelled dialog; typing replaces it.
    ShowNameSelected(*OpenDialog1, lastChosen_);
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    lastChosen_ = OpenDialog1->selectedFiles().value(0);
    RunCommand(this, [&] { AnalyseFile(lastChosen_); });
}

void TForm1::Close1Click()
{
    close();
}

void TForm1::WMDropFiles(const QList<QUrl>& urls)
{
    RunCommand(this, [&] {
        const BusyCursor busy;
        for (const QUrl& url : urls) {
            const std::optional<QByteArray> path = LocalPathBytes(url);
            if (path && PassesExtensionTest(QFile::decodeName(*path)))
                AnalysePath(*path);
        }
    });
}

void TForm1::AnalyseNamedFiles(const QList<QByteArray>& paths)
{
    RunCommand(this, [&] {
        const BusyCursor busy;
        for (const QByteArray& path : paths)
            AnalysePath(path);
    });
}

void TForm1::AnalyseFile(const QString& path)
{
    AnalysePath(QFile::encodeName(path));
}

void TForm1::AnalysePath(const QByteArray& path)
{
    // A selection belongs to the table it was made in: kept, Ctrl+C would copy
    // cells of the new file that were never selected.
    StringGrid1->selectionModel()->clear();
    LabelFacts facts(*Label2, *Label4, *Label8, *Label10, *Label6);
    ModelTable table(*tableModel_);
    // The window lives long: it takes the zone's rules anew for every date.
    tagskop::AnalyseFile(path.toStdString(), facts, table, state_, tagskop::TimeZoneRules::TakenAtEachConversion);
}

// A window manager frames the window some time after it shows; the window
// learns of it as a move (its inside moves by the frame's top and left) or a
// resize, and only then can the outer size take the frame in.
void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    ApplyOuterSizeOnceFramed();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ApplyOuterSizeOnceFramed();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ApplyOuterSizeOnceFramed();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptAsCopy(*event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptAsCopy(*event);
}

void TForm1::dropEvent(QDropEvent* event)
{
    if (!AcceptAsCopy(*event))
        return;
    // Like the message of a finished drop, the files are analysed once the drop
    // has ended, so that an analysis or an error box never keeps the source
    // waiting.
    QMetaObject::invokeMethod(
        this, [this, urls = event->mimeData()->urls()] { WMDropFiles(urls); }, Qt::QueuedConnection);
}

} // namespace tagskop
