#include "CityObject.h"

#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaByteArray.h"
#include "VexaComparisonCondition.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"
#include "VexaStringValue.h"
#include "VexaVgfGeometryFactory.h"

#include <cfloat>

namespace zyl {

CityObject::CityObject(const std::shared_ptr<Database>& database, const std::wstring& className)
    : DatabaseObject(database, className)
{
}

bool CityObject::setGeometryText(const wchar_t* wkt)
{
    return setGeometryFromText(_Geometry(), wkt);
}

BBox<2, double> CityObject::getExtentOfGeometry() const
{
    return geometryBox(_Geometry());
}

VexaFilter* CityObject::CreateFilter(const wchar_t* column, const wchar_t* value, VexaComparisonOperations op)
{
    VexaPtr<VexaStringValue> v(VexaStringValue::Create(value ? value : L""));
    VexaPtr<VexaIdentifier> name(VexaIdentifier::CreateName(column));
    return VexaComparisonCondition::Create(name.get(), op, v.get());
}

VexaFilter* CityObject::CreateFilterByDataSourceID(const wchar_t* id, VexaComparisonOperations op)
{
    return CreateFilter(_DataSourceID(), id, op);
}

VexaFilter* CityObject::CreateFilterByExternalID(const wchar_t* id, VexaComparisonOperations op)
{
    return CreateFilter(_ExternalID(), id, op);
}

VexaFilter* CityObject::CreateFilterByExternalID(VexaStringValue* value, VexaComparisonOperations op)
{
    VexaPtr<VexaIdentifier> name(VexaIdentifier::CreateName(_ExternalID()));
    return VexaComparisonCondition::Create(name.get(), op, value);
}

BBox<2, double> CityObject::queryExtent(VexaFilter* filter)
{
    BBox<2, double> box;
    if (!table())
        return box;
    double b[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    table()->GetExtent(b, filter);
    if (b[0] <= b[2] && b[1] <= b[3]) {
        box.min[0] = b[0];
        box.min[1] = b[1];
        box.max[0] = b[2];
        box.max[1] = b[3];
    }
    return box;
}

} // namespace zyl
