#include "cli/done_files.h"

#include "cli/file_stamp.h"
#include "cli/report_reader.h"
#include "platform/path_status.h"

#include <algorithm>

namespace tagskop {

std::uint64_t DoneFiles::Key(std::string_view name, std::uint64_t size, std::string_view modified)
{
    // FNV-1a over the three, each closed by a NUL, which no name holds.
    std::uint64_t hash = 0xcbf29ce484222325;
    const auto add = [&](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3;
        }
        hash ^= 0;
        hash *= 0x100000001b3;
    };
    add(name);
    add(std::to_string(size));
    add(modified);
    return hash;
}

bool DoneFiles::Read(const std::string& path)
{
    const bool read = ReadReport(path, [&](const ReportEntry& entry) {
        if (entry.size && entry.modified)
            keys_.push_back(Key(entry.name, *entry.size, *entry.modified));
    });
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    return read;
}

bool DoneFiles::Holds(const std::string& path) const
{
    const std::optional<struct stat> status = QueryPath(path);
    if (!status || !S_ISREG(status->st_mode))
        return false;
    const std::optional<std::string> modified = ModifiedText(*status);
    return modified
        && std::binary_search(keys_.begin(), keys_.end(),
                              Key(path, static_cast<std::uint64_t>(status->st_size), *modified));
}

} // namespace tagskop
