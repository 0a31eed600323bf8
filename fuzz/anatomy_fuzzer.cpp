// Reads the whole structure of arbitrary bytes through the read-ahead blocks,
// as --tree reads a file, with the values of every entry, and aborts when an
// invariant that must hold for any input breaks: no IFD read twice, every
// entry and every value read inside the file or marked missing, the caps
// held, and the same structure as read straight from memory. The input's
// last bytes choose the block size and the block budget; the rest is the file.
#include "analysis/field_types.h"
#include "anatomy/child_pointers.h"
#include "anatomy/entry_values.h"
#include "anatomy/ifd_layout.h"
#include "anatomy/structure.h"
#include "fuzz/fuzzed_file.h"
#include "fuzz/invariant.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace tagskop;
using fuzzing::Broken;
using namespace tagskop::anatomy;

// Values read of each entry: enough to reach past the end of any input.
constexpr std::uint64_t kValueCap = 1 << 17;

std::size_t ListSize(const ValueList& values)
{
    return std::visit(
        [](const auto& list) -> std::size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::monostate>)
                return 0;
            else
                return list.size();
        },
        values);
}

// One step of an IFD path: its chain and its place in it. "IFD2" is the
// main chain's third IFD, "SubIFD0+3" the fourth IFD of the chain that
// begins at SubIFD0.
struct Step {
    std::string_view chain;
    std::uint64_t index = 0;
};

Step StepOf(std::string_view step, bool first)
{
    if (first)
        return {"IFD", std::strtoull(std::string(step.substr(3)).c_str(), nullptr, 10)};
    const std::size_t plus = step.find('+');
    if (plus == std::string_view::npos)
        return {step, 0};
    return {step.substr(0, plus), std::strtoull(std::string(step.substr(plus + 1)).c_str(), nullptr, 10)};
}

// Whether the IFD at path was read on the way to the IFD at from (from
// itself included), told from the paths alone, apart from the reader's
// stack: an IFD before it in its own chain or in the chain of one of its
// parents, or one of those parents.
bool OnTheWay(std::string_view path, std::string_view from)
{
    if (from.empty())
        return false;
    for (bool first = true;; first = false) {
        const std::size_t pathEnd = path.find('/');
        const std::size_t fromEnd = from.find('/');
        const Step target = StepOf(path.substr(0, pathEnd), first);
        const Step here = StepOf(from.substr(0, fromEnd), first);
        if (target.chain != here.chain || target.index > here.index)
            return false;
        if (pathEnd == std::string_view::npos)
            return true;
        if (fromEnd == std::string_view::npos || target.index != here.index)
            return false;
        path.remove_prefix(pathEnd + 1);
        from.remove_prefix(fromEnd + 1);
    }
}

// Checks every call of the reader and writes down what it saw, so that two
// readings can be compared.
class CheckingVisitor final : public StructureVisitor {
public:
    CheckingVisitor(ByteSource& file, std::uint64_t size) : file_(file), size_(size) {}

    void OnHeader(const StructureHeader& header) override
    {
        if (header_)
            Broken("a second header");
        header_ = header;
        if (header.firstOffsetPosition + (header.format == TiffFormat::Big ? 8 : 4) > header.size
            || header.size > size_)
            Broken("a header beyond its bytes");
        trace_ += "H" + std::to_string(header.firstOffset);
    }

    void OnLink(const IfdLink& link, LinkOutcome outcome) override
    {
        if (!header_)
            Broken("a link before the header");
        // Beyond the bound, one capped link of each IFD with children or a
        // next IFD still to come: at most two for each level of nesting.
        if (++links_ > ReaderBounds::ForFile(size_).links + 2 * (kMaxDepth + 2))
            Broken("more links than the bound");
        if (pendingRead_)
            Broken("a read link without its IFD");
        if (outcome == LinkOutcome::Read) {
            if (link.offset < header_->size || link.offset >= size_)
                Broken("an IFD read outside the file or inside the header");
            if (!offsets_.emplace(link.offset, link.path).second)
                Broken("an IFD read twice");
            pendingRead_ = link;
        }
        if (outcome == LinkOutcome::Loop || outcome == LinkOutcome::NamedTwice) {
            const auto read = offsets_.find(link.offset);
            if (read == offsets_.end())
                Broken("a loop or a second name of an IFD not read");
            else if (OnTheWay(read->second, link.parentPath) != (outcome == LinkOutcome::Loop))
                Broken("a loop to an IFD not on the way, or a second name of one on it");
        }
        if (link.kind == LinkKind::Child) {
            const auto parent = kinds_.find(link.parentPath);
            if (parent == kinds_.end() || !ChildPointerOf(link.tag, parent->second))
                Broken("a child of a tag that names none there");
        }
        if ((outcome == LinkOutcome::NotOffsetType || outcome == LinkOutcome::NoOffset) && link.kind != LinkKind::Child)
            Broken("an unfollowed pointer that is no child's");
        trace_ += "L" + link.path + ":" + std::to_string(link.offset) + ":" + std::to_string(int(outcome));
    }

    void OnIfd(const Ifd& ifd) override
    {
        if (!pendingRead_ || pendingRead_->path != ifd.path || pendingRead_->offset != ifd.offset)
            Broken("an IFD without its read link directly before it");
        pendingRead_.reset();
        if (!kinds_.emplace(ifd.path, ifd.kind).second)
            Broken("two IFDs of one path");
        if (++ifds_ > kMaxIfds || ifd.depth > kMaxDepth)
            Broken("beyond the IFD or depth caps");
        entriesSeen_ += ifd.entries.size();
        if (entriesSeen_ > ReaderBounds::ForFile(size_).entries)
            Broken("more entries than the bound");
        const IfdLayout layout = LayoutOf(header_->format);
        if (ifd.entries.size() > ifd.declaredCount || ifd.entries.size() > kMaxEntriesKept)
            Broken("more entries than declared or kept");
        if (!ifd.truncated && !ifd.entriesCapped && ifd.entries.size() != ifd.declaredCount)
            Broken("entries missing from an IFD that is not cut");
        if (ifd.next && ifd.offset + layout.countSize + ifd.declaredCount * layout.entrySize + layout.nextSize > size_)
            Broken("a next offset read outside the file");
        trace_ += "I" + ifd.path + ":" + std::to_string(ifd.entries.size());
        for (const Entry& entry : ifd.entries)
            CheckEntry(entry, layout);
    }

    const std::string& Trace() const { return trace_; }

private:
    void CheckEntry(const Entry& entry, const IfdLayout& layout)
    {
        if (entry.position + layout.entrySize > size_)
            Broken("an entry outside the file");
        const std::size_t size = StoredValueSize(entry.type);
        // A budget of the entry's own, so that the count read is the file's alone.
        ReadBudget unbounded{UINT64_MAX, false};
        const EntryValues values = ReadValues(file_, *header_, entry, size_, kValueCap, unbounded);
        const std::size_t read = ListSize(values.values);
        if (read > kValueCap || read > entry.count || read != std::min(ValuesInFile(entry, size_), kValueCap))
            Broken("values read beyond the cap, the count or the file");
        if (values.complete != (size != 0 && read == entry.count))
            Broken("values_complete does not say whether every value was read");
        if (read > 0) {
            const std::uint64_t last = ValuePosition(*header_, entry, read - 1) + size;
            const bool inside = entry.inField ? last <= entry.position + layout.entrySize : last <= size_;
            if (!inside)
                Broken("a value read outside its field or the file");
        }
        std::uint64_t next = 0;
        const bool all = ForEachUnsigned(
            file_, *header_, entry, size_, unbounded,
            [&](std::uint64_t index, std::uint64_t) {
                if (index != next++)
                    Broken("values visited out of order");
            },
            kValueCap);
        if (all && next != entry.count)
            Broken("every value visited, but not as many as declared");
        trace_ += "E" + std::to_string(entry.tag) + ":" + std::to_string(read);
    }

    ByteSource& file_;
    std::uint64_t size_;
    std::optional<StructureHeader> header_;
    std::optional<IfdLink> pendingRead_;
    std::map<std::uint64_t, std::string> offsets_; // of the IFDs read, with their paths
    std::map<std::string, IfdKind> kinds_;         // of the IFDs read, by path
    std::size_t ifds_ = 0;
    std::uint64_t links_ = 0;
    std::uint64_t entriesSeen_ = 0;
    std::string trace_;
};

std::string Read(ByteSource& source, std::uint64_t size)
{
    CheckingVisitor visitor(source, size);
    const StructureOutcome outcome = ReadStructure(source, size, visitor);
    if ((outcome.problem == HeaderProblem::None) != outcome.header.has_value())
        Broken("a header problem and a header at once");
    return std::to_string(int(outcome.problem)) + visitor.Trace();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    fuzzing::FuzzedFile file(input);
    if (Read(file.ReadAhead(), file.Size()) != Read(file.Memory(), file.Size()))
        Broken("the read-ahead blocks change the structure read");
    return 0;
}
