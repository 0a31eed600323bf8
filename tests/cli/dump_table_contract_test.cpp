// The analysis table's one contract, held by the dump's streamed table.
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/tsv_format.h"
#include "intake/file_facts.h"
#include "tests/support/descriptor_contents.h"
#include "tests/support/dump_reading.h"
#include "tests/support/table_contract.h"

#include <cstdio>
#include <unistd.h>

namespace tagskop::testing {
namespace {

// The dump's table writes to its output as the cells come; its rows are read
// back from the output's lines behind the fact lines.
struct DumpSubject {
    static constexpr bool kServesOneWalk = true;

    DumpSubject() { table.Begin(facts); }
    ~DumpSubject() { std::fclose(file); }

    AnalysisTable& Table() { return table; }
    Rows Written()
    {
        table.Finish();
        out.Flush();
        const std::string text = DescriptorContents(::fileno(file));
        const std::vector<std::string_view> lines = Lines(text);
        Rows rows;
        for (std::size_t line = kFactCaptions.size(); line < lines.size(); ++line) {
            const std::vector<std::string_view> cells = SplitAtTabs(lines[line]);
            EXPECT_EQ(cells.size(), 3u) << lines[line];
            Row& row = rows.emplace_back();
            for (std::size_t column = 0; column < 3 && column < cells.size(); ++column)
                row[column] = UnescapeTsv(cells[column]);
        }
        return rows;
    }

    std::FILE* file = std::tmpfile();
    DumpOutput out{::fileno(file)};
    TsvFormat format{false};
    FileFacts facts;
    DumpTable table{out, format};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Dump, TableContractTest, DumpSubject);

} // namespace
} // namespace tagskop::testing
