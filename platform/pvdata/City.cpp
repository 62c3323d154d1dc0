#include "City.h"

#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <cfloat>
#include <charconv>

namespace zyl {

City::City(const std::shared_ptr<Database>& database) : DatabaseObject(database, ClassName()) {}

bool City::read()
{
    querySequential(nullptr, _ID(), true);
    const bool found = readNext();
    endQuery();
    return found;
}

bool City::write() { return getID() != 0 ? update() : insert(nullptr); }

BBox<2, double> City::getExtent() const
{
    BBox<2, double> box;
    if (!table() || !table()->Def().HasGeom() || isNull(_Geometry()))
        return box;
    double b[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    row().GeomBBOX(b, table()->Def().IndexOfGeom());
    if (b[0] <= b[2] && b[1] <= b[3]) {
        box.min[0] = b[0];
        box.min[1] = b[1];
        box.max[0] = b[2];
        box.max[1] = b[3];
    }
    return box;
}

bool City::setExtent(const BBox<2, double>& box)
{
    if (box.isEmpty())
        return setNull(_Geometry());
    auto n = [](double v) {
        char b[32];
        auto r = std::to_chars(b, b + sizeof b, v);
        return std::wstring(b, r.ptr);
    };
    const std::wstring x0 = n(box.min[0]), y0 = n(box.min[1]), x1 = n(box.max[0]), y1 = n(box.max[1]);
    const std::wstring wkt = L"POLYGON ((" + x0 + L" " + y0 + L", " + x1 + L" " + y0 + L", " + x1 + L" " + y1 +
                             L", " + x0 + L" " + y1 + L", " + x0 + L" " + y0 + L"))";
    bool ok = false;
    try {
        VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
        VexaPtr<VexaIGeometry> g(factory->CreateGeometry(wkt.c_str()));
        VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
        ok = setBlobValue(_Geometry(), bytes->GetData(), bytes->GetCount());
    } catch (VexaException* e) {
        e->Release();
    }
    return ok;
}

} // namespace zyl
