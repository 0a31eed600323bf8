// Time and peak memory of analysing a file into the shown window's grid, under
// the offscreen platform; meant for the worst case of 16 directories x 341
// entries that tagskop-bench-files writes (worst.tif, about 11,000 rows).
// Usage: tagskop-bench-window-fill FILE [ROUNDS]   (default 10; median counts)
#include "bench/window/number_line.h"
#include "window/analysis_grid.h"
#include "window/t_form1.h"
#include "window/unwritten_settings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The process's peak resident memory in KiB, from /proc/self/status.
double PeakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("usage: tagskop-bench-window-fill FILE [ROUNDS]\n", stderr);
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    tagskop::KeepQtSettingsUnwritten();
    tagskop::TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    const double memoryBefore = PeakMemoryKiB();

    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        form.AnalyseFile(path);
        // The grid takes in the new rows and paints them.
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());

    tagskop::bench::PrintNumber("rows in the table", form.StringGrid1->model()->rowCount() + 1.0, "", 0);
    tagskop::bench::PrintNumber("first analysis into the window", first, "ms");
    tagskop::bench::PrintNumber("median analysis into the window", times[times.size() / 2], "ms");
    tagskop::bench::PrintNumber("peak memory growth", (PeakMemoryKiB() - memoryBefore) / 1024.0, "MiB");
    return 0;
}
