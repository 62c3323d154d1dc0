#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ClassType.h"
#include "pvgenerator_export.h"

namespace zyl {

class Database;

// The class questions of tile generation, answered from the schema (which
// is read-only once the model is open, so any thread may ask).
class PVGENERATOR_EXPORT CityClasses {
public:
    // The type code of the class with that id; ClassTypeNone for an id that
    // is no table of the schema.
    static ClassType GetClassType(const Database& database, int classID);
    // The classes generated into the ground tile set (IsGroundClassType).
    static bool IsGroundType(ClassType type);
    // Whether any of the classes is of a ground type.
    static bool ContainsGround(const Database& database, const std::vector<int16_t>& classIDs);

private:
    CityClasses() = delete;
};

} // namespace zyl
