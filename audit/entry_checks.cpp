#include "audit/entry_checks.h"

#include "analysis/field_types.h"
#include "anatomy/entry_values.h"
#include "anatomy/tag_numbers.h"
#include "anatomy/type_names.h"
#include "audit/tag_rules.h"

#include <bitset>
#include <memory>

namespace tagskop::audit {
namespace {

constexpr std::uint64_t kClassicLimit = 0xFFFF'FFFFu;

// The tags' rules hold in image IFDs; the EXIF IFD names its children the
// same way. GPS and Interoperability IFDs number their tags on their own.
bool RulesApply(anatomy::IfdKind kind)
{
    return kind == anatomy::IfdKind::Image || kind == anatomy::IfdKind::Exif;
}

std::uint64_t SamplesPerPixel(const AuditContext& context, const anatomy::Ifd& ifd)
{
    for (const anatomy::Entry& entry : ifd.entries)
        if (entry.tag == anatomy::tag::kSamplesPerPixel && entry.type == kShort && entry.count >= 1)
            return LoadUnsigned(std::span(entry.field.data(), 2), context.header.order);
    return 1;
}

void CheckRule(const AuditContext& context, const anatomy::Ifd& ifd, const anatomy::Entry& entry, std::uint64_t samples)
{
    const std::optional<TagRule> rule = RuleOf(entry.tag);
    if (!rule || !RulesApply(ifd.kind))
        return;
    // The tag's label is made only for a finding: most entries have none.
    const auto tag = [&] { return TagLabel(entry.tag, ifd.kind); };
    // A type the tag does not take is the entry's fault: its count is not judged.
    if (!AllowsType(*rule, entry.type, context.Big())) {
        std::string allowed;
        for (std::uint16_t type = 1; type < 32; ++type) {
            if (!AllowsType(*rule, type, context.Big()))
                continue;
            if (!allowed.empty())
                allowed += " or ";
            allowed += anatomy::TypeName(type).value_or("?");
        }
        context.Report(FindingId::UnexpectedType, entry.position, ifd.path, entry.tag,
                       tag() + " in " + ifd.path + " has type " + TypeLabel(entry.type) + "; it takes " + allowed
                           + ".");
        return;
    }
    std::uint64_t wanted = 0;
    std::string why;
    switch (rule->count) {
    case CountRule::Any:
        if (entry.count == 0)
            context.Report(FindingId::UnexpectedCount, entry.position, ifd.path, entry.tag,
                           tag() + " in " + ifd.path + " has no values; it takes at least one.");
        return;
    case CountRule::Exactly:
        wanted = rule->exactly;
        break;
    case CountRule::SamplesPerPixel:
        wanted = samples;
        why = " (one per sample)";
        break;
    }
    if (entry.count != wanted)
        context.Report(FindingId::UnexpectedCount, entry.position, ifd.path, entry.tag,
                       tag() + " in " + ifd.path + " has " + Plural(entry.count, "value", "values") + "; it takes "
                           + std::to_string(wanted) + why + ".");
}

// unknown-type. Returns whether the type is one that the file's format defines.
bool CheckType(const AuditContext& context, const anatomy::Ifd& ifd, const anatomy::Entry& entry)
{
    // The tag's label is made only for a finding: most entries have none.
    const auto tag = [&] { return TagLabel(entry.tag, ifd.kind); };
    if (!anatomy::TypeSize(entry.type)) {
        context.Report(FindingId::UnknownType, entry.position, ifd.path, entry.tag,
                       tag() + " in " + ifd.path + " has type " + std::to_string(entry.type)
                           + ", which TIFF does not define: its values cannot be read.");
        return false;
    }
    if (!context.Big() && entry.type >= 16) {
        context.Report(FindingId::UnknownType, entry.position, ifd.path, entry.tag,
                       tag() + " in " + ifd.path + " has type " + TypeLabel(entry.type)
                           + ", which only BigTIFF defines, in a classic TIFF.");
        return false;
    }
    return true;
}

// count-overflow, values-past-end, values-odd-offset. Returns whether the
// values lie whole in the file, to be read.
bool CheckArea(const AuditContext& context, const anatomy::Ifd& ifd, const anatomy::Entry& entry)
{
    // The tag's label is made only for a finding: most entries have none.
    const auto tag = [&] { return TagLabel(entry.tag, ifd.kind); };
    const std::size_t size = anatomy::TypeSize(entry.type).value_or(0);
    if (size == 0)
        return false;
    const bool overflows = !entry.byteSize || (!context.Big() && *entry.byteSize > kClassicLimit);
    if (overflows) {
        context.Report(FindingId::CountOverflow, entry.position, ifd.path, entry.tag,
                       tag() + " in " + ifd.path + " declares " + Plural(entry.count, "value", "values") + " of "
                           + Plural(size, "byte", "bytes") + ", more than " + (context.Big() ? "64" : "32")
                           + "-bit offsets can address.");
    }
    if (entry.inField)
        return true;
    const std::uint64_t start = entry.valueOffset;
    if (start % 2 != 0)
        context.Report(FindingId::ValuesOddOffset, start, ifd.path, entry.tag,
                       "The values of " + tag() + " in " + ifd.path + " lie at the odd offset " + std::to_string(start)
                           + "; value areas begin on a word boundary.");
    // Values that overflow run past the end as well: that follows from the count.
    if (overflows)
        return false;
    const bool fits = start <= context.fileSize && *entry.byteSize <= context.fileSize - start;
    if (!fits) {
        const std::string where = start >= context.fileSize ? " begin at " + std::to_string(start) + ", past"
                                                            : " run from " + std::to_string(start) + " past";
        context.Report(FindingId::ValuesPastEnd, start, ifd.path, entry.tag,
                       "The values of " + tag() + " in " + ifd.path + where + " the end of the file ("
                           + std::to_string(context.fileSize) + " bytes).");
    }
    return fits;
}

void CheckAscii(AuditContext& context, const anatomy::Ifd& ifd, const anatomy::Entry& entry)
{
    if (entry.count == 0)
        return;
    ValueCursor cursor(context.file, context.fileSize, PlaceOf(entry), context.budget);
    std::optional<std::uint64_t> wide;
    std::uint8_t last = 0;
    std::uint64_t index = 0;
    for (std::span<const std::uint8_t> value = cursor.Next(); !value.empty(); value = cursor.Next(), ++index) {
        last = value[0];
        if (last >= 0x80 && !wide)
            wide = index;
    }
    if (!cursor.Complete())
        return;
    // The tag's label is made only for a finding: most entries have none.
    const auto tag = [&] { return TagLabel(entry.tag, ifd.kind); };
    if (last != 0)
        context.Report(FindingId::AsciiNoNul, anatomy::ValuePosition(context.header, entry, entry.count - 1), ifd.path,
                       entry.tag, "The ASCII value of " + tag() + " in " + ifd.path + " does not end in a NUL byte.");
    if (wide)
        context.Report(FindingId::AsciiNot7bit, anatomy::ValuePosition(context.header, entry, *wide), ifd.path,
                       entry.tag,
                       "The ASCII value of " + tag() + " in " + ifd.path
                           + " holds bytes beyond 7-bit ASCII, the first at its byte " + std::to_string(*wide) + ".");
}

void CheckDenominators(AuditContext& context, const anatomy::Ifd& ifd, const anatomy::Entry& entry)
{
    ValueCursor cursor(context.file, context.fileSize, PlaceOf(entry), context.budget);
    std::uint64_t index = 0;
    for (std::span<const std::uint8_t> value = cursor.Next(); !value.empty(); value = cursor.Next(), ++index) {
        if (LoadUnsigned(value.subspan(4), context.header.order) != 0)
            continue;
        // The tag's label is made only for a finding: most entries have none.
        const auto tag = [&] { return TagLabel(entry.tag, ifd.kind); };
        context.Report(
            FindingId::ZeroDenominator, anatomy::ValuePosition(context.header, entry, index), ifd.path, entry.tag,
            tag() + " in " + ifd.path + " has a denominator of 0 in its value " + std::to_string(index) + ".");
        return;
    }
}

} // namespace

void CheckEntries(AuditContext& context, const anatomy::Ifd& ifd)
{
    const std::uint64_t samples = SamplesPerPixel(context, ifd);
    // The tags met so far, made at the first entry that does not ascend:
    // while the tags ascend no tag repeats, and nearly every IFD's tags ascend.
    std::unique_ptr<std::bitset<65536>> seen;
    bool unsorted = false;
    for (std::size_t i = 0; i < ifd.entries.size(); ++i) {
        const anatomy::Entry& entry = ifd.entries[i];
        // A tag equal to the one before it is a duplicate only; a smaller one
        // breaks the order, once for the IFD.
        if (i > 0 && entry.tag < ifd.entries[i - 1].tag && !unsorted) {
            context.Report(FindingId::TagsUnsorted, entry.position, ifd.path, entry.tag,
                           "In " + ifd.path + ", " + TagLabel(entry.tag, ifd.kind) + " follows "
                               + TagLabel(ifd.entries[i - 1].tag, ifd.kind)
                               + ": the entries are not in ascending order of their tags.");
            unsorted = true;
        }
        if (i > 0 && entry.tag <= ifd.entries[i - 1].tag && !seen) {
            seen = std::make_unique<std::bitset<65536>>();
            for (std::size_t before = 0; before < i; ++before)
                seen->set(ifd.entries[before].tag);
        }
        if (seen) {
            if (seen->test(entry.tag))
                context.Report(FindingId::DuplicateTag, entry.position, ifd.path, entry.tag,
                               ifd.path + " holds " + TagLabel(entry.tag, ifd.kind) + " more than once.");
            seen->set(entry.tag);
        }
        if (CheckType(context, ifd, entry))
            CheckRule(context, ifd, entry, samples);
        if (!CheckArea(context, ifd, entry))
            continue;
        if (entry.type == kAscii)
            CheckAscii(context, ifd, entry);
        else if (entry.type == kRational || entry.type == kSRational)
            CheckDenominators(context, ifd, entry);
    }
}

} // namespace tagskop::audit
