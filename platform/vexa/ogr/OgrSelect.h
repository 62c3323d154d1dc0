#pragma once

#include "../VexaBinaryLogicalOperator.h"
#include "../VexaByteArray.h"
#include "../VexaClassCollection.h"
#include "../VexaClassDefinition.h"
#include "../VexaComputedIdentifier.h"
#include "../VexaException.h"
#include "../VexaExpressionCollection.h"
#include "../VexaFeatureSchema.h"
#include "../VexaFeatureSchemaCollection.h"
#include "../VexaFilter.h"
#include "../VexaFunction.h"
#include "../VexaGeometryValue.h"
#include "../VexaIDescribeSchema.h"
#include "../VexaIGetSpatialContexts.h"
#include "../VexaIListDataStores.h"
#include "../VexaISelect.h"
#include "../VexaISelectAggregates.h"
#include "../VexaIdentifierCollection.h"
#include "../VexaPtr.h"
#include "../VexaSpatialCondition.h"
#include "../VgfModel.h"
#include "../data/CellReader.h"
#include "../data/DataStoreListReader.h"
#include "../data/SpatialContextListReader.h"
#include "../data/MemoryReader.h"
#include "../data/Utf8.h"
#include "../sqlite/SqliteFunctions.h"
#include "../sqlite/SqliteSchema.h"
#include "OgrConnection.h"
#include "OgrLayers.h"
#include "OgrReader.h"

#include <algorithm>
#include <array>
#include <cpl_conv.h>
#include <cwctype>
#include <gdal.h>
#include <map>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace vexaogr {

using vexadata::Cell;
using vexadata::Column;
using vexasqlite::Class;
using vexasqlite::Prop;

class OgrSelect : public VexaISelect {
public:
    explicit OgrSelect(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrSelect() override;
    VexaIFeatureReader* Execute() override
    {
        if (m_orderingList->GetCount() > 0)
            throw VexaException::Create(L"This provider does not order features.");
        return OpenReader(m_conn.get(), m_className, m_filter, m_properties);
    }

private:
    VexaPtr<OgrConnection> m_conn;
};

}  // namespace vexaogr
