#include "cli/dump_file.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/escape_text.h"
#include "cli/json_format.h"
#include "cli/name_list.h"
#include "cli/program_name.h"
#include "cli/tsv_format.h"
#include "platform/command_arguments.h"
#include "platform/file_time.h"
#include "platform/program_messages.h"
#include "platform/write_all.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view kUsage =
    "Usage: tagskop-dump [OPTION]... [--] FILE...\n"
    "  or:  tagskop-dump [OPTION]... --files0-from=F\n"
    "Prints the file facts, the analysis table and the status line of each TIFF FILE,\n"
    "one tab-separated row per line.\n"
    "\n"
    "  --json            one JSON object per FILE, each on one line (JSON Lines)\n"
    "  --files0-from=F   dump the files named in F, each name ended by a NUL byte;\n"
    "                    F - is standard input\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "  --                end of the options: every argument after it is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE was walked to its status line, 1 when any could not\n"
    "be opened, had no TIFF header or ended with an error, or the output could not be\n"
    "written; 2 for a usage error.\n";

constexpr std::string_view kVersionText = "tagskop-dump " TAGSKOP_VERSION "\n";

// The dump's options besides help and version: each is a row of kOptions, a
// case in main's switch and a line of the usage.
enum DumpOption : int { kJson, kFiles0From };
using Dashes = tagskop::OptionSpec::Dashes;
using Value = tagskop::OptionSpec::Value;
constexpr tagskop::OptionSpec kOptions[] = {
    {"json", Dashes::Two, Value::None, kJson},
    {"files0-from", Dashes::Two, Value::NextOrJoined, kFiles0From},
};

// The categories whose settings the output uses: the date and time formats,
// the decimal separator, the character set, and the system's error texts.
void TakeUsersLocale()
{
    for (const int category : {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_MESSAGES})
        std::setlocale(category, "");
}

// Dumps every name that next gives, in its order; false when any was not
// walked to its status line. An empty name from a list is an error of its
// entry, as the list cannot mean it.
bool DumpFiles(const std::function<bool(std::string&)>& next, const char* listName, bool json, tagskop::DumpOutput& out)
{
    std::string name;
    std::string following;
    bool have = next(name);
    bool haveFollowing = have && next(following);

    std::unique_ptr<tagskop::DumpFormat> format;
    if (json)
        format = std::make_unique<tagskop::JsonFormat>();
    else
        format = std::make_unique<tagskop::TsvFormat>(haveFollowing);
    tagskop::DumpTable table(out, *format);
    bool allWalked = true;
    int dumped = 0;
    for (int entry = 1; have; ++entry) {
        if (name.empty() && listName != nullptr) {
            out.Flush();
            tagskop::WriteMessage(tagskop::kDumpProgram,
                                  tagskop::EscapeText(listName) + ":" + std::to_string(entry)
                                      + ": invalid zero-length file name");
            allWalked = false;
        } else {
            allWalked = tagskop::DumpFile(name, dumped++, *format, table, out) && allWalked;
        }
        name.swap(following);
        have = haveFollowing;
        haveFollowing = have && next(following);
    }
    return allWalked;
}

int CannotReadNames(const char* listName, int reason)
{
    tagskop::WriteMessage(tagskop::kDumpProgram,
                          "cannot read the names in '" + tagskop::EscapeText(listName) + "': " + std::strerror(reason));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const tagskop::ReadArguments arguments = tagskop::ReadCommandArguments(kOptions, argc, argv);
    switch (arguments.answer) {
    case tagskop::ReadArguments::Answer::Help:
        return tagskop::WriteAnswer(tagskop::kDumpProgram, kUsage);
    case tagskop::ReadArguments::Answer::Version:
        return tagskop::WriteAnswer(tagskop::kDumpProgram, kVersionText);
    case tagskop::ReadArguments::Answer::None:
        break;
    }
    if (!arguments.error.empty())
        return tagskop::WriteUsageError(tagskop::kDumpProgram, arguments.error);
    bool json = false;
    const char* listName = nullptr;
    for (const tagskop::GivenOption& option : arguments.options) {
        switch (option.spec->id) {
        case kJson:
            json = true;
            break;
        case kFiles0From:
            listName = option.value;
            break;
        }
    }
    if (listName != nullptr && !arguments.files.empty())
        return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                        "extra operand '" + tagskop::EscapeText(arguments.files.front())
                                            + "'\nfile operands cannot be combined with --files0-from");
    if (listName == nullptr && arguments.files.empty()) {
        tagskop::WriteAll(STDERR_FILENO, kUsage);
        return 2;
    }

    TakeUsersLocale();
    // One run is short: the zone's rules are taken once, not for every file.
    tagskop::TakeTimeZoneRules();

    tagskop::DumpOutput out(STDOUT_FILENO);
    bool allWalked = true;
    if (listName == nullptr) {
        std::size_t nextFile = 0;
        allWalked = DumpFiles(
            [&arguments, &nextFile](std::string& name) {
                if (nextFile == arguments.files.size())
                    return false;
                name = arguments.files[nextFile++];
                return true;
            },
            nullptr, json, out);
    } else {
        const bool fromInput = std::string_view(listName) == "-";
        const int descriptor = fromInput ? STDIN_FILENO : ::open(listName, O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return CannotReadNames(listName, errno);
        tagskop::NameList names(descriptor);
        allWalked = DumpFiles([&names](std::string& name) { return names.Next(name); }, listName, json, out);
        if (names.ReadError() != 0) {
            out.Flush();
            CannotReadNames(listName, names.ReadError());
            allWalked = false;
        }
        if (!fromInput)
            ::close(descriptor);
    }
    out.Flush();
    if (out.Failed()) {
        tagskop::WriteOutputFailure(tagskop::kDumpProgram, out.FailureReason());
        return 1;
    }
    return allWalked ? 0 : 1;
}
