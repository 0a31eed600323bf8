#pragma once

#include "analysis/byte_source.h"
#include "anatomy/structure.h"
#include "anatomy/value_cursor.h"

#include <cstdint>

namespace tagskop {

class StructurePrinter;

// Writes the GeoKeyDirectory of an image IFD, where it has one whose header
// is whole: in the TSV a "geokeys" line (version, revision, minor revision,
// NumberOfKeys) and a "geokey" line for each key (id, names, location,
// count, values, meaning); in JSON the member "geokeys" of the IFD's object,
// with "version", "revision", "minor_revision", "number_of_keys" and the
// list "keys". A key's values are read through the view's budget, at most
// shownValues of them (a text up to kTextBytes).
void WriteGeoKeys(StructurePrinter& printer, ByteSource& file, const anatomy::StructureHeader& header,
                  std::uint64_t fileSize, const anatomy::Ifd& ifd, std::uint64_t shownValues,
                  anatomy::ReadBudget& budget);

} // namespace tagskop
