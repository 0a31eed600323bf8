// Start-up to the first painted window, each start a fresh process: the
// tagskop window against a comparable plain Qt window (a QMainWindow with the
// menu "Datei"/"Öffnen", six labels and a 3 x 2 QTableWidget where the grid
// sits) and against a bare QWidget of the same size. Rounds are paired (the
// three starts of a round follow each other) and medians count. Then the first
// use of each part that the tagskop window adds to the comparable one, each
// in a fresh process after the application object exists.
// Usage: tagskop-bench-window-startup [ROUNDS]   (default 15)
// Runs on the offscreen platform unless QT_QPA_PLATFORM is set (for example
// xcb on a display whose Xft.dpi is 120).
#include "bench/window/number_line.h"
#include "window/analysis_grid.h"
#include "window/analysis_table_model.h"
#include "window/design_scale.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends the program once the window has been painted for the first time.
class QuitAfterFirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// What a plain Qt program with the same controls would build.
void BuildComparableWindow(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("Tagskop"));
    window.move(133, 80);
    window.resize(874, 641);
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Datei"));
    menu->addAction(QStringLiteral("Öffnen"));
    const std::array captions = {"Pfad", "Datei", "Größe", "Flags", "Datum", "Analyse"};
    int top = 20;
    for (const char* caption : captions) {
        auto* label = new QLabel(QString::fromUtf8(caption), client);
        label->move(69, top);
        top += 30;
    }
    auto* table = new QTableWidget(2, 3, client);
    table->setGeometry(59, 207, 681, 287);
}

int ShowOnce(int argc, char* argv[], std::string_view which)
{
    if (which == "tagskop")
        tagskop::UseWholeDevicePixelRatios();
    QApplication application(argc, argv);
    QuitAfterFirstPaint quit;
    if (which == "tagskop") {
        tagskop::KeepQtSettingsUnwritten();
        tagskop::TForm1 form;
        form.installEventFilter(&quit);
        form.show();
        return QApplication::exec();
    }
    if (which == "comparable") {
        QMainWindow window;
        BuildComparableWindow(window);
        window.installEventFilter(&quit);
        window.show();
        return QApplication::exec();
    }
    QWidget bare;
    bare.resize(874, 641);
    bare.installEventFilter(&quit);
    bare.show();
    return QApplication::exec();
}

// The parts that the tagskop window has beyond the comparable one, each as
// its first use in a process.
struct Part {
    const char* name;
    std::function<void(QWidget& window)> use;
};

const std::array<Part, 5> kParts = {{
    {"fonts (Verdana, Courier New, Arial, MS Sans Serif, 6 sizes)",
     [](QWidget&) {
         for (const char* family : {"Verdana", "Courier New", "Arial", "MS Sans Serif"})
             for (int pixels : {14, 18, 20}) {
                 QFont font(QString::fromUtf8(family));
                 font.setPixelSize(pixels);
                 (void)QFontMetrics(font).height();
             }
     }},
    {"window icon", [](QWidget& window) { window.setWindowIcon(QIcon(QStringLiteral(":/icons/tagskop-32.png"))); }},
    {"open dialog object",
     [](QWidget& window) {
         auto* dialog = new QFileDialog(&window);
         dialog->setOption(QFileDialog::DontUseNativeDialog);
         dialog->setOption(QFileDialog::ReadOnly);
     }},
    {"table model and grid",
     [](QWidget& window) {
         auto* model = new tagskop::AnalysisTableModel(&window);
         new tagskop::AnalysisGrid(*model, tagskop::ScreenDesignScale(), &window);
     }},
    {"comparable QTableWidget", [](QWidget& window) { new QTableWidget(2, 3, &window); }},
}};

int UsePartOnce(int argc, char* argv[], int index)
{
    QApplication application(argc, argv);
    QWidget window;
    const Clock::time_point start = Clock::now();
    kParts[static_cast<std::size_t>(index)].use(window);
    const double took = MillisecondsSince(start);
    // Free of the regional settings that the application object put in force.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits - 1, took);
    *written.ptr = '\n';
    return std::fwrite(digits, 1, static_cast<std::size_t>(written.ptr + 1 - digits), stdout) > 0 ? 0 : 1;
}

// Runs this program with the given arguments; returns its wall time in
// milliseconds and what it wrote to its standard output.
double RunSelf(const char* self, std::vector<std::string> arguments, std::string* said = nullptr)
{
    std::vector<char*> argv = {const_cast<char*>(self)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, self, &actions, nullptr, argv.data(), environ) != 0)
        std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const double took = MillisecondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::exit(1);
    if (said)
        *said = output;
    return took;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--show") == 0)
        return ShowOnce(argc, argv, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--part") == 0)
        return UsePartOnce(argc, argv, std::atoi(argv[2]));

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::array<const char*, 3> windows = {"tagskop", "comparable", "bare"};
    std::array<std::vector<double>, 3> times;
    std::vector<double> toComparable;
    std::vector<double> toBare;
    for (int round = 0; round < rounds; ++round) {
        std::array<double, 3> took{};
        // Each round starts with another window, so that none always comes
        // first after the pause of the previous round.
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const std::size_t which = (k + static_cast<std::size_t>(round)) % windows.size();
            took[which] = RunSelf(argv[0], {"--show", windows[which]});
        }
        for (std::size_t which = 0; which < windows.size(); ++which)
            times[which].push_back(took[which]);
        toComparable.push_back(took[0] / took[1]);
        toBare.push_back(took[0] / took[2]);
    }
    std::printf("platform: %s, %d paired rounds, medians\n", std::getenv("QT_QPA_PLATFORM"), rounds);
    tagskop::bench::PrintNumber("tagskop window, start to first paint", Median(times[0]), "ms");
    tagskop::bench::PrintNumber("comparable Qt window, start to first paint", Median(times[1]), "ms");
    tagskop::bench::PrintNumber("bare Qt window, start to first paint", Median(times[2]), "ms");
    tagskop::bench::PrintNumber("ratio tagskop / comparable (median of rounds)", Median(toComparable), "x");
    tagskop::bench::PrintNumber("ratio tagskop / bare (median of rounds)", Median(toBare), "x");

    std::printf("first use of each part, after the application object exists:\n");
    for (std::size_t index = 0; index < kParts.size(); ++index) {
        std::vector<double> took;
        for (int round = 0; round < rounds; ++round) {
            std::string said;
            RunSelf(argv[0], {"--part", std::to_string(index)}, &said);
            double milliseconds = 0;
            std::from_chars(said.data(), said.data() + said.size(), milliseconds);
            took.push_back(milliseconds);
        }
        tagskop::bench::PrintNumber(std::string("  ") + kParts[index].name, Median(took), "ms");
    }
    return 0;
}
