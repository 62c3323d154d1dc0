#pragma once

// Shared by the kinds whose source is one file named by the connection
// string (3D model, LandXML) and by the kinds that pick target classes by
// the type codes of the model's classes. Internal to the library.

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "IEnumerate.h"
#include "IEnumeration.h"
#include "TableDef.h"

#include <memory>
#include <string>

namespace zyl {
namespace api {
namespace importconfig {

// The names of the model's classes whose type code passes the test, in
// schema order, until the sink returns false.
template <typename Accept>
void ClassesByType(const std::shared_ptr<Database>& db, Accept accept, IEnumerate<const wchar_t*>& sink)
{
    if (!db)
        return;
    const vexa::DatabaseDef& schema = db->Schema();
    for (int i = 0; i < schema.Count(); ++i) {
        if (accept(schema[i].Tag()) && !sink(schema[i].Name()))
            return;
    }
}

// The first path of the list, when there is one.
inline bool FirstPath(IEnumeration<const wchar_t*>& files, std::wstring& path)
{
    const wchar_t* first = nullptr;
    if (!files.next(first) || !first)
        return false;
    path = first;
    return true;
}

} // namespace importconfig
} // namespace api
} // namespace zyl
