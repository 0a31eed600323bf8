// The GeoKeyDirectory as read: its header and keys, each key's value from
// the key itself, GeoDoubleParams or GeoAsciiParams, and the bounds that
// hold whatever the directory declares.
#include "anatomy/geo_key_names.h"
#include "anatomy/geo_keys.h"

#include "tests/anatomy/file_forms.h"
#include "tests/anatomy/geo_keys_fixture.h"
#include "tests/anatomy/recorded_structure.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop::anatomy {
namespace {

using tagskop::testing::GeoFile;
using testing::FileForm;
using U = std::vector<std::uint64_t>;
using D = std::vector<double>;

// A built file, its one IFD as read and its directory.
struct ReadFile {
    std::vector<std::uint8_t> bytes;
    testing::RecordedStructure recorded;
    std::optional<GeoKeyDirectory> directory;

    ReadFile(GeoFile& file, ByteOrder order, bool big, std::uint64_t budgetBytes = 1 << 20)
        : bytes(file.Build(order, big)), recorded(testing::Read(bytes))
    {
        MemorySource source(bytes);
        ReadBudget budget{budgetBytes};
        Ifd ifd = recorded.ifds.at(0).ifd;
        ifd.entries = recorded.ifds.at(0).entries;
        directory = ReadGeoKeys(source, recorded.headers.at(0), ifd, bytes.size(), budget);
    }

    GeoKeyValue Value(std::size_t key, std::uint64_t cap = 64) const
    {
        MemorySource source(bytes);
        ReadBudget budget{1 << 20};
        return ReadGeoKeyValue(source, recorded.headers.at(0), bytes.size(), *directory, directory->keys.at(key), cap,
                               cap, budget);
    }
};

class GeoKeysTest : public ::testing::TestWithParam<FileForm> {};

TEST_P(GeoKeysTest, HeaderKeysAndValuesFromEachLocation)
{
    GeoFile file;
    const ReadFile read(file, GetParam().order, GetParam().bigTiff);
    ASSERT_TRUE(read.directory);
    const GeoKeyDirectory& directory = *read.directory;
    EXPECT_EQ(directory.version, 1);
    EXPECT_EQ(directory.revision, 1);
    EXPECT_EQ(directory.minorRevision, 0);
    EXPECT_EQ(directory.declaredKeys, 5);
    EXPECT_EQ(directory.shorts, 24u);
    EXPECT_EQ(directory.position, file.directoryAt);
    const std::vector<std::uint16_t> ids = {1024, 1025, 2048, 2049, 2057};
    ASSERT_EQ(directory.keys.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(directory.keys[i].id, ids[i]);
        EXPECT_EQ(directory.keys[i].position, file.directoryAt + 8 * (i + 1));
    }
    EXPECT_EQ(read.Value(2).values, ValueList(U{4326}));
    // The '|' that ends a text of GeoAsciiParams is not the key's.
    EXPECT_EQ(read.Value(3).values, ValueList(std::string("WGS 84")));
    EXPECT_EQ(read.Value(4).values, ValueList(D{6378137.0}));
    EXPECT_TRUE(read.Value(4).complete);
}

INSTANTIATE_TEST_SUITE_P(Forms, GeoKeysTest, testing::EveryFileForm(), testing::FileFormName());

// A key whose value does not lie where it says has none; one that lies in
// place is read up to the cap.
struct ValueCase {
    const char* name;
    std::vector<std::uint64_t> key; // id, location, count, index
    ValueList values;
    bool complete;
};

class GeoKeyValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(GeoKeyValueTest, ValueOfOneKey)
{
    GeoFile file;
    file.directory = {1, 1, 0, 1};
    file.directory.insert(file.directory.end(), GetParam().key.begin(), GetParam().key.end());
    file.doubles = D{1.5, -2.5, 8.0};
    file.ascii = "abc|de";
    const ReadFile read(file, ByteOrder::Little, false);
    ASSERT_TRUE(read.directory);
    const GeoKeyValue value = read.Value(0, 2);
    EXPECT_EQ(value.values, GetParam().values);
    EXPECT_EQ(value.complete, GetParam().complete);
}

const ValueCase kValueCases[] = {
    {"Inline", {3076, 0, 1, 9001}, U{9001}, true},
    {"InlineOfTwo", {3076, 0, 2, 9001}, std::monostate{}, false},
    {"DoublesFromTheirIndex", {2062, 34736, 2, 1}, D{-2.5, 8.0}, true},
    {"DoublesBeyondTheCap", {2062, 34736, 3, 0}, D{1.5, -2.5}, false},
    {"DoublesBeyondTheTag", {2062, 34736, 2, 2}, std::monostate{}, false},
    {"TextWithoutItsBar", {1026, 34737, 2, 4}, std::string("de"), true},
    {"TextEndedByItsBar", {1026, 34737, 2, 2}, std::string("c"), true},
    {"TextBeyondTheTag", {1026, 34737, 8, 0}, std::monostate{}, false},
    {"LocationOfNoParams", {1026, 34735, 1, 0}, std::monostate{}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, GeoKeyValueTest, ::testing::ValuesIn(kValueCases), tagskop::testing::CaseName());

// 65,535 keys declared by a directory of one key, and a tag that declares
// 2^31 SHORTs in a small file: the keys read are those the file holds.
TEST(GeoKeysBounds, KeysAreThoseTheFileHolds)
{
    GeoFile file;
    file.directory = {1, 1, 0, 0xFFFF, 1024, 0, 1, 2};
    file.directoryCount = std::uint64_t{1} << 31;
    const ReadFile read(file, ByteOrder::Big, true);
    ASSERT_TRUE(read.directory);
    EXPECT_EQ(read.directory->count, std::uint64_t{1} << 31);
    EXPECT_LT(read.directory->shorts, read.bytes.size());
    EXPECT_LE(read.directory->keys.size(), read.bytes.size() / 8);
}

TEST(GeoKeysBounds, ReadingStopsAtTheBudget)
{
    GeoFile file;
    const ReadFile read(file, ByteOrder::Little, false, 20);
    ASSERT_TRUE(read.directory);
    EXPECT_EQ(read.directory->shorts, 10u);
    EXPECT_EQ(read.directory->keys.size(), 1u);
}

TEST(GeoKeysBounds, NoDirectoryOfAnotherType)
{
    GeoFile file;
    file.directory = {1, 1, 0, 0};
    std::vector<std::uint8_t> bytes = file.Build(ByteOrder::Little, false);
    testing::RecordedStructure recorded = testing::Read(bytes);
    std::vector<Entry> entries = recorded.ifds.at(0).entries;
    for (Entry& entry : entries)
        if (entry.tag == tag::kGeoKeyDirectory)
            entry.type = 4;
    Ifd ifd = recorded.ifds.at(0).ifd;
    ifd.entries = entries;
    MemorySource source(bytes);
    ReadBudget budget{1 << 20};
    EXPECT_FALSE(ReadGeoKeys(source, recorded.headers.at(0), ifd, bytes.size(), budget));
}

// The names and meanings a reader looks up, against GeoTIFF's own texts.
TEST(GeoKeyNames, OneAndOnePointZeroNames)
{
    ASSERT_NE(GeoKeyNameOf(3072), nullptr);
    EXPECT_EQ(GeoKeyNameOf(3072)->name, "ProjectedCRSGeoKey");
    EXPECT_EQ(GeoKeyNameOf(3072)->name10, "ProjectedCSTypeGeoKey");
    EXPECT_EQ(GeoKeyNameOf(1024)->name10, "");
    EXPECT_EQ(GeoKeyNameOf(1027), nullptr);
}

struct MeaningCase {
    std::uint16_t id;
    std::uint16_t value;
    const char* meaning;
};

TEST(GeoKeyNames, MeaningsOfCodedValues)
{
    const MeaningCase cases[] = {
        {1024, 1, "ModelTypeProjected"},
        {1025, 2, "RasterPixelIsPoint"},
        {2054, 9102, "Angular_Degree"},
        {4099, 9003, "Linear_Foot_US_Survey"},
        {3075, 9815, "CT_HotineObliqueMercatorAzimuthCenter"},
        {3072, 32633, "EPSG:32633"},
        {2048, 0, "undefined"},
        {3074, 32767, "user-defined"},
        {1024, 4, ""},
        {2054, 9001, ""},
        {2057, 5, ""},
    };
    for (const MeaningCase& c : cases)
        EXPECT_EQ(GeoKeyMeaning(c.id, c.value), c.meaning) << c.id << " " << c.value;
}

} // namespace
} // namespace tagskop::anatomy
