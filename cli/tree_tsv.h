#pragma once

#include "anatomy/value_cursor.h"
#include "cli/tree_writer.h"
#include "cli/tsv_format.h"

namespace tagskop {

// The tree view for people, one tab-separated line per fact:
//   format  classic|BigTIFF  II|MM
//   size    BYTES
//   ifd     PATH  OFFSET  ENTRIES  NEXT  NOTE
//   entry   PATH  TAG  0xTAG  NAME  TYPE-NAME  TYPE  COUNT  inline|OFFSET  VALUES
//   link    PATH  OFFSET  WHY-NOT-READ
// With headings, "==> FILE <==" before each file and a blank line between.
class TreeTsvWriter final : public TreeWriter {
public:
    TreeTsvWriter(DumpOutput& out, bool headed, std::uint64_t shownValues);

    void Begin(const TreeFileFacts& facts, int index, ByteSource* file) override;
    void End(const std::string* error) override;
    void OnHeader(const anatomy::StructureHeader& header) override;
    void OnLink(const anatomy::IfdLink& link, anatomy::LinkOutcome outcome) override;
    void OnIfd(const anatomy::Ifd& ifd) override;

private:
    void AppendEntry(const anatomy::Ifd& ifd, const anatomy::Entry& entry);

    DumpOutput& out_;
    TsvFormat start_; // the table's heading before each file
    std::uint64_t shownValues_;
    ByteSource* file_ = nullptr;
    std::uint64_t size_ = 0;
    anatomy::ReadBudget budget_; // of the file's value areas
    anatomy::StructureHeader header_{};
    std::string line_;
};

} // namespace tagskop
