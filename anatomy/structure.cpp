#include "anatomy/structure.h"

#include "anatomy/child_pointers.h"
#include "anatomy/entry_values.h"
#include "anatomy/ifd_layout.h"
#include "anatomy/offset_set.h"
#include "anatomy/saturating.h"
#include "anatomy/type_names.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tagskop::anatomy {
namespace {

// Entries read from the file at a time.
constexpr std::size_t kEntriesPerRead = 256;

// A chain of IFDs: the main one from the header, or a child's.
struct Chain {
    std::string head; // path of its first IFD
    IfdKind kind;
    std::size_t depth;
    bool main;
    std::size_t wayMark; // IFDs on the way before the chain's first

    // The path of the index-th IFD of the chain (from 0): IFD0, IFD1, … in
    // the main chain, and the child's path, then "+1", "+2", … in a child's.
    std::string PathOf(std::uint64_t index) const
    {
        if (main)
            return "IFD" + std::to_string(index);
        return index == 0 ? head : head + "+" + std::to_string(index);
    }
};

// A child offset found in an IFD, to be followed after it.
struct PendingChild {
    std::uint16_t tag;
    std::uint64_t offset;
    std::uint64_t position;
    IfdKind kind;
    std::string name; // the last step of its path: "SubIFD0", "Exif", …
    bool capped;      // beyond kMaxChildrenPerIfd
    // NotOffsetType or NoOffset: a pointer that names no offset to follow.
    std::optional<LinkOutcome> unfollowed;
};

// An IFD read whose children and next IFD are still to come.
struct Frame {
    Chain chain;
    std::uint64_t index; // of the IFD in its chain
    std::string path;
    std::vector<PendingChild> children;
    std::size_t nextChild = 0;
    std::optional<IfdLink> next;
};

class StructureReader {
public:
    StructureReader(ByteSource& file, std::uint64_t fileSize, const StructureHeader& header, StructureVisitor& visitor)
        : file_(file), fileSize_(fileSize), header_(header), layout_(LayoutOf(header.format)), visitor_(visitor),
          bounds_(ReaderBounds::ForFile(fileSize)), entriesLeft_(bounds_.entries),
          linksLeft_(bounds_.links), childBudget_{SaturatingMul(bounds_.links, layout_.nextSize), false}
    {
    }

    void Run()
    {
        const Chain main{"IFD0", IfdKind::Image, 0, true, 0};
        Follow({LinkKind::First, "IFD0", "", 0, header_.firstOffset, header_.firstOffsetPosition}, main, 0, false,
               std::nullopt);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.nextChild < top.children.size()) {
                const PendingChild child = std::move(top.children[top.nextChild++]);
                if (linksLeft_ == 0)
                    top.nextChild = top.children.size(); // one capped link stands for the rest
                const Chain chain{top.path + "/" + child.name, child.kind, top.chain.depth + 1, false, way_.size()};
                Follow({LinkKind::Child, chain.head, top.path, child.tag, child.offset, child.position}, chain, 0,
                       child.capped, child.unfollowed);
                continue;
            }
            Frame done = std::move(top);
            stack_.pop_back();
            if (!done.next || !Follow(std::move(*done.next), done.chain, done.index + 1, false, std::nullopt))
                LeaveChain(done.chain);
        }
    }

private:
    LinkOutcome Classify(const IfdLink& link, const Chain& chain, bool capped) const
    {
        if (link.offset == 0)
            return LinkOutcome::Zero;
        if (link.offset < header_.size)
            return LinkOutcome::InHeader;
        if (link.offset >= fileSize_)
            return LinkOutcome::PastEnd;
        switch (read_.MarkOf(link.offset)) {
        case OffsetSet::Mark::OnWay:
            return LinkOutcome::Loop;
        case OffsetSet::Mark::Read:
            return LinkOutcome::NamedTwice;
        case OffsetSet::Mark::Absent:
            break;
        }
        if (capped || chain.depth > kMaxDepth || read_.Size() >= kMaxIfds || entriesLeft_ == 0)
            return LinkOutcome::Capped;
        return LinkOutcome::Read;
    }

    // Meets the link and reads its IFD where it may; returns whether it did.
    bool Follow(IfdLink link, const Chain& chain, std::uint64_t index, bool capped,
                std::optional<LinkOutcome> unfollowed)
    {
        LinkOutcome outcome = LinkOutcome::Capped;
        if (linksLeft_ > 0) {
            outcome = unfollowed ? *unfollowed : Classify(link, chain, capped);
            --linksLeft_;
        }
        visitor_.OnLink(link, outcome);
        if (outcome != LinkOutcome::Read)
            return false;
        read_.Insert(link.offset);
        if (!chain.main)
            way_.push_back(link.offset);
        Frame frame{chain, index, std::move(link.path), {}, 0, std::nullopt};
        const Ifd ifd = ReadIfd(frame.path, chain, link.offset);
        visitor_.OnIfd(ifd);
        frame.children = ChildrenOf(ifd);
        if (ifd.next) {
            const std::uint64_t position = link.offset + layout_.countSize + ifd.declaredCount * layout_.entrySize;
            frame.next = IfdLink{LinkKind::Next, chain.PathOf(index + 1), frame.path, 0, *ifd.next, position};
        }
        stack_.push_back(std::move(frame));
        return true;
    }

    // The chain ended: its IFDs and their children's are no longer on the way.
    void LeaveChain(const Chain& chain)
    {
        while (way_.size() > chain.wayMark) {
            read_.LeaveWay(way_.back());
            way_.pop_back();
        }
    }

    std::uint64_t LoadField(std::span<const std::uint8_t> bytes, std::size_t at) const
    {
        return header_.format == TiffFormat::Big ? Load64(bytes, at, header_.order) : Load32(bytes, at, header_.order);
    }

    Ifd ReadIfd(const std::string& path, const Chain& chain, std::uint64_t offset)
    {
        Ifd ifd{path, offset, 0, 0, {}, true, std::nullopt, chain.depth, chain.kind, false};
        entries_.clear();
        // The count field and the bytes of a next field behind it, in one
        // read: an IFD of no entries costs no second one.
        std::array<std::uint8_t, 16> head{};
        if (fileSize_ - offset < layout_.countSize)
            return ifd;
        const std::size_t headSize =
            static_cast<std::size_t>(std::min<std::uint64_t>(layout_.countSize + layout_.nextSize, fileSize_ - offset));
        const std::span<std::uint8_t> headBytes(head.data(), headSize);
        const std::size_t headHeld = std::min(file_.ReadAt(offset, headBytes), headSize);
        if (headHeld < layout_.countSize)
            return ifd;
        ifd.declaredCount = header_.format == TiffFormat::Big ? Load64(headBytes, 0, header_.order)
                                                              : Load16(headBytes, 0, header_.order);
        const std::uint64_t entriesStart = offset + layout_.countSize;
        const std::uint64_t entriesBytes = SaturatingMul(ifd.declaredCount, layout_.entrySize);
        ifd.declaredSize = SaturatingAdd(SaturatingAdd(layout_.countSize, entriesBytes), layout_.nextSize);
        const std::uint64_t whole = std::min(ifd.declaredCount, (fileSize_ - entriesStart) / layout_.entrySize);
        const std::uint64_t kept = std::min({whole, kMaxEntriesKept, entriesLeft_});
        const std::uint64_t readEntries = ReadEntries(entriesStart, kept);
        entriesLeft_ -= readEntries;
        ifd.entriesCapped = whole > kept;
        ifd.entries = entries_;
        if (readEntries < kept)
            return ifd; // a failed read: what arrived stands, nothing after it
        if (ifd.declaredCount == 0 && headHeld == layout_.countSize + layout_.nextSize) {
            ifd.next = LoadField(headBytes, layout_.countSize);
            ifd.truncated = false;
        } else if (whole == ifd.declaredCount && fileSize_ - entriesStart - entriesBytes >= layout_.nextSize) {
            std::array<std::uint8_t, 8> next{};
            const std::span<std::uint8_t> nextField(next.data(), layout_.nextSize);
            if (file_.ReadAt(entriesStart + entriesBytes, nextField) == nextField.size()) {
                ifd.next = LoadField(nextField, 0);
                ifd.truncated = false;
            }
        }
        return ifd;
    }

    // Reads count entries from start into entries_; returns how many arrived.
    std::uint64_t ReadEntries(std::uint64_t start, std::uint64_t count)
    {
        // Room for the entries at hand only: filling a block of 256 entries
        // for each small IFD would cost more than reading it.
        const std::size_t needed =
            static_cast<std::size_t>(std::min<std::uint64_t>(kEntriesPerRead, count)) * layout_.entrySize;
        if (block_.size() < needed)
            block_.resize(needed);
        // As many as are at hand, which lie in the file: one allocation
        // where the IFD's entries grow the list, not one for each doubling.
        entries_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(kEntriesPerRead, count)));
        std::uint64_t done = 0;
        while (done < count) {
            const std::size_t batch = static_cast<std::size_t>(std::min<std::uint64_t>(kEntriesPerRead, count - done));
            const std::span<std::uint8_t> room(block_.data(), batch * layout_.entrySize);
            const std::uint64_t at = start + done * layout_.entrySize;
            const std::size_t arrived = std::min(file_.ReadAt(at, room), room.size()) / layout_.entrySize;
            for (std::size_t i = 0; i < arrived; ++i)
                entries_.push_back(
                    ParseEntry(room.subspan(i * layout_.entrySize, layout_.entrySize), at + i * layout_.entrySize));
            done += arrived;
            if (arrived < batch)
                break;
        }
        return done;
    }

    Entry ParseEntry(std::span<const std::uint8_t> bytes, std::uint64_t position) const
    {
        Entry entry{};
        entry.tag = Load16(bytes, 0, header_.order);
        entry.type = Load16(bytes, 2, header_.order);
        entry.count = LoadField(bytes, 4);
        entry.position = position;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(layout_.fieldStart), layout_.fieldSize,
                    entry.field.begin());
        entry.valueOffset = LoadField(bytes, layout_.fieldStart);
        const std::size_t size = TypeSize(entry.type).value_or(0);
        if (size != 0 && entry.count <= kMaxU64 / size)
            entry.byteSize = entry.count * size;
        entry.inField = entry.byteSize && *entry.byteSize <= layout_.fieldSize;
        return entry;
    }

    std::vector<PendingChild> ChildrenOf(const Ifd& ifd)
    {
        std::vector<PendingChild> children;
        std::array<std::size_t, kChildPointers.size()> named{}; // children so far of each pointer's kind
        for (const Entry& entry : ifd.entries) {
            const ChildPointer* pointer = ChildPointerOf(entry.tag, ifd.kind);
            if (!pointer)
                continue;
            std::size_t& seen = named[static_cast<std::size_t>(pointer - kChildPointers.data())];
            auto nameOf = [&](std::size_t number) {
                std::string name(pointer->step);
                if (pointer->numbered || number > 0)
                    name += std::to_string(number);
                return name;
            };
            const std::uint64_t fieldAt = entry.position + layout_.fieldStart;
            // A pointer that names no offset is met once, or as the one
            // capped link where the children are full.
            auto unfollowed = [&](LinkOutcome why) {
                const bool full = children.size() >= kMaxChildrenPerIfd;
                children.push_back({entry.tag, entry.valueOffset, fieldAt, pointer->child, nameOf(seen), full,
                                    full ? std::nullopt : std::optional(why)});
            };
            if (!IsOffsetType(entry.type)) {
                unfollowed(LinkOutcome::NotOffsetType);
            } else {
                const bool all = ForEachUnsigned(
                    file_, header_, entry, fileSize_, childBudget_,
                    [&](std::uint64_t index, std::uint64_t offset) {
                        const bool capped = children.size() >= kMaxChildrenPerIfd;
                        children.push_back({entry.tag, offset, ValuePosition(header_, entry, index), pointer->child,
                                            nameOf(seen++), capped, std::nullopt});
                    },
                    kMaxChildrenPerIfd + 1 - children.size());
                if (children.size() <= kMaxChildrenPerIfd && (!all || entry.count == 0))
                    unfollowed(childBudget_.spent ? LinkOutcome::Capped : LinkOutcome::NoOffset);
            }
            if (children.size() > kMaxChildrenPerIfd)
                break;
        }
        return children;
    }

    ByteSource& file_;
    std::uint64_t fileSize_;
    StructureHeader header_;
    IfdLayout layout_;
    StructureVisitor& visitor_;
    // The IFDs read, those on the way to the one being read marked.
    OffsetSet read_;
    // The IFDs of child chains on the way, in the order they were met, to
    // unwind when a chain ends. The main chain's stay on the way till the
    // reading ends.
    std::vector<std::uint64_t> way_;
    std::vector<Frame> stack_;
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> block_;
    ReaderBounds bounds_;
    std::uint64_t entriesLeft_;
    std::uint64_t linksLeft_;
    // Bytes of child offsets read from value areas: those of as many
    // offsets as links may be handed on.
    ReadBudget childBudget_;
};

} // namespace

ReaderBounds ReaderBounds::ForFile(std::uint64_t fileSize)
{
    constexpr std::uint64_t kBesides = std::uint64_t{1} << 16;
    return {std::min(kMaxEntriesInAll, fileSize / 4 + kBesides), fileSize / 2 + kBesides};
}

StructureOutcome ReadHeader(ByteSource& file, std::uint64_t fileSize)
{
    StructureOutcome outcome;
    outcome.fileSize = fileSize;
    auto fail = [&](HeaderProblem problem, std::uint64_t at = 0) {
        outcome.problem = problem;
        outcome.faultOffset = at;
        return outcome;
    };
    std::array<std::uint8_t, 16> bytes{};
    const std::size_t arrived = std::min<std::uint64_t>(file.ReadAt(0, bytes), std::min<std::uint64_t>(fileSize, 16));
    if (arrived < 2)
        return fail(HeaderProblem::TooShort);
    if (bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M'))
        return fail(HeaderProblem::NoByteOrderMark);
    if (arrived < 4)
        return fail(HeaderProblem::TooShort);
    const ByteOrder order = bytes[0] == 'M' ? ByteOrder::Big : ByteOrder::Little;
    const std::span<const std::uint8_t> view(bytes.data(), arrived);
    outcome.version = Load16(view, 2, order);
    if (outcome.version == 42) {
        if (arrived < 8)
            return fail(HeaderProblem::TooShort);
        outcome.header = StructureHeader{order, TiffFormat::Classic, outcome.version, Load32(view, 4, order), 4, 8};
        return outcome;
    }
    if (outcome.version != 43)
        return fail(HeaderProblem::UnknownVersion, 2);
    if (arrived < 8)
        return fail(HeaderProblem::TooShort);
    outcome.bigOffsetSize = Load16(view, 4, order);
    outcome.bigReserved = Load16(view, 6, order);
    if (outcome.bigOffsetSize != 8)
        return fail(HeaderProblem::BadBigTiffHeader, 4);
    if (outcome.bigReserved != 0)
        return fail(HeaderProblem::BadBigTiffHeader, 6);
    if (arrived < 16)
        return fail(HeaderProblem::TooShort);
    outcome.header = StructureHeader{order, TiffFormat::Big, outcome.version, Load64(view, 8, order), 8, 16};
    return outcome;
}

StructureOutcome ReadStructure(ByteSource& file, std::uint64_t fileSize, StructureVisitor& visitor)
{
    const StructureOutcome outcome = ReadHeader(file, fileSize);
    if (!outcome.header)
        return outcome;
    visitor.OnHeader(*outcome.header);
    StructureReader(file, fileSize, *outcome.header, visitor).Run();
    return outcome;
}

} // namespace tagskop::anatomy
