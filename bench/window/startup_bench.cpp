// Start-up to the first painted window under the offscreen platform: the
// tagskop window against a bare Qt window, each in a fresh process.
// Usage: tagskop-bench-window-startup [ROUNDS]   (default 15; medians count)
#include "bench/window/number_line.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QApplication>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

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

int ShowOnce(int argc, char* argv[], bool tagskopWindow)
{
    QApplication application(argc, argv);
    QuitAfterFirstPaint quit;
    if (tagskopWindow) {
        tagskop::KeepQtSettingsUnwritten();
        tagskop::TForm1 form;
        form.installEventFilter(&quit);
        form.show();
        return QApplication::exec();
    }
    QWidget bare;
    bare.resize(874, 641);
    bare.installEventFilter(&quit);
    bare.show();
    return QApplication::exec();
}

// Wall time in milliseconds of one run of this program in the given mode.
double TimeOneStart(const char* self, const char* mode)
{
    char* args[] = {const_cast<char*>(self), const_cast<char*>(mode), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, args, environ) != 0)
        std::exit(1);
    int status = 0;
    waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::exit(1);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--tagskop") == 0)
        return ShowOnce(argc, argv, true);
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0)
        return ShowOnce(argc, argv, false);

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<double> tagskopTimes;
    std::vector<double> bareTimes;
    for (int round = 0; round < rounds; ++round) {
        tagskopTimes.push_back(TimeOneStart(argv[0], "--tagskop"));
        bareTimes.push_back(TimeOneStart(argv[0], "--bare"));
    }
    const double tagskop = Median(tagskopTimes);
    const double bare = Median(bareTimes);
    tagskop::bench::PrintNumber("tagskop window, start to first paint", tagskop, "ms");
    tagskop::bench::PrintNumber("bare Qt window, start to first paint", bare, "ms");
    tagskop::bench::PrintNumber("ratio", tagskop / bare, "x");
    return 0;
}
