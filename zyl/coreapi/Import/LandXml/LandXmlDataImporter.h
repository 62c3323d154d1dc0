#pragma once

#include "DataImporter.h"

#include "UnitConverter.h"
#include "Vec.h"

#include <map>
#include <memory>
#include <string>

namespace LX {
class Alignment;
class Parcel;
class Pipe;
class Roadway;
class Struct;
class Surface;
} // namespace LX

namespace zyl {

class Coverage;
class ModelPlace;
struct CurveBudget;
class GeometryBuffer;
class LandXMLParser;
class PipeConnector;
class Pipeline;
class TerrainSurface;
class TransportationBase;

namespace api {

struct LandXmlDataImportConfig;

// The import of one LandXML configuration: the elements of one kind whose
// names the configuration lists, read from the file again (the provider's
// parse is not kept). Surfaces become TIN files (".ovix", named after the
// surface, in the source's resource folder) with one terrain surface feature
// each; roadways the centre lines of the alignments they name; parcels
// coverage polygons (nested parcels one each, the outer one none); pipes and
// structures of pipe networks pipelines and pipe connectors.
//
// The walk over the names goes on past an element that fails (each failure
// is logged as an ERROR naming the element), but the run then reports
// failure, as it does when the user interrupts the walk: the import run
// then rolls the model back, so neither the failed elements' nor the unread
// elements' earlier features are swept as if the source no longer held
// them. A surface whose name cannot be a file name as it stands (separators,
// "..", a leading "." or "-", characters no file name may hold) is such a
// failure: its file is never written.
//
// The model objects are made once per run, for the configured kind, and
// reused for every element: values an element does not set keep what the
// element before left.
class PVCOREAPI_EXPORT LandXmlDataImporter : public DataImporter {
public:
    explicit LandXmlDataImporter(const LandXmlDataImportConfig* config);
    LandXmlDataImporter(const LandXmlDataImporter& other);
    LandXmlDataImporter& operator=(const LandXmlDataImporter& other);
    ~LandXmlDataImporter();

    // Always the empty box: a LandXML source reports no extent, so it cannot
    // be anchored by its extent.
    BBox<3, double> srcExtent() const override;

    using PointRefs = std::map<std::wstring, Vec<3, double>>;
    // Where a pipe meets a structure: the structure's reference point (source
    // coordinates) and the pipe's invert elevation there (source units).
    struct Invert {
        Vec<3, double> point;
        double elevation = 0.0;
    };
    // Structure name to pipe name to invert.
    using StructInverts = std::map<std::wstring, std::map<std::wstring, Invert>>;

protected:
    bool impl() override;

private:
    template <typename T>
    bool importElements(const std::map<std::wstring, const T*>& elements,
                        void (LandXmlDataImporter::*import)(const T*));

    void import(const LX::Roadway* roadway);
    void insertCenterLineIntoDB(const LX::Alignment* alignment, const std::shared_ptr<GeometryBuffer>& geometry);
    void import(const LX::Parcel* parcel);
    void import(const LX::Surface* surface);
    void import(const LX::Pipe* pipe);
    void import(const LX::Struct* structure);

    // Every surface's named and numbered points, once per importer.
    void createPointRefsInternal();
    void createPointRefsInternal(const LX::Surface* surface);
    const PointRefs& getPointRefs() const;

    void computeStructToElevation();
    void insertIntoCityDB(const LX::Struct* structure, const std::wstring& key);
    void insertIntoCityDB(const LX::Pipe* pipe, const std::wstring& key);
    // Where the model's features can lie, made on first use.
    const ModelPlace& place() const;

    const LandXmlDataImportConfig* m_configuration;
    std::shared_ptr<LandXMLParser> m_parser;
    std::shared_ptr<Coverage> m_parcel;
    std::shared_ptr<TerrainSurface> m_surface;
    std::shared_ptr<TransportationBase> m_corridor;
    std::shared_ptr<PipeConnector> m_structure;
    std::shared_ptr<Pipeline> m_pipe;
    // The points and time that the curves of one run may take together.
    std::shared_ptr<CurveBudget> m_curveBudget;
    mutable PointRefs m_pointRefs;
    mutable bool m_pointRefsCollected = false;
    mutable std::shared_ptr<const ModelPlace> m_place;
    StructInverts m_structInverts;
    Unit m_sourceUnits;
    Unit m_diameterUnits;
    // Elements of the current walk that failed.
    int m_failures = 0;
};

} // namespace api
} // namespace zyl
