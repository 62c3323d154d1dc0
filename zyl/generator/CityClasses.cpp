/*
 * Answers class questions by taking a class id as the table's index in the schema and that table's
 * tag as its type.
 */
#include "CityClasses.h"

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "TableDef.h"

namespace zyl {

ClassType CityClasses::GetClassType(const Database& database, int classID)
{
    const vexa::DatabaseDef& schema = database.Schema();
    // With 5 tables, ids 0 to 4 pass.
    if (classID < 0 || classID >= schema.Count())
        return ClassTypeNone;
    return ClassType(schema[classID].Tag());
}

bool CityClasses::IsGroundType(ClassType type)
{
    return IsGroundClassType(type);
}

bool CityClasses::ContainsGround(const Database& database, const std::vector<int16_t>& classIDs)
{
    for (int16_t id : classIDs)
        if (IsGroundType(GetClassType(database, id)))
            return true;
    // Also reached for an empty list.
    return false;
}

} // namespace zyl
