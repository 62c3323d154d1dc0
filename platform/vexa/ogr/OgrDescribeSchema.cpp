/*
 * Describes the connection's data source as a collection holding one schema, with a class for each
 * layer in GDAL's layer order. It works on the connection's shared handle, so it throws when the
 * connection is not open.
 */
#include "OgrDescribeSchema.h"

#include "../VexaClassCollection.h"
#include "../VexaClassDefinition.h"
#include "../VexaFeatureSchema.h"
#include "../VexaFeatureSchemaCollection.h"
#include "../sqlite/SqliteSchema.h"
#include "OgrLayers.h"

#include <gdal.h>

namespace vexaogr {

OgrDescribeSchema::~OgrDescribeSchema() = default;

VexaFeatureSchemaCollection* OgrDescribeSchema::Execute()
{
    GDALDatasetH ds = m_conn->Dataset();
    VexaPtr<VexaFeatureSchemaCollection> result(VexaFeatureSchemaCollection::Create());
    VexaPtr<VexaFeatureSchema> fs(VexaFeatureSchema::Create(vexasqlite::kSchemaName, nullptr));
    VexaPtr<VexaClassCollection> classes(fs->GetClasses());
    for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
        // The null skips the list of read sources, which matters only when features are read.
        VexaPtr<VexaClassDefinition> def(
            vexasqlite::ToClassDefinition(DescribeLayer(GDALDatasetGetLayer(ds, i), nullptr)));
        classes->Add(def.get());
    }
    result->Add(fs.get());
    return result.Detach();
}

} // namespace vexaogr
