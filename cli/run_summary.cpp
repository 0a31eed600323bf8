#include "cli/run_summary.h"

#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/number_chars.h"

#include <algorithm>
#include <vector>

namespace tagskop {
namespace {

using Severity = audit::Severity;

constexpr std::string_view kNoWriter = "(no Software tag)";
constexpr std::string_view kOthers = "(others)";

// A map's entries, most files first and then by key, so that the order
// follows the totals alone.
template <typename Map, typename Count> auto ByFiles(const Map& map, Count count)
{
    std::vector<typename Map::const_iterator> entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.push_back(it);
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto& a, const auto& b) { return count(a->second) > count(b->second); });
    return entries;
}

void AppendLabelled(std::string& line, std::string_view label, std::uint64_t value)
{
    line += '\t';
    line += label;
    line += ' ';
    AppendUnsigned(line, value);
}

void AppendMember(std::string& text, std::string_view key, std::uint64_t value)
{
    AppendJsonString(text, key);
    text += ':';
    AppendUnsigned(text, value);
}

void AppendNameMember(std::string& text, std::string_view key, const std::optional<std::string>& name)
{
    AppendJsonString(text, key);
    text += ':';
    if (name)
        AppendJsonString(text, *name);
    else
        text += "null";
}

} // namespace

template <typename Value>
Value& RunSummary::Entry(std::map<std::optional<std::string>, Value>& names, Value& others,
                         const std::optional<std::string>& key)
{
    const auto found = names.find(key);
    if (found != names.end())
        return found->second;
    if (names.size() >= kMaxNames)
        return others;
    return names[key];
}

void RunSummary::Add(const FileRecord& file)
{
    ++files_;
    const bool read = file.failure.empty();
    if (read)
        ++read_;
    else
        ++Entry(notRead_, otherReasons_, file.failure);
    const bool error = !read || file.counts[static_cast<std::size_t>(Severity::Error)] > 0;
    if (file.checked) {
        checked_ = true;
        if (error)
            ++withError_;
        else if (file.counts[static_cast<std::size_t>(Severity::Warning)] > 0)
            ++withWarning_;
        for (const FindingTally& tally : file.findings) {
            const auto key = std::make_pair(tally.id, tally.severity);
            const auto found = findings_.find(key);
            if (found == findings_.end() && findings_.size() >= kMaxNames)
                continue;
            Finding& finding = found != findings_.end() ? found->second : findings_[key];
            ++finding.files;
            finding.findings += tally.count;
        }
    }
    if (withWriters_) {
        Files& writer = Entry(writers_, otherWriters_, file.writer);
        ++writer.files;
        if (file.checked && error)
            ++writer.withError;
    }
}

void RunSummary::Write(DumpOutput& out, bool json, bool afterFiles) const
{
    if (json)
        WriteJson(out);
    else
        WriteTsv(out, afterFiles);
}

void RunSummary::WriteTsv(DumpOutput& out, bool afterFiles) const
{
    std::string text = afterFiles ? "\nsummary" : "summary";
    AppendLabelled(text, "files", files_);
    AppendLabelled(text, "read", read_);
    AppendLabelled(text, "not-read", files_ - read_);
    text += '\n';
    const auto reasonLine = [&](std::uint64_t count, std::string_view reason) {
        text += "not-read\t";
        AppendUnsigned(text, count);
        text += '\t';
        AppendEscaped(text, reason);
        text += '\n';
    };
    for (const auto& reason : ByFiles(notRead_, [](std::uint64_t files) { return files; }))
        reasonLine(reason->second, *reason->first);
    if (otherReasons_ > 0)
        reasonLine(otherReasons_, kOthers);
    if (checked_) {
        text += "checked";
        AppendLabelled(text, "errors", withError_);
        AppendLabelled(text, "warnings", withWarning_);
        AppendLabelled(text, "neither", files_ - withError_ - withWarning_);
        text += '\n';
        for (const auto& [key, finding] : findings_) {
            text += "finding\t";
            AppendEscaped(text, key.first);
            text += '\t';
            text += audit::SeverityName(key.second);
            AppendLabelled(text, "files", finding.files);
            AppendLabelled(text, "findings", finding.findings);
            text += '\n';
        }
    }
    const auto writerLine = [&](const Files& files, std::string_view name, bool escaped) {
        text += "writer";
        AppendLabelled(text, "files", files.files);
        if (checked_)
            AppendLabelled(text, "errors", files.withError);
        text += '\t';
        escaped ? AppendEscaped(text, name) : void(text += name);
        text += '\n';
    };
    for (const auto& writer : ByFiles(writers_, [](const Files& files) { return files.files; }))
        writerLine(writer->second, writer->first ? *writer->first : kNoWriter, writer->first.has_value());
    if (otherWriters_.files > 0)
        writerLine(otherWriters_, kOthers, false);
    out.Write(text);
}

void RunSummary::WriteJson(DumpOutput& out) const
{
    std::string text = "{\"run_summary\":{";
    AppendMember(text, "files", files_);
    text += ',';
    AppendMember(text, "read", read_);
    text += ",\"not_read\":[";
    bool first = true;
    const auto reason = [&](std::uint64_t count, const std::optional<std::string>& name) {
        text += first ? "{" : ",{";
        first = false;
        AppendNameMember(text, "reason", name);
        text += ',';
        AppendMember(text, "files", count);
        text += '}';
    };
    for (const auto& entry : ByFiles(notRead_, [](std::uint64_t files) { return files; }))
        reason(entry->second, entry->first);
    if (otherReasons_ > 0)
        reason(otherReasons_, std::nullopt);
    text += ']';
    if (checked_) {
        text += ",\"checked\":{";
        AppendMember(text, "errors", withError_);
        text += ',';
        AppendMember(text, "warnings", withWarning_);
        text += ',';
        AppendMember(text, "neither", files_ - withError_ - withWarning_);
        text += "},\"findings\":[";
        first = true;
        for (const auto& [key, finding] : findings_) {
            text += first ? "{" : ",{";
            first = false;
            AppendNameMember(text, "id", key.first);
            text += ",\"severity\":";
            AppendJsonString(text, audit::SeverityName(key.second));
            text += ',';
            AppendMember(text, "files", finding.files);
            text += ',';
            AppendMember(text, "findings", finding.findings);
            text += '}';
        }
        text += ']';
    }
    if (withWriters_) {
        text += ",\"writers\":[";
        first = true;
        const auto writer = [&](const Files& files, const std::optional<std::string>& name, bool others) {
            text += first ? "{" : ",{";
            first = false;
            AppendNameMember(text, "writer", name);
            if (others)
                text += ",\"others\":true";
            text += ',';
            AppendMember(text, "files", files.files);
            if (checked_) {
                text += ',';
                AppendMember(text, "errors", files.withError);
            }
            text += '}';
        };
        for (const auto& entry : ByFiles(writers_, [](const Files& files) { return files.files; }))
            writer(entry->second, entry->first, false);
        if (otherWriters_.files > 0)
            writer(otherWriters_, std::nullopt, true);
        text += ']';
    }
    text += "}}\n";
    out.Write(text);
}

} // namespace tagskop
