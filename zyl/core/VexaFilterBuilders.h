#pragma once

// Builders of the data access layer's filter objects for the common
// selections (ids by range and list, geometry, box) and the column
// intersection of several tables. Every returned filter carries one
// reference for the caller, who releases it. Failures of the layer's
// factories leave as its VexaException* after what was made is released.

#include <cstdint>
#include <vector>

#include "BBox.h"
#include "IEnumeration.h"
#include "VexaTypes.h"
#include "pvcore_export.h"

class VexaFilter;

namespace tezora {
class LineBuffer;
}

namespace vexa {
class ColumnDef;
class TableDef;
} // namespace vexa

namespace zyl {

// property >= from and property < to (half-open).
PVCORE_EXPORT VexaFilter* CreateVexaIdRangeFilter(const wchar_t* propertyName, int64_t from, int64_t to);
// property IN (ids in the source's order, duplicates kept); null when the
// source gives no id.
PVCORE_EXPORT VexaFilter* CreateVexaIdInFilter(const wchar_t* propertyName, IEnumeration<int64_t>& ids);
// The spatial condition of the geometry property against the geometry.
PVCORE_EXPORT VexaFilter* CreateVexaSpatialGeometryFilter(const wchar_t* propertyName,
                                                          const tezora::LineBuffer& geometry,
                                                          VexaSpatialOperations operation);
// The spatial condition against the box as a closed 2D polygon (the box is
// taken as it is, an empty box gives an inverted polygon).
PVCORE_EXPORT VexaFilter* CreateVexaSpatialExtentFilter(const wchar_t* propertyName, const BBox<2, double>& box,
                                                        VexaSpatialOperations operation);
// Appends the columns that all tables share (same data type and name, names
// compared case-sensitively), ordered by data type and then name; the
// pointers are those of the first table's columns.
PVCORE_EXPORT void VexaPropertyIntersection(std::vector<const vexa::ColumnDef*>& out,
                                            const std::vector<const vexa::TableDef*>& tables);

} // namespace zyl
