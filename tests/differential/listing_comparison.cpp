/*
 * Compares our tree-view listing with tiffdump's parsed listing and sorts every difference into a
 * fault or into an explanation tagged with a Rule. CompareListings builds a one-shot Comparison
 * whose Run checks the header first, then pairs directories by position up to the shorter list,
 * and within each directory pairs entries by position. After that it checks the directory counts,
 * the status line and our analysis error. The flag ended_ is shared by all steps: once a value
 * verdict says an error ended our analysis, the remaining entries, directories and closing checks
 * are skipped. DescribeDifference turns one Difference into a single report line.
 */
#include "tests/differential/listing_comparison.h"

#include "analysis/number_text.h"
#include "anatomy/tag_numbers.h"
#include "tests/differential/value_comparison.h"

#include <algorithm>

namespace tagskop::differential {
namespace {

// When our listing has exactly this many directories and tiffdump's has more, the shortfall is
// explained by Rule::SixteenDirectories instead of being a fault.
constexpr std::size_t kMaxDirectories = 16;
// Our listed entries are expected to number min(tiffdump's, 341). For example, a directory of 345
// entries should show 341 rows on our side, and it also gets a Rule::EntriesBeyondBlock
// explanation.
constexpr std::size_t kBlockEntries = 341;
using anatomy::tag::kStripOffsets;
using anatomy::tag::kTileOffsets;

class Comparison {
public:
    // Only references are kept, so both listings must outlive the Comparison.
    Comparison(const OurListing& ours, const ReferenceListing& theirs) : ours_(ours), theirs_(theirs) {}

    FileComparison Run()
    {
        // A false result means the header already settled the file, and no directory is compared.
        if (CompareHeader()) {
            // Directories beyond the shorter list are left to CompareDirectoryCounts.
            const std::size_t both = std::min(ours_.directories.size(), theirs_.directories.size());
            for (std::size_t k = 0; k < both && !ended_; ++k)
                CompareDirectory(k);
            // After an analysis-ending verdict, the counts and the status line would differ as a
            // matter of course, so they are not checked.
            if (!ended_) {
                CompareDirectoryCounts();
                CompareStatusLine();
                // An error that no rule foresaw ends up here as a fault, as in the AnalysisError
                // test case.
                if (!ours_.error.empty())
                    Fault({0, 0, 0, "analysis error", ours_.error, "none"});
            }
        }
        // result_ is moved out, so a Comparison yields its result once.
        return std::move(result_);
    }

private:
    void Fault(Difference difference) { result_.faults.push_back(std::move(difference)); }
    void Explain(Rule rule, Difference difference) { result_.explained.push_back({rule, std::move(difference)}); }

    // False when there is nothing more to compare.
    bool CompareHeader()
    {
        // No "Magic:" line was parsed. Our side only errs if it called the header valid, and
        // either way there is nothing more to compare.
        if (!theirs_.tiff) {
            if (ours_.headerValid)
                Fault({0, 0, 0, "header", "valid", "not a TIFF"});
            return false;
        }
        // A BigTIFF file is explained wholesale, reporting whether we saw a classic header or an
        // invalid one.
        if (theirs_.bigTiff) {
            Explain(Rule::BigTiffReadAsClassic,
                    {0, 0, 0, "header", ours_.headerValid ? "classic" : "invalid", "BigTIFF"});
            return false;
        }
        if (!ours_.headerValid) {
            Fault({0, 0, 0, "header", "invalid", "valid"});
            return false;
        }
        if (ours_.bigEndian != theirs_.bigEndian)
            Fault({0, 0, 0, "byte order", ours_.bigEndian ? "MM" : "II", theirs_.bigEndian ? "MM" : "II"});
        // The first offset is compared only when tiffdump listed a directory. It is reported on
        // directory 1, where it points.
        if (!theirs_.directories.empty() && ours_.firstOffset != theirs_.directories[0].offset)
            Fault({1, 0, 0, "first directory offset", DecimalText(ours_.firstOffset),
                   DecimalText(theirs_.directories[0].offset)});
        return true;
    }

    // Entries that tiffdump announces for the directory at offset but could
    // not read whole, when it was cut off by the end of the file.
    std::optional<std::uint32_t> AnnouncedEntries(std::uint64_t offset) const
    {
        // This is a linear search by offset, and the first recorded cut at that offset wins.
        for (const auto& [where, announced] : theirs_.cutDirectories)
            if (where == offset)
                return announced;
        return std::nullopt;
    }

    void CompareDirectory(std::size_t k)
    {
        const OurDirectory& ours = ours_.directories[k];
        const ReferenceDirectory& theirs = theirs_.directories[k];
        const std::size_t number = k + 1;
        // For a cut directory, tiffdump's listed entries are fewer than announced, so the
        // announced count stands in. In the CutDirectory case, 5 are announced and 2 are present,
        // so our entryCount must be 5.
        const std::optional<std::uint32_t> announced = AnnouncedEntries(theirs.offset);
        const std::size_t theirCount = announced ? *announced : theirs.entries.size();
        if (ours.entryCount != theirCount)
            Fault({number, 0, 0, "entry count", DecimalText(ours.entryCount), DecimalText(theirCount)});
        // This is only an explanation; comparison of the listed entries goes on.
        if (ours.entryCount > kBlockEntries)
            Explain(
                Rule::EntriesBeyondBlock,
                {number, 0, 0, "entries listed", DecimalText(ours.entries.size()), DecimalText(theirs.entries.size())});

        // Entries are numbered from 1 by position, not matched by tag.
        const std::size_t both = std::min(ours.entries.size(), theirs.entries.size());
        for (std::size_t i = 0; i < both && !ended_; ++i)
            CompareEntry(number, i + 1, ours.entries[i], theirs.entries[i]);
        if (ended_)
            return;
        // For a cut directory, the difference in listed entries is explained and the
        // next-directory offset is not compared.
        if (announced) {
            Explain(
                Rule::CutDirectoryFilled,
                {number, 0, 0, "entries listed", DecimalText(ours.entries.size()), DecimalText(theirs.entries.size())});
            return;
        }
        if (ours.entries.size() != std::min<std::size_t>(theirs.entries.size(), kBlockEntries))
            Fault(
                {number, 0, 0, "entries listed", DecimalText(ours.entries.size()), DecimalText(theirs.entries.size())});
        // A missing next offset on our side is shown as "none" and is always a fault.
        const std::string ourNext = ours.next ? DecimalText(*ours.next) : "none";
        if (!ours.next || *ours.next != theirs.next)
            Fault({number, 0, 0, "next-directory offset", ourNext, DecimalText(theirs.next)});
    }

    void CompareEntry(std::size_t directory, std::size_t entry, const OurEntry& ours, const ReferenceEntry& theirs)
    {
        // Reports one numeric field as a fault, placed under tiffdump's tag.
        const auto field = [&](std::string what, std::int64_t our, std::int64_t their) {
            Fault({directory, entry, theirs.tag, std::move(what), DecimalText(our), DecimalText(their)});
        };
        // After a tag mismatch, the type, count and value of the pair mean nothing, so only the
        // tag is reported.
        if (ours.tag != theirs.tag) {
            field("tag", ours.tag, theirs.tag);
            return;
        }
        if (ours.type != theirs.type)
            field("type", ours.type, theirs.type);
        // Our count is signed 64-bit and is compared by its low 32 bits. tiffdump's 4294967295
        // against our -1 agrees after the cast, so it is explained by Rule::CountShownSigned
        // rather than faulted.
        if (static_cast<std::uint32_t>(ours.count) != theirs.count)
            field("count", ours.count, theirs.count);
        else if (ours.count < 0)
            Explain(Rule::CountShownSigned,
                    {directory, entry, theirs.tag, "count", DecimalText(ours.count), DecimalText(theirs.count)});
        // Values are compared only when the types agree, because a type fault already covers the
        // entry.
        if (ours.type != theirs.type)
            return;

        // CompareValue receives the whole tiffdump listing and our error text, and its outcome
        // chooses which list the difference joins.
        const ValueVerdict verdict = CompareValue(ours, theirs, theirs_, ours_.error);
        Difference difference{directory, entry, theirs.tag, verdict.what, verdict.ours, verdict.theirs};
        switch (verdict.outcome) {
        case ValueVerdict::Outcome::Agree:
            break;
        case ValueVerdict::Outcome::Explained:
            Explain(verdict.rule, std::move(difference));
            break;
        case ValueVerdict::Outcome::Fault:
            Fault(std::move(difference));
            break;
        // The difference is explained, and ended_ then stops all further entries and directories.
        case ValueVerdict::Outcome::EndsAnalysis:
            Explain(verdict.rule, std::move(difference));
            ended_ = true;
            break;
        }
    }

    // Why tiffdump listed fewer directories, when a rule says so.
    std::optional<Rule> WhyTheyStopped() const
    {
        const std::size_t listed = theirs_.directories.size();
        // tiffdump could not read a directory count, or it listed nothing and our first offset is
        // 0.
        if (theirs_.countUnreadable || (listed == 0 && ours_.firstOffset == 0))
            return Rule::DirectoryPastEnd;
        if (theirs_.cycleDetected)
            return Rule::LoopFollowed;
        // Only called when we list more directories than tiffdump, so index listed exists. It must
        // be the first directory tiffdump left out, and it must be empty.
        if (theirs_.emptyDirectoryRefused && ours_.directories[listed].entryCount == 0)
            return Rule::EmptyDirectoryFollowed;
        // The last directory tiffdump listed was cut short by the end of the file.
        if (listed > 0 && AnnouncedEntries(theirs_.directories[listed - 1].offset))
            return Rule::CutDirectoryFilled;
        return std::nullopt;
    }

    void CompareDirectoryCounts()
    {
        const std::size_t ours = ours_.directories.size(), theirs = theirs_.directories.size();
        if (ours == theirs)
            return;
        Difference difference{0, 0, 0, "directories", DecimalText(ours), DecimalText(theirs)};
        // The sixteen-directory rule is tried first. Other rules only explain our having more
        // directories, never fewer.
        if (ours == kMaxDirectories && theirs > kMaxDirectories)
            Explain(Rule::SixteenDirectories, std::move(difference));
        else if (const auto rule = ours > theirs ? WhyTheyStopped() : std::nullopt)
            Explain(*rule, std::move(difference));
        else
            Fault(std::move(difference));
    }

    // The summary counts our directories and the strips and tiles they declare.
    void CompareStatusLine()
    {
        // With an analysis error, the error fault covers the run and the status line is not
        // checked.
        if (!ours_.error.empty())
            return;
        // The sum of the counts of StripOffsets and TileOffsets entries over all our directories.
        // In the test listing, StripOffsets has count 2, giving "1 Directories (2 Daten-Blöcke)".
        // The sum is printed as signed 32-bit.
        std::uint32_t blocks = 0;
        for (const OurDirectory& directory : ours_.directories)
            for (const OurEntry& entry : directory.entries)
                if (entry.tag == kStripOffsets || entry.tag == kTileOffsets)
                    blocks += static_cast<std::uint32_t>(entry.count);
        const std::string expected = std::to_string(ours_.directories.size()) + " Directories ("
            + std::to_string(static_cast<std::int32_t>(blocks)) + " Daten-Blöcke)";
        if (ours_.status != expected)
            Fault({0, 0, 0, "status line", ours_.status, expected});
    }

    const OurListing& ours_;
    const ReferenceListing& theirs_;
    FileComparison result_;
    bool ended_ = false; // an error ended our analysis, as a rule says it must
};

} // namespace

FileComparison CompareListings(const OurListing& ours, const ReferenceListing& theirs)
{
    return Comparison(ours, theirs).Run();
}

// The directory part appears only when directory is above 0, and the entry part only when entry is
// above 0, with the tag as four hex digits. Example: "x.tif: directory 1, entry 4 (tag 011A):
// value: Tagskop "72.51", tiffdump "72.5"".
std::string DescribeDifference(std::string_view file, const Difference& difference)
{
    std::string text(file);
    if (difference.directory > 0)
        text += ": directory " + DecimalText(difference.directory);
    if (difference.entry > 0)
        text += ", entry " + DecimalText(difference.entry) + " (tag " + std::string(HexChars(difference.tag, 4).View())
            + ")";
    return text + ": " + difference.what + ": Tagskop \"" + difference.ours + "\", tiffdump \"" + difference.theirs
        + "\"";
}

} // namespace tagskop::differential
