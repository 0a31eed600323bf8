#include "cli/done_files.h"

#include "cli/escape_text.h"
#include "cli/file_stamp.h"
#include "cli/program_name.h"
#include "cli/report_reader.h"
#include "cli/system_text.h"
#include "platform/path_status.h"
#include "platform/program_messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

bool DoneFiles::Read(const std::string& path, int outputDescriptor)
{
    std::uint64_t wholeLines = 0;
    const bool read = ReadReport(
        path,
        [&](const ReportEntry& entry) {
            if (entry.size && entry.modified)
                keys_.push_back(Key(entry.name, *entry.size, *entry.modified));
        },
        &wholeLines);
    struct stat report {};
    struct stat output {};
    if (::stat(path.c_str(), &report) == 0 && ::fstat(outputDescriptor, &output) == 0 && S_ISREG(output.st_mode)
        && report.st_dev == output.st_dev && report.st_ino == output.st_ino
        && static_cast<std::uint64_t>(output.st_size) > wholeLines
        && ::ftruncate(outputDescriptor, static_cast<off_t>(wholeLines)) != 0) {
        WriteMessage(kDumpProgram,
                     "cannot take the cut last line off '" + EscapeText(path) + "': " + SystemErrorText(errno));
        return false;
    }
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
