#pragma once

#include "anatomy/entry_values.h"
#include "cli/tsv_columns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tagskop {

class DumpOutput;
struct TsvLine;

// Which forms hold a record or a field.
enum class Form : std::uint8_t { Tsv = 1, Json = 2, Both = 3 };

// A JSON null; the TSV writes its text in its place.
struct Null {
    std::string_view tsv;
};

// A fixed word of the output, spelled its own way in the TSV where tsv is given.
struct Word {
    std::string_view json;
    std::string_view tsv = {};
};

// Cells made for the TSV elsewhere (the map's rows, which the picture's
// titles share), written as they are; a JSON string.
struct Cells {
    std::string_view text;
};

// Blocks first to last: [first,last] in JSON, "first-last" in the TSV.
struct BlockRange {
    std::uint64_t first;
    std::uint64_t last;
};

// A region's flags: an array of their names in JSON, joined by "," in the TSV.
struct RegionFlags {
    std::uint8_t bits;
};

// The values read of one entry: an array in JSON; in the TSV joined by
// spaces, with what was left out after them.
struct EntryValuesField {
    const anatomy::ValueList* values;
    std::uint16_t type;   // the entry's type, which says how a real is written
    bool complete;        // every declared value was read
    std::uint64_t count;  // declared
    std::uint64_t inFile; // of them lying in the file
};

// An offset or position in the file: a number in JSON; in the TSV, where
// hex, its hexadecimal follows it, "738 (0x2E2)".
struct Offset {
    std::uint64_t value;
    bool hex;
};

using FieldValue = std::variant<std::uint64_t, std::string_view, Word, bool, Null, Cells, BlockRange, RegionFlags,
                                EntryValuesField, Offset>;

struct Field {
    std::string_view key;
    FieldValue value;
    Form form;
};

// One fact of a structure view: a line of the TSV (its kind the first cell
// where the kind's columns say so), and in JSON an object in a list, an
// object as the member named member, or members of the enclosing object.
class Record {
public:
    // Room for the most fields of a record: no allocation per record.
    static constexpr std::size_t kMostFields = 12;

    explicit Record(std::string_view kind, Form form = Form::Both, std::string_view member = {})
        : kind_(kind), member_(member), form_(form)
    {
    }

    // A field, its key not yet used in the record; one a form has no place
    // for it leaves out (the TSV all but its columns, JSON those of form
    // Tsv).
    Record& Add(std::string_view key, FieldValue value, Form form = Form::Both)
    {
        if (size_ == kMostFields)
            throw std::logic_error("a record of more fields than it has room for");
        new (&slots_.fields[size_++]) Field{key, value, form};
        return *this;
    }

    std::string_view Kind() const { return kind_; }
    std::string_view Member() const { return member_; }
    Form Shown() const { return form_; }
    std::span<const Field> Fields() const { return {slots_.fields, size_}; }

private:
    std::string_view kind_;
    std::string_view member_;
    Form form_;
    // Left unfilled: only the fields added are ever read, and filling room
    // for all of them cost as much as adding them.
    union Slots {
        Slots() {}
        Field fields[kMostFields];
    };
    static_assert(std::is_trivially_copyable_v<Field> && std::is_trivially_destructible_v<Field>);
    Slots slots_;
    std::size_t size_ = 0;
};

// Writes the views that print structure (the tree, the map, the findings)
// in one form. A view walks its structure once and hands each fact over as
// a record; the form decides what of it shows and how.
class StructurePrinter {
public:
    virtual ~StructurePrinter() = default;

    // Frames one file: the TSV's heading, the JSON object with its name.
    virtual void BeginFile(std::string_view name, int index) = 0;
    virtual void EndFile() = 0;
    // A whole record.
    virtual void Write(const Record& record) = 0;
    // A record whose lists follow, up to its Close.
    virtual void Open(const Record& record) = 0;
    virtual void Close() = 0;
    // A list of records of one kind, as the member key in JSON; in the TSV
    // the kind's column heading, where it has one, before the next line.
    virtual void BeginList(std::string_view key, std::string_view itemKind, Form form = Form::Both) = 0;
    virtual void EndList() = 0;
    // One value of a list: an element in JSON, a line "kind TAB value" in the TSV.
    virtual void Item(std::string_view kind, FieldValue value) = 0;
};

// The TSV back end: one line per record, every text escaped so that it stays
// on its line; with headings, "==> FILE <==" before each file and a blank
// line between files.
class TsvPrinter final : public StructurePrinter {
public:
    TsvPrinter(DumpOutput& out, bool headed) : out_(out), headed_(headed) {}

    void BeginFile(std::string_view name, int index) override;
    void EndFile() override;
    void Write(const Record& record) override;
    void Open(const Record& record) override { Write(record); }
    void Close() override {}
    void BeginList(std::string_view key, std::string_view itemKind, Form form) override;
    void EndList() override;
    void Item(std::string_view kind, FieldValue value) override;

private:
    // Which field of a record each column of a kind's line writes. The
    // records of a kind add the same keys in one order, so the places found
    // for one record hold for the next as long as its keys are the same.
    struct ColumnPlan {
        static constexpr std::uint8_t kNoField = 0xFF;
        std::array<std::string_view, Record::kMostFields> keys{}; // of the record it was made for
        std::size_t keyCount = 0;
        std::array<std::uint8_t, kMostTsvColumns> fieldOf{};
        bool made = false;

        bool Fits(std::span<const Field> fields) const;
        void Make(const TsvLine& line, std::span<const Field> fields);
    };

    const TsvLine* LineOf(std::string_view kind);
    const ColumnPlan& PlanOf(const TsvLine& line, std::span<const Field> fields);
    void WriteHeading();

    DumpOutput& out_;
    bool headed_;
    std::vector<bool> listsShown_; // of each list begun: whether the TSV holds its items
    std::string_view heading_;     // of the list begun, until the next line
    const TsvLine* lastLine_ = nullptr;
    std::array<ColumnPlan, kTsvLineCount> plans_{}; // one per kind
    std::string values_;                            // an entry's values, whose length has no bound
};

// The JSON back end: one object per file on one line (JSON Lines), its
// records as members, objects and arrays.
class JsonPrinter final : public StructurePrinter {
public:
    explicit JsonPrinter(DumpOutput& out) : out_(out) {}

    void BeginFile(std::string_view name, int index) override;
    void EndFile() override;
    void Write(const Record& record) override;
    void Open(const Record& record) override;
    void Close() override;
    void BeginList(std::string_view key, std::string_view itemKind, Form form) override;
    void EndList() override;
    void Item(std::string_view kind, FieldValue value) override;

private:
    // An object or array being written, and whether it holds anything yet.
    struct Scope {
        bool list;
        bool shown; // written at all: lists of the TSV alone are not
        bool empty;
    };

    void Separate();
    // Opens what record stands for; false when it is members of the scope.
    bool OpenRecord(const Record& record);
    void AppendFields(const Record& record);
    void Flush();

    DumpOutput& out_;
    std::vector<Scope> scopes_;
    std::vector<bool> opened_; // of each Open: whether it opened an object
    std::string text_;
};

// Adds a file's format ("bigtiff", "BigTIFF" in the TSV, or "classic") and
// byte order ("II" or "MM"), both null where the file has no header.
void AddHeaderFacts(Record& record, const anatomy::StructureHeader* header);

// The printer of one form: JSON Lines, or TSV with a heading before each
// file's block where headed (more than one file).
std::unique_ptr<StructurePrinter> MakePrinter(DumpOutput& out, bool json, bool headed);

} // namespace tagskop
