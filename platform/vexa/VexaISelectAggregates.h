#pragma once

#include "VexaIFeatureCommand.h"

class VexaIdentifierCollection;
#include "VexaIReader.h"

// Command 47: aggregates over the features of a class, one row. The property
// list holds computed identifiers such as Count() AS TheCount or
// SpatialExtents(Geometry) AS Extents (a VGF polygon of five points).
class VEXA_EXPORT VexaISelectAggregates : public VexaIFeatureCommand {
public:
    VexaIdentifierCollection* GetPropertyNames();
    bool GetDistinct() const { return m_distinct; }
    void SetDistinct(bool value) { m_distinct = value; }

    virtual VexaIDataReader* Execute() = 0;

protected:
    VexaISelectAggregates();
    ~VexaISelectAggregates() override;

    VexaIdentifierCollection* m_properties;
    bool m_distinct = false;
};
