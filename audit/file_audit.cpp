#include "audit/file_audit.h"

#include "anatomy/header_text.h"
#include "audit/audit_context.h"
#include "audit/entry_checks.h"
#include "audit/finding_cap.h"
#include "audit/geokey_checks.h"
#include "audit/image_data.h"
#include "audit/image_rules.h"
#include "audit/layout_findings.h"
#include "audit/writer_name.h"

#include <optional>
#include <unordered_map>

namespace tagskop::audit {
namespace {

using anatomy::HeaderProblem;
using anatomy::IfdLink;
using anatomy::LinkKind;
using anatomy::LinkOutcome;

std::string Offset(std::uint64_t offset)
{
    return std::to_string(offset);
}

FindingId HeaderFinding(HeaderProblem problem)
{
    switch (problem) {
    case HeaderProblem::UnknownVersion:
        return FindingId::UnknownVersion;
    case HeaderProblem::BadBigTiffHeader:
        return FindingId::BadBigTiffHeader;
    default:
        return FindingId::NotTiff;
    }
}

// The offset a link stores, in words: "The header's first IFD offset",
// "The next offset of IFD0", "The child offset of ExifIFDPointer (34665) in IFD0".
std::string LinkText(const IfdLink& link)
{
    switch (link.kind) {
    case LinkKind::First:
        return "The header's first IFD offset";
    case LinkKind::Next:
        return "The next offset of " + link.parentPath;
    case LinkKind::Child:
        break;
    }
    return "The child offset of " + TagLabel(link.tag, anatomy::IfdKind::Image) + " in " + link.parentPath;
}

class Auditor final : public anatomy::StructureVisitor {
public:
    Auditor(ByteSource& file, std::uint64_t fileSize, FindingSink* sink, const ProfileChoice* profiles)
        : context_{file, fileSize, {}, ReadBudget::ForFile(fileSize), sink}
    {
        if (profiles)
            profiles_.emplace(*profiles, file, fileSize, sink);
    }

    void OnHeader(const anatomy::StructureHeader& header) override
    {
        context_.header = header;
        map_.Add({0, header.size, RegionKind::Header, kNoOwner, 0, 0});
        if (profiles_)
            profiles_->OnHeader(header);
    }

    void OnLink(const IfdLink& link, LinkOutcome outcome) override
    {
        // Every IFD is met through a link: its sentence is made only for a finding.
        if (outcome == LinkOutcome::Read || !context_.sink)
            return;
        const std::optional<std::uint16_t> tag = link.tag ? std::optional(link.tag) : std::nullopt;
        const std::string where = LinkText(link) + " is " + Offset(link.offset);
        switch (outcome) {
        case LinkOutcome::Read:
            return;
        case LinkOutcome::Zero:
            if (link.kind == LinkKind::First)
                context_.Report(FindingId::NoIfd, link.position, "", std::nullopt, where + ": the file has no IFD.");
            else if (link.kind == LinkKind::Child)
                context_.Report(FindingId::IfdInHeader, link.position, link.parentPath, tag,
                                where + ", inside the header: the IFD it names cannot be read.");
            return;
        case LinkOutcome::InHeader:
            context_.Report(FindingId::IfdInHeader, link.position, link.parentPath, tag,
                            where + ", inside the header (" + Offset(context_.header.size) + " bytes).");
            return;
        case LinkOutcome::PastEnd:
            context_.Report(FindingId::IfdPastEnd, link.position, link.parentPath, tag,
                            where + ", at or past the end of the file (" + Offset(context_.fileSize) + " bytes).");
            return;
        case LinkOutcome::NamedTwice:
            context_.Report(FindingId::SharedRange, link.position, link.parentPath, tag,
                            where + ", where " + ReadAt(link.offset) + " was read already: one IFD is named twice.");
            return;
        case LinkOutcome::Loop:
            context_.Report(FindingId::IfdLoop, link.position, link.parentPath, tag,
                            where + ", where " + ReadAt(link.offset)
                                + " was read already on the way there: the chain loops.");
            return;
        case LinkOutcome::NotOffsetType:
        case LinkOutcome::NoOffset:
            // The entry's own checks report its type and count.
            return;
        case LinkOutcome::Capped:
            context_.Report(FindingId::IfdLimit, link.position, link.parentPath, tag,
                            where + ", beyond the reader's bounds (" + std::to_string(anatomy::kMaxIfds)
                                + " IFDs of one file, "
                                + std::to_string(anatomy::ReaderBounds::ForFile(context_.fileSize).links)
                                + " links of this file, children " + std::to_string(anatomy::kMaxDepth) + " deep, "
                                + std::to_string(anatomy::kMaxChildrenPerIfd) + " children of one IFD).");
            return;
        }
    }

    // The path of the IFD read at offset, as far as the map names it.
    std::string ReadAt(std::uint64_t offset) const
    {
        const auto read = ifdAt_.find(offset);
        return read != ifdAt_.end() ? std::string(map_.OwnerPath(read->second)) : "an IFD";
    }

    void OnIfd(const anatomy::Ifd& ifd) override
    {
        // The main chain's first IFD read is IFD0.
        if (ifd.depth == 0 && !ifd0Read_) {
            ifd0Read_ = true;
            writer_ = WriterName(context_.file, context_.header, context_.fileSize, ifd);
        }
        const std::uint32_t owner = map_.AddOwner(ifd.path, ifd.kind);
        if (owner != kNoOwner && context_.sink)
            ifdAt_.emplace(ifd.offset, owner);
        map_.Add({ifd.offset, ifd.declaredSize, RegionKind::Ifd, owner, 0, 0});
        if (ifd.offset % 2 != 0)
            context_.Report(FindingId::IfdOddOffset, ifd.offset, ifd.path, std::nullopt,
                            ifd.path + " lies at the odd offset " + Offset(ifd.offset)
                                + "; IFDs begin on a word boundary.");
        if (ifd.declaredCount == 0)
            context_.Report(FindingId::EmptyIfd, ifd.offset, ifd.path, std::nullopt,
                            ifd.path + " at " + Offset(ifd.offset) + " has no entries.");
        if (ifd.truncated)
            context_.Report(FindingId::IfdTruncated, ifd.offset, ifd.path, std::nullopt,
                            ifd.path + " at " + Offset(ifd.offset) + " declares "
                                + Plural(ifd.declaredCount, "entry", "entries")
                                + ", which with its next offset run past the end of the file ("
                                + Offset(context_.fileSize) + " bytes).");
        if (ifd.entriesCapped)
            context_.Report(FindingId::IfdLimit, ifd.offset, ifd.path, std::nullopt,
                            ifd.path + " at " + Offset(ifd.offset) + " declares "
                                + Plural(ifd.declaredCount, "entry", "entries") + ", more than the "
                                + std::to_string(anatomy::kMaxEntriesKept) + " read of one IFD (or what is left of the "
                                + std::to_string(anatomy::ReaderBounds::ForFile(context_.fileSize).entries)
                                + " entries read of this file); the rest are not checked.");
        for (const anatomy::Entry& entry : ifd.entries)
            if (!entry.inField && entry.byteSize)
                map_.Add({entry.valueOffset, *entry.byteSize, RegionKind::Values, owner, entry.tag, 0});
        // The map alone reads no values but the blocks' offsets and sizes.
        if (context_.sink) {
            CheckEntries(context_, ifd);
            CheckGeoKeys(context_, ifd);
        }
        MapImageData(context_, ifd, owner, map_);
        if (context_.sink)
            CheckImageRules(context_, ifd);
        if (profiles_)
            profiles_->OnIfd(ifd);
    }

    AuditContext& Context() { return context_; }
    MapBuilder& Map() { return map_; }
    std::optional<ProfileRun>& Profiles() { return profiles_; }
    std::optional<std::string>& Writer() { return writer_; }

private:
    AuditContext context_;
    MapBuilder map_;
    // IFDs read, by offset, as far as the map names them: for the findings of links.
    std::unordered_map<std::uint64_t, std::uint32_t> ifdAt_;
    std::optional<ProfileRun> profiles_;
    bool ifd0Read_ = false;
    std::optional<std::string> writer_;
};

} // namespace

AuditOutcome AuditFile(ByteSource& file, std::uint64_t fileSize, FindingSink* sink, const ProfileChoice* profiles)
{
    std::optional<FileFindingBound> bound;
    std::optional<FindingCap> cap;
    if (sink) {
        bound.emplace(*sink, fileSize);
        cap.emplace(*bound);
    }
    Auditor auditor(file, fileSize, cap ? &*cap : nullptr, profiles);
    AuditOutcome outcome;
    const anatomy::StructureOutcome read = anatomy::ReadStructure(file, fileSize, auditor);
    outcome.problem = read.problem;
    outcome.header = read.header;
    outcome.writer = std::move(auditor.Writer());
    AuditContext& context = auditor.Context();
    outcome.problemText = anatomy::HeaderProblemText(read);
    if (outcome.problem != HeaderProblem::None)
        context.Report(HeaderFinding(outcome.problem), read.faultOffset, "", std::nullopt, outcome.problemText);
    const bool capped = auditor.Map().Capped();
    if (context.budget.spent)
        auditor.Map().MarkIncomplete();
    outcome.map = auditor.Map().Finish(fileSize);
    if (cap)
        cap->EndStructure();
    // A file that is not a TIFF has no layout to judge.
    if (cap && outcome.header)
        ReportLayout(outcome.map, *cap);
    if (auditor.Profiles() && outcome.header)
        outcome.profiles = auditor.Profiles()->Finish(outcome.map);
    if (capped)
        context.Report(FindingId::MapLimit, 0, "", std::nullopt,
                       "The file references more than " + std::to_string(MapBuilder::kMaxReferences)
                           + " separate ranges; the map and its layout findings hold the first of them and claim "
                             "nothing unreferenced after the last.");
    if (context.budget.spent)
        context.Report(FindingId::MapLimit, 0, "", std::nullopt,
                       "The file's value areas hold more bytes than are read of one file (twice its size and "
                       "16 MiB besides); the rest were not mapped or checked.");
    if (cap) {
        cap->EndFile();
        bound->EndFile();
    }
    return outcome;
}

} // namespace tagskop::audit
