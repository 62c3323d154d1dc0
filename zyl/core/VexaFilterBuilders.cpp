/*
 * Assembles filter objects bottom-up from identifiers, values and conditions, and intersects table
 * columns by type and name. Intermediate objects sit in VexaPtr holders for the length of the
 * call, while the outermost object is returned as a raw pointer whose reference passes to the
 * caller. Both spatial builders first produce geometry bytes and then share one helper that wraps
 * them in a condition.
 */
#include "VexaFilterBuilders.h"

#include <cstring>
#include <set>

#include "ColumnDef.h"
#include "LineBuffer.h"
#include "RS_BufferOutputStream.h"
#include "TableDef.h"
#include "VexaBinaryLogicalOperator.h"
#include "VexaByteArray.h"
#include "VexaComparisonCondition.h"
#include "VexaGeometryValue.h"
#include "VexaIdentifier.h"
#include "VexaInCondition.h"
#include "VexaInt64Value.h"
#include "VexaPtr.h"
#include "VexaSpatialCondition.h"
#include "VexaValueExpressionCollection.h"

namespace zyl {

namespace {

VexaFilter* SpatialFilter(const wchar_t* propertyName, const unsigned char* vgf, size_t length,
                          VexaSpatialOperations operation)
{
    VexaPtr<VexaByteArray> bytes(VexaByteArray::Create(vgf, static_cast<int>(length)));
    VexaPtr<VexaIdentifier> id(VexaIdentifier::Create(propertyName));
    VexaPtr<VexaGeometryValue> geometry(VexaGeometryValue::Create(bytes.get()));
    return VexaSpatialCondition::Create(id.get(), operation, geometry.get());
}

// Compares columns by content rather than by address, so that equal columns of different tables
// count as the same set element. Type decides first, and the name breaks ties.
struct ColumnLess {
    bool operator()(const vexa::ColumnDef* a, const vexa::ColumnDef* b) const
    {
        if (a->Type() != b->Type())
            return a->Type() < b->Type();
        return std::wcscmp(a->Name(), b->Name()) < 0;
    }
};

} // namespace

// Joins two comparisons on one shared identifier with And: from 10 to 20 selects 10 to 19, so
// adjoining ranges do not overlap. Equal bounds select nothing.
VexaFilter* CreateVexaIdRangeFilter(const wchar_t* propertyName, int64_t from, int64_t to)
{
    VexaPtr<VexaIdentifier> id(VexaIdentifier::Create(propertyName));
    VexaPtr<VexaInt64Value> a(VexaInt64Value::Create(from));
    VexaPtr<VexaInt64Value> b(VexaInt64Value::Create(to));
    VexaPtr<VexaComparisonCondition> c1(
        VexaComparisonCondition::Create(id.get(), VexaComparisonOperations_GreaterThanOrEqualTo, a.get()));
    VexaPtr<VexaComparisonCondition> c2(
        VexaComparisonCondition::Create(id.get(), VexaComparisonOperations_LessThan, b.get()));
    return VexaBinaryLogicalOperator::Create(c1.get(), VexaBinaryLogicalOperations_And, c2.get());
}

VexaFilter* CreateVexaIdInFilter(const wchar_t* propertyName, IEnumeration<int64_t>& ids)
{
    VexaPtr<VexaIdentifier> id(VexaIdentifier::Create(propertyName));
    VexaPtr<VexaValueExpressionCollection> list(VexaValueExpressionCollection::Create());
    int64_t value = 0;
    // Reads the source to its end, so the enumeration is used up afterwards.
    while (ids.next(value)) {
        VexaPtr<VexaInt64Value> v(VexaInt64Value::Create(value));
        list.get()->Add(v.get());
    }
    // Whether the source was empty is known only after the loop, hence the check on the collected
    // list.
    if (list.get()->GetCount() == 0)
        return nullptr;
    return VexaInCondition::Create(id.get(), list.get());
}

VexaFilter* CreateVexaSpatialGeometryFilter(const wchar_t* propertyName, const tezora::LineBuffer& geometry,
                                            VexaSpatialOperations operation)
{
    tezora::RS_BufferOutputStream os(32);
    geometry.ToVgf(&os);
    // The helper gets a pointer into the stream's buffer, so os has to live until this call
    // returns.
    return SpatialFilter(propertyName, os.data(), os.length(), operation);
}

VexaFilter* CreateVexaSpatialExtentFilter(const wchar_t* propertyName, const BBox<2, double>& box,
                                          VexaSpatialOperations operation)
{
    // Polygon, XY, one ring of five points, little-endian: 96 bytes.
    unsigned char vgf[96];
    const int32_t head[4] = {3, 0, 1, 5};
    // Runs from the minimum corner along x first and repeats that corner to close the ring: a box
    // from (0,0) to (2,1) gives (0,0), (2,0), (2,1), (0,1), (0,0).
    const double ring[10] = {box.min.x, box.min.y, box.max.x, box.min.y, box.max.x,
                             box.max.y, box.min.x, box.max.y, box.min.x, box.min.y};
    std::memcpy(vgf, head, sizeof head);
    // The four 32-bit integers take 16 bytes and the ten doubles 80, which fills the 96 exactly.
    // Copying bytes avoids any alignment demand on the buffer.
    std::memcpy(vgf + 16, ring, sizeof ring);
    return SpatialFilter(propertyName, vgf, sizeof vgf, operation);
}

void VexaPropertyIntersection(std::vector<const vexa::ColumnDef*>& out,
                              const std::vector<const vexa::TableDef*>& tables)
{
    // The first table supplies the candidates; without it nothing is appended.
    if (tables.empty() || !tables[0])
        return;
    std::set<const vexa::ColumnDef*, ColumnLess> current;
    const vexa::TableDef& first = *tables[0];
    for (int i = 0; i < first.ColumnCount(); ++i)
        current.insert(&first[i]);
    for (size_t t = 1; t < tables.size(); ++t) {
        // A null entry after the first is skipped and does not narrow the result.
        if (!tables[t])
            continue;
        std::set<const vexa::ColumnDef*, ColumnLess> other;
        for (int i = 0; i < tables[t]->ColumnCount(); ++i)
            other.insert(&(*tables[t])[i]);
        // erase returns the following iterator, so the loop never advances from a removed element.
        // Columns {A, B, C} against {B, C, D} of the same types leave {B, C}.
        for (auto it = current.begin(); it != current.end();)
            it = other.count(*it) ? std::next(it) : current.erase(it);
    }
    out.insert(out.end(), current.begin(), current.end());
}

} // namespace zyl
