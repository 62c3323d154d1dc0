/*
 * Turns the rows of a proposal's difference into statistics per class. OnFeature takes one row at
 * a time, books it under the class name the base class reports and, for an added row, measures the
 * geometry and may append a detail record. The file-local helpers give zero or empty text for a
 * missing column, a null or unusable geometry, so an incomplete row still counts. The totals only
 * grow and nothing clears them, so rows of two proposals fed to one instance would be mixed.
 */
#include "Proposals/StatComputer.h"

#include "Building.h"
#include "CityFeature.h"
#include "ClassType.h"
#include "GeometryBuffer.h"
#include "ITransform.h"
#include "Row.h"
#include "TableDef.h"
#include "TransportationGenerator.h"
#include "Value.h"

#include <cmath>

namespace zyl {

namespace {

// The geometry of a row, in the callback's system; empty without geometry
// bytes or for bytes that are no geometry.
GeometryBuffer LoadGeometry(const vexa::Row& row, const ITransform* transform)
{
    GeometryBuffer geometry(8, VexaDimensionality_Z, false);
    const void* bytes = row.Geom();
    const int length = row.GeomLen();
    // The transform runs last and only on geometry that loaded; without a transform the stored
    // coordinates are kept.
    if (bytes && length > 0 && geometry.LoadFromVgf(static_cast<const unsigned char*>(bytes), length) && transform)
        transform->Transform(geometry);
    return geometry;
}

// Adds up every contour, so a line in several parts counts in full, while FirstContourArea
// measures one contour only.
double TotalLength(const GeometryBuffer& geometry)
{
    double length = 0;
    for (int i = 0; i < geometry.cntr_count(); ++i)
        length += geometry.PolylineLength(i);
    return length;
}

// The area of the first contour. Rings may be stored either way round; an
// area is never negative.
double FirstContourArea(const GeometryBuffer& geometry)
{
    return geometry.cntr_count() > 0 ? std::fabs(geometry.PolygonArea(0)) : 0.0;
}

// The text of a column, empty when the row's class lacks it or it is null.
std::wstring Text(const vexa::Row& row, const wchar_t* column)
{
    // The definition is asked first, so that row[column] is reached only for a column the class
    // has.
    if (!row.Def()[column])
        return std::wstring();
    const vexa::Value& value = row[column];
    if (value.IsNull())
        return std::wstring();
    const wchar_t* text = value;
    // A std::wstring must not be built from a null pointer.
    return text ? std::wstring(text) : std::wstring();
}

double Real(const vexa::Row& row, const wchar_t* column)
{
    if (!row.Def()[column])
        return 0.0;
    const vexa::Value& value = row[column];
    return value.IsNull() || !value.IsValid() ? 0.0 : value.AsReal();
}

// The width of the road's street style: its manual style, else its rule
// style; 0 without either.
double StreetWidth(const vexa::Row& row)
{
    std::wstring style = Text(row, CityFeature::_ManualStyle());
    if (style.empty())
        style = Text(row, CityFeature::_RuleStyle());
    return style.empty() ? 0.0 : SmartCity::TransportationGenerator::GetWidthForStreetStyle(style, -1, -1);
}

} // namespace

bool StatComputer::IsCountedClassType(int type)
{
    // A range test: a type whose value falls between the two ends is counted without being named
    // here.
    return type >= ClassTypeWaterAreas && type <= ClassTypePipeConnectors;
}

StatComputer::StatComputer(DbVersions* versions, const ITransform* transform) : ProposalCallback(versions, transform) {}

void StatComputer::OnFeature(int kind, const vexa::Row& row)
{
    const int type = classTag();
    if (!IsCountedClassType(type))
        return;
    ClassStats& stats = m_classStats[className()];
    // Any kind other than RowAdded counts as removed and is never measured.
    if (kind == RowAdded)
        ++stats.added;
    else
        ++stats.removed;
    if (kind != RowAdded)
        return;
    // These classes are only counted, so they leave before any geometry is decoded.
    switch (type) {
    case ClassTypeVegetation:
    case ClassTypeCityFurniture:
    case ClassTypeBarriers:
    case ClassTypePipeConnectors: return;
    default: break;
    }
    const int64_t id = row.ID();
    const GeometryBuffer geometry = LoadGeometry(row, transform());
    switch (type) {
    case ClassTypeWaterAreas:
    case ClassTypeCoverages: stats.addedArea += FirstContourArea(geometry); break;
    case ClassTypeBuildings: {
        const double plan = FirstContourArea(geometry);
        // Floor space, not a number of storeys: a plan of 200 with a roof height of 10.5 gives 200
        // x 10.5 / 3.5 = 600.
        const double floors = plan * Real(row, Building::_RoofHeight()) * FloorSpaceFactor;
        stats.addedArea += plan;
        m_buildingFeatures[className()].push_back({id, plan, floors});
        break;
    }
    case ClassTypeRoads: {
        const double length = TotalLength(geometry);
        const double area = StreetWidth(row) * length;
        stats.addedArea += area;
        stats.addedLength += length;
        m_roadFeatures[className()].push_back({id, area, length});
        break;
    }
    // Neither has a width here, so the record's area is 0 and addedArea stays as it is.
    case ClassTypeRailways:
    case ClassTypePipelines: {
        const double length = TotalLength(geometry);
        stats.addedLength += length;
        (type == ClassTypeRailways ? m_railwayFeatures : m_pipelineFeatures)[className()].push_back({id, 0.0, length});
        break;
    }
    default: break;
    }
}

} // namespace zyl
