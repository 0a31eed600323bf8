// The printer of the structure views: one walk of records, written as TSV
// lines and as one JSON object per file.
#include "cli/structure_printer.h"

#include "analysis/field_types.h"

#include "tests/cli/captured_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace tagskop {
namespace {

// A file of a list of records, a record with a list of its own and a record
// as a member object, through either back end: each form shows what it holds
// of every field, in its own order.
template <typename Printer> std::string Printed()
{
    return testing::CapturedOutput([](DumpOutput& out) {
        std::unique_ptr<StructurePrinter> made;
        if constexpr (std::is_same_v<Printer, TsvPrinter>)
            made = std::make_unique<TsvPrinter>(out, true);
        else
            made = std::make_unique<JsonPrinter>(out);
        StructurePrinter& printer = *made;
        const anatomy::ValueList values = std::vector<std::uint64_t>{1, 2};
        const anatomy::ValueList none;
        for (const int index : {0, 1}) {
            printer.BeginFile(index == 0 ? "a\tb.tif" : "c.tif", index);
            printer.Write(Record("format").Add("format", Word{"bigtiff", "BigTIFF"}).Add("byte_order", Word{"MM"}));
            printer.BeginList("ifds", "ifd");
            printer.Open(Record("ifd")
                             .Add("path", std::string_view("IFD0"))
                             .Add("offset", Offset{16, true})
                             .Add("next", Null{"-"})
                             .Add("entry_count", std::uint64_t{2})
                             .Add("note", std::string_view("cut"), Form::Tsv));
            printer.BeginList("entries", "entry");
            printer.Write(Record("entry")
                              .Add("path", std::string_view("IFD0"), Form::Tsv)
                              .Add("tag", std::uint64_t{258})
                              .Add("name", std::string_view("Bits\xC2\x9F"))
                              .Add("where", Word{"inline"}, Form::Tsv)
                              .Add("offset", Null{})
                              .Add("values", EntryValuesField{&values, 3, false, 3, 3}));
            printer.Write(
                Record("entry").Add("tag", std::uint64_t{9}).Add("values", EntryValuesField{&none, 99, false, 1, 0}));
            printer.EndList();
            printer.Close();
            printer.EndList();
            printer.BeginList("findings", "finding");
            printer.EndList();
            printer.Write(Record("summary", Form::Both, "summary")
                              .Add("errors", static_cast<std::uint64_t>(index))
                              .Add("notes", std::uint64_t{2}));
            printer.BeginList("bounds_reached", "bound");
            printer.Item("bound", Word{"records-per-file"});
            printer.EndList();
            printer.Write(Record("error", Form::Json).Add("error", Null{}));
            printer.EndFile();
        }
    });
}

TEST(StructurePrinter, TsvWritesOneLinePerRecordInItsColumns)
{
    EXPECT_EQ(Printed<TsvPrinter>(),
              "==> a\\tb.tif <==\n"
              "format\tBigTIFF\tMM\n"
              "ifd\tIFD0\t16 (0x10)\t2\t-\tcut\n"
              "entry\tIFD0\t258\t\tBits\\u009F\t\t\t\tinline\t1 2 ... (3 values)\t\t\n"
              "entry\t\t9\t\t\t\t\t\t\t(unknown type: values not read)\t\t\n"
              "offset\tseverity\tid\tpath\ttag\ttext\n"
              "summary\terrors 0\t\tnotes 2\t\n"
              "bound\trecords-per-file\n"
              "\n==> c.tif <==\n"
              "format\tBigTIFF\tMM\n"
              "ifd\tIFD0\t16 (0x10)\t2\t-\tcut\n"
              "entry\tIFD0\t258\t\tBits\\u009F\t\t\t\tinline\t1 2 ... (3 values)\t\t\n"
              "entry\t\t9\t\t\t\t\t\t\t(unknown type: values not read)\t\t\n"
              "offset\tseverity\tid\tpath\ttag\ttext\n"
              "summary\terrors 1\t\tnotes 2\t\n"
              "bound\trecords-per-file\n");
}

TEST(StructurePrinter, JsonWritesOneObjectPerFile)
{
    const std::string file =
        "\",\"format\":\"bigtiff\",\"byte_order\":\"MM\",\"ifds\":[{\"path\":\"IFD0\",\"offset\":16,\"next\":null,"
        "\"entry_count\":2,\"entries\":[{\"tag\":258,\"name\":\"Bits\\u009f\",\"offset\":null,\"values\":[1,2],"
        "\"values_complete\":false},{\"tag\":9,\"values\":[],\"values_complete\":false}]}],\"findings\":[],"
        "\"summary\":{\"errors\":";
    EXPECT_EQ(Printed<JsonPrinter>(),
              "{\"name\":\"a\\tb.tif" + file
                  + "0,\"notes\":2},\"bounds_reached\":[\"records-per-file\"],\"error\":null}\n" + "{\"name\":\"c.tif"
                  + file + "1,\"notes\":2},\"bounds_reached\":[\"records-per-file\"],\"error\":null}\n");
}

// A list or record that one form does not hold leaves no trace in it.
TEST(StructurePrinter, WhatAFormDoesNotHoldIsLeftOut)
{
    const auto print = [](StructurePrinter&& printer) {
        printer.BeginFile("x", 0);
        printer.BeginList("regions", "region", Form::Json);
        printer.EndList();
        printer.Write(Record("coverage", Form::Tsv).Add("text", Cells{"a\tb"}));
        printer.Write(Record("summary", Form::Json, "summary").Add("errors", std::uint64_t{0}));
        printer.EndFile();
    };
    EXPECT_EQ(testing::CapturedOutput([&](DumpOutput& out) { print(TsvPrinter(out, false)); }), "coverage\ta\tb\n");
    EXPECT_EQ(testing::CapturedOutput([&](DumpOutput& out) { print(JsonPrinter(out)); }),
              "{\"name\":\"x\",\"regions\":[],\"summary\":{\"errors\":0}}\n");
}

// Records of one kind whose fields come in another order, or with another key
// in place of one, still put each field in its own column.
TEST(StructurePrinter, TsvColumnsFollowEachRecordsKeys)
{
    const std::string printed = testing::CapturedOutput([](DumpOutput& out) {
        TsvPrinter printer(out, false);
        printer.BeginFile("x", 0);
        printer.Write(Record("link").Add("path", Cells{"A"}).Add("offset", std::uint64_t{1}).Add("reason", Cells{"r"}));
        printer.Write(Record("link").Add("reason", Cells{"s"}).Add("path", Cells{"B"}).Add("offset", std::uint64_t{2}));
        printer.Write(Record("link").Add("reason", Cells{"t"}).Add("path", Cells{"C"}).Add("offset", std::uint64_t{3}));
        printer.Write(Record("link").Add("path", Cells{"D"}).Add("offset", std::uint64_t{4}).Add("other", Cells{"u"}));
        printer.Write(Record("link").Add("path", Cells{"E"}).Add("offset", std::uint64_t{5}).Add("reason", Cells{"v"}));
        printer.EndFile();
    });
    EXPECT_EQ(printed, "link\tA\t1\tr\nlink\tB\t2\ts\nlink\tC\t3\tt\nlink\tD\t4\t\nlink\tE\t5\tv\n");
}

// The values cell of each kind of list, and what was left out after them.
TEST(StructurePrinter, TsvValuesOfEachKind)
{
    using anatomy::Ratio;
    struct Case {
        const char* what;
        anatomy::ValueList values;
        std::uint16_t type;
        bool complete;
        std::uint64_t count;
        std::uint64_t inFile;
        std::string cell;
    };
    const Case cases[] = {
        {"unsigned", std::vector<std::uint64_t>{0, 18446744073709551615u}, kLong8, true, 2, 2,
         "0 18446744073709551615"},
        {"signed", std::vector<std::int64_t>{-5, INT64_MIN}, kSLong8, true, 2, 2, "-5 -9223372036854775808"},
        {"none read of a cut area", std::vector<std::uint64_t>{}, kShort, false, 3, 0,
         "... (0 of 3 values in the file)"},
        {"beyond the cap", std::vector<std::uint64_t>{7}, kShort, false, 9, 9, "7 ... (9 values)"},
        {"signed beyond the cap", std::vector<std::int64_t>{-1}, kSShort, false, 2, 1,
         "-1 ... (1 of 2 values in the file)"},
        {"texts", std::string("ab\0c\td\0", 7), kAscii, true, 7, 7, "ab\\x00c\\td"},
        {"an empty text cut", std::string(1, '\0'), kAscii, false, 4, 4, "... (4 values)"},
        {"quotients", std::vector<Ratio<std::uint32_t>>{{1, 2}, {3, 0}}, kRational, true, 2, 2, "0.5 (1/2) (3/0)"},
        {"signed quotients", std::vector<Ratio<std::int32_t>>{{-1, 4}}, kSRational, false, 2, 2,
         "-0.25 (-1/4) ... (2 values)"},
        {"reals", std::vector<double>{0.25, -2}, kDouble, true, 2, 2, "0.25 -2"},
    };
    for (const Case& c : cases) {
        const std::string printed = testing::CapturedOutput([&](DumpOutput& out) {
            TsvPrinter printer(out, false);
            printer.BeginFile("x", 0);
            printer.Write(
                Record("entry").Add("values", EntryValuesField{&c.values, c.type, c.complete, c.count, c.inFile}));
            printer.EndFile();
        });
        EXPECT_EQ(printed, "entry\t\t\t\t\t\t\t\t\t" + c.cell + "\t\t\n") << c.what;
    }
}

} // namespace
} // namespace tagskop
