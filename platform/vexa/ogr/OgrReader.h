#pragma once

#include "../data/CellReader.h"
#include "OgrLayers.h"

#include <vector>

namespace vexaogr {

// A feature reader over one layer of a data source handle that it owns and
// closes; each column is read from the feature as its source says.
class OgrReader : public vexadata::CellReader {
public:
    OgrReader(GDALDatasetH ds, OGRLayerH layer, std::vector<vexadata::Column> columns, std::vector<Source> sources,
              VexaClassDefinition* def, VexaFilter* residual, int visible);
    ~OgrReader() override;

protected:
    bool FetchRow() override;
    void CloseSource() override;

private:
    GDALDatasetH m_ds;
    OGRLayerH m_layer;
    std::vector<Source> m_sources;
};

} // namespace vexaogr
