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

// Holds one reference of the layer's objects for the length of a scope.
template <class T>
struct Ref {
    T* p;
    explicit Ref(T* object) : p(object) {}
    Ref(const Ref&) = delete;
    ~Ref()
    {
        if (p) p->Release();
    }
};

VexaFilter* SpatialFilter(const wchar_t* propertyName, const unsigned char* vgf, size_t length,
                          VexaSpatialOperations operation)
{
    Ref<VexaByteArray> bytes(VexaByteArray::Create(vgf, static_cast<int>(length)));
    Ref<VexaIdentifier> id(VexaIdentifier::Create(propertyName));
    Ref<VexaGeometryValue> geometry(VexaGeometryValue::Create(bytes.p));
    return VexaSpatialCondition::Create(id.p, operation, geometry.p);
}

struct ColumnLess {
    bool operator()(const vexa::ColumnDef* a, const vexa::ColumnDef* b) const
    {
        if (a->Type() != b->Type()) return a->Type() < b->Type();
        return std::wcscmp(a->Name(), b->Name()) < 0;
    }
};

} // namespace

VexaFilter* CreateVexaIdRangeFilter(const wchar_t* propertyName, int64_t from, int64_t to)
{
    Ref<VexaIdentifier> id(VexaIdentifier::Create(propertyName));
    Ref<VexaInt64Value> a(VexaInt64Value::Create(from));
    Ref<VexaInt64Value> b(VexaInt64Value::Create(to));
    Ref<VexaComparisonCondition> c1(
        VexaComparisonCondition::Create(id.p, VexaComparisonOperations_GreaterThanOrEqualTo, a.p));
    Ref<VexaComparisonCondition> c2(VexaComparisonCondition::Create(id.p, VexaComparisonOperations_LessThan, b.p));
    return VexaBinaryLogicalOperator::Create(c1.p, VexaBinaryLogicalOperations_And, c2.p);
}

VexaFilter* CreateVexaIdInFilter(const wchar_t* propertyName, IEnumeration<int64_t>& ids)
{
    Ref<VexaIdentifier> id(VexaIdentifier::Create(propertyName));
    Ref<VexaValueExpressionCollection> list(VexaValueExpressionCollection::Create());
    int64_t value = 0;
    while (ids.next(value)) {
        Ref<VexaInt64Value> v(VexaInt64Value::Create(value));
        list.p->Add(v.p);
    }
    if (list.p->GetCount() == 0) return nullptr;
    return VexaInCondition::Create(id.p, list.p);
}

VexaFilter* CreateVexaSpatialGeometryFilter(const wchar_t* propertyName, const tezora::LineBuffer& geometry,
                                            VexaSpatialOperations operation)
{
    tezora::RS_BufferOutputStream os(32);
    geometry.ToVgf(&os);
    return SpatialFilter(propertyName, os.data(), os.length(), operation);
}

VexaFilter* CreateVexaSpatialExtentFilter(const wchar_t* propertyName, const BBox<2, double>& box,
                                          VexaSpatialOperations operation)
{
    // Polygon, XY, one ring of five points, little-endian: 96 bytes.
    unsigned char vgf[96];
    const int32_t head[4] = {3, 0, 1, 5};
    const double ring[10] = {box.min.x, box.min.y, box.max.x, box.min.y, box.max.x,
                             box.max.y, box.min.x, box.max.y, box.min.x, box.min.y};
    std::memcpy(vgf, head, sizeof head);
    std::memcpy(vgf + 16, ring, sizeof ring);
    return SpatialFilter(propertyName, vgf, sizeof vgf, operation);
}

void VexaPropertyIntersection(std::vector<const vexa::ColumnDef*>& out,
                              const std::vector<const vexa::TableDef*>& tables)
{
    if (tables.empty() || !tables[0]) return;
    std::set<const vexa::ColumnDef*, ColumnLess> current;
    const vexa::TableDef& first = *tables[0];
    for (int i = 0; i < first.ColumnCount(); ++i) current.insert(&first[i]);
    for (size_t t = 1; t < tables.size(); ++t) {
        if (!tables[t]) continue;
        std::set<const vexa::ColumnDef*, ColumnLess> other;
        for (int i = 0; i < tables[t]->ColumnCount(); ++i) other.insert(&(*tables[t])[i]);
        for (auto it = current.begin(); it != current.end();)
            it = other.count(*it) ? std::next(it) : current.erase(it);
    }
    out.insert(out.end(), current.begin(), current.end());
}

} // namespace zyl
