#include "window/design_fonts.h"

#include <QFont>
#include <QString>

#include <array>

namespace tagskop {
namespace {

struct StandIn {
    const char* designFamily;
    const char* debianFamily;
};

// Measured on the catalogue's field names at 120 dpi: Liberation Sans (the
// metrics of Arial) cuts 9 of 41 in the 120-pixel column, DejaVu Sans 13.
// Verdana and DejaVu Sans share their wide screen design.
constexpr std::array<StandIn, 4> kStandIns = {{
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
}};

} // namespace

void UseDesignFontStandIns()
{
    for (const StandIn& standIn : kStandIns)
        QFont::insertSubstitution(QString::fromUtf8(standIn.designFamily), QString::fromUtf8(standIn.debianFamily));
}

} // namespace tagskop
