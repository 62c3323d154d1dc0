#include "ZylView.h"

#include "Tools/ADragDropEventHandler.h"
#include "Tools/DragDropEventHandlers.h"
#include "ZylDocument.h"

#include "Model/ModelCity.h"
#include "Utils/CRSHelper.h"

#include "CityGenerator.h"
#include "File.h"
#include "GenerationContext.h"
#include "GrafoGraphicsContext.h"
#include "HighlightingManager.h"
#include "ICamera.h"
#include "Log.h"
#include "Ray.h"
#include "ZylNavoraManager.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>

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
    m_dragDrop->setParent(this);
    setAcceptDrops(true);
}

ZylView::~ZylView()
{
    // A view deleted while still bound leaves its document first.
    if (m_document)
        m_document->RemoveView(this);
}

void ZylView::SetDocument(ZylDocument* document)
{
    if (document == m_document)
        return;
    if (document && m_document) {
        qDebug("ZylView::SetDocument: the view already shows a document.");
        return;
    }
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

bool ZylView::writeReelcastState()
{
    ZylNavoraManager* manager = navoraManager();
    if (!manager || !m_document || !m_document->City() || !manager->isCoordinateSystemValid())
        return false;
    return manager->writeReelcastState(m_document->City()->GetCityDataFolder() + QLatin1String("Reelcast.xml"), -1);
}

bool ZylView::readReelcastState()
{
    ZylNavoraManager* manager = navoraManager();
    if (!manager || !m_document || !m_document->City())
        return false;
    const CRSHelper frame(m_document->City(), GetGC());
    manager->resetStoryBoard(frame.DatabaseCRS(), frame.TileCRS(), frame.TileCacheOffset());
    if (!manager->isCoordinateSystemValid())
        return false;
    const QString file = m_document->City()->GetCityDataFolder() + QLatin1String("Reelcast.xml");
    if (!QFile::exists(file))
        return false;
    manager->readReelcastState(file, true);
    return true;
}

GrafoGraphicsContext* ZylView::GetGC()
{
    return static_cast<const ZylView*>(this)->GetGC();
}

GrafoGraphicsContext* ZylView::GetGC() const
{
    return const_cast<ZylView*>(this)->GrafoView::GetGC();
}

bool ZylView::ExtentDisplacement(const ViewPoint<float>& vp, float fovX, float fovY, const BBox<3, float>& box,
                                 float groundHeight, float displacement[3])
{
    for (int i = 0; i < 3; ++i)
        if (!(box.max[i] >= box.min[i]))
            return false;
    const Vec<3, float> centre = (box.min + box.max) * 0.5f;
    const Vec<3, float> target(centre.x, centre.y, std::max(centre.z, groundHeight));
    const float fov = std::min(fovX, fovY);
    const Vec<3, float> size = box.max - box.min;
    const float diagonal = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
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
    const Vec<3, float> up = normalised(cross(right, dir), ok);
    displacement[0] = dot(delta, right);
    displacement[1] = dot(delta, dir);
    displacement[2] = dot(delta, up);
    return true;
}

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
    if (gc->RayIntersectBVH(ground, Ray<3, float>(Vec<3, float>(centre.x, centre.y, centre.z + 10000.0f),
                                                  Vec<3, float>(0, 0, -1)),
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
    if (folder.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\')))
        return SkyReference::Refused;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(name));
    // The texture must stay inside its folder once ".." parts are resolved.
    if (!path.startsWith(root + QLatin1Char('/')))
        return SkyReference::Refused;
    resolved = path;
    return QFileInfo(path).isFile() ? SkyReference::Resolved : SkyReference::Missing;
}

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
    case SkyReference::Resolved:
        gc->ChangeSkyType(SkyType(int(type)), path.toStdWString());
        return;
    case SkyReference::Missing:
        ZYL_LOG_WARN(L"Texture file for sky doesn't exist. The sky will be removed");
        city.SetSkyTex(QString(""));
        city.setSkyType(api::CoreCityModel::None);
        gc->ChangeSkyType(SkyType::None, std::wstring());
        return;
    case SkyReference::Refused:
        ZYL_LOG_WARN(L"The sky texture reference leaves its folder and is not used: " << city.GetSkyTex().toStdWString());
        gc->ChangeSkyType(SkyType::None, std::wstring());
        return;
    }
}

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
    if (!m_crs)
        m_crs = std::make_shared<CRSHelper>(m_document->City(), GetGC());
    CRSHelper::Point hit;
    if (m_crs->HitTest(event->pos().x(), event->pos().y(), hit, CRSHelper::UserTransform)) {
        m_cursor = hit.user;
        m_cursorKnown = true;
    }
}

bool ZylView::GraphicsAvailable()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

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
    const float distance = std::clamp(diagonal * 0.6f, 150.0f, 20000.0f);
    // From the south, 30 degrees above the horizon.
    const Vec<3, float> target(cx, cy, ground);
    const Vec<3, float> eye(cx, cy - distance * 0.866f, ground + distance * 0.5f);
    gc->Camera()->SetViewPoint(ViewPoint<float>(eye, target, Vec<3, float>(0, 0, 1)));
    Update();
}

void ZylView::showModelessProgress() {}

void ZylView::hideModelessProgress() {}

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
    // What is generated from here on is drawn as it arrives.
    Update();
}

void ZylView::onUserCsHasChanged()
{
    m_crs.reset();
}

void ZylView::LoadDocument()
{
    if (!m_document || !m_document->City() || !GraphicsAvailable())
        return;
    const std::shared_ptr<ModelCity>& city = m_document->City();
    if (!IsInitialized() && !Initialize(File::ApplicationFolder().c_str(), 1.0, true))
        return;
    GrafoGraphicsContext* gc = GetGC();
    m_generation = std::make_shared<GenerationContext>(city->Db(), File::ApplicationFolder(), gc);
    if (!CityGenerator::RegisterTileCache(m_generation))
        ZYL_LOG_WARN(L"The tile sets of the model could not be loaded: " << city->GetCityUri().toStdWString());
    connect(city.get(), &ModelCity::CityGenerateStarted, this, &ZylView::onCityGenerateStarted,
            Qt::UniqueConnection);
    LoadSky();
    ResetViewPoint();
}

void ZylView::UnloadDocument()
{
    GrafoGraphicsContext* gc = GetGC();
    if (m_document && m_document->City())
        disconnect(m_document->City().get(), nullptr, this, nullptr);
    if (gc && m_generation)
        CityGenerator::UnregisterTileCache(gc, std::wstring());
    m_generation.reset();
    m_crs.reset();
    m_cursorKnown = false;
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
