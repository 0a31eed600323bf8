// The tree view against tiffdump -o OFFSET, IFD by IFD, on every file of the
// shared corpus: each IFD's next offset, its entries' tags, types and
// counts, and every integer value.
#include "tests/differential/corpus_comparison.h"
#include "tests/differential/number_parse.h"
#include "tests/differential/tiffdump_listing.h"
#include "tests/differential/tree_listing.h"
#include "tests/support/corpus_folder.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace tagskop::differential {
namespace {

namespace fs = std::filesystem;

// Both list every value they read of an entry up to this many.
constexpr const char* kValues = "65536";
constexpr std::size_t kFaultsShown = 60;
const std::vector<std::string> kEnvironment = {"LC_ALL=C"};

bool IsIntegerType(std::uint16_t type)
{
    switch (type) {
    case 1:  // BYTE
    case 3:  // SHORT
    case 4:  // LONG
    case 6:  // SBYTE
    case 7:  // UNDEFINED
    case 8:  // SSHORT
    case 9:  // SLONG
    case 13: // IFD
    case 16: // LONG8
    case 17: // SLONG8
    case 18: // IFD8
        return true;
    default:
        return false;
    }
}

// A decimal integer, signed or unsigned; one above INT64_MAX keeps its bits,
// so that both programs' forms of a LONG8 compare.
std::optional<std::int64_t> DecimalInteger(std::string_view item)
{
    if (const auto value = ParseNumber<std::int64_t>(item))
        return value;
    if (const auto value = ParseNumber<std::uint64_t>(item))
        return static_cast<std::int64_t>(*value);
    return std::nullopt;
}

// An integer as tiffdump prints it: decimal, signed decimal, or 0x-hex for
// BYTE, UNDEFINED and IFD values.
std::optional<std::int64_t> TiffdumpInteger(std::string_view item)
{
    if (item.starts_with("0x"))
        if (const auto value = ParseNumber<std::uint64_t>(item.substr(2), 16))
            return static_cast<std::int64_t>(*value);
    return DecimalInteger(item);
}

struct Tally {
    std::size_t files = 0, ifds = 0, entries = 0, values = 0;
    std::size_t emptyRefused = 0; // IFDs of no entries, which tiffdump refuses to list
    std::size_t notTiff = 0;
    std::vector<std::string> faults;
};

void CompareIfd(const std::string& file, const TreeIfd& ifd, const ReferenceListing& reference, Tally& tally)
{
    const std::string where = file + " " + ifd.path + " at " + std::to_string(ifd.offset) + ": ";
    if (reference.directories.empty()) {
        // tiffdump has "No space for TIFF directory" for an IFD of no
        // entries; the tree lists it, with its next offset.
        if (reference.emptyDirectoryRefused && ifd.declaredCount == 0) {
            ++tally.emptyRefused;
            return;
        }
        tally.faults.push_back(where + "tiffdump lists no directory there");
        return;
    }
    const ReferenceDirectory& directory = reference.directories.front();
    ++tally.ifds;
    if (directory.offset != ifd.offset)
        tally.faults.push_back(where + "tiffdump's offset " + std::to_string(directory.offset));
    if (ifd.next && directory.next != *ifd.next)
        tally.faults.push_back(where + "next " + std::to_string(*ifd.next) + ", tiffdump "
                               + std::to_string(directory.next));
    if (directory.entries.size() != ifd.entries.size()) {
        tally.faults.push_back(where + std::to_string(ifd.entries.size()) + " entries, tiffdump "
                               + std::to_string(directory.entries.size()));
        return;
    }
    for (std::size_t i = 0; i < ifd.entries.size(); ++i) {
        const TreeEntry& ours = ifd.entries[i];
        const ReferenceEntry& theirs = directory.entries[i];
        const std::string entry = where + "entry " + std::to_string(i) + " (tag " + std::to_string(ours.tag) + "): ";
        ++tally.entries;
        const EntryHead& ourHead = ours;
        const EntryHead& theirHead = theirs;
        if (ourHead != theirHead) {
            tally.faults.push_back(entry + "tag/type/count " + HeadText(ourHead) + ", tiffdump " + HeadText(theirHead));
            continue;
        }
        if (!IsIntegerType(ours.type))
            continue;
        // A value area tiffdump could not read leaves it nothing to compare.
        if (std::find(reference.unreadValueTags.begin(), reference.unreadValueTags.end(), ours.tag)
            != reference.unreadValueTags.end())
            continue;
        const std::vector<std::string> items = ValueItems(theirs);
        if (items.size() != ours.values.size()) {
            tally.faults.push_back(entry + std::to_string(ours.values.size()) + " values, tiffdump "
                                   + std::to_string(items.size()) + " <" + theirs.values + ">");
            continue;
        }
        for (std::size_t v = 0; v < items.size(); ++v) {
            const auto value = DecimalInteger(ours.values[v]);
            ++tally.values;
            if (!value || value != TiffdumpInteger(items[v])) {
                tally.faults.push_back(entry + "value " + std::to_string(v) + " " + ours.values[v] + ", tiffdump "
                                       + items[v]);
                break;
            }
        }
    }
}

void CompareFile(const std::string& file, const std::string& tiffdump, Tally& tally)
{
    const testing::ProgramRun tree =
        testing::RunProgram(TAGSKOP_DUMP, {"--tree", std::string("--values=") + kValues, "--", file}, kEnvironment);
    ++tally.files;
    if (tree.exitCode == 1 && tree.out.empty()) {
        // Not a TIFF to the tree: tiffdump lists no directory either.
        const testing::ProgramRun reference = testing::RunProgram(tiffdump, {file}, kEnvironment);
        const auto listing = ParseTiffdump(reference.out, reference.err);
        if (!listing || !listing->directories.empty())
            tally.faults.push_back(file + ": not read (" + tree.err + "), tiffdump:\n" + reference.out);
        ++tally.notTiff;
        return;
    }
    const auto ifds = ParseTree(tree.out);
    if (tree.exitCode != 0 || !ifds) {
        tally.faults.push_back(file + ": the tree view ended with " + std::to_string(tree.exitCode) + " " + tree.err);
        return;
    }
    for (const TreeIfd& ifd : *ifds) {
        const testing::ProgramRun reference =
            testing::RunProgram(tiffdump, {"-m", kValues, "-o", std::to_string(ifd.offset), file}, kEnvironment);
        const auto listing = ParseTiffdump(reference.out, reference.err);
        if (!listing) {
            tally.faults.push_back(file + " " + ifd.path + ": tiffdump's listing does not parse:\n" + reference.out
                                   + reference.err);
            continue;
        }
        CompareIfd(file, ifd, *listing, tally);
    }
}

TEST(TreeDifferential, EveryIfdOfTheCorpusAgreesWithTiffdump)
{
    const auto tiffdump = FindProgram("tiffdump");
    if (!tiffdump)
        GTEST_SKIP() << "tiffdump is not installed (Debian package libtiff-tools): no comparison of the tree view";
    std::vector<std::string> files;
    for (const char* part : {"wellformed", "malformed"}) {
        const fs::path folder = testing::CorpusFolder(part);
        if (folder.empty())
            GTEST_SKIP() << testing::kNoCorpus;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    Tally tally;
    for (const std::string& file : files)
        CompareFile(file, *tiffdump, tally);
    for (std::size_t i = 0; i < tally.faults.size() && i < kFaultsShown; ++i)
        ADD_FAILURE() << tally.faults[i];
    if (tally.faults.size() > kFaultsShown)
        ADD_FAILURE() << tally.faults.size() << " faults in all";
    std::cout << "Compared " << tally.files << " files, " << tally.ifds << " IFDs, " << tally.entries << " entries, "
              << tally.values << " integer values; " << tally.emptyRefused
              << " IFDs of no entries that tiffdump refuses to list; " << tally.notTiff
              << " files that neither reads\n";
}

} // namespace
} // namespace tagskop::differential
