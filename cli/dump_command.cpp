#include "cli/dump_command.h"

#include "audit/policy_parser.h"
#include "audit/profiles.h"
#include "cli/escape_text.h"
#include "cli/finding_filter.h"
#include "cli/tree_selection.h"
#include "platform/command_arguments.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace tagskop {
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
    "  -j N, --jobs=N    analyse with N workers (1; 0: one per processor); the output\n"
    "                    is that of one, in the order of the names\n"
    "  -r, --recursive   a FILE that is a folder stands for its .tif and .tiff files\n"
    "                    and those of its folders, in name order\n"
    "  --severity=S      with --check, only findings of severity S or worse: error,\n"
    "                    warning or note (the default)\n"
    "  --ignore=ID,...   with --check, leave out the findings of these ids\n"
    "  --skip-done=R     pass over the files that the --check --json report R holds\n"
    "                    with their present size and last-write time\n"
    "  --summary         after the files, the totals of the run\n"
    "  --summarize       every FILE is a --check --json report: print the summary of\n"
    "                    them all\n"
    "  --progress        a progress line on stderr, from the start, where it is a\n"
    "                    terminal; --no-progress: none (the default: after a second,\n"
    "                    where stderr is a terminal and stdout is not)\n"
    "  -h, --help        show this help and exit\n"
    "  --version         show the version and exit\n"
    "  --                end of the options: every argument after it is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE was walked to its status line, 1 when any could not\n"
    "be opened, had no TIFF header or ended with an error, or the output could not be\n"
    "written; 2 for a usage error. With --check, 1 also when any FILE has an error.\n";

// The dump's options besides help and version: each is a row of kOptions, a
// case of ReadDumpCommand's switch and a line of the usage.
enum DumpOption : int {
    kJson,
    kFiles0From,
    kMap,
    kCheck,
    kSvg,
    kTree,
    kValues,
    kJobs,
    kRecursive,
    kSeverity,
    kIgnore,
    kSkipDone,
    kSummary,
    kSummarize,
    kProgress,
    kNoProgress,
    kProfile,
    kPolicy,
    kDecode,
    kHex,
    kIfd,
    kTag,
};
using Dashes = OptionRow::Dashes;
using Value = OptionRow::Value;
constexpr OptionRow kOptions[] = {
    {"json", Dashes::Two, Value::None, kJson},
    {"files0-from", Dashes::Two, Value::NextOrJoined, kFiles0From},
    {"map", Dashes::Two, Value::None, kMap},
    {"check", Dashes::Two, Value::None, kCheck},
    {"svg", Dashes::Two, Value::None, kSvg},
    {"tree", Dashes::Two, Value::None, kTree},
    {"values", Dashes::Two, Value::NextOrJoined, kValues},
    {"j", Dashes::One, Value::Next, kJobs},
    {"jobs", Dashes::Two, Value::NextOrJoined, kJobs},
    {"r", Dashes::One, Value::None, kRecursive},
    {"recursive", Dashes::Two, Value::None, kRecursive},
    {"severity", Dashes::Two, Value::NextOrJoined, kSeverity},
    {"ignore", Dashes::Two, Value::NextOrJoined, kIgnore},
    {"skip-done", Dashes::Two, Value::NextOrJoined, kSkipDone},
    {"summary", Dashes::Two, Value::None, kSummary},
    {"summarize", Dashes::Two, Value::None, kSummarize},
    {"progress", Dashes::Two, Value::None, kProgress},
    {"no-progress", Dashes::Two, Value::None, kNoProgress},
    {"profile", Dashes::Two, Value::NextOrJoined, kProfile},
    {"policy", Dashes::Two, Value::NextOrJoined, kPolicy},
    {"decode", Dashes::Two, Value::None, kDecode},
    {"hex", Dashes::Two, Value::None, kHex},
    {"ifd", Dashes::Two, Value::NextOrJoined, kIfd},
    {"tag", Dashes::Two, Value::NextOrJoined, kTag},
};

// An unsigned number of the command line (--values=N, --jobs=N).
std::optional<std::uint64_t> CountOf(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

DumpCommand UsageError(std::string problem)
{
    DumpCommand command;
    command.kind = DumpCommand::Kind::UsageError;
    command.text = std::move(problem);
    return command;
}

} // namespace

DumpCommand ReadDumpCommand(int argc, char** argv)
{
    const ReadArguments arguments = ReadCommandArguments(kOptions, argc, argv);
    if (arguments.answer != ReadArguments::Answer::None) {
        DumpCommand command;
        const bool help = arguments.answer == ReadArguments::Answer::Help;
        command.kind = help ? DumpCommand::Kind::Help : DumpCommand::Kind::Version;
        if (help)
            command.text = kUsage;
        return command;
    }
    if (!arguments.error.empty())
        return UsageError(arguments.error);
    DumpCommand command;
    ViewSettings& settings = command.settings;
    RunOptions& run = command.run;
    bool map = false, check = false, svg = false, tree = false, filtered = false, profileGiven = false;
    std::optional<audit::Policy> policy;
    bool treeOnly = false; // an option of the tree alone was given
    for (const GivenOption& option : arguments.options) {
        switch (option.row->id) {
        case kJson:
            settings.json = true;
            break;
        case kFiles0From:
            run.listName = option.value;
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
            settings.decode = true;
            break;
        case kValues: {
            const std::optional<std::uint64_t> count = CountOf(option.value);
            if (!count)
                return UsageError("invalid value count '" + EscapeText(option.value) + "'");
            settings.shownValues = *count;
            break;
        }
        case kJobs: {
            constexpr std::uint64_t kMostJobs = 1024;
            const std::optional<std::uint64_t> count = CountOf(option.value);
            if (!count || *count > kMostJobs)
                return UsageError("invalid number of jobs '" + EscapeText(option.value) + "' (0 to 1024)");
            run.jobs = *count == 0 ? std::max(1u, std::thread::hardware_concurrency()) : static_cast<unsigned>(*count);
            break;
        }
        case kRecursive:
            run.recursive = true;
            break;
        case kSeverity: {
            const std::optional<audit::Severity> severity = SeverityNamed(option.value);
            if (!severity)
                return UsageError("invalid severity '" + EscapeText(option.value) + "' (error, warning or note)");
            settings.findings.least = *severity;
            filtered = true;
            break;
        }
        case kIgnore: {
            const std::string problem = IgnoreIds(option.value, settings.findings);
            if (!problem.empty())
                return UsageError(problem);
            filtered = true;
            break;
        }
        case kSkipDone:
            run.skipDone = option.value;
            break;
        case kSummary:
            run.summary = true;
            break;
        case kSummarize:
            run.summarize = true;
            break;
        case kProgress:
            run.progress = RunOptions::Progress::Forced;
            break;
        case kNoProgress:
            run.progress = RunOptions::Progress::Off;
            break;
        case kProfile: {
            std::string problem;
            const auto named = audit::ProfilesNamed(option.value, problem);
            if (!named)
                return UsageError(EscapeText(problem));
            std::vector<const audit::ProfileKind*>& asked = settings.profiles.asked;
            for (const audit::ProfileKind* kind : *named)
                if (std::find(asked.begin(), asked.end(), kind) == asked.end())
                    asked.push_back(kind);
            profileGiven = true;
            break;
        }
        case kPolicy: {
            std::string problem;
            policy = audit::ReadPolicyFile(option.value, problem);
            if (!policy)
                return UsageError(EscapeText(problem));
            break;
        }
        case kHex:
            settings.tree.hex = treeOnly = true;
            break;
        case kIfd:
            if (*option.value == '\0')
                return UsageError("invalid IFD path ''");
            settings.tree.ifd = option.value;
            treeOnly = true;
            break;
        case kTag:
            settings.tree.tag = TagChoice::Parse(option.value);
            if (!settings.tree.tag)
                return UsageError("invalid tag '" + EscapeText(option.value) + "'");
            treeOnly = true;
            break;
        }
    }
    if (int{map} + int{check} + int{tree} > 1)
        return UsageError("--tree, --map and --check exclude each other");
    if (svg && (!map || settings.json))
        return UsageError("--svg goes with --map, without --json");
    if (settings.decode && !check)
        return UsageError("--decode goes with --check");
    if (settings.shownValues && !tree)
        return UsageError("--values goes with --tree");
    if (profileGiven && !check)
        return UsageError("--profile goes with --check");
    if (policy && !check)
        return UsageError("--policy goes with --check");
    if (policy) {
        // Shared, so that the settings may be moved and copied to workers.
        auto shared = std::make_shared<const audit::Policy>(std::move(*policy));
        settings.profiles.extra = [shared] { return std::make_unique<audit::PolicyProfile>(*shared); };
    }
    if (treeOnly && !tree)
        return UsageError("--hex, --ifd and --tag go with --tree");
    if (filtered && !check)
        return UsageError("--severity and --ignore go with --check");
    if (svg && run.summary)
        return UsageError("--summary does not go with --svg");
    if (run.summarize && (map || check || tree || run.summary || run.listName || run.recursive || run.skipDone))
        return UsageError("--summarize reads reports: it goes with --json alone");
    if (run.listName != nullptr && !arguments.files.empty())
        return UsageError("extra operand '" + EscapeText(arguments.files.front())
                          + "'\nfile operands cannot be combined with --files0-from");
    if (run.listName == nullptr && arguments.files.empty())
        return UsageError("missing file operand");
    settings.view = check ? DumpView::Check
        : tree            ? DumpView::Tree
        : svg             ? DumpView::Svg
        : map             ? DumpView::Map
                          : DumpView::Table;

    command.files = arguments.files;
    return command;
}

} // namespace tagskop
