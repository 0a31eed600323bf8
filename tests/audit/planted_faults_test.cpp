// One fault planted in a small image file per case, in both byte orders and
// both formats: the audit names the fault's id, and no other error.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
#include "anatomy/value_cursor.h"
#include "audit/finding_cap.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/support/byte_orders.h"
#include "tests/support/case_name.h"
#include "tests/support/structure_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::StructureBuilder;
using Entry = StructureBuilder::Entry;

// A 2 × 2 grey image of one 4-byte strip, right after the header, and its
// IFD; a case changes the entries, adds values or bytes before the IFD is
// written, and may change the file after.
class ImageFile {
public:
    ImageFile(ByteOrder order, bool big) : b(order, big)
    {
        strip = b.AppendValues({1, 2, 3, 4}, 1);
        entries = {b.Inline(256, 3, {2}, 2), b.Inline(257, 3, {2}, 2), b.Inline(258, 3, {8}, 2),
                   b.Inline(259, 3, {1}, 2), b.Inline(262, 3, {1}, 2), b.Inline(273, 4, {strip}, 4),
                   b.Inline(277, 3, {1}, 2), b.Inline(278, 3, {2}, 2), b.Inline(279, 4, {4}, 4)};
    }

    // An entry with these values: in its value field where they fit, else in
    // a value area appended now.
    Entry Values(std::uint16_t tag, std::uint16_t type, std::initializer_list<std::uint64_t> values, std::size_t size)
    {
        if (values.size() * size <= b.OffsetSize()) {
            Entry entry = b.Inline(tag, type, values, size);
            entry.count = values.size();
            inField = true;
            return entry;
        }
        inField = false;
        mark = b.AppendValues(values, size);
        return b.AtOffset(tag, type, values.size(), mark);
    }

    // Where the entry of tag lies, the last of that tag, once the IFD is written.
    std::uint64_t EntryAt(std::uint16_t tag) const
    {
        for (std::size_t i = entries.size(); i-- > 0;)
            if (entries[i].tag == tag)
                return b.FieldPosition(ifd, i) - (b.BigTiff() ? 12 : 8);
        throw std::logic_error("no such entry");
    }
    // Where the values of the last Values entry begin: in its value field or
    // in the area appended for them.
    std::uint64_t ValuesAt(std::uint16_t tag) const { return inField ? EntryAt(tag) + (b.BigTiff() ? 12 : 8) : mark; }

    Entry& Tag(std::uint16_t tag)
    {
        for (Entry& entry : entries)
            if (entry.tag == tag)
                return entry;
        throw std::logic_error("no such entry");
    }
    void Drop(std::uint16_t tag)
    {
        std::erase_if(entries, [&](const Entry& e) { return e.tag == tag; });
    }
    // Inserts an entry in the order of the tags.
    void Insert(const Entry& entry)
    {
        auto at = entries.begin();
        while (at != entries.end() && at->tag <= entry.tag)
            ++at;
        entries.insert(at, entry);
    }
    // Writes the IFD at the end and makes it the first; returns its offset.
    std::size_t WriteIfd(std::uint64_t next = 0)
    {
        ifd = b.Size();
        b.SetFirstOffset(ifd);
        nextAt = b.AppendIfd(std::span<const Entry>(entries), next);
        return ifd;
    }

    StructureBuilder b;
    std::size_t strip = 0;
    std::size_t ifd = 0;
    std::size_t nextAt = 0;
    std::size_t mark = 0; // where a case's planted bytes begin
    bool inField = false;
    std::vector<Entry> entries;
};

struct FaultCase {
    const char* name;
    const char* id;               // the finding that must be there
    std::set<std::string> errors; // the errors there may be besides
    std::function<void(ImageFile&)> plant;
    Severity severity;                                     // the finding's
    std::function<std::uint64_t(const ImageFile&)> offset; // where the finding lies
    bool bigTiffOnly = false;
};

// The entry at index in the IFD, once written.
std::function<std::uint64_t(const ImageFile&)> EntryIndex(std::size_t index)
{
    return [index](const ImageFile& f) { return f.b.FieldPosition(f.ifd, index) - (f.b.BigTiff() ? 12 : 8); };
}
std::function<std::uint64_t(const ImageFile&)> At(std::uint64_t offset)
{
    return [offset](const ImageFile&) { return offset; };
}
std::function<std::uint64_t(const ImageFile&)> Tag(std::uint16_t tag, std::uint64_t plus = 0)
{
    return [tag, plus](const ImageFile& f) { return f.EntryAt(tag) + plus; };
}
std::function<std::uint64_t(const ImageFile&)> ValuesOf(std::uint16_t tag, std::uint64_t plus = 0)
{
    return [tag, plus](const ImageFile& f) { return f.ValuesAt(tag) + plus; };
}
const auto kFirstOffset = [](const ImageFile& f) -> std::uint64_t { return f.b.BigTiff() ? 8 : 4; };
const auto kNextOffset = [](const ImageFile& f) -> std::uint64_t { return f.nextAt; };
const auto kIfd = [](const ImageFile& f) -> std::uint64_t { return f.ifd; };
const auto kMark = [](const ImageFile& f) -> std::uint64_t { return f.mark; };

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<FaultCase>& Cases()
{
    static const std::vector<FaultCase> cases{
        {"NotTiff",
         "not-tiff",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutNumber(0, 0x5858, 2);
         },
         Severity::Error,
         At(0)},
        {"UnknownVersion",
         "unknown-version",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutNumber(2, 44, 2);
         },
         Severity::Error,
         At(2)},
        {"BadBigTiffHeader",
         "bad-bigtiff-header",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutNumber(4, 4, 2);
         },
         Severity::Error,
         At(4),
         true},
        {"NoIfd",
         "no-ifd",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.SetFirstOffset(0);
         },
         Severity::Error,
         kFirstOffset},
        {"IfdInHeader",
         "ifd-in-header",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.SetFirstOffset(2);
         },
         Severity::Error,
         kFirstOffset},
        {"FirstIfdPastEnd",
         "ifd-past-end",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.SetFirstOffset(f.b.Size() + 100);
         },
         Severity::Error,
         kFirstOffset},
        {"NextIfdPastEnd",
         "ifd-past-end",
         {},
         [](ImageFile& f) { f.WriteIfd(1u << 20); },
         Severity::Error,
         kNextOffset},
        {"IfdTruncated",
         "ifd-truncated",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.Truncate(f.b.Size() - 2);
         },
         Severity::Error,
         kIfd},
        {"IfdLoop",
         "ifd-loop",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutOffset(f.nextAt, f.ifd);
         },
         Severity::Error,
         kNextOffset},
        // A SubIFD whose chain joins the chain of the SubIFD before it names
        // one IFD twice; it does not loop. The SubIFDs hold no image.
        {"SubIfdChainJoinsAnother",
         "shared-range",
         {"no-image-data"},
         [](ImageFile& f) {
             const std::size_t joined = f.b.Size();
             f.b.AppendIfd({f.b.Inline(254, 4, {0}, 4)});
             const std::size_t first = f.b.Size();
             f.b.AppendIfd({f.b.Inline(254, 4, {0}, 4)}, joined);
             const std::size_t second = f.b.Size();
             const std::size_t secondNext = f.b.AppendIfd({f.b.Inline(254, 4, {0}, 4)}, joined);
             f.Insert(f.Values(330, 4, {first, second}, 4));
             f.mark = secondNext;
             f.WriteIfd();
         },
         Severity::Note,
         kMark},
        {"EmptyIfd",
         "empty-ifd",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.mark = f.b.Size();
             f.b.PutOffset(f.nextAt, f.mark);
             f.b.AppendIfd({});
         },
         Severity::Error,
         kMark},
        {"IfdOddOffset",
         "ifd-odd-offset",
         {},
         [](ImageFile& f) {
             f.b.AppendValues({0}, 1);
             f.WriteIfd();
         },
         Severity::Warning,
         kIfd},
        {"ValuesPastEnd",
         "values-past-end",
         {},
         [](ImageFile& f) {
             f.Insert(f.b.AtOffset(270, 2, 100, 4000));
             f.WriteIfd();
         },
         Severity::Error,
         At(4000)},
        {"CountOverflow",
         "count-overflow",
         {},
         [](ImageFile& f) {
             f.Insert(f.b.AtOffset(33550, 12, f.b.BigTiff() ? std::uint64_t{1} << 62 : 0x4000'0000u, 1u << 20));
             f.WriteIfd();
         },
         Severity::Error,
         Tag(33550)},
        {"TagsUnsorted",
         "tags-unsorted",
         {},
         [](ImageFile& f) {
             std::swap(f.entries[0], f.entries[1]);
             f.WriteIfd();
         },
         Severity::Warning,
         EntryIndex(1)},
        {"DuplicateTag",
         "duplicate-tag",
         {},
         [](ImageFile& f) {
             f.Insert(f.b.Inline(262, 3, {1}, 2));
             f.WriteIfd();
         },
         Severity::Warning,
         EntryIndex(5)},
        {"DuplicateTagAfterUnsortedTags",
         "duplicate-tag",
         {},
         [](ImageFile& f) {
             std::swap(f.entries[0], f.entries[1]);
             const Entry repeat = f.Tag(262);
             f.entries.push_back(repeat);
             f.WriteIfd();
         },
         Severity::Warning,
         EntryIndex(9)},
        {"UnknownType",
         "unknown-type",
         {},
         [](ImageFile& f) {
             f.Insert(f.b.Inline(50000, 14, {1}, 2));
             f.WriteIfd();
         },
         Severity::Warning,
         Tag(50000)},
        {"ImageWidthAsAscii",
         "unexpected-type",
         {},
         [](ImageFile& f) {
             f.Tag(256) = f.b.Inline(256, 2, {'2', 0}, 1);
             f.Tag(256).count = 2;
             f.WriteIfd();
         },
         Severity::Warning,
         Tag(256)},
        {"BitsPerSampleOfThreeSamplesForOne",
         "unexpected-count",
         {},
         [](ImageFile& f) {
             f.Tag(258) = f.Values(258, 3, {8, 8, 8}, 2);
             f.b.AppendValues({0}, f.b.Size() % 2);
             f.WriteIfd();
         },
         Severity::Warning,
         Tag(258)},
        {"BitsPerSampleOfThreeWithoutSamplesPerPixel",
         "unexpected-count",
         {},
         [](ImageFile& f) {
             f.Drop(277);
             f.Tag(258) = f.Values(258, 3, {8, 8, 8}, 2);
             f.b.AppendValues({0}, f.b.Size() % 2);
             f.WriteIfd();
         },
         Severity::Warning,
         Tag(258)},
        {"ValuesOddOffset",
         "values-odd-offset",
         {},
         [](ImageFile& f) {
             f.mark = f.b.AppendValues({0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0, 0}, 1) + 1;
             f.Insert(f.b.AtOffset(270, 2, 10, f.mark));
             f.WriteIfd();
         },
         Severity::Warning,
         kMark},
        {"AsciiWithoutNul",
         "ascii-no-nul",
         {},
         [](ImageFile& f) {
             f.Insert(f.Values(270, 2, {'a', 'b', 'c', 'd', 'e', 'f'}, 1));
             f.WriteIfd();
         },
         Severity::Warning,
         ValuesOf(270, 5)},
        {"ZeroDenominator",
         "zero-denominator",
         {},
         [](ImageFile& f) {
             f.Insert(f.Values(282, 5, {72, 0}, 4));
             f.Tag(282).count = 1;
             f.WriteIfd();
         },
         Severity::Warning,
         ValuesOf(282)},
        {"AsciiBeyondSevenBits",
         "ascii-not-7bit",
         {},
         [](ImageFile& f) {
             f.Insert(f.Values(305, 2, {'c', 'a', 'f', 0xE9, '!', 0}, 1));
             f.WriteIfd();
         },
         Severity::Note,
         ValuesOf(305, 3)},
        {"BlockCountsDiffer",
         "block-counts-differ",
         {},
         [](ImageFile& f) {
             f.Tag(273) = f.Values(273, 4, {f.strip, f.strip + 2}, 4);
             f.WriteIfd();
         },
         Severity::Error,
         Tag(279)},
        {"ByteCountsMissing",
         "byte-counts-missing",
         {},
         [](ImageFile& f) {
             f.Drop(279);
             f.WriteIfd();
         },
         Severity::Error,
         Tag(273)},
        {"DataPastEnd",
         "data-past-end",
         {},
         [](ImageFile& f) {
             f.Tag(273) = f.b.Inline(273, 4, {1u << 20}, 4);
             f.WriteIfd();
         },
         Severity::Error,
         At(1u << 20)},
        {"StripOverIfd",
         "overlap",
         {},
         [](ImageFile& f) {
             f.Tag(273) = f.b.Inline(273, 4, {f.b.Size()}, 4);
             f.WriteIfd();
         },
         Severity::Error,
         kIfd},
        {"OneStripTwice",
         "shared-range",
         {},
         [](ImageFile& f) {
             f.Tag(278) = f.b.Inline(278, 3, {1}, 2);
             f.Tag(273) = f.Values(273, 4, {f.strip, f.strip}, 4);
             f.Tag(279) = f.Values(279, 4, {4, 4}, 4);
             f.WriteIfd();
         },
         Severity::Note,
         [](const ImageFile& f) -> std::uint64_t { return f.strip; }},
        {"OldBytesLeftBehind",
         "unreferenced-bytes",
         {},
         [](ImageFile& f) {
             f.mark = f.b.AppendValues({'o', 'l', 'd', ' ', 'v', 'a', 'l', 'u'}, 1);
             f.WriteIfd();
         },
         Severity::Note,
         kMark},
    };
    return cases;
}

using testing::Gathered;

using Param = std::tuple<FaultCase, ByteOrder, bool>;

class PlantedFault : public ::testing::TestWithParam<Param> {};

TEST_P(PlantedFault, GivesItsIdAndNoOtherError)
{
    const auto& [fault, order, big] = GetParam();
    if (fault.bigTiffOnly && !big)
        GTEST_SKIP() << "a fault of BigTIFF headers";
    ImageFile file(order, big);
    fault.plant(file);
    MemorySource source(file.b.Bytes());
    Gathered gathered;
    AuditFile(source, file.b.Size(), &gathered);

    bool found = false;
    std::string all;
    for (const Finding& finding : gathered.findings) {
        const FindingKind& kind = KindOf(finding.id);
        all += std::string(kind.name) + " at " + std::to_string(finding.offset) + ": " + finding.text + "\n";
        if (kind.name == fault.id && !found) {
            found = true;
            EXPECT_EQ(finding.offset, fault.offset(file)) << finding.text;
            EXPECT_EQ(kind.severity, fault.severity) << finding.text;
        }
        if (kind.severity == Severity::Error && kind.name != fault.id) {
            EXPECT_TRUE(fault.errors.count(std::string(kind.name))) << "an error besides: " << finding.text;
        }
    }
    EXPECT_TRUE(found) << "findings:\n" << all;
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info)
{
    const auto& [fault, order, big] = info.param;
    return std::string(fault.name) + (order == ByteOrder::Big ? "_MM" : "_II") + (big ? "_BigTIFF" : "_Classic");
}

INSTANTIATE_TEST_SUITE_P(Faults, PlantedFault,
                         ::testing::Combine(::testing::ValuesIn(Cases()), testing::BothByteOrders(), ::testing::Bool()),
                         ParamName);

std::vector<Finding> FindingsOf(const ImageFile& file)
{
    MemorySource source(file.b.Bytes());
    Gathered gathered;
    AuditFile(source, file.b.Size(), &gathered);
    return gathered.findings;
}

TEST(PlantedFaults, RepeatedTagIsADuplicateAndNoBreakOfTheOrder)
{
    ImageFile file(ByteOrder::Little, false);
    file.Insert(file.b.Inline(262, 3, {1}, 2));
    file.WriteIfd();
    std::vector<std::string> ids;
    for (const Finding& finding : FindingsOf(file))
        ids.emplace_back(KindOf(finding.id).name);
    EXPECT_EQ(ids, std::vector<std::string>{"duplicate-tag"});
}

// Of one id, an IFD lists the first findings up to the bound and then one
// that counts the rest, with the id's severity, at the first left out.
TEST(PlantedFaults, FindingsOfOneIdInOneIfdAreBounded)
{
    for (const bool big : {false, true}) {
        ImageFile file(ByteOrder::Little, big);
        constexpr std::uint16_t kExtra = 150;
        for (std::uint16_t i = 0; i < kExtra; ++i)
            file.entries.push_back(file.b.Inline(static_cast<std::uint16_t>(60000 + i), 14, {1}, 2));
        file.WriteIfd();
        std::vector<const Finding*> unknown;
        const std::vector<Finding> findings = FindingsOf(file);
        for (const Finding& finding : findings)
            if (finding.id == FindingId::UnknownType)
                unknown.push_back(&finding);
        ASSERT_EQ(unknown.size(), FindingCap::kMaxPerId + 1);
        const Finding& more = *unknown.back();
        EXPECT_EQ(more.path, "IFD0");
        EXPECT_EQ(more.offset, file.b.FieldPosition(file.ifd, 9 + FindingCap::kMaxPerId) - (big ? 12 : 8));
        EXPECT_EQ(more.text,
                  "IFD0 has 50 more unknown-type findings than the 100 listed of one id per IFD, the first "
                  "at "
                      + std::to_string(more.offset) + ".");
    }
}

// A file lists at most FileFindingBound::Limit of its size; then one
// finding-limit counts the rest by severity, as severe as the worst of them,
// so that a file whose errors are left out still fails. A chain of IFDs, each
// of 89 entries of a type TIFF does not define (warnings, below the bound of
// one id per IFD) and one whose values begin past the end (an error), and
// no image data (an error).
TEST(PlantedFaults, FindingsOfOneFileAreBounded)
{
    constexpr std::size_t kIfds = 100, kUnknown = 89;
    StructureBuilder b(ByteOrder::Little, false);
    std::vector<Entry> entries;
    for (std::uint16_t i = 0; i < kUnknown; ++i)
        entries.push_back(b.Inline(static_cast<std::uint16_t>(60000 + i), 14, {1}, 2));
    entries.push_back(b.AtOffset(65000, 2, 100, 0x7FFF'FFFE));
    std::size_t next = 4;
    for (std::size_t i = 0; i < kIfds; ++i) {
        b.PutOffset(next, b.Size());
        next = b.AppendIfd(entries);
    }
    MemorySource source(b.Bytes());
    Gathered gathered;
    AuditFile(source, b.Size(), &gathered);
    const std::vector<Finding>& findings = gathered.findings;

    const std::uint64_t limit = FileFindingBound::Limit(b.Size());
    ASSERT_LT(limit, kIfds * (kUnknown + 1)) << "the file reaches the bound";
    ASSERT_EQ(findings.size(), limit + 1);
    std::uint64_t errors = 0, warnings = 0;
    for (std::size_t i = 0; i < limit; ++i) {
        const Finding& finding = findings[i];
        ASSERT_TRUE(finding.id == FindingId::UnknownType || finding.id == FindingId::ValuesPastEnd
                    || finding.id == FindingId::NoImageData)
            << KindOf(finding.id).name << ": " << finding.text;
        ++(SeverityOf(finding) == Severity::Error ? errors : warnings);
    }
    const Finding& more = findings.back();
    EXPECT_EQ(more.id, FindingId::FindingLimit);
    EXPECT_EQ(SeverityOf(more), Severity::Error);
    EXPECT_EQ(more.path, "");
    const std::uint64_t errorsLeft = 2 * kIfds - errors, warningsLeft = kIfds * kUnknown - warnings;
    EXPECT_EQ(more.text,
              "The file has " + std::to_string(errorsLeft + warningsLeft) + " more findings than the "
                  + std::to_string(limit) + " listed of one file (one per 32 bytes of the file and 4096 besides): "
                  + std::to_string(errorsLeft) + " errors, " + std::to_string(warningsLeft) + " warnings, the first at "
                  + std::to_string(more.offset) + ".");
    // The first left out is the entry after the last listed, in the same IFD or the next.
    EXPECT_GT(more.offset, findings[limit - 1].offset);
}

// IFDs whose strips all name one big area of offsets and byte counts spend
// the file's read budget; the references not read may lie anywhere, so the
// bytes after the map's furthest range are unmapped, not unreferenced.
TEST(PlantedFaults, SpentReadBudgetClaimsNothingUnreferencedAfterTheFurthestRange)
{
    constexpr std::uint64_t kValues = 200'000, kIfds = 25, kTail = 100;
    StructureBuilder b(ByteOrder::Little, false);
    const std::uint64_t area = b.Size();
    b.AppendBytes(std::vector<std::uint8_t>(kValues * 4));
    std::size_t next = 4;
    for (std::size_t i = 0; i < kIfds; ++i) {
        b.PutOffset(next, b.Size());
        next = b.AppendIfd({b.AtOffset(273, 4, kValues, area), b.AtOffset(279, 4, kValues, area)});
    }
    const std::uint64_t furthest = b.Size();
    b.AppendBytes(std::vector<std::uint8_t>(kTail, 0xAB));
    ASSERT_GT(2 * kIfds * kValues * 4, anatomy::ReadBudget::ForFile(b.Size()).bytesLeft) << "the file spends the budget";
    MemorySource source(b.Bytes());
    Gathered gathered;
    const AuditOutcome outcome = AuditFile(source, b.Size(), &gathered);

    EXPECT_FALSE(outcome.map.complete);
    EXPECT_EQ(outcome.map.coverage.unmapped, kTail);
    for (const Region& region : outcome.map.regions)
        EXPECT_FALSE(region.kind == RegionKind::Unreferenced && region.end > furthest)
            << "unreferenced " << region.start << "-" << region.end;
    bool limit = false;
    for (const Finding& finding : gathered.findings) {
        EXPECT_NE(finding.id, FindingId::UnreferencedBytes) << finding.text;
        limit = limit || finding.id == FindingId::MapLimit;
    }
    EXPECT_TRUE(limit);
}

class CleanImage : public ::testing::TestWithParam<std::tuple<ByteOrder, bool>> {};

TEST_P(CleanImage, HasNoFindingsAndEveryByteReferenced)
{
    const auto& [order, big] = GetParam();
    ImageFile file(order, big);
    file.WriteIfd();
    MemorySource source(file.b.Bytes());
    Gathered gathered;
    const AuditOutcome outcome = AuditFile(source, file.b.Size(), &gathered);
    for (const Finding& finding : gathered.findings)
        ADD_FAILURE() << KindOf(finding.id).name << ": " << finding.text;
    EXPECT_EQ(outcome.map.coverage.referenced, file.b.Size());
    ASSERT_EQ(outcome.map.regions.size(), 3u);
    EXPECT_EQ(outcome.map.regions[1].kind, RegionKind::Strips);
    EXPECT_EQ(outcome.map.regions[2].kind, RegionKind::Ifd);
}

// Contiguous strips whose StripOffsets and StripByteCounts declare far more
// values than the file holds, their value areas at its end: the strips the
// file holds are one region, the value areas are cut at the end and overlap
// nothing, and their parts beyond it are past-end only.
TEST_P(CleanImage, ContiguousStripsOfValueAreasPastTheEndAreOneRegion)
{
    const auto& [order, big] = GetParam();
    constexpr std::uint64_t kHeld = 4, kDeclared = 1000;
    ImageFile file(order, big);
    StructureBuilder& b = file.b;
    const std::uint64_t ifd = b.Size();
    const std::uint64_t offsets = ifd + b.CountSize() + file.entries.size() * b.EntrySize() + b.OffsetSize();
    const std::uint64_t counts = offsets + kHeld * 4;
    file.Tag(273) = b.AtOffset(273, 4, kDeclared, offsets);
    file.Tag(279) = b.AtOffset(279, 4, kDeclared, counts);
    file.WriteIfd();
    ASSERT_EQ(b.Size(), offsets);
    for (std::uint64_t i = 0; i < kHeld; ++i)
        b.AppendNumber(file.strip + i, 4);
    for (std::uint64_t i = 0; i < kHeld; ++i)
        b.AppendNumber(1, 4);
    MemorySource source(b.Bytes());
    const AuditOutcome outcome = AuditFile(source, b.Size(), nullptr);

    std::vector<const Region*> strips;
    for (const Region& region : outcome.map.regions)
        if (region.kind == RegionKind::Strips)
            strips.push_back(&region);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->start, file.strip);
    EXPECT_EQ(strips[0]->end, file.strip + kHeld);
    EXPECT_EQ(strips[0]->firstBlock, 0u);
    EXPECT_EQ(strips[0]->lastBlock, kHeld - 1);
    EXPECT_EQ(strips[0]->flags, 0);
    std::size_t cut = 0, beyond = 0;
    for (const Region& region : outcome.map.regions) {
        if (region.kind != RegionKind::Values)
            continue;
        if (region.start >= b.Size()) {
            ++beyond;
            EXPECT_EQ(region.flags, kPastEnd);
        } else {
            ++cut;
            EXPECT_TRUE(region.cut);
            EXPECT_EQ(region.end, b.Size());
            EXPECT_EQ(region.flags, 0) << region.start;
        }
    }
    EXPECT_EQ(cut, 2u);
    EXPECT_EQ(beyond, 2u);
    EXPECT_EQ(outcome.map.coverage.referenced, b.Size());
}

INSTANTIATE_TEST_SUITE_P(BothFormats, CleanImage, ::testing::Combine(testing::BothByteOrders(), ::testing::Bool()));

} // namespace
} // namespace tagskop::audit
