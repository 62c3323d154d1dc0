/*
 * Reads the spatial contexts through the connection's database and copies them into rows, which
 * the returned reader takes over, so it needs no open statement.
 */
#include "SqliteGetSpatialContexts.h"

#include "../data/SpatialContextListReader.h"
#include "SqliteSchema.h"

namespace vexasqlite {

SqliteGetSpatialContexts::~SqliteGetSpatialContexts() = default;

VexaISpatialContextReader* SqliteGetSpatialContexts::Execute()
{
    std::vector<vexadata::SpatialContextRow> rows;
    for (auto const& sc : ReadSpatialContexts(m_conn->Db()))
        rows.push_back({sc.name, sc.description, sc.cs, sc.wkt});
    return vexadata::SpatialContextListReader::Create(std::move(rows));
}

} // namespace vexasqlite
