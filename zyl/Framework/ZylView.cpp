/*
 * Draws one document's city model on a graphics canvas and keeps camera, sky, storyboard, cursor
 * position and progress image in step with it. SetDocument drives the life cycle: binding loads
 * tile sets, sky and a home view through LoadDocument, and unbinding saves the storyboard and
 * releases the tile sets through UnloadDocument. Much of the code needs both a city and the
 * graphics context from GetGC, and returns early when either is absent. After a home view is set,
 * each paint checks whether ground height has become known and then lifts the camera once. Framing
 * a selection combines database footprints with the shapes already drawn and hands one box to the
 * camera.
 */
#include "ZylView.h"

#include "Tools/ADragDropEventHandler.h"
#include "Tools/DragDropEventHandlers.h"
#include "Tools/NavToolBase.h"
#include "Tools/ToolManager.h"
#include "Utils/SmartCityUIWrapper.h"
#include "ZylDocument.h"

#include "Model/DamagedModelFile.h"
#include "Model/ModelCity.h"
#include "SpaceMouseDevice/SpaceMouseDevice.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"

#include "Data/TableQueryReset.h"

#include "ZylApplication.h"

#include "AnimatedImageGizmo.h"
#include "Building.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityGenerator.h"
#include "CityObject.h"
#include "DDSFileUtil.h"
#include "UnitConverter.h"
#include "ClassType.h"
#include "Database.h"
#include "DbHandle.h"
#include "File.h"
#include "GenerationContext.h"
#include "GrafoGraphicsContext.h"
#include "HighlightingManager.h"
#include "ICamera.h"
#include "Log.h"
#include "Ray.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaFilter.h"
#include "VexaPtr.h"
#include "ZylNavoraManager.h"
#include "wexception.h"

#include "GroupNode.h"

#include <QCloseEvent>
#include <QCursor>
#include <QResizeEvent>
#include <QSettings>
#include <QDebug>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

ZylView::ZylView(QWidget* parent)
    : GrafoView(parent)
    , ICommandActionTarget()
    , m_highlighting(std::make_shared<api::HighlightingManager>())
    , m_dragDrop(new DragDropEventHandlers(this))
{
    // The parent link makes Qt delete the handler chain together with the view, which is why the
    // destructor does not delete it.
    m_dragDrop->setParent(this);
    // Without this flag Qt delivers no drag or drop events to the widget, and the four drag
    // handlers below that forward to the chain would not run.
    setAcceptDrops(true);
    // Styles dropped from the style palette onto features come first.
    if (SmartCityUIWrapper* styles = SmartCityUIWrapper::Instance())
        if (const std::shared_ptr<ADragDropEventHandler> handler = styles->StyleDropHandler())
            m_dragDrop->append(handler);
}

ZylView::~ZylView()
{
    // A view deleted while still bound leaves its document first.
    if (m_document)
        m_document->RemoveView(this);
    // Before the canvas lets its graphics context go.
    delete m_progress;
    // The progress image and the 3D mouse are deleted both here and in UnInitialize, and the image
    // in UnloadDocument as well. Setting the pointer to null after each delete is what lets these
    // paths run in any order without a double delete.
    m_progress = nullptr;
    delete m_spaceMouse;
    m_spaceMouse = nullptr;
}

// Going straight from one document to another is refused with a debug message: the caller passes
// null first and then the new document. Passing the document already shown does nothing, so it
// does not reload the model or move the camera.
void ZylView::SetDocument(ZylDocument* document)
{
    if (document == m_document)
        return;
    if (document && m_document) {
        qDebug("ZylView::SetDocument: the view already shows a document.");
        return;
    }
    // At this point the new document is null. Unloading comes before the member changes because
    // UnloadDocument still needs the old document to write its storyboard and to disconnect from
    // its city.
    if (m_document)
        UnloadDocument();
    m_document = document;
    if (m_document)
        LoadDocument();
}

std::shared_ptr<api::HighlightingManager> ZylView::getHighlightingManager() const
{
    return m_highlighting;
}

// Empty without a document or city, which the callers treat as no file. The name is appended
// without a separator, so the city's data folder has to end with one.
QString ZylView::reelcastFile() const
{
    return m_document && m_document->City() ? m_document->City()->GetCityDataFolder() + QLatin1String("Reelcast.xml")
                                            : QString();
}

bool ZylView::hasReelcastFile() const
{
    // A link whose target is gone counts as a file here, because exists() follows the link and
    // reports false for it. readReelcastState tests existence only and so reads nothing through
    // such a link.
    const QFileInfo file(reelcastFile());
    return !file.filePath().isEmpty() && (file.exists() || file.isSymLink());
}

// Returns false and leaves the file alone when no navigation was started, when there is no city,
// when the storyboard's coordinate system is not valid or when DamagedModelFile does not permit
// the write.
bool ZylView::writeReelcastState()
{
    // A navigation never started holds nothing but what the file holds.
    ZylNavoraManager* manager = startedNavoraManager();
    if (!manager || !m_document || !m_document->City() || !manager->isCoordinateSystemValid())
        return false;
    const QString file = reelcastFile();
    if (!DamagedModelFile::MayWrite(file))
        return false;
    return manager->writeReelcastState(file, -1);
}

// Resets the storyboard to the city's current coordinate frame first and only then looks for the
// file, so a false result from that point on leaves a reset storyboard. True means that a file was
// there, not that it read whole: a damaged one is set aside and still gives true.
bool ZylView::readReelcastState()
{
    ZylNavoraManager* manager = navoraManager();
    if (!manager || !m_document || !m_document->City())
        return false;
    const CRSHelper frame(m_document->City(), GetGC());
    manager->resetStoryBoard(frame.DatabaseCRS(), frame.TileCRS(), frame.TileCacheOffset());
    if (!manager->isCoordinateSystemValid())
        return false;
    const QString file = reelcastFile();
    // Nothing, or a link to nothing: the next write makes the file.
    if (!QFileInfo::exists(file))
        return false;
    QString error;
    // A file that did not read whole leaves the storyboard empty; it is
    // kept, not written over with the empty storyboard.
    if (!manager->readReelcastState(file, true, &error))
        DamagedModelFile::KeepAside(file, error, tr("The storyboard starts empty."));
    return true;
}

GrafoGraphicsContext* ZylView::GetGC()
{
    return static_cast<const ZylView*>(this)->GetGC();
}

GrafoGraphicsContext* ZylView::GetGC() const
{
    // The qualified call matters. A plain GetGC() on the non-const object would pick the overload
    // above, which forwards here again, and the two would call each other without end.
    return const_cast<ZylView*>(this)->GrafoView::GetGC();
}

// Computes how far the camera has to move, along its own right, forward and up axes, to see the
// whole box without turning. Returns false for an inverted box, a view with no direction, a
// distance that is not finite or an up vector parallel to the direction; displacement is then left
// unwritten.
bool ZylView::ExtentDisplacement(const ViewPoint<float>& vp, float fovX, float fovY, const BBox<3, float>& box,
                                 float groundHeight, float displacement[3])
{
    // Written as a negated comparison so that a NaN bound is refused too; max < min would let it
    // through.
    for (int i = 0; i < 3; ++i)
        if (!(box.max[i] >= box.min[i]))
            return false;
    const Vec<3, float> centre = (box.min + box.max) * 0.5f;
    // The camera aims at the ground surface where that lies above the box centre. A groundHeight
    // of minus infinity, as ZoomToExtent passes when its ray finds nothing, leaves the centre's
    // own height in force.
    const Vec<3, float> target(centre.x, centre.y, std::max(centre.z, groundHeight));
    const float fov = std::min(fovX, fovY);
    const Vec<3, float> size = box.max - box.min;
    const float diagonal = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
    // The box's diagonal has to fit the narrower field of view, whichever way the box is turned.
    // For a box of 30 by 40 by 0 the diagonal is 50; at 90 degrees the tangent of the half angle
    // is 1 and the distance is 25. A zero field of view gives infinity or NaN, which the finite
    // test below refuses.
    const float distance = diagonal / (2.0f * std::tan(fov / 2.0f));
    const auto cross = [](const Vec<3, float>& a, const Vec<3, float>& b) {
        return Vec<3, float>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    const auto dot = [](const Vec<3, float>& a, const Vec<3, float>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const auto normalised = [&](const Vec<3, float>& v, bool& ok) {
        const float length = std::sqrt(dot(v, v));
        ok = length > 0.0f && std::isfinite(length);
        return ok ? v / length : v;
    };
    bool ok = false;
    const Vec<3, float> dir = normalised(vp.target - vp.eye, ok);
    if (!ok || !std::isfinite(distance))
        return false;
    const Vec<3, float> eye = target - dir * distance;
    const Vec<3, float> delta = eye - vp.eye;
    const Vec<3, float> right = normalised(cross(dir, vp.up), ok);
    if (!ok)
        return false;
    // Needs no test of its own: right and dir are unit vectors at a right angle, so their cross
    // product has length one.
    const Vec<3, float> up = normalised(cross(right, dir), ok);
    displacement[0] = dot(delta, right);
    displacement[1] = dot(delta, dir);
    displacement[2] = dot(delta, up);
    return true;
}

// Moves the camera to frame a box given in scene coordinates and keeps its present direction. An
// inverted box is ignored, so ZoomToSelection can pass its result on without checking whether
// anything was found.
void ZylView::ZoomToExtent(const BBox<3, float>& box)
{
    GrafoGraphicsContext* gc = GetGC();
    if (!gc || !gc->Camera() || !navoraManager())
        return;
    for (int i = 0; i < 3; ++i)
        if (!(box.max[i] >= box.min[i]))
            return;
    const Vec<3, float> centre = (box.min + box.max) * 0.5f;
    Vec<3, float> ground;
    float groundHeight = -std::numeric_limits<float>::infinity();
    // The ray starts 10000 above the box centre and points straight down. Database heights can
    // count from zero while the terrain lies much higher: for a box from 0 to 14 over ground at
    // 350 the centre is 7, and the camera aims at 350.
    if (gc->RayIntersectBVH(
            ground, Ray<3, float>(Vec<3, float>(centre.x, centre.y, centre.z + 10000.0f), Vec<3, float>(0, 0, -1)),
            nullptr))
        groundHeight = ground.z;
    else
        ZYL_LOG_DEBUG(L"RayIntersectBVH failed while fitting view for selection");
    ICamera* camera = gc->Camera();
    float displacement[3];
    if (ExtentDisplacement(*camera->GetViewPoint(), camera->GetFovHorizontal(), camera->GetFovVertical(), box,
                           groundHeight, displacement))
        navoraManager()->panZoomTo(displacement[0], displacement[1], displacement[2]);
}

// Returns the extent of the selected features in database coordinates and lists up to
// MaxDrawnObjects of them in objects. The box goes on growing after the list is full. A standard
// exception is logged and what was gathered before it is returned, so the result may cover only
// part of the selection.
BBox<3, double> ZylView::SelectionDatabaseExtent(api::SelectionSet& selection, const Database& database,
                                                 std::vector<ObjectInfo>& objects)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Starting inverted lets the first grow set every bound. If no feature qualifies the box stays
    // inverted, which the caller recognises with isEmpty().
    BBox<3, double> box(Vec<3, double>(inf, inf, inf), Vec<3, double>(-inf, -inf, -inf));
    std::vector<short> classes;
    struct Collect : IEnumerate<short> {
        std::vector<short>* ids;
        bool operator()(const short& id) override
        {
            ids->push_back(id);
            return true;
        }
    } collect;
    collect.ids = &classes;
    selection.getUsedClassIDs(collect);
    try {
        vexa::DbHandle handle(database.GetPooledConnection());
        if (!handle) {
            ZYL_LOG_WARN(L"No connection to the model database while framing the selection");
            return box;
        }
        vexa::Database& db = *static_cast<vexa::Database*>(handle);
        for (const short classID : classes) {
            vexa::Table& table = db[classID];
            const vexa::TableDef& def = table.Def();
            // Classes with a tag below 100, markups and classes without geometry take no part in
            // the framing.
            if (def.Tag() < 100 || def.Tag() == ClassTypeMarkups || !def.HasGeom())
                continue;
            const std::shared_ptr<api::FeatureSet> features = selection.getFeatureSet(classID, false);
            if (!features)
                continue;
            VexaPtr<VexaFilter> filter(features->getFilter(true));
            // The columns whose values raise the feature above its footprint.
            std::vector<int> heights;
            // IndexOf may give a negative index for a column the class lacks. It is stored all the
            // same and skipped in the row loop.
            for (const wchar_t* name : {CityObject::_ElevationOffset(), CityFeature::_ModelTranslateZ()})
                heights.push_back(def.IndexOf(name));
            if (def.Tag() == ClassTypeBuildings)
                heights.push_back(def.IndexOf(Building::_RoofHeight()));
            TableQueryReset reset(table);
            table.Query(filter.get(), nullptr, true);
            while (const vexa::Row* row = table.Next()) {
                double footprint[4];
                row->GeomBBOX(footprint, -1);
                // Skips rows whose footprint is inverted or NaN, which would otherwise spoil the
                // box for all other features.
                if (!(footprint[0] <= footprint[2] && footprint[1] <= footprint[3]))
                    continue;
                double height = 0.0;
                for (const int column : heights) {
                    if (column < 0)
                        continue;
                    const vexa::Value& value = (*row)[column];
                    if (!value.IsValid() || value.IsNull())
                        continue;
                    const double h = value.AsReal();
                    // Only positive, finite values are added. A building with an elevation offset
                    // of 2, a model translation of -1 and a roof height of 12 gets the height 14,
                    // and its box reaches from 0 to 14.
                    if (std::isfinite(h) && h > 0.0)
                        height += h;
                }
                box.grow(Vec<3, double>(footprint[0], footprint[1], std::min(0.0, height)));
                box.grow(Vec<3, double>(footprint[2], footprint[3], std::max(0.0, height)));
                if (objects.size() < MaxDrawnObjects)
                    objects.emplace_back(classID, row->ID());
            }
            if (table.Failed())
                ZYL_LOG_WARN(L"Reading the selected features of class " << classID << L" failed: "
                                                                        << table.LastError());
        }
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Framing the selection failed: " << ExceptionMessage(e));
    }
    return box;
}

// Picks the box to frame from the database footprints (scene) and the shapes on screen (drawn).
// Drawn shapes win when all listed features were asked for. A list of exactly MaxDrawnObjects
// entries counts as cut off, since it cannot be told from a longer selection.
BBox<3, float> ZylView::FitDrawnShapes(const BBox<3, float>& scene, const BBox<3, float>& drawn, size_t listed)
{
    BBox<3, float> box = scene;
    if (drawn.isEmpty()) {
        // Nothing of the features is drawn yet: a flat box gets a height so
        // that the camera does not end inside it.
        if (box.max.z == box.min.z)
            box.max.z += 5.0f;
    } else if (listed >= MaxDrawnObjects) {
        // Only some of the features were asked for: their footprints hold,
        // the heights come from what is drawn.
        box.min.z = drawn.min.z;
        box.max.z = drawn.max.z;
    } else {
        box = drawn;
    }
    return box;
}

// Frames the selected features in three steps: their extent from the database, that extent turned
// into scene coordinates, and a correction by the shapes already drawn. Does nothing without a
// document, city, selection set or open database.
void ZylView::ZoomToSelection()
{
    if (!m_document || !m_document->City() || !m_document->GetSelectionSet())
        return;
    const std::shared_ptr<ModelCity>& city = m_document->City();
    if (!city->Db())
        return;
    std::vector<ObjectInfo> objects;
    const BBox<3, double> extent = SelectionDatabaseExtent(*m_document->GetSelectionSet(), *city->Db(), objects);
    BBox<3, float> scene;
    if (!extent.isEmpty()) {
        const CRSHelper crs(city, GetGC());
        Vec<3, float> a, b;
        crs.TransformDB2World(extent.min, a);
        crs.TransformDB2World(extent.max, b);
        // The transformation may swap which corner is the smaller on an axis, so the minimum and
        // maximum are taken again from the two transformed points.
        scene = BBox<3, float>(vmin(a, b), vmax(a, b));
    }
    GrafoGraphicsContext* gc = GetGC();
    if (!objects.empty() && gc) {
        if (Grafo::Graphics::GroupNode* group = gc->BeginEdit(objects)) {
            // The box is copied while the edit is open, since the group belongs to it. EndEdit is
            // called only when BeginEdit returned a group.
            const Grafo::Objects::SBox3 shapes = group->WorldBox();
            gc->EndEdit();
            BBox<3, float> drawn;
            if (!shapes.IsEmpty())
                drawn = BBox<3, float>(Vec<3, float>(shapes.min.x, shapes.min.y, shapes.min.z),
                                       Vec<3, float>(shapes.max.x, shapes.max.y, shapes.max.z));
            scene = FitDrawnShapes(scene, drawn, objects.size());
        }
    }
    ZoomToExtent(scene);
}

// Turns a stored sky reference into a file path below one of two folders, chosen by the prefix.
// The reference is judged before the folder, so a bad one is Refused even when the folder is
// absent. The path is filled in for Missing as well as Resolved, which lets callers log it, and is
// empty otherwise.
ZylView::SkyReference ZylView::ResolveSkyTexture(const QString& reference, const QString& defaultFolder,
                                                 const QString& userFolder, QString& resolved)
{
    resolved.clear();
    QString folder, name;
    if (reference.startsWith(QLatin1String(":/Resources/"))) {
        folder = defaultFolder;
        name = reference.mid(12);
    } else if (reference.startsWith(QLatin1String(":/User/"))) {
        folder = userFolder;
        name = reference.mid(7);
    } else {
        return SkyReference::Refused;
    }
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\')))
        return SkyReference::Refused;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    // With the root /m/skies, the name ../skies2/a.dds becomes /m/skies2/a.dds. The slash appended
    // to the root in the next test is what refuses it, as the bare root would match as a prefix.
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(name));
    // The texture must stay inside its folder once ".." parts are resolved.
    if (!path.startsWith(root + QLatin1Char('/')))
        return SkyReference::Refused;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return SkyReference::NoFolder;
    resolved = path;
    return QFileInfo(path).isFile() ? SkyReference::Resolved : SkyReference::Missing;
}

// Shows the sky stored in the model. Only a missing texture file also clears the sky in the model;
// for a refused reference or an absent folder the view goes without a sky and the model keeps its
// setting, so the sky can return once the folder is back.
void ZylView::LoadSky()
{
    GrafoGraphicsContext* gc = GetGC();
    if (!gc || !m_document || !m_document->City())
        return;
    ModelCity& city = *m_document->City();
    const api::CoreCityModel::SkyType type = city.getSkyType();
    if (type == api::CoreCityModel::None) {
        gc->ChangeSkyType(SkyType::None, std::wstring());
        return;
    }
    QString path;
    switch (ResolveSkyTexture(city.GetSkyTex(), city.SkyDirPathDefault(), city.GetSkiesDataFolder(), path)) {
    // The number is passed straight from the model's sky type to the context's, so the two
    // enumerations have to keep equal values for the same kind of sky.
    case SkyReference::Resolved: gc->ChangeSkyType(SkyType(int(type)), path.toStdWString()); return;
    case SkyReference::Missing:
        ZYL_LOG_WARN(L"Texture file for sky doesn't exist. The sky will be removed");
        city.SetSkyTex(QString(""));
        city.setSkyType(api::CoreCityModel::None);
        gc->ChangeSkyType(SkyType::None, std::wstring());
        return;
    case SkyReference::Refused:
        ZYL_LOG_WARN(L"The sky texture reference leaves its folder and is not used: "
                     << city.GetSkyTex().toStdWString());
        gc->ChangeSkyType(SkyType::None, std::wstring());
        return;
    case SkyReference::NoFolder:
        ZYL_LOG_WARN(L"The folder of the model's sky is not there; the view shows no sky: "
                     << city.GetSkyTex().toStdWString());
        gc->ChangeSkyType(SkyType::None, std::wstring());
        return;
    }
}

// Leaves point untouched when it returns false. The last hit stays stored in m_cursor, and
// m_cursorKnown decides whether it still counts.
bool ZylView::lastCursorCoordinate(Vec<3, double>& point) const
{
    if (!m_cursorKnown)
        return false;
    point = m_cursor;
    return true;
}

void ZylView::mouseMoveEvent(QMouseEvent* event)
{
    GrafoView::mouseMoveEvent(event);
    if (!m_document || !m_document->City() || !GetGC())
        return;
    // The helper is made on the first move and kept, because moves come in quick succession. It is
    // dropped when the user's coordinate system changes or the document is unloaded, and replaced
    // when a generation starts.
    if (!m_crs)
        m_crs = std::make_shared<CRSHelper>(m_document->City(), GetGC());
    CRSHelper::Point hit;
    // Over the sky (or anything that is not the model) there is no point.
    m_cursorKnown = m_crs->HitTest(event->pos().x(), event->pos().y(), hit, CRSHelper::UserTransform);
    if (m_cursorKnown) {
        m_cursor = hit.user;
        ZylApplication* app = ZylApplication::Instance();
        // Only the height is converted to the application's length unit; x and y stay as the user
        // coordinate system gives them.
        if (app)
            m_cursor.z = UnitConverter::MetersToUnit(app->GetLengthUnit(), m_cursor.z);
    }
}

void ZylView::leaveEvent(QEvent* event)
{
    m_cursorKnown = false;
    GrafoView::leaveEvent(event);
}

std::shared_ptr<Themings> ZylView::getThemings() const
{
    return m_highlighting ? m_highlighting->getThemings() : std::shared_ptr<Themings>();
}

// Changes the sky in the view and in the model together. An empty, refused or missing file
// switches the sky off in both, while an absent folder leaves both as they are. The model is
// updated even when there is no graphics context.
void ZylView::SetSky(const QString& file, bool userSky)
{
    if (!m_document || !m_document->City())
        return;
    ModelCity& city = *m_document->City();
    GrafoGraphicsContext* gc = GetGC();
    const auto skyOff = [&] {
        if (gc)
            gc->ChangeSkyType(SkyType::None, std::wstring());
        city.setSkyType(api::CoreCityModel::None);
        city.SetSkyTex(QString(""));
    };
    if (file.isEmpty()) {
        skyOff();
        return;
    }
    const QString prefix = userSky ? QStringLiteral(":/User/") : QStringLiteral(":/Resources/");
    const QString reference = prefix + file;
    QString path;
    switch (ResolveSkyTexture(reference, city.SkyDirPathDefault(), city.GetSkiesDataFolder(), path)) {
    case SkyReference::Resolved: {
        const api::CoreCityModel::SkyType type =
            DDSFileUtil::IsCubeMap(path.toStdWString()) ? api::CoreCityModel::Box : api::CoreCityModel::Sphere;
        if (gc)
            gc->ChangeSkyType(SkyType(int(type)), path.toStdWString());
        city.setSkyType(type);
        city.SetSkyTex(reference);
        return;
    }
    case SkyReference::Missing:
        ZYL_LOG_WARN(L"Sky is not available. Sky will be disabled. File: " << path.toStdWString());
        skyOff();
        return;
    case SkyReference::Refused:
        ZYL_LOG_WARN(L"The sky texture name leaves its folder and is not used: " << file.toStdWString());
        skyOff();
        return;
    case SkyReference::NoFolder:
        ZYL_LOG_WARN(L"The sky folder is not there; the sky is not changed: " << file.toStdWString());
        return;
    }
}

bool ZylView::GraphicsAvailable()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// Places the home view over the tile cache extent or, if that is inverted, over the world extent;
// if both are inverted the camera stays where it is. LoadDocument calls it after the tile sets are
// registered, because the extent comes from them.
void ZylView::ResetViewPoint()
{
    GrafoGraphicsContext* gc = GetGC();
    if (!gc || !gc->Camera())
        return;
    BBox<3, float> box = gc->getTileCacheExtent();
    if (box.max.x < box.min.x || box.max.y < box.min.y)
        box = gc->worldExtent();
    if (box.max.x < box.min.x || box.max.y < box.min.y)
        return;
    const float cx = (box.min.x + box.max.x) / 2, cy = (box.min.y + box.max.y) / 2;
    const float ground = box.max.z >= box.min.z ? box.min.z : 0.0f;
    const float diagonal = std::hypot(box.max.x - box.min.x, box.max.y - box.min.y);
    // An extent of 3000 by 4000 has the diagonal 5000 and gives the distance 3000, so the eye
    // stands 2598 south of the target and 1500 above it. The limits keep a tiny model from filling
    // the view and a huge one from putting the eye too far out.
    const float distance = std::clamp(diagonal * 0.6f, 150.0f, 20000.0f);
    // From the south, 30 degrees above the horizon.
    const Vec<3, float> target(cx, cy, ground);
    const Vec<3, float> eye(cx, cy - distance * 0.866f, ground + distance * 0.5f);
    gc->Camera()->SetViewPoint(ViewPoint<float>(eye, target, Vec<3, float>(0, 0, 1)));
    FollowGroundUnderHome();
    Update();
}

// Remembers the camera's present target and arms liftHomeToGround, which paintEvent then calls
// after each frame until the ground is found, the target moves or the search gives up.
void ZylView::FollowGroundUnderHome()
{
    GrafoGraphicsContext* gc = GetGC();
    const ViewPoint<float>* point = gc && gc->Camera() ? gc->Camera()->GetViewPoint() : nullptr;
    m_homeAwaitsGround = point != nullptr;
    m_homeCalmFrames = 0;
    if (point)
        m_homeTarget = point->target;
}

// The tiles' boxes are guesses until their content is in (heights 0 to
// 1000), so a home view placed by them can lie below ground that is high
// above the sea: this moves it once the ground under its target is known.
void ZylView::liftHomeToGround()
{
    GrafoGraphicsContext* gc = GetGC();
    const ViewPoint<float>* point = gc && gc->Camera() ? gc->Camera()->GetViewPoint() : nullptr;
    // Exact comparison of floats is intended: the remembered target is a plain copy of the
    // camera's, so any difference means that something moved it.
    if (!point || point->target.x != m_homeTarget.x || point->target.y != m_homeTarget.y ||
        point->target.z != m_homeTarget.z) {
        // Moved by the user (or by a tool): the view is theirs now.
        m_homeAwaitsGround = false;
        return;
    }
    // The ground under the target, probed from 10 km above it.
    Vec<3, double> target, ground;
    gc->SceneToTile(target, point->target);
    ground = target;
    if (!gc->ProbeElevation(ground)) {
        // The tiles under the target may still be on their way: another
        // frame asks for them, until nothing is on its way (the view has all
        // it shows, or a model without tiles has nothing to show) and still
        // no ground there.
        m_homeCalmFrames = gc->tilesPending() ? 0 : m_homeCalmFrames + 1;
        if (m_homeCalmFrames >= kHomeCalmFrames)
            m_homeAwaitsGround = false;
        else if (pauseAnimationCount() == 0)
            Update(); // while the animation is paused (a generation), its next frame asks again
        return;
    }
    m_homeAwaitsGround = false;
    // Eye and target rise by the same amount, so direction and distance stay the same. With the
    // target at 0, the eye at 1500 and ground at 1200, the eye ends at 2700.
    const Vec<3, float> rise(0, 0, float(ground.z - target.z));
    ViewPoint<float> lifted = *point;
    lifted.eye = lifted.eye + rise;
    lifted.target = lifted.target + rise;
    ToolManager* tools = GetToolManager();
    if (auto* nav = qobject_cast<NavToolBase*>(tools ? tools->CurrentTool() : nullptr))
        nav->SetViewPoint(lifted); // the tool takes the camera over from there
    else
        gc->Camera()->SetViewPoint(lifted);
    Update();
}

// True once a frame was painted, the home view no longer waits for its ground and the context
// reports its tiles complete.
bool ZylView::showsWholeView() const
{
    const GrafoGraphicsContext* gc = GetGC();
    return gc && framesPainted() > 0 && !m_homeAwaitsGround && gc->tilesComplete();
}

// Blocks until the view shows all it has, or until ms milliseconds have passed. Events are
// processed meanwhile, so timers, slots and input handlers run inside this call and the caller
// must be ready for that. The time is checked at the end of a pass, so even a limit of 0 allows
// one attempt.
bool ZylView::waitForWholeView(int ms)
{
    QElapsedTimer clock;
    clock.start();
    const int before = framesPainted();
    // Frames in a row with nothing on its way: a model without tiles, or
    // with none in sight, shows all it has.
    int calm = 0;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A hold draws no frame: the view shows what it showed.
        if (framesHeld())
            return showsWholeView();
        const int drawn = framesPainted();
        repaint();
        // Counts only passes in which repaint() really drew, and only from the second frame after
        // the call, so a frame painted before or just at the start does not decide the result.
        if (framesPainted() > drawn && framesPainted() > before + 1) {
            if (showsWholeView())
                return true;
            const GrafoGraphicsContext* gc = GetGC();
            calm = gc && !m_homeAwaitsGround && !gc->tilesPending() ? calm + 1 : 0;
            if (calm >= kHomeCalmFrames)
                return true;
        }
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(2);
    }
}

void ZylView::paintEvent(QPaintEvent* event)
{
    GrafoView::paintEvent(event);
    if (m_homeAwaitsGround)
        liftHomeToGround();
}

// Makes the animated image once; a second call returns while it exists. It needs the graphics
// context, and is therefore deleted before the context goes.
void ZylView::showModelessProgress()
{
    GrafoGraphicsContext* gc = GetGC();
    if (m_progress || !gc)
        return;
    const QString pattern = QString::fromWCharArray(gc->ResourcePath()) +
                            QStringLiteral("/Visual_Assets/AnimatedProgress/animatedProgress_f%1.png");
    std::vector<std::wstring> frames;
    // The number is padded to two digits, so the names run from f01 to f12.
    for (int i = 1; i <= 12; ++i)
        frames.push_back(pattern.arg(i, 2, 10, QLatin1Char('0')).toStdWString());
    // A third of an inch on the screen: 32 pixels at 96 dots per inch.
    const float side = float(logicalDpiY()) / 3.0f;
    m_progress = new AnimatedImageGizmo(gc, 0.0f, 0.0f, side, side, frames);
    placeProgress();
    m_progress->Show();
    Update();
}

void ZylView::hideModelessProgress() {}

void ZylView::placeProgress()
{
    // The position is 40 pixels in from the right and bottom edges, so (760, 560) in a view of 800
    // by 600. Qt has already set the new size when resizeEvent calls this.
    if (m_progress)
        m_progress->SetPosition(Vec<3, float>(float(width() - 40), float(height() - 40), 0.0f));
}

void ZylView::animate(double elapsed)
{
    GrafoView::animate(elapsed);
    if (m_progress) {
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        m_progress->Update(float(cursor.x()), float(cursor.y()), Now());
    }
}

void ZylView::resizeEvent(QResizeEvent* event)
{
    placeProgress();
    GrafoView::resizeEvent(event);
}

void ZylView::PostInitialize()
{
    GrafoView::PostInitialize();
    // The highlighting manager and the graphics context know each other:
    // the context draws the manager's colours.
    GrafoGraphicsContext* gc = GetGC();
    m_highlighting->setGraphicsContext(gc);
    if (gc)
        gc->setHighlighting(m_highlighting);
    // The 3D mouse's motion goes through the view to its tool stack.
    if (!m_spaceMouse && SpaceMouseDevice::isDevicePresent())
        m_spaceMouse = new SpaceMouseDevice(this, this);
}

void ZylView::UnInitialize()
{
    // Both objects go before the base class tears the canvas down. The null pointers let
    // PostInitialize make the 3D mouse again if the view is initialised once more.
    delete m_progress;
    m_progress = nullptr;
    delete m_spaceMouse;
    m_spaceMouse = nullptr;
    GrafoView::UnInitialize();
}

// Reads the quality factor from the user's settings. An absent setting gives 1 silently; text,
// NaN, infinity, zero or a negative number gives 1 with a warning.
double ZylView::LodQualitySetting()
{
    ZylApplication* app = ZylApplication::Instance();
    QSettings* settings = app ? app->UserSettings() : nullptr;
    if (!settings || !settings->contains(QStringLiteral("LOD Quality")))
        return 1.0;
    bool ok = false;
    const double quality = settings->value(QStringLiteral("LOD Quality")).toDouble(&ok);
    if (!ok || !std::isfinite(quality) || quality <= 0.0) {
        ZYL_LOG_WARN(L"The setting \"LOD Quality\" is no positive number; 1 is used: "
                     << settings->value(QStringLiteral("LOD Quality")).toString().toStdWString());
        return 1.0;
    }
    return quality;
}

int ZylView::GeneratorLodSetting()
{
    ZylApplication* app = ZylApplication::Instance();
    QSettings* settings = app ? app->UserSettings() : nullptr;
    if (!settings || !settings->contains(QStringLiteral("View/LOD")))
        return 1;
    bool ok = false;
    const int lod = settings->value(QStringLiteral("View/LOD")).toInt(&ok);
    // A stored 3 or a text that is no number falls back to 1, so the cast to the enumeration in
    // LoadDocument gets a value within its range.
    if (!ok || lod < TileSetInfo::GeneratorLOD0 || lod > TileSetInfo::GeneratorLOD2) {
        ZYL_LOG_WARN(L"The setting \"View/LOD\" is no level of detail (0, 1 or 2); 1 is used: "
                     << settings->value(QStringLiteral("View/LOD")).toString().toStdWString());
        return 1;
    }
    return lod;
}

QObject* ZylView::ThisQObject()
{
    return this;
}

bool ZylView::UpdateCommandAction(QAction*)
{
    return false;
}

bool ZylView::ExecuteCommandAction(QAction*)
{
    return false;
}

void ZylView::onCityGenerateStarted()
{
    // The generated layers may be new: the highlighting finds its classes'
    // layers again, and the model explorer pushes the layers it shows and
    // hides.
    if (m_highlighting)
        m_highlighting->generationLayersChanged();
    if (m_document)
        if (const std::shared_ptr<IModelExplorerModel> explorer = m_document->Service<IModelExplorerModel>())
            explorer->resyncVisualizationSettings();
    // The generation may have moved the model's frame (a new system or
    // origin of its layers): a new coordinate helper, and the storyboard
    // moves into the new frame through its file.
    if (m_document && m_document->City()) {
        m_crs = std::make_shared<CRSHelper>(m_document->City(), GetGC());
        ZylNavoraManager* manager = startedNavoraManager();
        if (manager && manager->isStarted() &&
            manager->coordinateSystemChanged(m_crs->DatabaseCRS(), m_crs->TileCRS(), m_crs->TileCacheOffset())) {
            // The order matters: the storyboard is written while it is still in the old frame,
            // then reset to the new one and read back. Resetting first would lose edits not yet in
            // the file.
            writeReelcastState();
            manager->resetStoryBoard(m_crs->DatabaseCRS(), m_crs->TileCRS(), m_crs->TileCacheOffset());
            readReelcastState();
            if (!manager->isCoordinateSystemValid())
                manager->setReelcastVisible(false);
        }
    }
    // What is generated from here on is drawn as it arrives.
    Update();
}

// Only drops the helper; the next mouse move makes a new one with the system then in force.
void ZylView::onUserCsHasChanged()
{
    m_crs.reset();
}

// Builds everything the view needs for its document. On the offscreen platform, or when the canvas
// cannot be initialised, it returns early: the document stays bound but no generation context is
// made.
void ZylView::LoadDocument()
{
    if (!m_document || !m_document->City() || !GraphicsAvailable())
        return;
    const std::shared_ptr<ModelCity>& city = m_document->City();
    if (!IsInitialized() && !Initialize(File::ApplicationFolder().c_str(), LodQualitySetting(), true))
        return;
    // Fetched only after Initialize. The generation context takes it, and the level of detail is
    // set before the tile sets are registered. A failed registration is only logged, and sky and
    // home view are still set up.
    GrafoGraphicsContext* gc = GetGC();
    m_generation = std::make_shared<GenerationContext>(city->Db(), File::ApplicationFolder(), gc);
    CityGenerator::SetGeneratorLOD(TileSetInfo::GeneratorLOD(GeneratorLodSetting()));
    if (!CityGenerator::RegisterTileCache(m_generation))
        ZYL_LOG_WARN(L"The tile sets of the model could not be loaded: " << city->GetCityUri().toStdWString());
    connect(city.get(), &ModelCity::CityGenerateStarted, this, &ZylView::onCityGenerateStarted, Qt::UniqueConnection);
    LoadSky();
    ResetViewPoint();
    prepareFirstFrameSoon();
}

// Undoes LoadDocument and must run while m_document is still set. It also copes with a load that
// stopped early: without a generation context no tile sets are unregistered.
void ZylView::UnloadDocument()
{
    // The storyboard goes with the document: what the user made of it,
    // the shot being edited included, is kept in the model.
    writeReelcastState();
    GrafoGraphicsContext* gc = GetGC();
    // Cuts every connection from the city to this view, so a generation started later by a city
    // that lives on no longer reaches it.
    if (m_document && m_document->City())
        disconnect(m_document->City().get(), nullptr, this, nullptr);
    if (gc && m_generation)
        CityGenerator::UnregisterTileCache(gc, std::wstring());
    m_generation.reset();
    m_crs.reset();
    m_cursorKnown = false;
    delete m_progress;
    m_progress = nullptr;
}

void ZylView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragDrop->dragEnterEvent(event);
}

void ZylView::dragMoveEvent(QDragMoveEvent* event)
{
    m_dragDrop->dragMoveEvent(event);
}

void ZylView::dropEvent(QDropEvent* event)
{
    m_dragDrop->dropEvent(event);
}

void ZylView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragDrop->dragLeaveEvent(event);
}

void ZylView::closeEvent(QCloseEvent* event)
{
    // The document goes first: its tile sets leave the graphics context
    // before the canvas lets the context go.
    if (m_document)
        m_document->RemoveView(this);
    GrafoView::closeEvent(event);
}

} // namespace zyl
