/*
 * Converts points between world, tile cache, database and user coordinates, and picks points under
 * a pixel. Build reads the coordinate systems and the offset once, at construction. Tile cache
 * coordinates are the hub: world differs from them by the offset, and longer conversions chain
 * through them. Where a coordinate system or transform is missing, that step copies the point and
 * still returns true; HitTest alone can return false.
 */
#include "Utils/CRSHelper.h"

#include "Model/ModelCity.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "DatabaseObject.h"
#include "GrafoGraphicsContext.h"
#include "Layer.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"

namespace zyl {

namespace {

// Compares pointers, so two separate objects describing the same system still go through a
// transform.
void Apply(const std::shared_ptr<SRSCoordSys>& from, const std::shared_ptr<SRSCoordSys>& to, Vec<3, double>& point)
{
    if (!from || !to || from == to)
        return;
    const std::shared_ptr<SRSTransform> transform = SRSTransform::Create(from, to);
    if (transform)
        transform->Transform(point);
}

} // namespace

CRSHelper::CRSHelper()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    Build(document ? document->City() : nullptr, view ? view->GetGC() : nullptr);
}

CRSHelper::CRSHelper(ZylView* view)
{
    ZylDocument* document = view ? view->Document() : nullptr;
    Build(document ? document->City() : nullptr, view ? view->GetGC() : nullptr);
}

CRSHelper::CRSHelper(const std::shared_ptr<ModelCity>& model, GrafoGraphicsContext* gc)
{
    Build(model, gc);
}

CRSHelper::~CRSHelper() = default;
CRSHelper::CRSHelper(const CRSHelper&) = default;
CRSHelper& CRSHelper::operator=(const CRSHelper&) = default;

void CRSHelper::Build(const std::shared_ptr<ModelCity>& model, GrafoGraphicsContext* gc)
{
    m_model = model;
    // Stored before the early return, so HitTest can pick even without a model or database.
    m_gc = gc;
    if (!model || !model->Db())
        return;
    const std::shared_ptr<Database>& db = model->Db();
    {
        Layer layer(db);
        layer.querySequential(nullptr, DatabaseObject::_ID(), true);
        // The first layer read supplies the coordinate system and origin for the whole helper.
        // Without a layer m_tileCrs stays null, and conversions to database or user coordinates
        // leave tile cache values unchanged.
        if (layer.readNext()) {
            m_tileCrs = SRSCoordSys::Create(layer.getSrsWkt());
            layer.getOrigin(m_offset.x, m_offset.y, m_offset.z);
        }
        layer.endQuery();
    }
    m_dbCrs = db->GetCoordinateSystem();
    m_userCrs = model->getUserCS();
}

bool CRSHelper::TransformTileCache2DB(const Vec<3, double>& in, Vec<3, double>& out) const
{
    out = in;
    Apply(m_tileCrs, m_dbCrs, out);
    return true;
}

bool CRSHelper::TransformDB2TileCache(const Vec<3, double>& in, Vec<3, double>& out) const
{
    out = in;
    Apply(m_dbCrs, m_tileCrs, out);
    return true;
}

bool CRSHelper::TransformTileCache2User(const Vec<3, double>& in, Vec<3, double>& out) const
{
    out = in;
    if (!m_tileCrs || !m_userCrs || m_tileCrs == m_userCrs)
        return true;
    // Created on first use and kept for later points, unlike Apply, which creates a transform per
    // call. If creation fails, out stays equal to in and the next call tries again.
    if (!m_tile2User)
        m_tile2User = SRSTransform::Create(m_tileCrs, m_userCrs);
    if (m_tile2User)
        m_tile2User->Transform(out);
    return true;
}

bool CRSHelper::TransformWorld2TileCache(const Vec<3, float>& in, Vec<3, double>& out) const
{
    out = Vec<3, double>(double(in.x) + m_offset.x, double(in.y) + m_offset.y, double(in.z) + m_offset.z);
    return true;
}

bool CRSHelper::TransformTileCache2World(const Vec<3, double>& in, Vec<3, float>& out) const
{
    // Subtracts in double before narrowing. With an offset of 5400000, 5400012.3 becomes about
    // 12.3; narrowed first it would round to 5400012.5, as floats of that size are 0.5 apart.
    out = Vec<3, float>(float(in.x - m_offset.x), float(in.y - m_offset.y), float(in.z - m_offset.z));
    return true;
}

bool CRSHelper::TransformDB2World(const Vec<3, double>& in, Vec<3, float>& out) const
{
    Vec<3, double> tile;
    TransformDB2TileCache(in, tile);
    return TransformTileCache2World(tile, out);
}

bool CRSHelper::TransformWorld2User(const Vec<3, float>& in, Vec<3, double>& out) const
{
    Vec<3, double> tile;
    TransformWorld2TileCache(in, tile);
    return TransformTileCache2User(tile, out);
}

bool CRSHelper::TransformWorld2DB(const Vec<3, float>& in, Vec<3, double>& out) const
{
    Vec<3, double> tile;
    TransformWorld2TileCache(in, tile);
    return TransformTileCache2DB(tile, out);
}

bool CRSHelper::HitTest(int x, int y, Point& point, EHitSelTransformations which) const
{
    // Reset first, so a miss or an unrequested space leaves default values rather than old ones.
    point = Point();
    if (!m_gc)
        return false;
    Vec<3, float> world;
    if (!m_gc->RayIntersectBVH(world, Vec<2, int>(x, y), nullptr))
        return false;
    point.world = world;
    // Bit 0 asks for tile cache coordinates and is required for the rest: 3 adds database, 5 adds
    // user, 7 gives both, while 2 or 4 alone yields just the world point.
    if ((which & 1) == 0)
        return true;
    TransformWorld2TileCache(world, point.tileCache);
    if ((which & 3) == 3)
        TransformTileCache2DB(point.tileCache, point.database);
    if ((which & 5) == 5)
        TransformTileCache2User(point.tileCache, point.user);
    return true;
}

} // namespace zyl
