/*
 * Tests the comparison on a pair of listings, a tiffdump output and a tree-view block that
 * describe the same one-directory file. The untouched pair must yield neither faults nor
 * explanations. Each parameterised case then changes one thing on our side and expects exactly one
 * fault, with the right name, place and both values, which DescribeDifference must quote. Two
 * further tests read tiffdump lines in their rarer forms: names with spaces or parentheses,
 * unknown numbers, escaped texts, cut-directory complaints and "Nan" quotients.
 */
#include "tests/differential/listing_comparison.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <functional>

namespace tagskop::differential {
namespace {

// clang-format off
constexpr std::string_view kTiffdumpOut =
    "/tmp/x.tif:\n"
    "Magic: 0x4949 <little-endian> Version: 0x2a <ClassicTIFF>\n"
    "Directory 0: offset 8 (0x8) next 0 (0)\n"
    "ImageWidth (256) SHORT (3) 1<64>\n"
    "Compression (259) SHORT (3) 1<5>\n"
    "StripOffsets (273) LONG (4) 2<300 400>\n"
    "XResolution (282) RATIONAL (5) 1<72.5>\n"
    "Software (305) ASCII (2) 6<Hello\\0>\n"
    "PageNumber (297) SHORT (3) 2<1 3>\n"
    "Colormap (320) SHORT (3) 768<0 1 2 ...>\n"
    "65000 (0xfde8) UNDEFINED (7) 2<0x1 0x2>\n";
// clang-format on

// clang-format off
constexpr std::string_view kDumpBlock =
    "Pfad\t/tmp/\n"
    "Datei\tx.tif\n"
    "Größe\t500 Bytes\n"
    "Flags\t---A----\n"
    "Datum\t12/24/04 13:45:10\n"
    "Sektion\tFeld\tWert\n"
    "Hdr I\tAdr IFD1\t00000008\n"
    "IFD\tAnz.Tags\t8\n"
    "0100\tTyp/Anz\t3/1\n"
    "0100\tImag. Width\t64\n"
    "0103\tTyp/Anz\t3/1\n"
    "0103\tCompression\t5 - LZW\n"
    "0111\tTyp/Anz\t4/2\n"
    "011A\tTyp/Anz\t5/1\n"
    "011A\tXResolution\t72.5\n"
    "0131\tTyp/Anz\t2/6\n"
    "0131\tSoftware\tHello\n"
    "0129\tTyp/Anz\t3/2\n"
    "0129\tSeite/Gesamt\t1/3\n"
    "0140\tTyp/Anz\t3/768\n"
    "0140\tPalette\t256 Einträge\n"
    "FDE8\tTyp/Anz\t7/2\n"
    "IFD\tAdr IFDx\t00000000\n"
    "Status\t1 Directories (2 Daten-Blöcke)\n";
// clang-format on

ReferenceListing Theirs()
{
    // value() throws if the fixture no longer parses, which fails every test that uses it.
    return ParseTiffdump(kTiffdumpOut, "").value();
}

OurListing Ours()
{
    // The block's rows follow the tiffdump listing in the same order, so entry positions line up:
    // 0100 is 1, 0103 is 2, 0111 is 3, 011A is 4, 0131 is 5, 0129 is 6, 0140 is 7 and FDE8 is 8.
    return ParseDump(kDumpBlock).value();
}

// Returns the first entry with this tag in the first directory. It throws when the tag is absent,
// so a case naming a wrong tag fails instead of changing nothing.
OurEntry& EntryOf(OurListing& listing, std::uint16_t tag)
{
    for (OurEntry& entry : listing.directories.at(0).entries)
        if (entry.tag == tag)
            return entry;
    throw std::out_of_range("no such entry");
}

TEST(ListingComparison, AgreeingListingsHaveNoDifference)
{
    const FileComparison comparison = CompareListings(Ours(), Theirs());
    // gtest evaluates the streamed message only on failure, so faults.at(0) is reached only when a
    // fault exists.
    EXPECT_TRUE(comparison.faults.empty()) << DescribeDifference("x.tif", comparison.faults.at(0));
    // The fixture holds no case that any rule explains, so explanations must also be empty.
    ASSERT_EQ(comparison.explained.size(), 0u);
}

// A named change to our listing and the fault it must cause. directory and entry count from 1,
// with 0 for the file or directory as a whole.
struct PlantedFault {
    // The case name.
    const char* name;
    // Mutates a fresh copy of our listing.
    std::function<void(OurListing&)> plant;
    // The expected Difference::what.
    std::string what;
    // The expected Difference::directory.
    std::size_t directory;
    // The expected Difference::entry.
    std::size_t entry;
};

// Entry numbers in the cases are positions in the listing, not tags. For example, the 0xFDE8 entry
// is entry 8.
class PlantedFaults : public ::testing::TestWithParam<PlantedFault> {};

// Each fault the analysis could make is found once, and its report names the
// place and both values.
TEST_P(PlantedFaults, AreFoundAndNamed)
{
    OurListing ours = Ours();
    // Each case starts from a freshly parsed listing, so no change leaks into another case.
    GetParam().plant(ours);
    const FileComparison comparison = CompareListings(ours, Theirs());
    // Exactly one fault is expected. A tag change stops at the tag fault, since CompareEntry
    // returns before the value. ExtraDirectory also rewrites the status line to "2 Directories (4
    // Daten-Blöcke)", because the copied StripOffsets doubles the blocks, so only "directories" is
    // left. That stays a fault because tiffdump reported nothing that WhyTheyStopped recognises.
    ASSERT_EQ(comparison.faults.size(), 1u);
    const Difference& fault = comparison.faults[0];
    EXPECT_EQ(fault.what, GetParam().what);
    EXPECT_EQ(fault.directory, GetParam().directory);
    EXPECT_EQ(fault.entry, GetParam().entry);
    // A fault whose two sides print the same would be unreadable in a report.
    EXPECT_NE(fault.ours, fault.theirs);
    const std::string text = DescribeDifference("/tmp/x.tif", fault);
    EXPECT_NE(text.find("/tmp/x.tif"), std::string::npos) << text;
    // The report must quote both sides in the fixed "Tagskop …, tiffdump …" form.
    EXPECT_NE(text.find("Tagskop \"" + fault.ours + "\", tiffdump \"" + fault.theirs + "\""), std::string::npos)
        << text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Listings, PlantedFaults, ::testing::Values(
    PlantedFault {"ByteOrder", [](OurListing& l) { l.bigEndian = true; }, "byte order", 0, 0},
    PlantedFault {"FirstOffset", [](OurListing& l) { l.firstOffset = 10; }, "first directory offset", 1, 0},
    PlantedFault {"EntryCount", [](OurListing& l) { l.directories[0].entryCount = 9; }, "entry count", 1, 0},
    PlantedFault {"Tag", [](OurListing& l) { EntryOf(l, 0x0100).tag = 0x0101; }, "tag", 1, 1},
    PlantedFault {"Type", [](OurListing& l) { EntryOf(l, 0xFDE8).type = 1; }, "type", 1, 8},
    PlantedFault {"Count", [](OurListing& l) { EntryOf(l, 0xFDE8).count = 3; }, "count", 1, 8},
    PlantedFault {"Number", [](OurListing& l) { EntryOf(l, 0x0100).labelled->value = "65"; }, "value", 1, 1},
    PlantedFault {"Quotient", [](OurListing& l) { EntryOf(l, 0x011A).labelled->value = "72.51"; }, "value", 1, 4},
    PlantedFault {"Text", [](OurListing& l) { EntryOf(l, 0x0131).labelled->value = "Hell"; }, "value", 1, 5},
    PlantedFault {"Pair", [](OurListing& l) { EntryOf(l, 0x0129).labelled->value = "1"; }, "value", 1, 6},
    PlantedFault {"Palette", [](OurListing& l) { EntryOf(l, 0x0140).labelled->value = "768 Einträge"; }, "value", 1, 7},
    PlantedFault {"Enumeration", [](OurListing& l) { EntryOf(l, 0x0103).labelled->value = "6 - JPEG"; },
                  "enumeration value", 1, 2},
    PlantedFault {"MissingRow", [](OurListing& l) { EntryOf(l, 0x0100).labelled.reset(); }, "labelled row", 1, 1},
    PlantedFault {"ExtraRow", [](OurListing& l) { EntryOf(l, 0x0111).labelled = LabelledRow {"Strips", "2"}; },
                  "labelled row", 1, 3},
    PlantedFault {"NextOffset", [](OurListing& l) { l.directories[0].next = 200; }, "next-directory offset", 1, 0},
    PlantedFault {"ExtraDirectory", [](OurListing& l) { l.directories.push_back(l.directories[0]); l.status = "2 Directories (4 Daten-Blöcke)"; },
                  "directories", 0, 0},
    PlantedFault {"StatusLine", [](OurListing& l) { l.status = "1 Directories (0 Daten-Blöcke)"; }, "status line", 0, 0},
    PlantedFault {"AnalysisError", [](OurListing& l) { l.error = "Gleitkommadivision durch Null."; }, "analysis error", 0, 0}),
    testing::CaseName());
// clang-format on

// The forms of tiffdump lines that the corpus rarely shows.
TEST(TiffdumpListing, ReadsNamesWithSpacesUnknownNumbersAndEscapedTexts)
{
    // "ICC Profile" holds a space, "IgReferencePoints (Island Graphics)" holds its own
    // parentheses, and the third line has unknown tag and type numbers. The last line's values
    // contain '<' and '>' as well as escapes and tiffdump's " ..." marker. stderr reports a cut
    // directory at the same offset.
    const auto listing = ParseTiffdump("f.tif:\n"
                                       "Magic: 0x4d4d <big-endian> Version: 0x2a <ClassicTIFF>\n"
                                       "Directory 0: offset 4294967295 (0xffffffff) next 8 (0x8)\n"
                                       "ICC Profile (34675) UNDEFINED (7) 3<0x1 0x2 00>\n"
                                       "IgReferencePoints (Island Graphics) (32953) SHORT (3) 1<7>\n"
                                       "65000 (0xfde8) 20 (0x14) 1<>\n"
                                       "ImageDescription (270) ASCII (2) 9<a>b<\\t\\351\\0x ...>\n",
                                       "f.tif: Could only read 4 of 9 entries in directory at offset 4294967295.\n");
    ASSERT_TRUE(listing.has_value());
    EXPECT_TRUE(listing->bigEndian);
    ASSERT_EQ(listing->directories.size(), 1u);
    const ReferenceDirectory& directory = listing->directories[0];
    EXPECT_EQ(directory.offset, 4294967295u);
    EXPECT_EQ(directory.next, 8u);
    ASSERT_EQ(directory.entries.size(), 4u);
    EXPECT_EQ(directory.entries[0].tag, 34675);
    EXPECT_EQ(directory.entries[0].type, 7);
    EXPECT_EQ(directory.entries[1].tag, 32953);
    EXPECT_EQ(directory.entries[2].tag, 65000);
    EXPECT_EQ(directory.entries[2].type, 20);
    // The count comes from before the first '<' (9). The values are only those printed, before "
    // ...".
    EXPECT_EQ(directory.entries[3].count, 9u);
    // "\t" gives a tab and "\351" is octal 3*64+5*8+1 = 233 (0xE9). "\0" followed by the non-octal
    // 'x' gives a zero byte and then 'x', eight bytes in all.
    EXPECT_EQ(AsciiBytes(directory.entries[3].values), std::string("a>b<\t\xE9\0x", 8));
    ASSERT_EQ(listing->cutDirectories.size(), 1u);
    // Announced 9 at the offset from the "Could only read 4 of 9 …" complaint.
    EXPECT_EQ(listing->cutDirectories[0], std::make_pair(std::uint64_t{4294967295u}, std::uint32_t{9}));

    // "ImageWidth 1<5>" has no "NAME (N)" type part, so the entry line fails and with it the whole
    // parse.
    EXPECT_FALSE(
        ParseTiffdump("f.tif:\nMagic: 0x4949 <little-endian> Version: 0x2a <ClassicTIFF>\nImageWidth 1<5>\n", ""));
}

TEST(TiffdumpListing, KeepsNanQuotientsWhole)
{
    ReferenceEntry entry;
    entry.values = "72 Nan (5/0) 0.5";
    // A "Nan (A/B)" quotient stays one item, although it holds a space.
    EXPECT_EQ(ValueItems(entry), (std::vector<std::string>{"72", "Nan (5/0)", "0.5"}));
}

} // namespace
} // namespace tagskop::differential
