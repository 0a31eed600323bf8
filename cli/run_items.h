#pragma once

#include "cli/batch_run.h"
#include "cli/name_list.h"
#include "platform/folder_walk.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tagskop {

class DoneFiles;

// The names of the command line's FILE operands.
class OperandItems final : public ItemSource {
public:
    explicit OperandItems(std::span<const char* const> names) : names_(names) {}
    bool Next(RunItem& item) override;

private:
    std::span<const char* const> names_;
    std::size_t next_ = 0;
};

// The names of a --files0-from list; an empty name is a message in its
// place, "LIST:ENTRY: invalid zero-length file name".
class ListItems final : public ItemSource {
public:
    ListItems(NameList& list, std::string listName) : list_(list), listName_(std::move(listName)) {}
    bool Next(RunItem& item) override;

private:
    NameList& list_;
    std::string listName_; // escaped
    int entry_ = 0;
};

// --recursive: each name of source that is a folder stands for the TIFF
// files of its walk; a folder that cannot be read is a message in their
// place, "FOLDER: cannot read the folder: REASON".
class WalkedItems final : public ItemSource {
public:
    explicit WalkedItems(ItemSource& source) : source_(source) {}
    bool Next(RunItem& item) override;

private:
    ItemSource& source_;
    std::optional<FolderWalk> walk_;
};

// --skip-done: the names of source without the files that a report holds
// as done.
class UndoneItems final : public ItemSource {
public:
    UndoneItems(ItemSource& source, const DoneFiles& done) : source_(source), done_(done) {}
    bool Next(RunItem& item) override;

private:
    ItemSource& source_;
    const DoneFiles& done_;
};

} // namespace tagskop
