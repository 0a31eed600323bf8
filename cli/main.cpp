#include "cli/audit_views.h"
#include "cli/batch_run.h"
#include "cli/done_files.h"
#include "cli/dump_command.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/name_list.h"
#include "cli/program_name.h"
#include "cli/progress_line.h"
#include "cli/report_reader.h"
#include "cli/run_items.h"
#include "cli/run_summary.h"
#include "cli/system_text.h"
#include "platform/file_time.h"
#include "platform/program_messages.h"
#include "platform/users_locale.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

int CannotReadNames(const char* listName, int reason)
{
    tagskop::WriteMessage(tagskop::kDumpProgram,
                          "cannot read the names in '" + tagskop::EscapeText(listName)
                              + "': " + tagskop::SystemErrorText(reason));
    return 1;
}

// The summary and the progress line, told of each file as it is written.
class RunWatch final : public tagskop::RunObserver {
public:
    RunWatch(const tagskop::ViewSettings& settings, const tagskop::RunOptions& options)
    {
        const bool checking = settings.view == tagskop::DumpView::Check;
        if (options.summary)
            summary_.emplace(checking || settings.view == tagskop::DumpView::Map);
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        if (options.progress == tagskop::RunOptions::Progress::Forced     ? terminal
                : options.progress == tagskop::RunOptions::Progress::Auto ? terminal && ::isatty(STDOUT_FILENO) != 1
                                                                          : false)
            progress_.emplace(STDERR_FILENO, options.progress == tagskop::RunOptions::Progress::Forced, checking);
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
    tagskop::DumpCommand command = tagskop::ReadDumpCommand(argc, argv);
    switch (command.kind) {
    case tagskop::DumpCommand::Kind::Help:
        return tagskop::WriteAnswer(tagskop::kDumpProgram, command.text);
    case tagskop::DumpCommand::Kind::Version:
        return tagskop::WriteAnswer(tagskop::kDumpProgram, "tagskop-dump " TAGSKOP_VERSION "\n");
    case tagskop::DumpCommand::Kind::UsageError:
        return tagskop::WriteUsageError(tagskop::kDumpProgram, command.text);
    case tagskop::DumpCommand::Kind::Run:
        break;
    }
    const tagskop::ViewSettings& settings = command.settings;
    const tagskop::RunOptions& run = command.run;
    if (run.summarize)
        return Summarize(command.files, settings.json);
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
        names = std::make_unique<tagskop::OperandItems>(command.files);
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
