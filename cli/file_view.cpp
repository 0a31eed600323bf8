#include "cli/file_view.h"

#include "cli/audit_views.h"
#include "cli/dump_file.h"
#include "cli/dump_table.h"
#include "cli/json_format.h"
#include "cli/structure_printer.h"
#include "cli/tree_values.h"
#include "cli/tree_view.h"
#include "cli/tree_writer.h"
#include "cli/tsv_format.h"

namespace tagskop {
namespace {

FileResult Outcome(std::optional<std::string> failure)
{
    FileResult result;
    result.good = !failure;
    if (failure)
        result.record.failure = std::move(*failure);
    return result;
}

class TableView final : public FileView {
public:
    TableView(bool json, DumpOutput& out, bool headed)
        : format_(json ? std::unique_ptr<DumpFormat>(std::make_unique<JsonFormat>())
                       : std::make_unique<TsvFormat>(headed)),
          table_(out, *format_), out_(out)
    {
    }

    FileResult Run(const std::string& path, int index) override
    {
        return Outcome(DumpFile(path, index, *format_, table_, out_));
    }

private:
    std::unique_ptr<DumpFormat> format_;
    DumpTable table_;
    DumpOutput& out_;
};

// The tree's settings with the values shown of an entry: those of --values,
// or the form's own number.
TreeSettings Shown(const ViewSettings& settings)
{
    TreeSettings tree = settings.tree;
    tree.shownValues = settings.shownValues.value_or(settings.json ? kJsonShownValues : kTsvShownValues);
    return tree;
}

class TreeView final : public FileView {
public:
    TreeView(const ViewSettings& settings, DumpOutput& out, bool headed)
        : printer_(MakePrinter(out, settings.json, headed)), writer_(*printer_, Shown(settings)), out_(out)
    {
    }

    FileResult Run(const std::string& path, int index) override
    {
        return Outcome(DumpTree(path, index, writer_, out_));
    }

private:
    std::unique_ptr<StructurePrinter> printer_;
    TreeWriter writer_;
    DumpOutput& out_;
};

class AuditedView final : public FileView {
public:
    AuditedView(const ViewSettings& settings, DumpOutput& out, bool headed)
        : settings_(settings), printer_(MakePrinter(out, settings.json, headed)), out_(out)
    {
    }

    FileResult Run(const std::string& path, int index) override
    {
        return WriteAuditView(settings_, *printer_, path, index, out_);
    }

private:
    const ViewSettings& settings_;
    std::unique_ptr<StructurePrinter> printer_;
    DumpOutput& out_;
};

} // namespace

std::unique_ptr<FileView> MakeFileView(const ViewSettings& settings, DumpOutput& out, bool headed)
{
    switch (settings.view) {
    case DumpView::Table:
        return std::make_unique<TableView>(settings.json, out, headed);
    case DumpView::Tree:
        return std::make_unique<TreeView>(settings, out, headed);
    case DumpView::Map:
    case DumpView::Check:
    case DumpView::Svg:
        break;
    }
    return std::make_unique<AuditedView>(settings, out, headed);
}

} // namespace tagskop
