#include "cli/tree_writer.h"

#include "anatomy/tag_names.h"
#include "anatomy/tag_numbers.h"
#include "anatomy/type_names.h"
#include "cli/escape_text.h"
#include "cli/geokey_lines.h"
#include "cli/structure_printer.h"
#include "cli/tree_values.h"
#include "cli/utc_time_text.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tagskop {
namespace {

using namespace tagskop::anatomy;

// The names of the bounds, as the output names them where one was reached.
constexpr std::string_view kValueBytesBound = "value-bytes-per-file";
constexpr std::string_view kRecordsBound = "records-per-file";
constexpr std::string_view kReaderBound = "reader";

// Why a link was not followed, one row per outcome.
struct LinkReason {
    LinkOutcome outcome;
    std::string_view text;
};
constexpr LinkReason kLinkReasons[] = {
    {LinkOutcome::Zero, "offset 0"},
    {LinkOutcome::InHeader, "inside the header"},
    {LinkOutcome::PastEnd, "past the end of the file"},
    {LinkOutcome::Loop, "the offset of an IFD on the way to it"},
    {LinkOutcome::NamedTwice, "the offset of an IFD read elsewhere"},
    {LinkOutcome::NotOffsetType, "a type that holds no offset"},
    {LinkOutcome::NoOffset, "no offset in the file"},
    {LinkOutcome::Capped, "beyond the reader's bounds"},
};

std::string_view WhyNotRead(LinkOutcome outcome)
{
    for (const LinkReason& reason : kLinkReasons) {
        if (reason.outcome == outcome)
            return reason.text;
    }
    return {};
}

FieldValue Known(std::optional<std::uint64_t> value)
{
    if (value)
        return *value;
    return Null{};
}

// A name of the reader's tables, which holds nothing that the TSV escapes:
// written as it is.
FieldValue KnownName(std::optional<std::string_view> name)
{
    if (name)
        return Cells{*name};
    return Null{};
}

FieldValue Known(std::optional<std::string_view> text)
{
    if (text)
        return *text;
    return Null{};
}

} // namespace

std::uint64_t TreeBounds::ValueBytes(std::uint64_t fileSize)
{
    return 8 * fileSize + 65536;
}

std::uint64_t TreeBounds::Records(std::uint64_t fileSize)
{
    return fileSize / 8 + 1024;
}

TreeWriter::TreeWriter(StructurePrinter& printer, TreeSettings settings)
    : printer_(printer), settings_(std::move(settings))
{
}

void TreeWriter::Begin(const TreeFileFacts& facts, int index, ByteSource* file)
{
    file_ = file;
    facts_ = facts;
    size_ = facts.size.value_or(0);
    factsWritten_ = false;
    budget_ = anatomy::ReadBudget{TreeBounds::ValueBytes(size_)};
    recordsLeft_ = TreeBounds::Records(size_);
    reached_.clear();
    ifdMet_ = false;
    printer_.BeginFile(facts.name, index);
}

void TreeWriter::WriteFacts(const StructureHeader* header)
{
    const Form form = header ? Form::Both : Form::Json;
    Record format("format", form);
    AddHeaderFacts(format, header);
    printer_.Write(format);
    const std::optional<std::string> modified = facts_.written ? UtcTimeText(*facts_.written) : std::nullopt;
    printer_.Write(Record("size", form)
                       .Add("size", Known(facts_.size))
                       .Add("modified", Known(modified ? std::optional<std::string_view>(*modified) : std::nullopt)));
    printer_.BeginList("ifds", "ifd");
    factsWritten_ = true;
}

void TreeWriter::OnHeader(const StructureHeader& header)
{
    header_ = header;
    WriteFacts(&header);
}

bool TreeWriter::TakeRecord()
{
    if (recordsLeft_ == 0) {
        Reach(kRecordsBound);
        return false;
    }
    --recordsLeft_;
    return true;
}

void TreeWriter::Reach(std::string_view bound)
{
    if (std::find(reached_.begin(), reached_.end(), bound) == reached_.end())
        reached_.push_back(bound);
}

void TreeWriter::OnLink(const IfdLink& link, LinkOutcome outcome)
{
    if (outcome == LinkOutcome::Capped)
        Reach(kReaderBound);
    if (outcome == LinkOutcome::Read || (outcome == LinkOutcome::Zero && link.kind == LinkKind::Next))
        return;
    // One tag's entries have no links; one IFD has those it holds.
    if (settings_.tag || (settings_.ifd && link.parentPath != *settings_.ifd))
        return;
    if (!TakeRecord())
        return;
    printer_.Write(Record("link", Form::Tsv)
                       .Add("path", std::string_view(link.path))
                       .Add("offset", Offset{link.offset, settings_.hex})
                       .Add("reason", Word{WhyNotRead(outcome)}));
}

bool TreeWriter::Shows(const Ifd& ifd) const
{
    if (settings_.ifd && ifd.path != *settings_.ifd)
        return false;
    if (!settings_.tag)
        return true;
    return std::any_of(ifd.entries.begin(), ifd.entries.end(),
                       [&](const Entry& entry) { return settings_.tag->Matches(entry.tag, ifd.kind); });
}

bool TreeWriter::Shows(const Ifd& ifd, const Entry& entry) const
{
    return !settings_.tag || settings_.tag->Matches(entry.tag, ifd.kind);
}

void TreeWriter::OnIfd(const Ifd& ifd)
{
    if (ifd.entriesCapped)
        Reach(kReaderBound);
    if (settings_.ifd && ifd.path == *settings_.ifd)
        ifdMet_ = true;
    if (!Shows(ifd) || !TakeRecord())
        return;
    std::string note;
    if (ifd.truncated)
        note = "cut by the end of the file: " + std::to_string(ifd.entries.size()) + " whole entries";
    else if (ifd.entriesCapped)
        note = "entries beyond the reader's bounds: " + std::to_string(ifd.entries.size()) + " shown";
    printer_.Open(Record("ifd")
                      .Add("path", std::string_view(ifd.path))
                      .Add("offset", Offset{ifd.offset, settings_.hex})
                      .Add("next", ifd.next ? FieldValue(Offset{*ifd.next, settings_.hex}) : Null{"-"})
                      .Add("entry_count", ifd.declaredCount)
                      .Add("truncated", ifd.truncated)
                      .Add("note", std::string_view(note), Form::Tsv));
    printer_.BeginList("entries", "entry");
    // Escaped once for the TSV's cell of every entry.
    escapedPath_.clear();
    AppendEscaped(escapedPath_, ifd.path);
    const IfdReferences references(ifd);
    for (const Entry& entry : ifd.entries) {
        if (!Shows(ifd, entry))
            continue;
        if (!TakeRecord())
            break;
        WriteEntry(ifd, entry, references);
    }
    printer_.EndList();
    // The keys read from the GeoKeyDirectory are its entry's, for --tag too.
    if (!settings_.tag || settings_.tag->Matches(tag::kGeoKeyDirectory, ifd.kind)) {
        WriteGeoKeys(printer_, *file_, header_, size_, ifd, settings_.shownValues, budget_);
        if (budget_.spent)
            Reach(kValueBytesBound);
    }
    printer_.Close();
}

void TreeWriter::WriteEntry(const Ifd& ifd, const Entry& entry, const IfdReferences& references)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    const char hex[] = {'0',
                        'x',
                        kDigits[entry.tag >> 12],
                        kDigits[entry.tag >> 8 & 0xF],
                        kDigits[entry.tag >> 4 & 0xF],
                        kDigits[entry.tag & 0xF]};
    const std::optional<std::size_t> size = TypeSize(entry.type);
    FieldValue where = Word{"-"};
    FieldValue offset = Null{};
    if (size && entry.inField) {
        where = Word{"inline"};
    } else if (size) {
        where = Offset{entry.valueOffset, settings_.hex};
        offset = entry.valueOffset;
    }
    const std::uint64_t inFile = ValuesInFile(entry, size_);
    ReadValues(*file_, header_, entry, size_, ValuesToRead(entry, settings_.shownValues), budget_, values_);
    if (budget_.spent)
        Reach(kValueBytesBound);
    meaning_.clear();
    const bool meant = AppendMeaning(meaning_, entry, ifd.kind, values_, header_.order, references);
    printer_.Write(
        Record("entry")
            .Add("path", Cells{escapedPath_}, Form::Tsv)
            .Add("tag", std::uint64_t{entry.tag})
            .Add("hex", Cells{std::string_view(hex, sizeof hex)}, Form::Tsv)
            .Add("name", KnownName(TagName(entry.tag, ifd.kind)))
            .Add("type", std::uint64_t{entry.type})
            .Add("type_name", KnownName(TypeName(entry.type)))
            .Add("count", entry.count)
            .Add("position", Offset{entry.position, settings_.hex})
            .Add("where", where, Form::Tsv)
            .Add("offset", offset)
            .Add("values", EntryValuesField{&values_.values, entry.type, values_.complete, entry.count, inFile})
            .Add("meaning", meant ? FieldValue(std::string_view(meaning_)) : Null{}));
}

std::optional<std::string> TreeWriter::MissingIfd() const
{
    if (!settings_.ifd || ifdMet_)
        return std::nullopt;
    return "the file has no IFD " + EscapeText(*settings_.ifd);
}

void TreeWriter::End(const std::string* error)
{
    if (!factsWritten_)
        WriteFacts(nullptr);
    printer_.EndList();
    printer_.BeginList("bounds_reached", "bound");
    for (const std::string_view bound : reached_)
        printer_.Item("bound", Word{bound});
    printer_.EndList();
    printer_.Write(Record("error", Form::Json).Add("error", error ? FieldValue(std::string_view(*error)) : Null{}));
    printer_.EndFile();
    file_ = nullptr;
}

} // namespace tagskop
