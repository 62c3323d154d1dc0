#pragma once

// Shared by the kinds that pick target classes by the type codes of the
// model's classes. Internal to the library.

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "IEnumerate.h"
#include "TableDef.h"

#include <memory>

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

} // namespace importconfig
} // namespace api
} // namespace zyl
