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

// Liberation Sans has the metrics of Arial, Liberation Mono those of Courier
// New; Verdana and DejaVu Sans share their wide screen design. In the grid's
// font, the narrower Liberation Sans shows the catalogue's field names whole
// in the 120-pixel column, where DejaVu Sans would cut the widest.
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
