#pragma once

#include "pvframework_export.h"

#include "Vec.h"

#include <limits>
#include <memory>

namespace zyl {

class GrafoGraphicsContext;
class ModelCity;
class SRSCoordSys;
class SRSTransform;
class ZylView;

// Converts points of one model and one 3D view between its four systems:
// world (the float scene of the graphics context), tile cache (doubles in
// the system of the model's first layer; world = tile cache - the layer's
// origin), database (the model database's system) and user (the system the
// user chose for the model). A missing system makes a conversion the
// identity. HitTest turns a view pixel into a hit in any of them.
//
// A value describing the model and view as they were when it was made;
// rebuild it when either changes. GUI thread; not shared between threads
// (the tile-cache-to-user transform is cached on first use).
class PVFRAMEWORK_EXPORT CRSHelper {
public:
    // Which coordinates HitTest computes besides the world position (bits).
    enum EHitSelTransformations {
        TileCacheTransform = 1,
        DatabaseTransform = 3,
        UserTransform = 5,
        AllTransforms = 7,
    };

    // A hit; +infinity marks a position that was not computed.
    struct Point {
        Vec<3, float> world{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity()};
        Vec<3, double> tileCache{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::infinity()};
        Vec<3, double> user = tileCache;
        Vec<3, double> database = tileCache;
    };

    // For the active document and its active view (both must exist).
    CRSHelper();
    // For the document shown by the view and the view's graphics context.
    explicit CRSHelper(ZylView* view);
    // For a model and a graphics context (may be null: no hit tests).
    CRSHelper(const std::shared_ptr<ModelCity>& model, GrafoGraphicsContext* gc);
    ~CRSHelper();
    CRSHelper(const CRSHelper&);
    CRSHelper& operator=(const CRSHelper&);

    const Vec<3, double>& TileCacheOffset() const { return m_offset; }
    const std::shared_ptr<SRSCoordSys>& DatabaseCRS() const { return m_dbCrs; }
    const std::shared_ptr<SRSCoordSys>& TileCRS() const { return m_tileCrs; }
    const std::shared_ptr<SRSCoordSys>& UserCRS() const { return m_userCrs; }

    // in and out may be the same object; all return true.
    bool TransformTileCache2DB(const Vec<3, double>& in, Vec<3, double>& out) const;
    bool TransformDB2TileCache(const Vec<3, double>& in, Vec<3, double>& out) const;
    bool TransformTileCache2User(const Vec<3, double>& in, Vec<3, double>& out) const;
    bool TransformWorld2TileCache(const Vec<3, float>& in, Vec<3, double>& out) const;
    bool TransformTileCache2World(const Vec<3, double>& in, Vec<3, float>& out) const;
    bool TransformDB2World(const Vec<3, double>& in, Vec<3, float>& out) const;
    bool TransformWorld2User(const Vec<3, float>& in, Vec<3, double>& out) const;
    bool TransformWorld2DB(const Vec<3, float>& in, Vec<3, double>& out) const;

    // The scene under the widget pixel (x from the left, y from the top):
    // false, with the point all +infinity, over empty space or without a
    // graphics context.
    bool HitTest(int x, int y, Point& point, EHitSelTransformations which) const;

private:
    void Build(const std::shared_ptr<ModelCity>& model, GrafoGraphicsContext* gc);

    GrafoGraphicsContext* m_gc = nullptr;
    std::shared_ptr<SRSCoordSys> m_tileCrs;
    std::shared_ptr<SRSCoordSys> m_dbCrs;
    std::shared_ptr<SRSCoordSys> m_userCrs;
    mutable std::shared_ptr<SRSTransform> m_tile2User;
    Vec<3, double> m_offset{0, 0, 0};
    std::shared_ptr<ModelCity> m_model;
};

} // namespace zyl
