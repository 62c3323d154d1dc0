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

class OgrDescribeSchema : public VexaIDescribeSchema {
public:
    explicit OgrDescribeSchema(OgrConnection* c) : m_conn(VexaPtr<OgrConnection>::Share(c)) {}
    ~OgrDescribeSchema() override;
    VexaFeatureSchemaCollection* Execute() override
    {
        GDALDatasetH ds = m_conn->Dataset();
        VexaPtr<VexaFeatureSchemaCollection> result(VexaFeatureSchemaCollection::Create());
        VexaPtr<VexaFeatureSchema> fs(VexaFeatureSchema::Create(vexasqlite::kSchemaName, nullptr));
        VexaPtr<VexaClassCollection> classes(fs->GetClasses());
        for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
            VexaPtr<VexaClassDefinition> def(vexasqlite::ToClassDefinition(DescribeLayer(GDALDatasetGetLayer(ds, i), nullptr)));
            classes->Add(def.get());
        }
        result->Add(fs.get());
        return result.Detach();
    }

private:
    VexaPtr<OgrConnection> m_conn;
};

}  // namespace vexaogr
