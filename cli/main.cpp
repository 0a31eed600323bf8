#include "cli/audit_views.h"
#include "cli/dump_file.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/json_format.h"
#include "cli/messages.h"
#include "cli/tree_json.h"
#include "cli/tree_tsv.h"
#include "cli/tree_values.h"
#include "cli/tree_view.h"
#include "cli/tsv_format.h"
#include "platform/file_time.h"
#include "platform/write_all.h"

#include <charconv>
#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kUsage =
    "Usage: tagskop-dump [OPTION]... [--] FILE...\n"
    "Prints the file facts, the analysis table and the status line of each TIFF FILE,\n"
    "one tab-separated row per line.\n"
    "\n"
    "  --json      one JSON object per FILE, each on one line (JSON Lines)\n"
    "  --map       where every byte lies: every region of each FILE, in file order\n"
    "  --check     what is wrong: every finding of each FILE, with its severity and id\n"
    "  --svg       with --map: one SVG picture of every FILE's map\n"
    "  --tree      the whole structure instead: every IFD of the chain and its\n"
    "              children, every entry and its typed values\n"
    "  --values=N  with --tree, the values shown of an entry (24; the JSON holds\n"
    "              up to 65536)\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of the options: every argument after it is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE was walked to its status line, 1 when any could not\n"
    "be opened, had no TIFF header or ended with an error, or the output could not be\n"
    "written; 2 for a usage error. With --check, 1 also when any FILE has an error.\n";

constexpr std::string_view kVersion = "tagskop-dump " TAGSKOP_VERSION "\n";

constexpr const char* kWriteError = "cannot write the output";

// The categories whose settings the output uses: the date and time formats,
// the decimal separator, the character set, and the system's error texts.
void TakeUsersLocale()
{
    for (const int category : {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_MESSAGES})
        std::setlocale(category, "");
}

// Writes text to stdout, the answer of --help or --version.
int Answer(std::string_view text)
{
    if (tagskop::WriteAll(STDOUT_FILENO, text))
        return 0;
    tagskop::WriteMessage(kWriteError);
    return 1;
}

int UsageError(std::string_view problem)
{
    std::string text = "tagskop-dump: ";
    text.append(problem);
    text.append("\nTry 'tagskop-dump --help'.\n");
    tagskop::WriteAll(STDERR_FILENO, text);
    return 2;
}

// N of --values=N: 0 to kJsonValues.
std::optional<std::uint64_t> ShownValues(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > tagskop::kJsonValues)
        return std::nullopt;
    return value;
}

// The tree view of each file; true when every one was read.
bool DumpTrees(const std::vector<std::string_view>& files, bool json, std::uint64_t shown, tagskop::DumpOutput& out)
{
    std::unique_ptr<tagskop::TreeWriter> writer;
    if (json)
        writer = std::make_unique<tagskop::TreeJsonWriter>(out);
    else
        writer = std::make_unique<tagskop::TreeTsvWriter>(out, files.size() > 1, shown);
    bool allRead = true;
    for (std::size_t i = 0; i < files.size(); ++i)
        allRead = tagskop::DumpTree(std::string(files[i]), static_cast<int>(i), *writer, out) && allRead;
    return allRead;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> files;
    files.reserve(static_cast<std::size_t>(argc));
    bool json = false;
    bool map = false, check = false, svg = false;
    bool tree = false;
    std::uint64_t shown = tagskop::kShownValues;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return Answer(kUsage);
        } else if (argument == "--version") {
            return Answer(kVersion);
        } else if (argument == "--json") {
            json = true;
        } else if (argument == "--map") {
            map = true;
        } else if (argument == "--check") {
            check = true;
        } else if (argument == "--svg") {
            svg = true;
        } else if (argument == "--tree") {
            tree = true;
        } else if (argument.starts_with("--values=")) {
            const std::optional<std::uint64_t> count = ShownValues(argument.substr(9));
            if (!count)
                return UsageError("invalid value count '" + std::string(argument.substr(9)) + "'");
            shown = *count;
        } else {
            return UsageError("unrecognized option '" + std::string(argument) + "'");
        }
    }
    if (int{map} + int{check} + int{tree} > 1)
        return UsageError("--tree, --map and --check exclude each other");
    if (svg && (!map || json))
        return UsageError("--svg goes with --map, without --json");
    if (files.empty()) {
        tagskop::WriteAll(STDERR_FILENO, kUsage);
        return 2;
    }

    TakeUsersLocale();
    if (tree) {
        // Of the locale the tree view uses only the system's reasons; the
        // time zone not at all (its times are UTC).
        tagskop::DumpOutput out(STDOUT_FILENO);
        const bool allRead = DumpTrees(files, json, shown, out);
        out.Flush();
        if (out.Failed()) {
            tagskop::WriteMessage(kWriteError);
            return 1;
        }
        return allRead ? 0 : 1;
    }

    // One run is short: the zone's rules are taken once, not for every file.
    tagskop::TakeTimeZoneRules();

    tagskop::DumpOutput out(STDOUT_FILENO);
    bool allWalked = true;
    if (map || check) {
        const auto view = check ? tagskop::AuditView::Check : svg ? tagskop::AuditView::Svg : tagskop::AuditView::Map;
        allWalked = tagskop::RunAuditView(view, json, files, out);
    } else {
        std::unique_ptr<tagskop::DumpFormat> format;
        if (json)
            format = std::make_unique<tagskop::JsonFormat>();
        else
            format = std::make_unique<tagskop::TsvFormat>(files.size() > 1);
        tagskop::DumpTable table(out, *format);
        for (std::size_t i = 0; i < files.size(); ++i)
            allWalked = tagskop::DumpFile(std::string(files[i]), static_cast<int>(i), *format, table, out) && allWalked;
    }
    out.Flush();
    if (out.Failed()) {
        tagskop::WriteMessage(kWriteError);
        return 1;
    }
    return allWalked ? 0 : 1;
}
