// Walks a small file with nothing but the core and the C++ library.
#include "analysis/directory_walk.h"
#include "analysis/memory_source.h"
#include "analysis/memory_table.h"

#include <array>
#include <cstdint>
#include <cstdio>

int main()
{
    // "II", first directory at 8, one entry ImageWidth SHORT 64, no next one.
    constexpr std::array<std::uint8_t, 26> file = {'I', 'I', 42, 0, 8, 0,  0, 0, 1, 0, 0, 1, 3,
                                                   0,   1,   0,  0, 0, 64, 0, 0, 0, 0, 0, 0, 0};
    tagskop::MemorySource source(file);
    tagskop::MemoryTable table;
    tagskop::AnalysisState state;
    if (!tagskop::AnalyseDirectories(source, file.size(), table, state, ".") || table.Rows().at(4).at(2) != "64") {
        std::fputs("the core alone did not walk the file\n", stderr);
        return 1;
    }
    return 0;
}
