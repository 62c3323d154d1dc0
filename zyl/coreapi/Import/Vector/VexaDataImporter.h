#pragma once

#include "BaseVexaDataImporter.h"

#include <memory>

namespace tezora {
class RS_BufferOutputStream;
} // namespace tezora

namespace zyl {

class CityObject;

namespace api {

class IPropertyMapping;

// Writes each row of a vector source as one feature of the target class:
// the property mapping (PropertyMappingRegistry) fills the reused target
// record, the external id defaults to the text of the source row's identity
// where the mapping asks for it (null), and the feature is committed by the
// run (updated in place by external id, or inserted).
class PVCOREAPI_EXPORT VexaDataImporter : public BaseVexaDataImporter {
public:
    explicit VexaDataImporter(const VexaDataImportConfig* config);
    ~VexaDataImporter() override;

protected:
    bool impl() override;
    bool processRow(const vexa::Row* row, const GeometryBuffer* geometry) override;

    // The feature being written; set only while impl runs.
    CityObject* target() const { return m_target; }

private:
    CityObject* m_target = nullptr;
    std::shared_ptr<IPropertyMapping> m_mapping;
    // The VGF bytes of the feature being written, reused for every row.
    std::unique_ptr<tezora::RS_BufferOutputStream> m_bytes;
    // The geometry of a row whose mapping gives one or whose heights
    // change, reused for every row.
    std::unique_ptr<GeometryBuffer> m_placed;
    // The target's external id and elevation offset columns, and the
    // source's altitudeMode column where the source is a KML file (its
    // placemarks' altitudeMode says what their heights are); -1: none.
    int m_externalColumn = -1;
    int m_offsetColumn = -1;
    int m_modeColumn = -1;
};

} // namespace api
} // namespace zyl
