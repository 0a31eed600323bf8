#include "anatomy/structure.h"

#include "analysis/field_types.h"
#include "anatomy/entry_values.h"
#include "anatomy/ifd_layout.h"
#include "anatomy/offset_set.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace tagskop::anatomy {
namespace {

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

// Entries read from the file at a time.
constexpr std::size_t kEntriesPerRead = 256;

enum ChildTag : std::uint16_t {
    kSubIfds = 330,
    kExifIfd = 34665,
    kGpsIfd = 34853,
    kInteropIfd = 40965,
};

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > kMax64 - b ? kMax64 : a + b;
}

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > kMax64 / b ? kMax64 : a * b;
}

// A chain of IFDs: the main one from the header, or a child's.
struct Chain {
    std::string head; // path of its first IFD
    IfdKind kind;
    std::size_t depth;
    bool main;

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

// Which tags name children in an IFD of that kind, and what kind they are.
std::optional<IfdKind> ChildKind(IfdKind parent, std::uint16_t tag)
{
    if (parent == IfdKind::Image) {
        if (tag == kSubIfds)
            return IfdKind::Image;
        if (tag == kExifIfd)
            return IfdKind::Exif;
        if (tag == kGpsIfd)
            return IfdKind::Gps;
    }
    if (parent == IfdKind::Exif && tag == kInteropIfd)
        return IfdKind::Interop;
    return std::nullopt;
}

const char* ChildName(std::uint16_t tag)
{
    switch (tag) {
    case kExifIfd:
        return "Exif";
    case kGpsIfd:
        return "GPS";
    case kInteropIfd:
        return "Interop";
    default:
        return "SubIFD";
    }
}

bool IsOffsetType(std::uint16_t type)
{
    return type == kLong || type == kIfd || type == kLong8 || type == kIfd8;
}

class StructureReader {
public:
    StructureReader(ByteSource& file, std::uint64_t fileSize, const StructureHeader& header, StructureVisitor& visitor)
        : file_(file), fileSize_(fileSize), header_(header), layout_(LayoutOf(header.format)), visitor_(visitor)
    {
    }

    void Run()
    {
        const Chain main{"IFD0", IfdKind::Image, 0, true};
        Follow({LinkKind::First, "IFD0", "", 0, header_.firstOffset, header_.firstOffsetPosition}, main, 0, false);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.nextChild < top.children.size()) {
                const PendingChild child = std::move(top.children[top.nextChild++]);
                const Chain chain{top.path + "/" + child.name, child.kind, top.chain.depth + 1, false};
                Follow({LinkKind::Child, chain.head, top.path, child.tag, child.offset, child.position}, chain, 0,
                       child.capped);
                continue;
            }
            Frame done = std::move(top);
            stack_.pop_back();
            if (done.next)
                Follow(std::move(*done.next), done.chain, done.index + 1, false);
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
        if (read_.Contains(link.offset))
            return LinkOutcome::Loop;
        if (capped || chain.depth > kMaxDepth || read_.Size() >= kMaxIfds || entryBudget_ == 0)
            return LinkOutcome::Capped;
        return LinkOutcome::Read;
    }

    void Follow(IfdLink link, const Chain& chain, std::uint64_t index, bool capped)
    {
        const LinkOutcome outcome = Classify(link, chain, capped);
        visitor_.OnLink(link, outcome);
        if (outcome != LinkOutcome::Read)
            return;
        read_.Insert(link.offset);
        Frame frame{chain, index, std::move(link.path), {}, 0, std::nullopt};
        const Ifd ifd = ReadIfd(frame.path, chain, link.offset);
        visitor_.OnIfd(ifd);
        frame.children = ChildrenOf(ifd);
        if (ifd.next) {
            const std::uint64_t position = link.offset + layout_.countSize + ifd.declaredCount * layout_.entrySize;
            frame.next = IfdLink{LinkKind::Next, chain.PathOf(index + 1), frame.path, 0, *ifd.next, position};
        }
        stack_.push_back(std::move(frame));
    }

    std::uint64_t LoadField(std::span<const std::uint8_t> bytes, std::size_t at) const
    {
        return header_.format == TiffFormat::Big ? Load64(bytes, at, header_.order) : Load32(bytes, at, header_.order);
    }

    Ifd ReadIfd(const std::string& path, const Chain& chain, std::uint64_t offset)
    {
        Ifd ifd{path, offset, 0, 0, {}, true, std::nullopt, chain.depth, chain.kind, false};
        entries_.clear();
        std::array<std::uint8_t, 8> count{};
        const std::span<std::uint8_t> countField(count.data(), layout_.countSize);
        if (fileSize_ - offset < layout_.countSize || file_.ReadAt(offset, countField) != countField.size())
            return ifd;
        ifd.declaredCount = header_.format == TiffFormat::Big ? Load64(countField, 0, header_.order)
                                                              : Load16(countField, 0, header_.order);
        const std::uint64_t entriesStart = offset + layout_.countSize;
        const std::uint64_t entriesBytes = SaturatingMul(ifd.declaredCount, layout_.entrySize);
        ifd.declaredSize = SaturatingAdd(SaturatingAdd(layout_.countSize, entriesBytes), layout_.nextSize);
        const std::uint64_t whole = std::min(ifd.declaredCount, (fileSize_ - entriesStart) / layout_.entrySize);
        const std::uint64_t kept = std::min({whole, kMaxEntriesKept, entryBudget_});
        const std::uint64_t readEntries = ReadEntries(entriesStart, kept);
        entryBudget_ -= readEntries;
        ifd.entriesCapped = whole > kept;
        ifd.entries = entries_;
        if (readEntries < kept)
            return ifd; // a failed read: what arrived stands, nothing after it
        if (whole == ifd.declaredCount && fileSize_ - entriesStart - entriesBytes >= layout_.nextSize) {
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
        const std::size_t size = StoredValueSize(entry.type);
        if (size != 0 && entry.count <= kMax64 / size)
            entry.byteSize = entry.count * size;
        entry.inField = entry.byteSize && *entry.byteSize <= layout_.fieldSize;
        return entry;
    }

    std::vector<PendingChild> ChildrenOf(const Ifd& ifd)
    {
        std::vector<PendingChild> children;
        std::size_t subIfds = 0;
        std::array<std::size_t, 3> named{}; // Exif, GPS, Interop children so far
        for (const Entry& entry : ifd.entries) {
            const std::optional<IfdKind> kind = ChildKind(ifd.kind, entry.tag);
            if (!kind || !IsOffsetType(entry.type) || entry.count == 0)
                continue;
            const bool many = entry.tag == kSubIfds;
            // One child of each other kind in an entry: its first value.
            const std::uint64_t wanted = many ? kMax64 : 1;
            ForEachUnsigned(
                file_, header_, entry, fileSize_,
                [&](std::uint64_t index, std::uint64_t offset) {
                    std::string name = ChildName(entry.tag);
                    if (many) {
                        name += std::to_string(subIfds++);
                    } else {
                        std::size_t& seen = named[static_cast<std::size_t>(*kind) - 1];
                        if (seen++ > 0)
                            name += std::to_string(seen - 1);
                    }
                    const bool capped = children.size() >= kMaxChildrenPerIfd;
                    children.push_back(
                        {entry.tag, offset, ValuePosition(header_, entry, index), *kind, std::move(name), capped});
                },
                std::min<std::uint64_t>(wanted, kMaxChildrenPerIfd + 1 - children.size()));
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
    OffsetSet read_;
    std::vector<Frame> stack_;
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> block_;
    std::uint64_t entryBudget_ = kMaxEntriesInAll;
};

} // namespace

StructureOutcome ReadHeader(ByteSource& file, std::uint64_t fileSize)
{
    std::array<std::uint8_t, 16> bytes{};
    const std::size_t arrived = std::min<std::uint64_t>(file.ReadAt(0, bytes), std::min<std::uint64_t>(fileSize, 16));
    if (arrived < 2)
        return {HeaderProblem::TooShort, std::nullopt};
    if (bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M'))
        return {HeaderProblem::NoByteOrderMark, std::nullopt};
    if (arrived < 4)
        return {HeaderProblem::TooShort, std::nullopt};
    const ByteOrder order = bytes[0] == 'M' ? ByteOrder::Big : ByteOrder::Little;
    const std::span<const std::uint8_t> view(bytes.data(), arrived);
    const std::uint16_t version = Load16(view, 2, order);
    if (version == 42) {
        if (arrived < 8)
            return {HeaderProblem::TooShort, std::nullopt, version};
        return {HeaderProblem::None, StructureHeader{order, TiffFormat::Classic, version, Load32(view, 4, order), 4, 8},
                version};
    }
    if (version != 43)
        return {HeaderProblem::UnknownVersion, std::nullopt, version};
    if (arrived < 8)
        return {HeaderProblem::TooShort, std::nullopt, version};
    if (Load16(view, 4, order) != 8 || Load16(view, 6, order) != 0)
        return {HeaderProblem::BadBigTiffHeader, std::nullopt, version};
    if (arrived < 16)
        return {HeaderProblem::TooShort, std::nullopt, version};
    return {HeaderProblem::None, StructureHeader{order, TiffFormat::Big, version, Load64(view, 8, order), 8, 16},
            version};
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
