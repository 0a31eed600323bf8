#pragma once

#include "anatomy/value_cursor.h"
#include "cli/tree_writer.h"

namespace tagskop {

// The tree view for scripts: one JSON object per file on one line,
//   {"name", ["name_bytes",] "format", "byte_order", "size", "modified",
//    "ifds": [{"path", "offset", "next", "entry_count", "truncated",
//              "entries": [{"tag", "name", "type", "type_name", "count",
//                           "offset", "values", "values_complete"}]}],
//    "error"}
// with numbers as numbers and every value typed (see the manual page).
class TreeJsonWriter final : public TreeWriter {
public:
    explicit TreeJsonWriter(DumpOutput& out);

    void Begin(const TreeFileFacts& facts, int index, ByteSource* file) override;
    void End(const std::string* error) override;
    void OnHeader(const anatomy::StructureHeader& header) override;
    void OnIfd(const anatomy::Ifd& ifd) override;

private:
    void AppendFacts(const anatomy::StructureHeader* header);
    void AppendEntry(const anatomy::Ifd& ifd, const anatomy::Entry& entry);

    DumpOutput& out_;
    ByteSource* file_ = nullptr;
    std::optional<std::uint64_t> size_;
    anatomy::ReadBudget budget_; // of the file's value areas
    std::optional<std::time_t> written_;
    anatomy::StructureHeader header_{};
    bool factsWritten_ = false;
    bool firstIfd_ = true;
    std::string text_;
};

} // namespace tagskop
