#include "audit/policy_parser.h"
#include "audit/profiles.h"
#include "cli/audit_views.h"
#include "cli/batch_run.h"
#include "cli/done_files.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/name_list.h"
#include "cli/program_name.h"
#include "cli/progress_line.h"
#include "cli/report_reader.h"
#include "cli/run_items.h"
#include "cli/run_summary.h"
#include "cli/system_text.h"
#include "cli/tree_selection.h"
#include "platform/command_arguments.h"
#include "platform/file_time.h"
#include "platform/program_messages.h"
#include "platform/users_locale.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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

constexpr std::string_view kVersionText = "tagskop-dump " TAGSKOP_VERSION "\n";

// The dump's options besides help and version: each is a row of kOptions, a
// case in main's switch and a line of the usage.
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

int CannotReadNames(const char* listName, int reason)
{
    tagskop::WriteMessage(tagskop::kDumpProgram,
                          "cannot read the names in '" + tagskop::EscapeText(listName)
                              + "': " + tagskop::SystemErrorText(reason));
    return 1;
}

// An unsigned number of the command line (--values=N, --jobs=N).
std::optional<std::uint64_t> CountOf(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// What a run does besides its view.
struct RunOptions {
    const char* listName = nullptr; // --files0-from
    unsigned jobs = 1;
    bool recursive = false;
    bool summary = false;
    bool summarize = false;
    const char* skipDone = nullptr;
    enum class Progress { Auto, Forced, Off } progress = Progress::Auto;
};

// The summary and the progress line, told of each file as it is written.
class RunWatch final : public tagskop::RunObserver {
public:
    RunWatch(const tagskop::ViewSettings& settings, const RunOptions& options)
    {
        const bool checking = settings.view == tagskop::DumpView::Check;
        if (options.summary)
            summary_.emplace(checking || settings.view == tagskop::DumpView::Map);
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        if (options.progress == RunOptions::Progress::Forced     ? terminal
                : options.progress == RunOptions::Progress::Auto ? terminal && ::isatty(STDOUT_FILENO) != 1
                                                                 : false)
            progress_.emplace(STDERR_FILENO, options.progress == RunOptions::Progress::Forced, checking);
    }

    void Written(const tagskop::FileResult* result) override
    {
        ++items_;
        if (result && summary_)
            summary_->Add(result->record);
        if (progress_)
            result ? progress_->FileDone(!result->good) : progress_->MessageDone();
    }

    void Counted(std::uint64_t files) override
    {
        if (progress_)
            progress_->Counted(files);
    }

    // After the run: the progress line taken off, the summary written.
    void End(tagskop::DumpOutput& out, bool json)
    {
        progress_.reset();
        if (summary_)
            summary_->Write(out, json, items_ > 0);
    }

private:
    std::optional<tagskop::RunSummary> summary_;
    std::optional<tagskop::ProgressLine> progress_;
    std::uint64_t items_ = 0;
};

// --summarize: the summary of the reports named; 1 when one could not be read whole.
int Summarize(const std::vector<const char*>& reports, bool json)
{
    tagskop::RunSummary summary(true);
    bool allRead = true;
    for (const char* report : reports)
        allRead = tagskop::ReadReport(report, [&](const tagskop::ReportEntry& entry) { summary.Add(entry.record); })
            && allRead;
    tagskop::DumpOutput out(STDOUT_FILENO);
    summary.Write(out, json, false);
    out.Flush();
    if (out.Failed()) {
        tagskop::WriteOutputFailure(tagskop::kDumpProgram, out.FailureReason());
        return 1;
    }
    return allRead ? 0 : 1;
}

// The picture needs every name before it is drawn; a message met among them
// is written as it is met.
bool DrawAll(tagskop::ItemSource& items, tagskop::DumpOutput& out)
{
    std::vector<std::string> names;
    bool allNamed = true;
    tagskop::RunItem item;
    while (items.Next(item)) {
        if (!item.message.empty()) {
            out.Message(item.message);
            allNamed = false;
        } else {
            names.push_back(std::move(item.name));
        }
    }
    return tagskop::DrawPicture(names, out) && allNamed;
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
    bool map = false, check = false, svg = false, tree = false, filtered = false, profileGiven = false;
    std::optional<tagskop::audit::Policy> policy;
    tagskop::ViewSettings settings;
    RunOptions run;
    bool treeOnly = false; // an option of the tree alone was given
    for (const tagskop::GivenOption& option : arguments.options) {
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
                return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                                "invalid value count '" + tagskop::EscapeText(option.value) + "'");
            settings.shownValues = *count;
            break;
        }
        case kJobs: {
            constexpr std::uint64_t kMostJobs = 1024;
            const std::optional<std::uint64_t> count = CountOf(option.value);
            if (!count || *count > kMostJobs)
                return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                                "invalid number of jobs '" + tagskop::EscapeText(option.value)
                                                    + "' (0 to 1024)");
            run.jobs = *count == 0 ? std::max(1u, std::thread::hardware_concurrency()) : static_cast<unsigned>(*count);
            break;
        }
        case kRecursive:
            run.recursive = true;
            break;
        case kSeverity: {
            const std::optional<tagskop::audit::Severity> severity = tagskop::SeverityNamed(option.value);
            if (!severity)
                return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                                "invalid severity '" + tagskop::EscapeText(option.value)
                                                    + "' (error, warning or note)");
            settings.findings.least = *severity;
            filtered = true;
            break;
        }
        case kIgnore: {
            const std::string problem = tagskop::IgnoreIds(option.value, settings.findings);
            if (!problem.empty())
                return tagskop::WriteUsageError(tagskop::kDumpProgram, problem);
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
            const auto named = tagskop::audit::ProfilesNamed(option.value, problem);
            if (!named)
                return tagskop::WriteUsageError(tagskop::kDumpProgram, tagskop::EscapeText(problem));
            std::vector<const tagskop::audit::ProfileKind*>& asked = settings.profiles.asked;
            for (const tagskop::audit::ProfileKind* kind : *named)
                if (std::find(asked.begin(), asked.end(), kind) == asked.end())
                    asked.push_back(kind);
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
            settings.tree.hex = treeOnly = true;
            break;
        case kIfd:
            if (*option.value == '\0')
                return tagskop::WriteUsageError(tagskop::kDumpProgram, "invalid IFD path ''");
            settings.tree.ifd = option.value;
            treeOnly = true;
            break;
        case kTag:
            settings.tree.tag = tagskop::TagChoice::Parse(option.value);
            if (!settings.tree.tag)
                return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                                "invalid tag '" + tagskop::EscapeText(option.value) + "'");
            treeOnly = true;
            break;
        }
    }
    if (int{map} + int{check} + int{tree} > 1)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--tree, --map and --check exclude each other");
    if (svg && (!map || settings.json))
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--svg goes with --map, without --json");
    if (settings.decode && !check)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--decode goes with --check");
    if (settings.shownValues && !tree)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--values goes with --tree");
    if (profileGiven && !check)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--profile goes with --check");
    if (policy && !check)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--policy goes with --check");
    if (policy)
        settings.profiles.extra = [&policy] { return std::make_unique<tagskop::audit::PolicyProfile>(*policy); };
    if (treeOnly && !tree)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--hex, --ifd and --tag go with --tree");
    if (filtered && !check)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--severity and --ignore go with --check");
    if (svg && run.summary)
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--summary does not go with --svg");
    if (run.summarize && (map || check || tree || run.summary || run.listName || run.recursive || run.skipDone))
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "--summarize reads reports: it goes with --json alone");
    if (run.listName != nullptr && !arguments.files.empty())
        return tagskop::WriteUsageError(tagskop::kDumpProgram,
                                        "extra operand '" + tagskop::EscapeText(arguments.files.front())
                                            + "'\nfile operands cannot be combined with --files0-from");
    if (run.listName == nullptr && arguments.files.empty())
        return tagskop::WriteUsageError(tagskop::kDumpProgram, "missing file operand");
    settings.view = check ? tagskop::DumpView::Check
        : tree            ? tagskop::DumpView::Tree
        : svg             ? tagskop::DumpView::Svg
        : map             ? tagskop::DumpView::Map
                          : tagskop::DumpView::Table;

    if (run.summarize)
        return Summarize(arguments.files, settings.json);
    // The table shows a regional date in local time and a decimal separator
    // for every file: it takes the locale and, as one run is short, the
    // zone's rules once at its start. The other views show neither: they take
    // the locale for a message only, and the zone's rules never; but workers
    // take it before they start, as the locale must not change under a
    // thread that reads it.
    const bool table = settings.view == tagskop::DumpView::Table;
    if (table || run.jobs > 1)
        tagskop::TakeUsersLocale();
    if (table) {
        tagskop::TakeTimeZoneRules();
    }

    tagskop::DoneFiles done;
    bool allWalked = true;
    if (run.skipDone)
        allWalked = done.Read(run.skipDone, STDOUT_FILENO);

    const char* listName = run.listName;
    const bool fromInput = listName != nullptr && std::string_view(listName) == "-";
    const int descriptor = listName == nullptr ? -1 : fromInput ? STDIN_FILENO : ::open(listName, O_RDONLY | O_CLOEXEC);
    if (listName != nullptr && descriptor < 0)
        return CannotReadNames(listName, errno);
    std::optional<tagskop::NameList> list;
    std::unique_ptr<tagskop::ItemSource> names;
    if (listName != nullptr) {
        list.emplace(descriptor);
        names = std::make_unique<tagskop::ListItems>(*list, tagskop::EscapeText(listName));
    } else {
        names = std::make_unique<tagskop::OperandItems>(arguments.files);
    }
    std::optional<tagskop::WalkedItems> walked;
    tagskop::ItemSource* items = names.get();
    if (run.recursive)
        items = &walked.emplace(*items);
    std::optional<tagskop::UndoneItems> undone;
    if (run.skipDone)
        items = &undone.emplace(*items, done);

    tagskop::DumpOutput out(STDOUT_FILENO);
    if (settings.view == tagskop::DumpView::Svg) {
        allWalked = DrawAll(*items, out) && allWalked;
    } else {
        RunWatch watch(settings, run);
        allWalked = tagskop::RunBatch(settings, *items, run.jobs, out, watch) && allWalked;
        if (list && list->ReadError() != 0) {
            out.Flush();
            CannotReadNames(listName, list->ReadError());
            allWalked = false;
        }
        watch.End(out, settings.json);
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
