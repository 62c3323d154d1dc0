#pragma once

// An empty model of the city schema in a benchmark's scratch folder.

#include <memory>
#include <string>

#include "CityDatabase.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestPaths.h"

namespace smartcitybench {

// The model "city.sqlite" in the folder, made from the schema template;
// empty when it cannot be made.
inline std::shared_ptr<zyl::Database> NewBenchModel(const plenviatest::ScratchFolder& folder)
{
    auto db = std::make_shared<zyl::Database>();
    std::wstring error;
    if (!db->Create(zyl::A2W_SLOW(folder.file("city.sqlite")), nullptr,
                    zyl::A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema"), &error))
        return nullptr;
    return db;
}

} // namespace smartcitybench
