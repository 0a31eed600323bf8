// tagskop-dump --tree: the GeoKeyDirectory's lines in the TSV and its
// object in the JSON, and the bound that holds where keys share their params.
#include "tests/anatomy/geo_keys_fixture.h"
#include "tests/cli/strict_json.h"
#include "tests/support/dump_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::GeoFile;
using testing::ProgramRun;
using testing::TempDir;

// The file's lines that begin with prefix.
std::string LinesOf(const std::string& text, const std::string& prefix)
{
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            kept += line + "\n";
    return kept;
}

// The fixture's keys and one whose doubles lie beyond GeoDoubleParams.
GeoFile WithKeyOutOfPlace()
{
    GeoFile file;
    file.directory[3] = 6;
    file.directory.insert(file.directory.end(), {4099, 34736, 1, 5});
    return file;
}

TEST(GeoKeyLines, TsvLinesOfEveryLocation)
{
    const TempDir dir;
    GeoFile file = WithKeyOutOfPlace();
    const std::string path = dir.Write("geo.tif", file.Build(ByteOrder::Big, false));
    const ProgramRun run = testing::RunDump({"--tree", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesOf(run.out, "geokey"),
              "geokeys\tIFD0\tversion 1\trevision 1\tminor_revision 0\tnumber_of_keys 6\n"
              "geokey\tIFD0\t1024\tGTModelTypeGeoKey\t\t0\t1\t2\tModelTypeGeographic\n"
              "geokey\tIFD0\t1025\tGTRasterTypeGeoKey\t\t0\t1\t1\tRasterPixelIsArea\n"
              "geokey\tIFD0\t2048\tGeodeticCRSGeoKey\tGeographicTypeGeoKey\t0\t1\t4326\tEPSG:4326\n"
              "geokey\tIFD0\t2049\tGeodeticCitationGeoKey\tGeogCitationGeoKey\t34737\t7\tWGS 84\t\n"
              "geokey\tIFD0\t2057\tEllipsoidSemiMajorAxisGeoKey\tGeogSemiMajorAxisGeoKey\t34736\t1\t6378137\t\n"
              "geokey\tIFD0\t4099\tVerticalUnitsGeoKey\t\t34736\t1\t-\t\n");
}

TEST(GeoKeyLines, JsonObjectOfTheIfd)
{
    const TempDir dir;
    GeoFile file = WithKeyOutOfPlace();
    const std::string path = dir.Write("geo.tif", file.Build(ByteOrder::Little, false));
    const ProgramRun run = testing::RunDump({"--tree", "--json", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto at = [&](std::size_t index) { return std::to_string(file.directoryAt + 8 * (index + 1)); };
    const ProgramRun jq = testing::ParseStrictly(dir, run.out, "", ".ifds[0].geokeys", 1);
    EXPECT_EQ(jq.out,
              "{\"version\":1,\"revision\":1,\"minor_revision\":0,\"number_of_keys\":6,\"keys\":["
              "{\"id\":1024,\"name\":\"GTModelTypeGeoKey\",\"name_1_0\":null,\"location\":0,\"count\":1,\"position\":"
                  + at(0)
                  + ",\"values\":[2],\"values_complete\":true,\"meaning\":\"ModelTypeGeographic\"},"
                    "{\"id\":1025,\"name\":\"GTRasterTypeGeoKey\",\"name_1_0\":null,\"location\":0,\"count\":1,"
                    "\"position\":"
                  + at(1)
                  + ",\"values\":[1],\"values_complete\":true,\"meaning\":\"RasterPixelIsArea\"},"
                    "{\"id\":2048,\"name\":\"GeodeticCRSGeoKey\",\"name_1_0\":\"GeographicTypeGeoKey\",\"location\":0,"
                    "\"count\":1,\"position\":"
                  + at(2)
                  + ",\"values\":[4326],\"values_complete\":true,\"meaning\":\"EPSG:4326\"},"
                    "{\"id\":2049,\"name\":\"GeodeticCitationGeoKey\",\"name_1_0\":\"GeogCitationGeoKey\","
                    "\"location\":34737,\"count\":7,\"position\":"
                  + at(3)
                  + ",\"values\":[\"WGS 84\"],\"values_complete\":true,\"meaning\":null},"
                    "{\"id\":2057,\"name\":\"EllipsoidSemiMajorAxisGeoKey\",\"name_1_0\":\"GeogSemiMajorAxisGeoKey\","
                    "\"location\":34736,\"count\":1,\"position\":"
                  + at(4)
                  + ",\"values\":[6378137],\"values_complete\":true,\"meaning\":null},"
                    "{\"id\":4099,\"name\":\"VerticalUnitsGeoKey\",\"name_1_0\":null,\"location\":34736,\"count\":1,"
                    "\"position\":"
                  + at(5) + ",\"values\":null,\"meaning\":null}]}\n");
}

// No geokeys where the directory's header is not whole.
TEST(GeoKeyLines, NoneOfAHeaderCutShort)
{
    const TempDir dir;
    GeoFile file;
    file.directory = {1, 1, 0};
    const std::string path = dir.Write("geo.tif", file.Build(ByteOrder::Little, false));
    const ProgramRun run = testing::RunDump({"--tree", "--json", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("geokeys"), std::string::npos);
}

// 4,000 keys that each take all 2,000 doubles of GeoDoubleParams: the JSON
// holds their doubles only until the file's budget of value bytes is spent,
// and says so, instead of 8 million doubles.
TEST(GeoKeyLines, KeysSharingTheirDoublesEndAtTheValueBytes)
{
    const TempDir dir;
    GeoFile file;
    constexpr std::uint64_t kDoubles = 2000;
    constexpr std::uint64_t kKeys = 4000;
    file.directory = {1, 1, 0, 0xFFFF};
    for (std::uint64_t key = 0; key < kKeys; ++key)
        file.directory.insert(file.directory.end(), {3078, 34736, kDoubles, 0});
    file.doubles = std::vector<double>(kDoubles, 1.25);
    const std::vector<std::uint8_t> bytes = file.Build(ByteOrder::Little, false);
    const std::string path = dir.Write("shared.tif", bytes);
    const ProgramRun run = testing::RunDump({"--tree", "--json", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(run.out.size(), 20 * bytes.size());
    EXPECT_NE(run.out.find("\"bounds_reached\":[\"value-bytes-per-file\"]"), std::string::npos);
}

} // namespace
} // namespace tagskop
