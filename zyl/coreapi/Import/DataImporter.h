#pragma once

#include "pvcoreapi_export.h"

#include "BBox.h"

#include <cstdint>
#include <memory>
#include <string>

class VexaFilter;
class VexaStringValue;

namespace zyl {

class CityObject;
class CompositeTransform;
class GeometryBuffer;
class SRSCoordSys;

namespace api {

struct DataImportConfig;

// One import of one import configuration into the configuration's model:
// how source coordinates become model coordinates, how a re-import replaces
// what an earlier import of the same source wrote, and what the run locks
// and commits. Reading the source is the subclasses' (srcExtent, impl).
//
// A run (execute) marks the source's earlier features of the target class
// "INVALID", deletes the source's resource folder, lets impl write (commit
// updates a marked feature in place by external id, or inserts), removes
// what is still marked, and commits a model version "Commit imported
// data.". Runs are serialised by one process-wide recursive import lock.
// (The pause of the tile cache updater around a run joins when the
// updater is built.)
//
// Owned by a shared pointer made for the concrete kind (no virtual
// destructor at this level); the configuration outlives it.
class PVCOREAPI_EXPORT DataImporter {
public:
    explicit DataImporter(const DataImportConfig* config);
    DataImporter(const DataImporter& other);
    DataImporter& operator=(const DataImporter& other);

    // The result of impl, or false when setup fails.
    bool execute();
    const BBox<2, double>& affectedArea() const { return m_affectedArea; }
    uint64_t inserted() const { return m_inserted; }
    uint64_t updated() const { return m_updated; }
    uint64_t removed() const { return m_removed; }

    // The extent of the whole source in source coordinates and units;
    // empty when the source holds nothing.
    virtual BBox<3, double> srcExtent() const = 0;

    static const wchar_t* InvalidMarker() { return L"INVALID"; }

protected:
    ~DataImporter();

    virtual bool impl() = 0;
    // Checks the configuration and builds the source-to-model transform.
    bool setup();
    // Writes one model object: updated in place when an earlier feature of
    // the source has its external id, else inserted.
    void commit(CityObject& object);
    // Makes the geometry XYZ when the run is 3D, then transforms it.
    void geoTransform(GeometryBuffer& geometry) const;
    // A resource file of this data source: the relative name that objects
    // store and the absolute path to write (the folder is made).
    void internalResourceName(const std::wstring& name, std::wstring& relative, std::wstring& absolute);
    std::shared_ptr<SRSCoordSys> sourceCS() const;
    double scale(double value) const;

    const DataImportConfig* config() const { return m_config; }
    const std::shared_ptr<CompositeTransform>& transform() const { return m_transform; }

private:
    void setMatchFilter(VexaFilter* filter);

    const DataImportConfig* m_config;
    std::shared_ptr<CompositeTransform> m_transform;
    bool m_3d = false;
    BBox<2, double> m_affectedArea;
    uint64_t m_inserted = 0;
    uint64_t m_updated = 0;
    uint64_t m_removed = 0;
    VexaStringValue* m_matchValue = nullptr;
    VexaFilter* m_matchFilter = nullptr;
};

} // namespace api
} // namespace zyl
