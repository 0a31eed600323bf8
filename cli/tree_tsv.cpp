#include "cli/tree_tsv.h"

#include "anatomy/tag_names.h"
#include "anatomy/type_names.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/number_chars.h"
#include "cli/tree_values.h"

namespace tagskop {
namespace {

using namespace tagskop::anatomy;

const char* WhyNotRead(LinkOutcome outcome)
{
    switch (outcome) {
    case LinkOutcome::Zero:
        return "offset 0";
    case LinkOutcome::InHeader:
        return "inside the header";
    case LinkOutcome::PastEnd:
        return "past the end of the file";
    case LinkOutcome::Loop:
        return "the offset of an IFD on the way to it";
    case LinkOutcome::NamedTwice:
        return "the offset of an IFD read elsewhere";
    case LinkOutcome::NotOffsetType:
        return "a type that holds no offset";
    case LinkOutcome::NoOffset:
        return "no offset in the file";
    case LinkOutcome::Capped:
        return "beyond the reader's bounds";
    case LinkOutcome::Read:
        break;
    }
    return "";
}

void AppendHex16(std::string& out, std::uint16_t value)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

// A quotient and its numerator and denominator; only the latter where the
// denominator is 0.
template <typename Integer> void AppendValue(std::string& out, const Ratio<Integer>& ratio)
{
    if (ratio.denominator != 0) {
        AppendReal(out, static_cast<double>(ratio.numerator) / static_cast<double>(ratio.denominator));
        out += ' ';
    }
    out += '(';
    AppendSigned(out, ratio.numerator);
    out += '/';
    AppendSigned(out, ratio.denominator);
    out += ')';
}

void AppendValue(std::string& out, std::uint64_t value)
{
    AppendUnsigned(out, value);
}

void AppendValue(std::string& out, std::int64_t value)
{
    AppendSigned(out, value);
}

void AppendValue(std::string& out, double value)
{
    AppendReal(out, value);
}

// The values separated by spaces; the pieces of a text escaped, separated
// by an escaped NUL as they are in the file.
void AppendValues(std::string& out, const ValueList& values)
{
    AppendJoined(
        out, values, " ", "\\x00", [](std::string& to, std::string_view text) { AppendEscaped(to, text); },
        [](std::string& to, const auto& value) { AppendValue(to, value); });
}

} // namespace

TreeTsvWriter::TreeTsvWriter(DumpOutput& out, bool headed, std::uint64_t shownValues)
    : out_(out), start_(headed), shownValues_(shownValues)
{
}

void TreeTsvWriter::Begin(const TreeFileFacts& facts, int index, ByteSource* file)
{
    file_ = file;
    size_ = facts.size.value_or(0);
    budget_ = anatomy::ReadBudget::ForFile(size_);
    start_.WriteStart(out_, facts.name, index);
}

void TreeTsvWriter::End(const std::string*)
{
    file_ = nullptr;
}

void TreeTsvWriter::OnHeader(const StructureHeader& header)
{
    header_ = header;
    line_ = "format\t";
    line_ += header.format == TiffFormat::Big ? "BigTIFF" : "classic";
    line_ += header.order == ByteOrder::Big ? "\tMM\nsize\t" : "\tII\nsize\t";
    AppendUnsigned(line_, size_);
    line_ += '\n';
    out_.Write(line_);
}

void TreeTsvWriter::OnLink(const IfdLink& link, LinkOutcome outcome)
{
    if (outcome == LinkOutcome::Read || (outcome == LinkOutcome::Zero && link.kind == LinkKind::Next))
        return;
    line_ = "link\t";
    AppendEscaped(line_, link.path);
    line_ += '\t';
    AppendUnsigned(line_, link.offset);
    line_ += '\t';
    line_ += WhyNotRead(outcome);
    line_ += '\n';
    out_.Write(line_);
}

void TreeTsvWriter::OnIfd(const Ifd& ifd)
{
    line_ = "ifd\t";
    AppendEscaped(line_, ifd.path);
    line_ += '\t';
    AppendUnsigned(line_, ifd.offset);
    line_ += '\t';
    AppendUnsigned(line_, ifd.declaredCount);
    line_ += '\t';
    if (ifd.next)
        AppendUnsigned(line_, *ifd.next);
    else
        line_ += '-';
    line_ += '\t';
    if (ifd.truncated) {
        line_ += "cut by the end of the file: ";
        AppendUnsigned(line_, ifd.entries.size());
        line_ += " whole entries";
    } else if (ifd.entriesCapped) {
        line_ += "entries beyond the reader's bounds: ";
        AppendUnsigned(line_, ifd.entries.size());
        line_ += " shown";
    }
    line_ += '\n';
    out_.Write(line_);
    for (const Entry& entry : ifd.entries)
        AppendEntry(ifd, entry);
}

void TreeTsvWriter::AppendEntry(const Ifd& ifd, const Entry& entry)
{
    line_ = "entry\t";
    AppendEscaped(line_, ifd.path);
    line_ += '\t';
    AppendUnsigned(line_, entry.tag);
    line_ += '\t';
    AppendHex16(line_, entry.tag);
    line_ += '\t';
    line_ += TagName(entry.tag, ifd.kind).value_or("");
    line_ += '\t';
    line_ += TypeName(entry.type).value_or("");
    line_ += '\t';
    AppendUnsigned(line_, entry.type);
    line_ += '\t';
    AppendUnsigned(line_, entry.count);
    line_ += '\t';
    if (!TypeSize(entry.type)) {
        line_ += "-\t(unknown type: values not read)\n";
        out_.Write(line_);
        return;
    }
    if (entry.inField)
        line_ += "inline";
    else
        AppendUnsigned(line_, entry.valueOffset);
    line_ += '\t';
    const EntryValues values = ReadValues(*file_, header_, entry, size_, ValuesToRead(entry, shownValues_), budget_);
    AppendValues(line_, values.values);
    if (!values.complete) {
        const std::uint64_t inFile = ValuesInFile(entry, size_);
        line_ += line_.back() == '\t' ? "... (" : " ... (";
        if (inFile < entry.count) {
            AppendUnsigned(line_, inFile);
            line_ += " of ";
        }
        AppendUnsigned(line_, entry.count);
        line_ += inFile < entry.count ? " values in the file)" : " values)";
    }
    line_ += '\n';
    out_.Write(line_);
}

} // namespace tagskop
