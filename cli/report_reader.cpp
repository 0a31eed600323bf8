#include "cli/report_reader.h"

#include "cli/escape_text.h"
#include "cli/finding_filter.h"
#include "cli/json_reader.h"
#include "cli/program_name.h"
#include "cli/system_text.h"
#include "platform/program_messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tagskop {
namespace {

// The bytes that name_bytes spells in hexadecimal; false where it spells none.
bool HexBytes(std::string_view hex, std::string& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (const char c : hex.substr(i, 2)) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes += static_cast<char>(value);
    }
    return true;
}

// A string member that may be null.
bool ReadTextOrNull(JsonReader& json, std::optional<std::string>& text)
{
    if (json.TakeNull()) {
        text.reset();
        return true;
    }
    text.emplace();
    return json.ReadString(*text);
}

// The findings' ids and severities, tallied.
bool ReadFindings(JsonReader& json, FileRecord& record)
{
    if (!json.BeginArray())
        return false;
    while (json.NextElement()) {
        if (!json.BeginObject())
            return false;
        std::string key, id, severityName;
        while (json.NextMember(key)) {
            if (key == "id" ? !json.ReadString(id) : key == "severity" ? !json.ReadString(severityName) : !json.Skip())
                return false;
        }
        const std::optional<audit::Severity> severity = SeverityNamed(severityName);
        if (json.Failed() || id.empty() || !severity)
            return false;
        record.Tally(id, *severity);
    }
    return !json.Failed();
}

void Complain(const std::string& path, std::string_view text)
{
    WriteMessage(kDumpProgram, EscapeText(path) + ": " + std::string(text));
}

} // namespace

bool ReadReportEntry(std::string_view line, ReportEntry& entry)
{
    entry = {};
    entry.record.checked = true;
    JsonReader json(line);
    if (!json.BeginObject())
        return false;
    bool named = false, nameBytes = false;
    std::string key;
    std::optional<std::string> text;
    while (json.NextMember(key)) {
        bool read = true;
        if (key == "name") {
            read = json.ReadString(text.emplace());
            if (!nameBytes)
                entry.name = *text;
            named = true;
        } else if (key == "name_bytes") {
            read = json.ReadString(text.emplace()) && HexBytes(*text, entry.name);
            nameBytes = true;
        } else if (key == "findings") {
            read = ReadFindings(json, entry.record);
        } else if (key == "error") {
            read = ReadTextOrNull(json, text);
            entry.record.failure = text.value_or("");
        } else if (key == "size") {
            std::uint64_t size = 0;
            if (!json.TakeNull()) {
                read = json.ReadUnsigned(size);
                entry.size = size;
            }
        } else if (key == "modified") {
            read = ReadTextOrNull(json, entry.modified);
        } else if (key == "writer") {
            read = ReadTextOrNull(json, entry.record.writer);
        } else {
            read = json.Skip();
        }
        if (!read)
            return false;
    }
    return named && json.AtEnd();
}

bool IsRunSummary(std::string_view line)
{
    return line.starts_with("{\"run_summary\":");
}

bool ReadReport(const std::string& path, const std::function<void(const ReportEntry&)>& take, std::uint64_t* wholeLines)
{
    const bool fromInput = path == "-";
    const int descriptor = fromInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        Complain(path, std::string("cannot read the report: ") + SystemErrorText(errno));
        return false;
    }
    constexpr std::size_t kPiece = 64 * 1024;
    std::string held;
    std::size_t start = 0;    // of the line at hand in held
    std::size_t searched = 0; // where the search for its end goes on
    bool skipping = false;    // the line at hand is too long: passed over up to its end
    bool allRead = true;
    std::uint64_t lineNumber = 1;
    std::uint64_t passed = 0; // bytes of the report before held
    ReportEntry entry;
    for (;;) {
        const std::size_t end = held.find('\n', searched);
        if (end != std::string::npos) {
            const std::string_view line(held.data() + start, end - start);
            if (!skipping && !line.empty() && !IsRunSummary(line)) {
                if (ReadReportEntry(line, entry)) {
                    take(entry);
                } else {
                    Complain(path + ":" + std::to_string(lineNumber), "not a file's line of a --check --json report");
                    allRead = false;
                }
            }
            skipping = false;
            ++lineNumber;
            start = searched = end + 1;
            continue;
        }
        if (held.size() - start > kMaxReportLine && !skipping) {
            Complain(path + ":" + std::to_string(lineNumber),
                     "a line longer than " + std::to_string(kMaxReportLine >> 20) + " MiB, passed over");
            allRead = false;
            skipping = true;
        }
        if (skipping)
            start = held.size();
        passed += start;
        held.erase(0, start);
        start = 0;
        searched = held.size();
        held.resize(searched + kPiece);
        ssize_t n = 0;
        do
            n = ::read(descriptor, held.data() + searched, kPiece);
        while (n < 0 && errno == EINTR);
        held.resize(searched + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n < 0) {
            Complain(path, std::string("cannot read the report: ") + SystemErrorText(errno));
            allRead = false;
        }
        if (n <= 0)
            break;
    }
    if (!fromInput)
        ::close(descriptor);
    if (wholeLines)
        *wholeLines = passed + start;
    return allRead;
}

} // namespace tagskop
