#include "cli/run_items.h"

#include "cli/done_files.h"
#include "cli/escape_text.h"
#include "cli/system_text.h"

namespace tagskop {

bool OperandItems::Next(RunItem& item)
{
    if (next_ == names_.size())
        return false;
    item.name = names_[next_++];
    item.message.clear();
    return true;
}

bool ListItems::Next(RunItem& item)
{
    if (!list_.Next(item.name))
        return false;
    ++entry_;
    item.message.clear();
    if (item.name.empty())
        item.message = listName_ + ":" + std::to_string(entry_) + ": invalid zero-length file name";
    return true;
}

bool WalkedItems::Next(RunItem& item)
{
    for (;;) {
        if (walk_) {
            int failure = 0;
            if (walk_->Next(item.name, failure)) {
                item.message.clear();
                if (failure != 0)
                    item.message = EscapeText(item.name) + ": cannot read the folder: " + SystemErrorText(failure);
                return true;
            }
            walk_.reset();
        }
        if (!source_.Next(item))
            return false;
        if (!item.message.empty() || !IsFolder(item.name))
            return true;
        walk_.emplace(item.name);
    }
}

bool UndoneItems::Next(RunItem& item)
{
    while (source_.Next(item)) {
        if (!item.message.empty() || !done_.Holds(item.name))
            return true;
    }
    return false;
}

} // namespace tagskop
