#include "cli/geokey_lines.h"

#include "analysis/field_types.h"
#include "anatomy/geo_key_names.h"
#include "anatomy/geo_keys.h"
#include "cli/structure_printer.h"
#include "cli/tree_values.h"

#include <string>

namespace tagskop {

using namespace tagskop::anatomy;

namespace {

// The type whose values the key holds, which says how the printer writes them.
std::uint16_t ValueType(const GeoKey& key)
{
    switch (key.location) {
    case tag::kGeoDoubleParams:
        return kDouble;
    case tag::kGeoAsciiParams:
        return kAscii;
    default:
        return kShort;
    }
}

} // namespace

void WriteGeoKeys(StructurePrinter& printer, ByteSource& file, const StructureHeader& header, std::uint64_t fileSize,
                  const Ifd& ifd, std::uint64_t shownValues, ReadBudget& budget)
{
    const std::optional<GeoKeyDirectory> directory = ReadGeoKeys(file, header, ifd, fileSize, budget);
    if (!directory || directory->shorts < 4)
        return;
    printer.Open(Record("geokeys", Form::Both, "geokeys")
                     .Add("path", std::string_view(ifd.path), Form::Tsv)
                     .Add("version", std::uint64_t{directory->version})
                     .Add("revision", std::uint64_t{directory->revision})
                     .Add("minor_revision", std::uint64_t{directory->minorRevision})
                     .Add("number_of_keys", std::uint64_t{directory->declaredKeys}));
    printer.BeginList("keys", "geokey");
    for (const GeoKey& key : directory->keys) {
        const GeoKeyName* names = GeoKeyNameOf(key.id);
        const GeoKeyValue value =
            ReadGeoKeyValue(file, header, fileSize, *directory, key, shownValues, kTextBytes, budget);
        const bool read = !std::holds_alternative<std::monostate>(value.values);
        const std::string meaning = read && key.location == 0 ? GeoKeyMeaning(key.id, key.valueOffset) : std::string();
        FieldValue values = Null{"-"};
        if (read)
            values = EntryValuesField{&value.values, ValueType(key), value.complete, key.count, value.inFile};
        printer.Write(
            Record("geokey")
                .Add("path", std::string_view(ifd.path), Form::Tsv)
                .Add("id", std::uint64_t{key.id})
                .Add("name", names ? FieldValue(names->name) : Null{})
                .Add("name_1_0", names && !names->name10.empty() ? FieldValue(names->name10) : Null{})
                .Add("location", std::uint64_t{key.location})
                .Add("count", std::uint64_t{key.count})
                .Add("position", key.position, Form::Json)
                .Add("values", values)
                .Add("meaning", meaning.empty() ? FieldValue(Null{}) : FieldValue(std::string_view(meaning))));
    }
    printer.EndList();
    printer.Close();
}

} // namespace tagskop
