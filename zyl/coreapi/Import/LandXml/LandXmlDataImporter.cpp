/*
 * Turns the chosen items of one LandXML file into features of the city model. impl() parses the
 * file, creates the one feature object that fits the source type and hands the matching element
 * map to importElements(), which calls import() for each configured name found there. Geometry
 * comes from a converter, is brought into model coordinates and checked against ModelPlace, then
 * goes into the shared feature object, which is committed. An element that fails is logged and
 * counted while the others go on. Pipes need the structures' inverts collected beforehand, and
 * surfaces the point references of the whole file.
 */
#include "LandXmlDataImporter.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "LandXmlDataImportConfig.h"
#include "ResourceFileName.h"

#include "CityDatabase.h"
#include "CompositeTransform.h"
#include "Coverage.h"
#include "GeometryBuffer.h"
#include "ITinSurface.h"
#include "LandXML/AlignmentSampler.h"
#include "LandXML/LandXMLAlignmentConverter.h"
#include "LandXML/LandXMLParser.h"
#include "LandXML/LandXMLPipeConverter.h"
#include "LandXML/LandXMLStructConverter.h"
#include "LandXML/LandXMLSurfaceConverter.h"
#include "Log.h"
#include "ModelExtent.h"
#include "ModelPlace.h"
#include "PipeConnector.h"
#include "PipeConnectorType.h"
#include "Pipeline.h"
#include "PipelineType.h"
#include "Progress.h"
#include "RS_BufferOutputStream.h"
#include "SRSCoordSys.h"
#include "StringUtils.h"
#include "TerrainSurface.h"
#include "TransportationBase.h"
#include "wexception.h"

#include <algorithm>
#include <limits>

namespace zyl {
namespace api {

namespace {

// How far, in source units, the chords written along curves and spirals
// may depart from them.
constexpr double ChordError = 0.005;
// What the curves of one file may cost together: four million points (a
// hundred MB of model) in a minute. 200 full circles of 10 km radius, once
// 79 s and 306 MB, are 630,000 points.
constexpr uint64_t CurvePointBudget = 4000000;
constexpr std::chrono::seconds CurveTimeBudget(60);

// Enumerated attributes such as the pipe type are set as text, so their numeric value is written
// in decimal digits.
std::wstring Decimal(int value)
{
    return std::to_wstring(value);
}

std::wstring Number(double value)
{
    return ModelExtent::Number(value);
}

// Throws when the geometry (in the model's coordinates) lies at no place a
// model can hold (ModelPlace), naming its first point that does.
void CheckPlace(const GeometryBuffer& geometry, const ModelPlace& place)
{
    // The whole geometry is tested in one call; the walk over its points below only finds one to
    // name in the message.
    if (place.holds(geometry))
        return;
    const bool z = geometry.Is3D();
    // Stays 0 when the geometry as a whole is refused but no single point is, so the message then
    // names the first point.
    int which = 0;
    for (int i = 0; i < geometry.point_count(); ++i) {
        const Vec<3, double> p = geometry.GetPoint(i);
        // A 2D geometry is tested in plan only, so no height is judged or printed for it.
        if (z ? !place.holds(p) : !place.holds(Vec<2, double>(p.x, p.y))) {
            which = i;
            break;
        }
    }
    const Vec<3, double> p = geometry.GetPoint(which);
    // Points are counted from one in messages: index 0 is told as point 1.
    throw wexception(L"its point " + std::to_wstring(which + 1) + L" lies at (" + Number(p.x) + L", " + Number(p.y) +
                     (z ? L", " + Number(p.z) : std::wstring()) +
                     L") in the model, which is no place a model can hold (" + ModelPlace::Reason + L")");
}

// A point of a surface as the file names it: by its id or name, else by its
// place among the points.
std::wstring PointName(const LX::Pnts& points, size_t i)
{
    if (points.hasId(i))
        return L"the point with id " + std::to_wstring(points.id(i));
    if (const std::wstring* name = points.name(i))
        return L"the point " + LX::ShownName(*name);
    return L"point " + std::to_wstring(i + 1);
}

// Its coordinates as the file gives them (northing, easting, elevation).
std::wstring GivenCoordinates(const LX::Pnts& points, size_t i)
{
    std::wstring given;
    for (int c = 0; c < points.coordinateCount(i); ++c)
        given += (c ? L" " : L"") + Number(points.coordinate(i, c));
    return given;
}

// Throws when a point of the surface, taken into the model, lies at no
// place a model can hold (ModelPlace), naming the first such point. Called
// when the surface's box in the model is not held, so each point is taken
// into the model only then.
void CheckPointPlaces(const LX::Surface& surface, const ITransform* toModel, const ModelPlace& place)
{
    if (!surface.definition || !surface.definition->pnts)
        return;
    const LX::Pnts& points = *surface.definition->pnts;
    for (size_t i = 0; i < points.size(); ++i) {
        Vec<2, double> p(points.x(i), points.y(i));
        // Without a transform the file's coordinates already count as the model's. A point that
        // the transform refuses is reported like one that lies outside, and p is what the message
        // prints as the place in the model.
        const bool placed = !toModel || toModel->Transform(p);
        if (placed && place.holds(p))
            continue;
        throw wexception(PointName(points, i) + L" has the coordinates \"" + GivenCoordinates(points, i) +
                         L"\": it lies at (" + Number(p.x) + L", " + Number(p.y) +
                         L") in the model, which is no place a model can hold (" + ModelPlace::Reason + L")");
    }
}

// Throws when a point of the surface is no place: a coordinate that is not
// finite, or farther out than any model reaches (in source units, metres
// per unit given). The point is named by its id or name, as the file has it.
void CheckPoints(const LX::Surface& surface, double metresPerUnit)
{
    if (!surface.definition || !surface.definition->pnts)
        return;
    const LX::Pnts& points = *surface.definition->pnts;
    for (size_t i = 0; i < points.size(); ++i) {
        const int count = points.coordinateCount(i);
        for (int k = 0; k < count; ++k) {
            const double v = points.coordinate(i, k);
            // Plausible() turns down NaN and infinities as well as values too far out, which is
            // why the message below tells the two apart with isfinite().
            if (ModelExtent::Plausible(v, metresPerUnit))
                continue;
            throw wexception(PointName(points, i) + L" has the coordinates \"" + GivenCoordinates(points, i) + L"\": " +
                             (std::isfinite(v) ? L"the value " + Number(v) + L" lies farther out than any model reaches"
                                               : Number(v) + L" is not a finite number"));
        }
    }
}

// Gives the geometry to the object as VGF.
void SetVgf(CityObject& object, const GeometryBuffer& geometry)
{
    tezora::RS_BufferOutputStream vgf(256);
    geometry.ToVgf(&vgf);
    object.setGeometry(vgf.data(), static_cast<int>(vgf.length()));
}

} // namespace

// The units given here only hold until impl() has read the file's own.
LandXmlDataImporter::LandXmlDataImporter(const LandXmlDataImportConfig* config)
    : DataImporter(config)
    , m_configuration(config)
    , m_sourceUnits(Meters)
    , m_diameterUnits(Millimeters)
{
}

// Copying is memberwise, so a copy shares the parser, the feature objects and the curve budget
// through their shared pointers. Filling a feature in one importer is seen in the other.
LandXmlDataImporter::LandXmlDataImporter(const LandXmlDataImporter& other) = default;
LandXmlDataImporter& LandXmlDataImporter::operator=(const LandXmlDataImporter& other) = default;
LandXmlDataImporter::~LandXmlDataImporter() = default;

// Gives an inverted box, the usual form of an empty one: widening it by a point at x = 5 yields
// min(inf, 5) = 5 and max(-inf, 5) = 5, exactly that point. The file is not read for this.
BBox<3, double> LandXmlDataImporter::srcExtent() const
{
    const double inf = std::numeric_limits<double>::infinity();
    BBox<3, double> empty;
    empty.min = Vec<3, double>(inf, inf, inf);
    empty.max = Vec<3, double>(-inf, -inf, -inf);
    return empty;
}

// Throws when the file cannot be parsed; otherwise returns false when an element failed or the
// user cancelled. One feature object serves all elements of the run, so each import() fills it
// anew and commits it before the next element takes it over.
bool LandXmlDataImporter::impl()
{
    m_parser = std::make_shared<LandXMLParser>();
    const std::wstring& path = m_configuration->m_connectionString;
    // The tests run from left to right and stop at the first that fails, so a file is loaded only
    // after it has passed the validity test.
    if (!m_parser->isLandXMLFileValid(path) || !m_parser->loadLandXMLFile(path) || !m_parser->getLandXMLContent()) {
        // The run reports the fixed text; the reader's reason (what is
        // wrong, and at which line) is what lets the user mend the file.
        ZYL_LOG_WARN(path << L": " << m_parser->lastError());
        throw wexception(L"The LandXML document couldn't be parsed.");
    }
    // Both units must be known before the first element: lengths such as a structure's depth use
    // the source units, cross-sections the diameter units.
    m_sourceUnits = m_parser->getSourceUnits();
    m_diameterUnits = m_parser->getSourceDiameterUnits();
    // Made anew for each run and shared by all alignment converters in it, so the cost adds up
    // over the elements. Two corridors of 2.5 million curve points each would fit alone, but
    // together they pass the limit of 4 million.
    m_curveBudget = std::make_shared<CurveBudget>(CurvePointBudget, CurveTimeBudget);

    const std::shared_ptr<Database>& db = m_configuration->sharedDb();
    const std::wstring& target = m_configuration->m_targetClassName;
    switch (m_configuration->m_sourceType) {
    case LandXmlDataImportConfig::Surface:
        m_surface = std::make_shared<TerrainSurface>(db);
        m_surface->clear();
        return importElements(*m_parser->getSurfaceMap(), &LandXmlDataImporter::import);
    case LandXmlDataImportConfig::Corridor:
        m_corridor = std::make_shared<TransportationBase>(db, target);
        m_corridor->clear();
        return importElements(*m_parser->getRoadwayMap(), &LandXmlDataImporter::import);
    case LandXmlDataImportConfig::Parcel:
        m_parcel = std::make_shared<Coverage>(db, target);
        m_parcel->clear();
        return importElements(*m_parser->getParcelMap(), &LandXmlDataImporter::import);
    case LandXmlDataImportConfig::Pipe:
        // Must come before the pipes are walked, because each pipe looks up the heights of its
        // ends in the table built here.
        computeStructToElevation();
        m_pipe = std::make_shared<Pipeline>(db, target);
        m_pipe->clear();
        return importElements(*m_parser->getPipeMap(), &LandXmlDataImporter::import);
    case LandXmlDataImportConfig::Struct:
        m_structure = std::make_shared<PipeConnector>(db, target);
        m_structure->clear();
        return importElements(*m_parser->getStructMap(), &LandXmlDataImporter::import);
    }
    return true;
}

// The map fixes T, and T picks the matching import() overload from those passed by name. The walk
// follows the configured names rather than the map, so features are committed in the configured
// order, and a name that the map lacks is passed over without counting as a failure.
template <typename T>
bool LandXmlDataImporter::importElements(const std::map<std::wstring, const T*>& elements,
                                         void (LandXmlDataImporter::*import)(const T*))
{
    const std::vector<std::wstring>& names = m_configuration->m_sourceIdentifiers;
    // Starts at zero for each walk. Besides the handlers below, the surface import raises it
    // directly when it gives up without throwing.
    m_failures = 0;
    bool interrupted = false;
    {
        Progress progress(L"Importing LandXML data...", static_cast<int64_t>(names.size()), Progress::InterruptCancel,
                          true);
        for (size_t i = 0; i < names.size(); ++i) {
            const auto found = elements.find(names[i]);
            if (found != elements.end() && found->second) {
                // An exception ends only the element that threw it; the loop goes on with the next
                // name.
                try {
                    (this->*import)(found->second);
                } catch (const LX::Exception& e) {
                    ++m_failures;
                    ZYL_LOG_ERROR(L"Failed to import element '"
                                  << LX::ShownName(names[i]) << L"'. Reason: LandXML error (" << e.message() << L").");
                    // The budget is the file's: nothing after this element
                    // can be converted either.
                    if (m_curveBudget && m_curveBudget->exhausted) {
                        // With ten names and the budget gone at index 3, 10 - 3 - 1 = 6 elements
                        // are told as not read. The failure counted above already makes the run
                        // return false.
                        ZYL_LOG_ERROR(L"The curves of the file ran out of their budget at element '"
                                      << LX::ShownName(names[i]) << L"'; the " << names.size() - i - 1
                                      << L" elements after it are not read.");
                        break;
                    }
                } catch (const std::exception& e) {
                    ++m_failures;
                    ZYL_LOG_ERROR(L"Failed to import element '" << LX::ShownName(names[i]) << L"'. Reason: "
                                                                << ExceptionMessage(e) << L".");
                }
            }
            // Asked after the element, so a cancel takes effect between two elements and never in
            // the middle of one.
            if (!progress.updateValue(static_cast<int64_t>(i))) {
                interrupted = true;
                break;
            }
        }
    }
    if (interrupted) {
        // What the walk did not reach keeps its earlier features: the run
        // rolls back instead of sweeping them.
        setCancelled();
        return false;
    }
    return m_failures == 0;
}

// --- Corridors

void LandXmlDataImporter::import(const LX::Roadway* roadway)
{
    // A roadway has no geometry of its own here: it gives one feature for each alignment it refers
    // to, and that feature carries the alignment's name and description, not the roadway's.
    const LandXMLAlignmentConverter converter(ChordError, m_curveBudget.get());
    if (!roadway->alignmentRefs) {
        ZYL_LOG_WARN(LX::ShownName(roadway->name)
                     << L": Required \"alignmentRefs\" attribute is missing. This LandXML element will "
                        L"be skipped.");
        return;
    }
    const auto alignments = m_parser->getAlignmentMap();
    for (const std::wstring& name : *roadway->alignmentRefs) {
        // A reference to an alignment that the file does not hold is passed over, and the
        // roadway's other alignments are still imported.
        const auto found = alignments->find(name);
        if (found == alignments->end() || !found->second)
            continue;
        insertCenterLineIntoDB(found->second, converter.convert(found->second));
    }
}

void LandXmlDataImporter::insertCenterLineIntoDB(const LX::Alignment* alignment,
                                                 const std::shared_ptr<GeometryBuffer>& geometry)
{
    TransportationBase& line = *m_corridor;
    // The transform comes first because CheckPlace() judges model coordinates; the encoding comes
    // last so that only a checked geometry reaches the feature.
    geoTransform(*geometry);
    CheckPlace(*geometry, place());
    SetVgf(line, *geometry);
    line.setExternalID(alignment->name);
    line.setDescription(alignment->desc);
    line.setManualStyle(m_configuration->m_style);
    commit(line);
}

// --- Parcels

void LandXmlDataImporter::import(const LX::Parcel* parcel)
{
    // A parcel that contains parcels acts as a container only: its parts are imported and its own
    // boundary is not. The recursion goes down to the leaves, so a parcel with two parts of two
    // parcels each gives four features.
    if (parcel->parcels) {
        for (const auto& nested : parcel->parcels->parcels) {
            if (nested)
                import(nested.get());
        }
        return;
    }
    // A leaf without a boundary gives no feature and does not count as a failure.
    if (!parcel->coordGeom)
        return;
    const std::shared_ptr<GeometryBuffer> boundary =
        LandXMLAlignmentConverter(ChordError, m_curveBudget.get()).convert(parcel->coordGeom.get());
    geoTransform(*boundary);
    CheckPlace(*boundary, place());
    // The converter is the one used for centre lines, so its result is made a polygon and its ring
    // closed here, before it is encoded.
    boundary->SetGeometryType(VexaGeometryType_Polygon);
    boundary->Close();
    Coverage& coverage = *m_parcel;
    coverage.setExternalID(parcel->name);
    SetVgf(coverage, *boundary);
    coverage.setManualStyle(m_configuration->m_style);
    commit(coverage);
}

// --- Surfaces

void LandXmlDataImporter::import(const LX::Surface* surface)
{
    const std::wstring& name = surface->name;
    const std::wstring fileName = name + L".ovix";
    // The name chooses the file: one that is not a bare, plain file name
    // would write elsewhere, or over another file, so it is refused.
    if (ResourceFileName::Safe(name) != name) {
        // Counted by hand, since importElements() sees only exceptions and this path returns
        // normally. Without it the run would report success with a surface missing.
        ++m_failures;
        ZYL_LOG_ERROR(L"Failed to create file: " << m_configuration->getAbsResourcePath() << fileName);
        return;
    }
    // Done ahead of the conversion, while a bad coordinate can still be traced to the point as the
    // file names it and before any surface file is made from it.
    CheckPoints(*surface, ModelExtent::MetresPerUnit(sourceCS().get()));
    std::wstring relative, absolute;
    // The absolute path tells the converter where to put the surface; the relative one is what the
    // feature keeps as its URI.
    internalResourceName(fileName, relative, absolute);
    getPointRefs();
    // The references cover the points of all surfaces in the file, not only of this one. They are
    // collected on the first surface and reused for the later ones.
    const LandXMLSurfaceConverter converter(getPointRefs());
    const std::shared_ptr<ITinSurface> tin = converter.convert(surface, transform().get(), absolute.c_str());
    if (!tin) {
        ++m_failures;
        ZYL_LOG_ERROR(L"Failed to create file: " << absolute);
        return;
    }
    TerrainSurface& feature = *m_surface;
    feature.setName(name);
    feature.setDescription(surface->desc);
    // The TIN is in model coordinates already: its plan box is the outline.
    // A surface without a triangle has no box, and would stand for the
    // whole plane.
    if (tin->GetNumberOfTriangles() == 0)
        throw wexception(L"the surface has no triangle (no face of three of its points)");
    const BBox<3, double> box = tin->GetExtent();
    // Only the plan of the box becomes the feature's geometry; the heights stay in the surface
    // that the URI names.
    const BBox<2, double> plan(Vec<2, double>(box.min.x, box.min.y), Vec<2, double>(box.max.x, box.max.y));
    // The box is a single test, while the walk transforms every point again, so the walk runs only
    // for a refused box, to name the point to blame.
    if (!place().holds(plan))
        CheckPointPlaces(*surface, transform().get(), place());
    const GeometryBuffer outline(plan);
    // Still needed after the walk: it throws when the box is refused although each point passed on
    // its own, or when there were no points to walk.
    CheckPlace(outline, place());
    SetVgf(feature, outline);
    feature.setUri(relative);
    feature.setSurfaceType(Decimal(1));
    feature.setNumberOfTriangles(tin->GetNumberOfTriangles());
    feature.setExternalID(name);
    commit(feature);
}

const ModelPlace& LandXmlDataImporter::place() const
{
    // Built on first use and kept, so the elements of a run are all judged against the same model
    // coordinate system. Without a database it is built from a null coordinate system.
    if (!m_place)
        m_place = std::make_shared<const ModelPlace>(
            m_configuration->db() ? m_configuration->db()->GetCoordinateSystem() : nullptr);
    return *m_place;
}

const LandXmlDataImporter::PointRefs& LandXmlDataImporter::getPointRefs() const
{
    // A separate flag is needed because an empty table is a valid result. It is set before the
    // collecting starts, so the surfaces are gone through once even when some of them fail.
    if (!m_pointRefsCollected) {
        m_pointRefsCollected = true;
        const_cast<LandXmlDataImporter*>(this)->createPointRefsInternal();
    }
    return m_pointRefs;
}

void LandXmlDataImporter::createPointRefsInternal()
{
    // A surface whose points cannot be read is logged but not added to the failures: it may not be
    // among the chosen ones, and the others still give their references.
    for (const auto& entry : *m_parser->getSurfaceMap()) {
        try {
            createPointRefsInternal(entry.second);
        } catch (const LX::Exception& e) {
            ZYL_LOG_ERROR(L"Failed to read point refs from element '" << entry.first << L"'. Reason: LandXML error ("
                                                                      << e.message() << L").");
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"Failed to read point refs from element '" << entry.first << L"'. Reason: "
                                                                      << ExceptionMessage(e) << L".");
        }
    }
}

void LandXmlDataImporter::createPointRefsInternal(const LX::Surface* surface)
{
    if (!surface || !surface->definition || !surface->definition->pnts || surface->definition->pnts->empty())
        return;
    const LX::Pnts& points = *surface->definition->pnts;
    for (size_t i = 0; i < points.size(); ++i) {
        try {
            // A point with only northing and easting gets the height 0.
            const double z = points.coordinateCount(i) >= 3 ? points.coordinate(i, 2) : 0.0;
            // The file gives northing before easting, so the first two are swapped: "200 500 12"
            // becomes x = 500, y = 200, z = 12. The result stays in the file's coordinates; no
            // transform is applied here.
            const Vec<3, double> p(points.coordinate(i, 1), points.coordinate(i, 0), z);
            // A point with both a name and an id is entered under each. emplace() keeps an
            // existing entry, so when a key occurs again, in this surface or a later one, the
            // first point stays.
            if (const std::wstring* name = points.name(i))
                m_pointRefs.emplace(*name, p);
            if (points.hasId(i))
                m_pointRefs.emplace(StringUtils::Int2String(points.id(i), 0), p);
        } catch (const std::exception&) {
            // One unreadable point does not stop the others.
        }
    }
}

// --- Pipe networks

void LandXmlDataImporter::computeStructToElevation()
{
    // Builds a table from structure name to pipe name to the invert where that pipe enters. All
    // structures are covered, whatever items were chosen, since a chosen pipe may end at any of
    // them.
    for (const auto& entry : *m_parser->getStructMap()) {
        const LX::Struct* structure = entry.second;
        double sizeX = 0.0, sizeY = 0.0, depth = 0.0, orientation = 0.0;
        PipeConnectorType type = PipeConnectorUndefined;
        const std::shared_ptr<GeometryBuffer> geometry =
            LandXMLStructConverter::Convert(structure, sizeX, sizeY, depth, orientation, type);
        // Left in source coordinates on purpose: the pipe's path is put together from such points
        // and transformed once, as a whole.
        const Vec<3, double> point = geometry->GetPoint(0);
        std::map<std::wstring, Invert> table;
        for (const auto& invert : structure->inverts) {
            // A later invert for the same pipe replaces the earlier one, so one height per pipe
            // and structure remains.
            if (invert)
                table[invert->refPipe] = Invert{point, invert->elev};
        }
        // Structures without inverts get no entry; for them the pipe import turns to the structure
        // itself and its sump.
        if (!table.empty())
            m_structInverts[entry.first] = std::move(table);
    }
}

void LandXmlDataImporter::import(const LX::Struct* structure)
{
    insertIntoCityDB(structure, structure->name);
}

void LandXmlDataImporter::insertIntoCityDB(const LX::Struct* structure, const std::wstring& key)
{
    PipeConnector& connector = *m_structure;
    connector.setName(structure->name);
    connector.setDescription(structure->desc);
    // The key passed in is the structure's own name, so a structure "MH1" gets the external id
    // "MH1_MH1".
    connector.setExternalID(key + L"_" + structure->name);
    double sizeX = 0.0, sizeY = 0.0, depth = 0.0, orientation = 0.0;
    PipeConnectorType type = PipeConnectorUndefined;
    // Convert() also fills the sizes, depth, orientation and type, so the attributes that depend
    // on them can be set only after this call.
    const std::shared_ptr<GeometryBuffer> geometry =
        LandXMLStructConverter::Convert(structure, sizeX, sizeY, depth, orientation, type);
    connector.setOrientation(orientation);
    connector.setConnectorType(Decimal(type));
    geoTransform(*geometry);
    CheckPlace(*geometry, place());
    SetVgf(connector, *geometry);
    // Sizes are given in the diameter units, depth in the source units. With millimetres and
    // metres, a size of 1200 becomes 1.2 m, and a depth of 2.5 becomes an offset of -2.5 m,
    // negative because depth counts downwards.
    connector.setSizeX(UnitConverter::UnitToMeters(m_diameterUnits, sizeX));
    connector.setSizeY(UnitConverter::UnitToMeters(m_diameterUnits, sizeY));
    connector.setElevationOffset(-UnitConverter::UnitToMeters(m_sourceUnits, depth));
    connector.setManualStyle(m_configuration->m_style);
    commit(connector);
}

void LandXmlDataImporter::import(const LX::Pipe* pipe)
{
    insertIntoCityDB(pipe, pipe->name);
}

void LandXmlDataImporter::insertIntoCityDB(const LX::Pipe* pipe, const std::wstring& key)
{

    Pipeline& line = *m_pipe;
    line.setName(pipe->name);
    line.setDescription(pipe->desc);
    line.setExternalID(key + L"_" + pipe->name);

    double sizeX = 0.0, sizeY = 0.0;
    PipelineType type;
    // A pipe without a shape fails every cast below and ends at the same exception as an unknown
    // shape, before anything is committed.
    const LX::Object* shape = pipe->shape.get();
    if (const auto* c = dynamic_cast<const LX::CircPipe*>(shape)) {
        type = PipelineCircular;
        // For all shapes sizeX is the height and sizeY the width; a circle has its diameter in
        // both.
        sizeX = sizeY = c->diameter;
    } else if (const auto* egg = dynamic_cast<const LX::EggPipe*>(shape)) {
        type = PipelineEgg;
        sizeX = egg->height;
        sizeY = egg->span;
    } else if (const auto* ellipse = dynamic_cast<const LX::ElliPipe*>(shape)) {
        type = PipelineElliptical;
        sizeX = ellipse->height;
        sizeY = ellipse->span;
    } else if (const auto* box = dynamic_cast<const LX::RectPipe*>(shape)) {
        type = PipelineRectangular;
        sizeX = box->height;
        sizeY = box->span();
    } else if (const auto* channel = dynamic_cast<const LX::Channel*>(shape)) {
        type = PipelineChannel;
        sizeX = channel->height;
        // A channel may be wider at the top than at the bottom, and the larger width counts: 1.0
        // below and 2.5 above give 2.5.
        sizeY = std::max(channel->widthBottom, channel->widthTop);
    } else {
        throw wexception(L"Unsupported pipe type found in pipe element " + LX::ShownName(pipe->name));
    }
    line.setPipeType(Decimal(type));
    line.setSizeX(UnitConverter::UnitToMeters(m_diameterUnits, sizeX));
    line.setSizeY(UnitConverter::UnitToMeters(m_diameterUnits, sizeY));

    // Where the pipe meets each structure: the structure's invert for it,
    // or, when the structure lists none for it (an inlet often lists none),
    // the structure's centre at its sump; an end without either height takes
    // the other end's, and with neither the pipe runs at the centres' rims.
    const auto structures = m_parser->getStructMap();
    // Returns the plan position of one end, or nothing when the file has no such structure. The
    // elevation is set only when a height is known, so a position with an empty elevation is a
    // valid answer that the code after the lambda completes.
    auto endAt = [&](const std::wstring& structName,
                     std::optional<double>& elevation) -> std::optional<Vec<3, double>> {
        const auto table = m_structInverts.find(structName);
        if (table != m_structInverts.end()) {
            const auto found = table->second.find(pipe->name);
            if (found != table->second.end()) {
                elevation = found->second.elevation;
                return found->second.point;
            }
        }
        if (!structures)
            return std::nullopt;
        const auto structure = structures->find(structName);
        if (structure == structures->end() || !structure->second)
            return std::nullopt;
        double sizeX = 0.0, sizeY = 0.0, depth = 0.0, orientation = 0.0;
        PipeConnectorType type = PipeConnectorUndefined;
        const std::shared_ptr<GeometryBuffer> center =
            LandXMLStructConverter::Convert(structure->second, sizeX, sizeY, depth, orientation, type);
        // A missing or non-finite sump leaves the elevation empty, while the centre is still
        // returned.
        if (structure->second->elevSump && std::isfinite(*structure->second->elevSump))
            elevation = *structure->second->elevSump;
        return center->GetPoint(0);
    };
    std::optional<double> startElevation, endElevation;
    const std::optional<Vec<3, double>> start = endAt(pipe->refStart, startElevation);
    const std::optional<Vec<3, double>> end = endAt(pipe->refEnd, endElevation);
    // Only a missing structure stops the pipe; a missing height does not. When both ends lack
    // their structure, the message names the start.
    if (!start || !end)
        throw wexception(L"Couldn't insert pipe " + LX::ShownName(pipe->name) +
                         L" into the model: the file holds no "
                         L"structure " +
                         LX::ShownName(!start ? pipe->refStart : pipe->refEnd) + L" at its " +
                         (!start ? L"start" : L"end"));
    // With only the end known at 98.4, the start takes 98.4 and the second test does nothing; with
    // only the start known, the second test fills the end. Either way the pipe runs level. With
    // neither known both stay empty, and the centres' own z is used below.
    if (!startElevation)
        startElevation = endElevation;
    if (!endElevation)
        endElevation = startElevation;

    const std::shared_ptr<GeometryBuffer> path =
        LandXMLPipeConverter::Convert(*start, *end, pipe->center.get(), startElevation ? *startElevation : start->z,
                                      endElevation ? *endElevation : end->z);
    // Transformed only now, when the heights of both ends are settled, since inverts, sumps and
    // centres are all in source coordinates.
    geoTransform(*path);
    CheckPlace(*path, place());
    SetVgf(line, *path);
    line.setManualStyle(m_configuration->m_style);
    commit(line);
}

} // namespace api
} // namespace zyl
