// One fault planted in a small image file per case, in both byte orders and
// both formats: the audit names the fault's id, and no other error.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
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
            return entry;
        }
        return b.AtOffset(tag, type, values.size(), b.AppendValues(values, size));
    }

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
    std::vector<Entry> entries;
};

struct FaultCase {
    const char* name;
    const char* id;               // the finding that must be there
    std::set<std::string> errors; // the errors there may be besides
    std::function<void(ImageFile&)> plant;
    bool bigTiffOnly = false;
};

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
         }},
        {"UnknownVersion",
         "unknown-version",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutNumber(2, 44, 2);
         }},
        {"BadBigTiffHeader",
         "bad-bigtiff-header",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutNumber(4, 4, 2);
         },
         true},
        {"NoIfd",
         "no-ifd",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.SetFirstOffset(0);
         }},
        {"IfdInHeader",
         "ifd-in-header",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.SetFirstOffset(2);
         }},
        {"FirstIfdPastEnd",
         "ifd-past-end",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.SetFirstOffset(f.b.Size() + 100);
         }},
        {"NextIfdPastEnd", "ifd-past-end", {}, [](ImageFile& f) { f.WriteIfd(1u << 20); }},
        {"IfdTruncated",
         "ifd-truncated",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.Truncate(f.b.Size() - 2);
         }},
        {"IfdLoop",
         "ifd-loop",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutOffset(f.nextAt, f.ifd);
         }},
        {"EmptyIfd",
         "empty-ifd",
         {},
         [](ImageFile& f) {
             f.WriteIfd();
             f.b.PutOffset(f.nextAt, f.b.Size());
             f.b.AppendIfd({});
         }},
        {"IfdOddOffset",
         "ifd-odd-offset",
         {},
         [](ImageFile& f) {
             f.b.AppendValues({0}, 1);
             f.WriteIfd();
         }},
        {"ValuesPastEnd",
         "values-past-end",
         {},
         [](ImageFile& f) {
             f.Insert(f.b.AtOffset(270, 2, 100, 4000));
             f.WriteIfd();
         }},
        {"CountOverflow",
         "count-overflow",
         {"values-past-end"},
         [](ImageFile& f) {
             f.Insert(f.b.AtOffset(33550, 12, f.b.BigTiff() ? std::uint64_t{1} << 62 : 0x4000'0000u, 1u << 20));
             f.WriteIfd();
         }},
        {"TagsUnsorted",
         "tags-unsorted",
         {},
         [](ImageFile& f) {
             std::swap(f.entries[0], f.entries[1]);
             f.WriteIfd();
         }},
        {"DuplicateTag",
         "duplicate-tag",
         {},
         [](ImageFile& f) {
             f.Insert(f.b.Inline(262, 3, {1}, 2));
             f.WriteIfd();
         }},
        {"DuplicateTagAfterUnsortedTags",
         "duplicate-tag",
         {},
         [](ImageFile& f) {
             std::swap(f.entries[0], f.entries[1]);
             const Entry repeat = f.Tag(262);
             f.entries.push_back(repeat);
             f.WriteIfd();
         }},
        {"UnknownType",
         "unknown-type",
         {},
         [](ImageFile& f) {
             f.Insert(f.b.Inline(50000, 14, {1}, 2));
             f.WriteIfd();
         }},
        {"ImageWidthAsAscii",
         "unexpected-type",
         {},
         [](ImageFile& f) {
             f.Tag(256) = f.b.Inline(256, 2, {'2', 0}, 1);
             f.Tag(256).count = 2;
             f.WriteIfd();
         }},
        {"BitsPerSampleOfThreeSamplesForOne",
         "unexpected-count",
         {},
         [](ImageFile& f) {
             f.Tag(258) = f.Values(258, 3, {8, 8, 8}, 2);
             f.b.AppendValues({0}, f.b.Size() % 2);
             f.WriteIfd();
         }},
        {"ValuesOddOffset",
         "values-odd-offset",
         {},
         [](ImageFile& f) {
             const std::size_t at = f.b.AppendValues({0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0, 0}, 1) + 1;
             f.Insert(f.b.AtOffset(270, 2, 10, at));
             f.WriteIfd();
         }},
        {"AsciiWithoutNul",
         "ascii-no-nul",
         {},
         [](ImageFile& f) {
             f.Insert(f.Values(270, 2, {'a', 'b', 'c', 'd', 'e', 'f'}, 1));
             f.WriteIfd();
         }},
        {"ZeroDenominator",
         "zero-denominator",
         {},
         [](ImageFile& f) {
             f.Insert(f.Values(282, 5, {72, 0}, 4));
             f.Tag(282).count = 1;
             f.WriteIfd();
         }},
        {"AsciiBeyondSevenBits",
         "ascii-not-7bit",
         {},
         [](ImageFile& f) {
             f.Insert(f.Values(305, 2, {'c', 'a', 'f', 0xE9, '!', 0}, 1));
             f.WriteIfd();
         }},
        {"BlockCountsDiffer",
         "block-counts-differ",
         {},
         [](ImageFile& f) {
             f.Tag(273) = f.Values(273, 4, {f.strip, f.strip + 2}, 4);
             f.WriteIfd();
         }},
        {"ByteCountsMissing",
         "byte-counts-missing",
         {},
         [](ImageFile& f) {
             f.Drop(279);
             f.WriteIfd();
         }},
        {"DataPastEnd",
         "data-past-end",
         {},
         [](ImageFile& f) {
             f.Tag(273) = f.b.Inline(273, 4, {1u << 20}, 4);
             f.WriteIfd();
         }},
        {"StripOverIfd",
         "overlap",
         {},
         [](ImageFile& f) {
             f.Tag(273) = f.b.Inline(273, 4, {f.b.Size()}, 4);
             f.WriteIfd();
         }},
        {"OneStripTwice",
         "shared-range",
         {},
         [](ImageFile& f) {
             f.Tag(278) = f.b.Inline(278, 3, {1}, 2);
             f.Tag(273) = f.Values(273, 4, {f.strip, f.strip}, 4);
             f.Tag(279) = f.Values(279, 4, {4, 4}, 4);
             f.WriteIfd();
         }},
        {"OldBytesLeftBehind",
         "unreferenced-bytes",
         {},
         [](ImageFile& f) {
             f.b.AppendValues({'o', 'l', 'd', ' ', 'v', 'a', 'l', 'u'}, 1);
             f.WriteIfd();
         }},
    };
    return cases;
}

struct Gathered final : FindingSink {
    void Report(Finding finding) override { findings.push_back(std::move(finding)); }
    std::vector<Finding> findings;
};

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
        all += std::string(kind.name) + ": " + finding.text + "\n";
        found = found || kind.name == fault.id;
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

INSTANTIATE_TEST_SUITE_P(BothFormats, CleanImage, ::testing::Combine(testing::BothByteOrders(), ::testing::Bool()));

} // namespace
} // namespace tagskop::audit
