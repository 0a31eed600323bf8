#include "anatomy/geo_key_names.h"

#include "anatomy/enumerations.h"

#include <algorithm>
#include <array>
#include <span>

namespace tagskop::anatomy {
namespace {

// Sorted by id.
constexpr std::array<GeoKeyName, 48> kKeyNames{{
    {1024, "GTModelTypeGeoKey", ""},
    {1025, "GTRasterTypeGeoKey", ""},
    {1026, "GTCitationGeoKey", ""},
    {2048, "GeodeticCRSGeoKey", "GeographicTypeGeoKey"},
    {2049, "GeodeticCitationGeoKey", "GeogCitationGeoKey"},
    {2050, "GeodeticDatumGeoKey", "GeogGeodeticDatumGeoKey"},
    {2051, "PrimeMeridianGeoKey", "GeogPrimeMeridianGeoKey"},
    {2052, "GeogLinearUnitsGeoKey", ""},
    {2053, "GeogLinearUnitSizeGeoKey", ""},
    {2054, "GeogAngularUnitsGeoKey", ""},
    {2055, "GeogAngularUnitSizeGeoKey", ""},
    {2056, "EllipsoidGeoKey", "GeogEllipsoidGeoKey"},
    {2057, "EllipsoidSemiMajorAxisGeoKey", "GeogSemiMajorAxisGeoKey"},
    {2058, "EllipsoidSemiMinorAxisGeoKey", "GeogSemiMinorAxisGeoKey"},
    {2059, "EllipsoidInvFlatteningGeoKey", "GeogInvFlatteningGeoKey"},
    {2060, "GeogAzimuthUnitsGeoKey", ""},
    {2061, "PrimeMeridianLongitudeGeoKey", "GeogPrimeMeridianLongGeoKey"},
    {2062, "GeogTOWGS84GeoKey", ""},
    {3072, "ProjectedCRSGeoKey", "ProjectedCSTypeGeoKey"},
    {3073, "ProjectedCitationGeoKey", "PCSCitationGeoKey"},
    {3074, "ProjectionGeoKey", ""},
    {3075, "ProjMethodGeoKey", "ProjCoordTransGeoKey"},
    {3076, "ProjLinearUnitsGeoKey", ""},
    {3077, "ProjLinearUnitSizeGeoKey", ""},
    {3078, "ProjStdParallel1GeoKey", ""},
    {3079, "ProjStdParallel2GeoKey", ""},
    {3080, "ProjNatOriginLongGeoKey", ""},
    {3081, "ProjNatOriginLatGeoKey", ""},
    {3082, "ProjFalseEastingGeoKey", ""},
    {3083, "ProjFalseNorthingGeoKey", ""},
    {3084, "ProjFalseOriginLongGeoKey", ""},
    {3085, "ProjFalseOriginLatGeoKey", ""},
    {3086, "ProjFalseOriginEastingGeoKey", ""},
    {3087, "ProjFalseOriginNorthingGeoKey", ""},
    {3088, "ProjCenterLongGeoKey", ""},
    {3089, "ProjCenterLatGeoKey", ""},
    {3090, "ProjCenterEastingGeoKey", ""},
    {3091, "ProjCenterNorthingGeoKey", ""},
    {3092, "ProjScaleAtNatOriginGeoKey", ""},
    {3093, "ProjScaleAtCenterGeoKey", ""},
    {3094, "ProjAzimuthAngleGeoKey", ""},
    {3095, "ProjStraightVertPoleLongGeoKey", ""},
    {3096, "ProjRectifiedGridAngleGeoKey", ""},
    {4096, "VerticalGeoKey", "VerticalCSTypeGeoKey"},
    {4097, "VerticalCitationGeoKey", ""},
    {4098, "VerticalDatumGeoKey", ""},
    {4099, "VerticalUnitsGeoKey", ""},
    {5120, "CoordinateEpochGeoKey", ""},
}};

// The codes that GeoTIFF defines itself, each table sorted by value.
constexpr std::array<EnumValue, 3> kModelTypes{{
    {1, "ModelTypeProjected"},
    {2, "ModelTypeGeographic"},
    {3, "ModelTypeGeocentric"},
}};

constexpr std::array<EnumValue, 2> kRasterTypes{{
    {1, "RasterPixelIsArea"},
    {2, "RasterPixelIsPoint"},
}};

constexpr std::array<EnumValue, 15> kLinearUnits{{
    {9001, "Linear_Meter"},
    {9002, "Linear_Foot"},
    {9003, "Linear_Foot_US_Survey"},
    {9004, "Linear_Foot_Modified_American"},
    {9005, "Linear_Foot_Clarke"},
    {9006, "Linear_Foot_Indian"},
    {9007, "Linear_Link"},
    {9008, "Linear_Link_Benoit"},
    {9009, "Linear_Link_Sears"},
    {9010, "Linear_Chain_Benoit"},
    {9011, "Linear_Chain_Sears"},
    {9012, "Linear_Yard_Sears"},
    {9013, "Linear_Yard_Indian"},
    {9014, "Linear_Fathom"},
    {9015, "Linear_Mile_International_Nautical"},
}};

constexpr std::array<EnumValue, 8> kAngularUnits{{
    {9101, "Angular_Radian"},
    {9102, "Angular_Degree"},
    {9103, "Angular_Arc_Minute"},
    {9104, "Angular_Arc_Second"},
    {9105, "Angular_Grad"},
    {9106, "Angular_Gon"},
    {9107, "Angular_DMS"},
    {9108, "Angular_DMS_Hemisphere"},
}};

constexpr std::array<EnumValue, 29> kCoordinateTransformations{{
    {1, "CT_TransverseMercator"},
    {2, "CT_TransvMercator_Modified_Alaska"},
    {3, "CT_ObliqueMercator"},
    {4, "CT_ObliqueMercator_Laborde"},
    {5, "CT_ObliqueMercator_Rosenmund"},
    {6, "CT_ObliqueMercator_Spherical"},
    {7, "CT_Mercator"},
    {8, "CT_LambertConfConic_2SP"},
    {9, "CT_LambertConfConic_1SP"},
    {10, "CT_LambertAzimEqualArea"},
    {11, "CT_AlbersEqualArea"},
    {12, "CT_AzimuthalEquidistant"},
    {13, "CT_EquidistantConic"},
    {14, "CT_Stereographic"},
    {15, "CT_PolarStereographic"},
    {16, "CT_ObliqueStereographic"},
    {17, "CT_Equirectangular"},
    {18, "CT_CassiniSoldner"},
    {19, "CT_Gnomonic"},
    {20, "CT_MillerCylindrical"},
    {21, "CT_Orthographic"},
    {22, "CT_Polyconic"},
    {23, "CT_Robinson"},
    {24, "CT_Sinusoidal"},
    {25, "CT_VanDerGrinten"},
    {26, "CT_NewZealandMapGrid"},
    {27, "CT_TransvMercator_SouthOriented"},
    {28, "CT_CylindricalEqualArea"},
    {9815, "CT_HotineObliqueMercatorAzimuthCenter"},
}};

// How the values of a coded key read: from a table of GeoTIFF's, or as
// EPSG codes.
struct CodedKey {
    std::uint16_t id;
    std::span<const EnumValue> table; // empty for EPSG codes
};

// Sorted by id.
constexpr std::array<CodedKey, 16> kCodedKeys{{
    {1024, kModelTypes},
    {1025, kRasterTypes},
    {2048, {}},
    {2050, {}},
    {2051, {}},
    {2052, kLinearUnits},
    {2054, kAngularUnits},
    {2056, {}},
    {2060, kAngularUnits},
    {3072, {}},
    {3074, {}},
    {3075, kCoordinateTransformations},
    {3076, kLinearUnits},
    {4096, {}},
    {4098, {}},
    {4099, kLinearUnits},
}};

template <typename Row, std::size_t N> constexpr bool SortedById(const std::array<Row, N>& rows)
{
    return std::is_sorted(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
}
static_assert(SortedById(kKeyNames) && SortedById(kCodedKeys), "the searches need the tables sorted");

template <typename Row, std::size_t N> const Row* FindById(const std::array<Row, N>& rows, std::uint16_t id)
{
    const auto row =
        std::lower_bound(rows.begin(), rows.end(), id, [](const Row& r, std::uint16_t key) { return r.id < key; });
    return row != rows.end() && row->id == id ? &*row : nullptr;
}

constexpr std::uint16_t kUndefined = 0;
constexpr std::uint16_t kUserDefined = 32767;

} // namespace

const GeoKeyName* GeoKeyNameOf(std::uint16_t id)
{
    return FindById(kKeyNames, id);
}

std::string GeoKeyMeaning(std::uint16_t id, std::uint16_t value)
{
    const CodedKey* key = FindById(kCodedKeys, id);
    if (!key)
        return {};
    if (value == kUndefined)
        return "undefined";
    if (value == kUserDefined)
        return "user-defined";
    if (key->table.empty())
        return "EPSG:" + std::to_string(value);
    return std::string(EnumName(key->table, value));
}

} // namespace tagskop::anatomy
