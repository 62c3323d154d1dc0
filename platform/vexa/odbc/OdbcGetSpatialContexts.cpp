/*
 * Wraps the contexts of the connection's Store() in a list reader for the caller.
 */
#include "OdbcGetSpatialContexts.h"

namespace vexaodbc {

OdbcGetSpatialContexts::~OdbcGetSpatialContexts() = default;

VexaISpatialContextReader* OdbcGetSpatialContexts::Execute()
{
    return vexadata::SpatialContextListReader::Create(m_conn->Store().contexts);
}

} // namespace vexaodbc
