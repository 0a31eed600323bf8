// The analysis table's one contract, held by the tests' memory table.
#include "analysis/memory_table.h"
#include "tests/support/table_contract.h"

namespace tagskop::testing {
namespace {

struct MemorySubject {
    static constexpr bool kServesOneWalk = false;
    MemoryTable table;

    AnalysisTable& Table() { return table; }
    Rows Written() { return {table.Rows().begin(), table.Rows().end()}; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, TableContractTest, MemorySubject);

} // namespace
} // namespace tagskop::testing
