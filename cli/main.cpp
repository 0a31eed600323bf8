#include "audit/policy_parser.h"
#include "audit/profiles.h"
#include "cli/audit_views.h"
#include "cli/dump_file.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/escape_text.h"
#include "cli/json_format.h"
#include "cli/name_list.h"
#include "cli/program_name.h"
#include "cli/structure_printer.h"
#include "cli/tree_selection.h"
#include "cli/system_text.h"
#include "cli/tree_values.h"
#include "cli/tree_view.h"
#include "cli/tree_writer.h"
#include "cli/tsv_format.h"
#include "platform/command_arguments.h"
#include "platform/file_time.h"
#include "platform/program_messages.h"
#include "platform/users_locale.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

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
    "  --map             where every byte lies: every region of each FILE, in file order\n"
    "  --check           what is wrong: every finding of each FILE, with its severity\n"
    "                    and id, and the profiles it meets\n"
    "  --profile=NAMES   with --check, the findings of these profiles too (baseline,\n"
    "                    cog), NAMES joined by commas\n"
    "  --policy=FILE     with --check, the rules of an archive's policy in FILE too\n"
    "  --decode          with --check: decode every strip, tile and JPEG thumbnail\n"
    "                    too, and report each block that fails\n"
    "  --svg             with --map: one SVG picture of every FILE's map\n"
    "  --tree            the whole structure instead: every IFD of the chain and its\n"
    "                    children, every entry and its typed values\n"
    "  --values=N        with --tree, the values shown of an entry (24; with --json\n"
    "                    1048576)\n"
    "  --hex             with --tree, every offset and position in hexadecimal too\n"
    "  --ifd=PATH        with --tree, only the IFD of that path (IFD0/Exif)\n"
    "  --tag=TAG         with --tree, only the entries of that tag, by name or number\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "  --                end of the options: every argument after it is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE was walked to its status line, 1 when any could not\n"
    "be opened, had no TIFF header or ended with an error, or the output could not be\n"
    "written; 2 for a usage error. With --check, 1 also when any FILE has an error.\n";

constexpr std::string_view kVersionText = "tagskop-dump " TAGSKOP_VERSION "\n";

// The dump's options besides help and version: each is a row of kOptions, a
// case in main's switch and a line of the usage.
enum DumpOption : int { kJson, kFiles0From, kMap, kCheck, kSvg, kTree, kValues, kProfile, kPolicy, kDecode, kHex, kIfd, kTag };
using Dashes = tagskop::OptionRow::Dashes;
using Value = tagskop::OptionRow::Value;
constexpr tagskop::OptionRow kOptions[] = {
    {"json", Dashes::Two, Value::None, kJson},
    {"files0-from", Dashes::Two, Value::NextOrJoined, kFiles0From},
    {"map", Dashes::Two, Value::None, kMap},
    {"check", Dashes::Two, Value::None, kCheck},
    {"svg", Dashes::Two, Value::None, kSvg},
    {"tree", Dashes::Two, Value::None, kTree},
    {"values", Dashes::Two, Value::NextOrJoined, kValues},
    {"profile", Dashes::Two, Value::NextOrJoined, kProfile},
    {"policy", Dashes::Two, Value::NextOrJoined, kPolicy},
    {"decode", Dashes::Two, Value::None, kDecode},
    {"hex", Dashes::Two, Value::None, kHex},
    {"ifd", Dashes::Two, Value::NextOrJoined, kIfd},
    {"tag", Dashes::Two, Value::NextOrJoined, kTag},
};

// Where a run takes its names: the command line, or a list of names.
using NextName = std::function<bool(std::string&)>;

// The message for an empty name from a list, which the list cannot mean.
void ReportEmptyName(const char* listName, int entry, tagskop::DumpOutput& out)
{
    out.Flush();
    tagskop::WriteMessage(tagskop::kDumpProgram,
                          tagskop::EscapeText(listName) + ":" + std::to_string(entry)
                              + ": invalid zero-length file name");
}

// Dumps the table of every name that next gives, in its order; false when any
// was not walked to its status line, or was an empty name from a list.
bool DumpTables(const NextName& next, const char* listName, bool json, tagskop::DumpOutput& out)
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
            ReportEmptyName(listName, entry, out);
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

// Every name that next gives, for the views that see all files at once (the
// picture's height depends on every file); an empty name from a list is
// reported as it is met and left out.
std::vector<std::string> AllNames(const NextName& next, const char* listName, bool& allNamed, tagskop::DumpOutput& out)
{
    std::vector<std::string> names;
    std::string name;
    for (int entry = 1; next(name); ++entry) {
        if (name.empty() && listName != nullptr) {
            ReportEmptyName(listName, entry, out);
            allNamed = false;
        } else {
            names.push_back(std::move(name));
        }
    }
    return names;
}

int CannotReadNames(const char* listName, int reason)
{
    tagskop::WriteMessage(tagskop::kDumpProgram,
                          "cannot read the names in '" + tagskop::EscapeText(listName)
                              + "': " + tagskop::SystemErrorText(reason));
    return 1;
}

// N of --values=N: any unsigned number; the tree's budget of values per file
// bounds what a large one reads.
std::optional<std::uint64_t> ShownValues(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The tree view of each file; true when every one was read. shown: the
// values of an entry that --values asked for, if it was given.
bool DumpTrees(const std::vector<std::string>& files, bool json, std::optional<std::uint64_t> shown,
               tagskop::TreeSettings settings, tagskop::DumpOutput& out)
{
    const std::unique_ptr<tagskop::StructurePrinter> printer = tagskop::MakePrinter(out, json, files.size() > 1);
    settings.shownValues = shown.value_or(json ? tagskop::kJsonShownValues : tagskop::kTsvShownValues);
    tagskop::TreeWriter writer(*printer, std::move(settings));
    bool allRead = true;
    for (std::size_t i = 0; i < files.size(); ++i)
        allRead = tagskop::DumpTree(files[i], static_cast<int>(i), writer, out) && allRead;
    return allRead;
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
    bool json = false, map = false, check = false, svg = false, tree = false, decode = false;
    std::optional<std::uint64_t> shown;
    tagskop::audit::ProfileChoice profiles;
    bool profileGiven = false;
    std::optional<tagskop::audit::Policy> policy;
    tagskop::TreeSettings treeSettings;
    bool treeOnly = false; // an option of the tree alone was given
    const char* listName = nullptr;
    for (const tagskop::GivenOption& option : arguments.options) {
        switch (option.row->id) {
        case kJson:
            json = true;
            break;
        case kFiles0From:
            listName = option.value;
            break;
        case kMap:
            map = true;
            break;
        case kCheck:
            check = true;
            break;
        case kSvg:
            svg = true;
            break;
        case kTree:
            tree = true;
            break;
        case kDecode:
            decode = true;
            break;
        case kValues: {
            const std::optional<std::uint64_t> count = ShownValues(option.value);
            if (!count)
                return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                                "invalid value count '" + tagskop::EscapeText(option.value) + "'");
            shown = *count;
            break;
        }
        case kProfile: {
            std::string problem;
            const auto named = tagskop::audit::ProfilesNamed(option.value, problem);
            if (!named)
                return tagskop::WriteUsageError(tagskop::kDumpProgram, tagskop::EscapeText(problem));
            for (const tagskop::audit::ProfileKind* kind : *named)
                if (std::find(profiles.asked.begin(), profiles.asked.end(), kind) == profiles.asked.end())
                    profiles.asked.push_back(kind);
            profileGiven = true;
            break;
        }
        case kPolicy: {
            std::string problem;
            policy = tagskop::audit::ReadPolicyFile(option.value, problem);
            if (!policy)
                return tagskop::WriteUsageError(tagskop::kDumpProgram, tagskop::EscapeText(problem));
            break;
        }
        case kHex:
            treeSettings.hex = treeOnly = true;
            break;
        case kIfd:
            if (*option.value == '\0')
                return tagskop::WriteUsageError(tagskop::kDumpProgram, "invalid IFD path ''");
            treeSettings.ifd = option.value;
            treeOnly = true;
            break;
        case kTag:
            treeSettings.tag = tagskop::TagChoice::Parse(option.value);
            if (!treeSettings.tag)
                return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                                "invalid tag '" + tagskop::EscapeText(option.value) + "'");
            treeOnly = true;
            break;
        }
    }
    if (int{map} + int{check} + int{tree} > 1)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--tree, --map and --check exclude each other");
    if (svg && (!map || json))
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--svg goes with --map, without --json");
    if (decode && !check)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--decode goes with --check");
    if (shown && !tree)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--values goes with --tree");
    if (profileGiven && !check)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--profile goes with --check");
    if (policy && !check)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--policy goes with --check");
    if (policy)
        profiles.extra = [&policy] { return std::make_unique<tagskop::audit::PolicyProfile>(*policy); };
    if (treeOnly && !tree)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--hex, --ifd and --tag go with --tree");
    if (listName != nullptr && !arguments.files.empty())
        return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                        "extra operand '" + tagskop::EscapeText(arguments.files.front())
                                            + "'\nfile operands cannot be combined with --files0-from");
    if (listName == nullptr && arguments.files.empty())
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "missing file operand");

    // The table shows a regional date in local time and a decimal separator
    // for every file: it takes the locale and, as one run is short, the
    // zone's rules once at its start. The other views show neither: they take
    // the locale for a message only, and the zone's rules never.
    const bool table = !map && !check && !tree;
    if (table) {
        tagskop::TakeUsersLocale();
        tagskop::TakeTimeZoneRules();
    }

    const bool fromInput = listName != nullptr && std::string_view(listName) == "-";
    const int descriptor = listName == nullptr ? -1 : fromInput ? STDIN_FILENO : ::open(listName, O_RDONLY | O_CLOEXEC);
    if (listName != nullptr && descriptor < 0)
        return CannotReadNames(listName, errno);
    std::optional<tagskop::NameList> list;
    if (listName != nullptr)
        list.emplace(descriptor);
    std::size_t nextFile = 0;
    const NextName next = [&](std::string& name) {
        if (list)
            return list->Next(name);
        if (nextFile == arguments.files.size())
            return false;
        name = arguments.files[nextFile++];
        return true;
    };

    tagskop::DumpOutput out(STDOUT_FILENO);
    bool allWalked = true;
    if (table) {
        allWalked = DumpTables(next, listName, json, out);
    } else {
        const std::vector<std::string> files = AllNames(next, listName, allWalked, out);
        if (tree) {
            allWalked = DumpTrees(files, json, shown, std::move(treeSettings), out) && allWalked;
        } else {
            const auto view = check ? tagskop::AuditView::Check
                : svg               ? tagskop::AuditView::Svg
                                    : tagskop::AuditView::Map;
            allWalked = tagskop::RunAuditView(view, json, files, out, profiles, decode) && allWalked;
        }
    }
    if (list && list->ReadError() != 0) {
        out.Flush();
        CannotReadNames(listName, list->ReadError());
        allWalked = false;
    }
    if (list && !fromInput)
        ::close(descriptor);
    out.Flush();
    if (out.Failed()) {
        tagskop::TakeUsersLocale();
        tagskop::WriteOutputFailure(tagskop::kDumpProgram, out.FailureReason());
        return 1;
    }
    return allWalked ? 0 : 1;
}
