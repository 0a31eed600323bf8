#include "anatomy/structure.h"

#include "tests/anatomy/file_forms.h"
#include "tests/anatomy/recorded_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tagskop::anatomy {
namespace {

using tagskop::testing::StructureBuilder;
using testing::FileForm;
using testing::Read;

using Paths = std::vector<std::string>;
using Outcomes = std::vector<std::pair<std::string, LinkOutcome>>;

// Lays out IFDs whose entries are child pointers of one offset each, in the
// value field, and ties them together afterwards.
class Layout {
public:
    struct Placed {
        std::size_t at;   // the IFD's offset
        std::size_t next; // where its next offset is stored
    };

    Layout(StructureBuilder& file, const FileForm& form) : file_(file), form_(form) {}

    Placed Ifd(std::initializer_list<std::uint16_t> childTags)
    {
        std::vector<StructureBuilder::Entry> entries;
        for (const std::uint16_t tag : childTags)
            entries.push_back(file_.Inline(tag, form_.OffsetType(), {0}, file_.OffsetSize()));
        const std::size_t at = file_.Size();
        return {at, file_.AppendIfd(entries)};
    }
    // The index-th child pointer of from names to.
    void Child(const Placed& from, std::size_t index, const Placed& to)
    {
        file_.PutOffset(file_.FieldPosition(from.at, index), to.at);
    }
    void Next(const Placed& from, const Placed& to) { file_.PutOffset(from.next, to.at); }

private:
    StructureBuilder& file_;
    FileForm form_;
};

// The links that name an IFD read before, in the order they were met.
Outcomes Revisits(const testing::RecordedStructure& read)
{
    Outcomes revisits;
    for (const auto& link : read.links)
        if (link.outcome == LinkOutcome::Loop || link.outcome == LinkOutcome::NamedTwice)
            revisits.emplace_back(link.link.path, link.outcome);
    return revisits;
}

struct RevisitCase {
    const char* name;
    std::function<void(Layout&)> build; // the first IFD laid out is IFD0
    Paths read;
    Outcomes revisits;
};

class LoopOrNamedTwiceTest : public ::testing::TestWithParam<FileForm> {};

// A loop is an offset met again on the way to its IFD; any other IFD read
// before is only named twice.
TEST_P(LoopOrNamedTwiceTest, EachRevisitIsToldByWhereTheIfdWasRead)
{
    constexpr std::uint16_t kSub = 330, kExif = 34665, kInterop = 40965;
    const RevisitCase cases[] = {
        {"NextIsItself",
         [](Layout& l) {
             const auto a = l.Ifd({});
             l.Next(a, a);
         },
         {"IFD0"},
         {{"IFD1", LinkOutcome::Loop}}},
        {"ChildIsItsParent",
         [](Layout& l) {
             const auto a = l.Ifd({kSub});
             l.Child(a, 0, a);
         },
         {"IFD0"},
         {{"IFD0/SubIFD0", LinkOutcome::Loop}}},
        {"GrandchildIsItsGrandparent",
         [](Layout& l) {
             const auto a = l.Ifd({kExif});
             const auto e = l.Ifd({kInterop});
             l.Child(a, 0, e);
             l.Child(e, 0, a);
         },
         {"IFD0", "IFD0/Exif"},
         {{"IFD0/Exif/Interop", LinkOutcome::Loop}}},
        {"ChildChainBackToAnEarlierIfdOfItsParentsChain",
         [](Layout& l) {
             const auto a = l.Ifd({});
             const auto b = l.Ifd({kSub});
             const auto s = l.Ifd({});
             l.Next(a, b);
             l.Child(b, 0, s);
             l.Next(s, a);
         },
         {"IFD0", "IFD1", "IFD1/SubIFD0"},
         {{"IFD1/SubIFD0+1", LinkOutcome::Loop}}},
        {"NextIsAnEarlierIfdsChild",
         [](Layout& l) {
             const auto a = l.Ifd({kExif});
             const auto e = l.Ifd({});
             l.Child(a, 0, e);
             l.Next(a, e);
         },
         {"IFD0", "IFD0/Exif"},
         {{"IFD1", LinkOutcome::NamedTwice}}},
        {"TwoIfdsNameOneChild",
         [](Layout& l) {
             const auto a = l.Ifd({kExif});
             const auto b = l.Ifd({kExif});
             const auto e = l.Ifd({});
             l.Next(a, b);
             l.Child(a, 0, e);
             l.Child(b, 0, e);
         },
         {"IFD0", "IFD0/Exif", "IFD1"},
         {{"IFD1/Exif", LinkOutcome::NamedTwice}}},
        {"SubIfdChainJoinsAnotherIfdsSubIfdChain",
         [](Layout& l) {
             const auto a = l.Ifd({kSub});
             const auto b = l.Ifd({kSub});
             const auto s = l.Ifd({});
             const auto s1 = l.Ifd({});
             const auto t = l.Ifd({});
             l.Next(a, b);
             l.Child(a, 0, s);
             l.Next(s, s1);
             l.Child(b, 0, t);
             l.Next(t, s1);
         },
         {"IFD0", "IFD0/SubIFD0", "IFD0/SubIFD0+1", "IFD1", "IFD1/SubIFD0"},
         {{"IFD1/SubIFD0+1", LinkOutcome::NamedTwice}}},
        {"SubIfdChainJoinsItsSiblingsChain",
         [](Layout& l) {
             const auto a = l.Ifd({kSub, kSub});
             const auto s = l.Ifd({});
             const auto s1 = l.Ifd({});
             const auto t = l.Ifd({});
             l.Child(a, 0, s);
             l.Next(s, s1);
             l.Child(a, 1, t);
             l.Next(t, s1);
         },
         {"IFD0", "IFD0/SubIFD0", "IFD0/SubIFD0+1", "IFD0/SubIFD1"},
         {{"IFD0/SubIFD1+1", LinkOutcome::NamedTwice}}},
        {"SiblingChainBackToTheFirstSibling",
         [](Layout& l) {
             const auto a = l.Ifd({kSub, kSub});
             const auto s = l.Ifd({});
             const auto t = l.Ifd({});
             l.Child(a, 0, s);
             l.Child(a, 1, t);
             l.Next(t, s);
         },
         {"IFD0", "IFD0/SubIFD0", "IFD0/SubIFD1"},
         {{"IFD0/SubIFD1+1", LinkOutcome::NamedTwice}}},
        {"AfterAChildChainEndsItsIfdsAreOffTheWay",
         [](Layout& l) {
             // IFD1's child names IFD0's Exif, then the main chain loops.
             const auto a = l.Ifd({kExif});
             const auto e = l.Ifd({});
             const auto b = l.Ifd({kSub});
             l.Child(a, 0, e);
             l.Next(a, b);
             l.Child(b, 0, e);
             l.Next(b, a);
         },
         {"IFD0", "IFD0/Exif", "IFD1"},
         {{"IFD1/SubIFD0", LinkOutcome::NamedTwice}, {"IFD2", LinkOutcome::Loop}}},
    };
    for (const RevisitCase& c : cases) {
        StructureBuilder file = GetParam().Builder();
        Layout layout(file, GetParam());
        c.build(layout);
        const auto read = Read(file.Bytes());
        EXPECT_EQ(read.Paths(), c.read) << c.name;
        EXPECT_EQ(Revisits(read), c.revisits) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LoopOrNamedTwiceTest, testing::EveryFileForm(), testing::FileFormName());

class ChildPointerTest : public ::testing::TestWithParam<FileForm> {};

TEST_P(ChildPointerTest, GpsAndInteropAreFollowedInImageAndExifIfds)
{
    StructureBuilder file = GetParam().Builder();
    Layout layout(file, GetParam());
    const auto ifd0 = layout.Ifd({34665, 40965});
    const auto exif = layout.Ifd({34853});
    const auto interop = layout.Ifd({});
    const auto gps = layout.Ifd({34853}); // in a GPS IFD it names nothing
    layout.Child(ifd0, 0, exif);
    layout.Child(ifd0, 1, interop);
    layout.Child(exif, 0, gps);
    layout.Child(gps, 0, ifd0);
    const auto read = Read(file.Bytes());
    EXPECT_EQ(read.Paths(), (Paths{"IFD0", "IFD0/Exif", "IFD0/Exif/GPS", "IFD0/Interop"}));
    ASSERT_EQ(read.ifds.size(), 4u);
    EXPECT_EQ(read.ifds[2].ifd.kind, IfdKind::Gps);
    EXPECT_EQ(read.ifds[3].ifd.kind, IfdKind::Interop);
    for (const auto& link : read.links)
        EXPECT_FALSE(link.link.kind == LinkKind::Child && link.link.parentPath == "IFD0/Exif/GPS")
            << "tag 34853 names no child in a GPS IFD";
}

TEST_P(ChildPointerTest, EveryValueOfAPointerIsAChild)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t area = file.AppendValues({0, 0}, file.OffsetSize());
    const std::size_t ifd0 = file.Size();
    file.AppendIfd({file.AtOffset(34665, GetParam().OffsetType(), 2, area)});
    const std::size_t first = file.Size();
    file.AppendIfd({});
    const std::size_t second = file.Size();
    file.AppendIfd({});
    file.PutOffset(area, first);
    file.PutOffset(area + file.OffsetSize(), second);
    file.SetFirstOffset(ifd0);
    const auto read = Read(file.Bytes());
    EXPECT_EQ(read.Paths(), (Paths{"IFD0", "IFD0/Exif", "IFD0/Exif1"}));
    ASSERT_EQ(read.ifds.size(), 3u);
    EXPECT_EQ(read.ifds[2].ifd.kind, IfdKind::Exif);
    const auto secondLink =
        std::find_if(read.links.begin(), read.links.end(), [](const auto& l) { return l.link.path == "IFD0/Exif1"; });
    ASSERT_NE(secondLink, read.links.end());
    EXPECT_EQ(secondLink->link.position, area + file.OffsetSize());
}

// A pointer that names no offset in the file is met once, after the
// children of those offsets that are in it.
TEST_P(ChildPointerTest, PointerNotFollowedIsOneLinkWithItsReason)
{
    const FileForm form = GetParam();
    struct Case {
        const char* name;
        std::uint16_t tag;
        std::uint16_t type;
        std::uint64_t count;
        std::size_t inFile; // of the pointer's values, each naming an empty IFD
        Outcomes links;     // after the first
    };
    const Case cases[] = {
        {"Short", 34665, 3, 1, 0, {{"IFD0/Exif", LinkOutcome::NotOffsetType}}},
        {"Rational", 330, 5, 1, 0, {{"IFD0/SubIFD0", LinkOutcome::NotOffsetType}}},
        {"CountZero", 34853, form.OffsetType(), 0, 0, {{"IFD0/GPS", LinkOutcome::NoOffset}}},
        {"AreaPastTheEnd", 330, form.OffsetType(), 3, 0, {{"IFD0/SubIFD0", LinkOutcome::NoOffset}}},
        {"AreaCutByTheEnd",
         330,
         form.OffsetType(),
         3,
         2,
         {{"IFD0/SubIFD0", LinkOutcome::Read},
          {"IFD0/SubIFD1", LinkOutcome::Read},
          {"IFD0/SubIFD2", LinkOutcome::NoOffset}}},
        {"SecondOfAKindCutByTheEnd",
         40965,
         form.OffsetType(),
         2,
         1,
         {{"IFD0/Interop", LinkOutcome::Read}, {"IFD0/Interop1", LinkOutcome::NoOffset}}},
    };
    for (const Case& c : cases) {
        StructureBuilder file = form.Builder();
        const std::size_t ifd0 = file.Size();
        // The value area, where there is one, is the file's last bytes.
        file.AppendIfd({file.AtOffset(c.tag, c.type, c.count, 0)});
        const std::size_t field = file.FieldPosition(ifd0, 0);
        std::vector<std::size_t> children;
        for (std::size_t i = 0; i < c.inFile; ++i) {
            children.push_back(file.Size());
            file.AppendIfd({});
        }
        const std::size_t area = file.Size() + (c.inFile == 0 && c.count > 0 ? 100 : 0);
        for (const std::size_t child : children)
            file.AppendNumber(child, file.OffsetSize());
        file.PutOffset(field, area);
        const auto read = Read(file.Bytes());
        Outcomes links;
        const IfdLink* last = nullptr;
        for (const auto& link : read.links)
            if (link.link.kind == LinkKind::Child) {
                links.emplace_back(link.link.path, link.outcome);
                last = &link.link;
            }
        EXPECT_EQ(links, c.links) << c.name;
        ASSERT_NE(last, nullptr) << c.name;
        EXPECT_EQ(last->offset, area) << c.name << ": the value field as an offset";
        EXPECT_EQ(last->position, field) << c.name;
        EXPECT_EQ(last->tag, c.tag) << c.name;
        EXPECT_EQ(last->parentPath, "IFD0") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ChildPointerTest, testing::EveryFileForm(), testing::FileFormName());

} // namespace
} // namespace tagskop::anatomy
