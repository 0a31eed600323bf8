#include "cli/dump_file.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/escape_text.h"
#include "platform/file_time.h"

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kUsage = "Usage: tagskop-dump FILE...\n"
                               "Prints the file facts, the analysis table and the status line of each TIFF FILE,\n"
                               "one tab-separated row per line.\n"
                               "Exit status: 0 when every FILE was walked to its status line, 1 when any could not\n"
                               "be opened, had no TIFF header or ended with an error, or the output could not be\n"
                               "written; 2 for a usage error.\n";

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // One run is short: the zone's rules are taken once, not for every file.
    tagskop::TakeTimeZoneRules();
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }

    int first = 1;
    if (std::string_view(argv[1]) == "--")
        ++first;
    if (first >= argc) {
        std::cerr << kUsage;
        return 2;
    }
    const bool headed = argc - first > 1;
    bool allWalked = true;
    tagskop::DumpOutput out(STDOUT_FILENO);
    tagskop::DumpTable table;
    std::string heading;
    for (int i = first; i < argc; ++i) {
        if (headed) {
            heading.assign(i > first ? "\n==> " : "==> ");
            tagskop::AppendEscaped(heading, argv[i]);
            heading.append(" <==\n");
            out.Write(heading);
        }
        allWalked = tagskop::DumpFile(argv[i], table, out, std::cerr) && allWalked;
    }
    out.Flush();
    if (out.Failed()) {
        std::cerr << "tagskop-dump: cannot write the output\n";
        return 1;
    }
    return allWalked ? 0 : 1;
}
