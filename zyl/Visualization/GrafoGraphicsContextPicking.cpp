// The graphics context's coordinate conversions, rays and picking.
//
// Matrices are the graphics layer's: row vectors multiplied from the left,
// translation in the fourth row, clip depth 0 (near) to 1 (far). A point
// whose w comes out 0 is used undivided.
#include "GrafoGraphicsContext.h"

#include <cmath>

#include "GrafoGraphicsContextImpl.h"
#include "GrafoImageUtil.h"
#include "ARenderCamera.h"
#include "DrawLock.h"
#include "GrafoUtil.h"
#include "Log.h"
#include "TileCacheRenderer.h"
#include "RayIntersectionPicker.h"
#include "TileSetSelection.h"
#include "ViewPoint.h"
#include "ZYL2Grafo.h"

namespace zyl {

namespace GD = Grafo::Devices;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
namespace GG = Grafo::Graphics;

namespace {

// Normalised device x and y of a pixel (x right, y down) of a w x h view.
Grafo::vec2<float> PixelToNormalised(float x, float y, int width, int height)
{
    return Grafo::vec2<float>((x / float(width) - 0.5f) * 2.f, -((y / float(height) - 0.5f) * 2.f));
}

// The matrix that takes normalised device points (with depth) back into the
// scene: the inverse of the camera's view x projection as they are now.
// The identity for a singular product, which only a degenerate camera has.
ADevMatrix UnprojectMatrix(const GD::IRenderCamera& camera)
{
    ADevMatrix inverse;
    ADevMatrix::Invert(ADevMatrix::Multiply(camera.ViewMatrix(), camera.ProjectionMatrix()), inverse);
    return inverse;
}

} // namespace

// --- Conversions

void GrafoGraphicsContext::TileToScene(Vec<3, float>& scene, const Vec<3, double>& world) const
{
    const Impl& d = *m_impl;
    scene = Vec<3, float>(float(world.x - d.sceneOrigin[0]), float(world.y - d.sceneOrigin[1]),
                          float(world.z - d.sceneOrigin[2]));
}

void GrafoGraphicsContext::SceneToTile(Vec<3, double>& world, const Vec<3, float>& scene) const
{
    const Impl& d = *m_impl;
    world = Vec<3, double>(double(scene.x) + d.sceneOrigin[0], double(scene.y) + d.sceneOrigin[1],
                           double(scene.z) + d.sceneOrigin[2]);
}

void GrafoGraphicsContext::SceneToScreen(const Vec<3, float>& scenePoint, Vec<3, float>& screenPoint)
{
    const Impl& d = *m_impl;
    // The projection stored with the last frame (or the last fit), so that
    // the answer matches what is on the screen.
    const Grafo::vec3<float> n = ADevMatrix::TransformCoord(ZYL2Grafo::ToFloat3(scenePoint), d.viewProjection);
    const float width = float(d.width), height = float(d.height);
    screenPoint = Vec<3, float>((n.x + 1.f) * width * 0.5f, (1.f - (n.y + 1.f) * 0.5f) * height, n.z);
}

void GrafoGraphicsContext::ScreenToScenePoint(float x, float y, float depth, Vec<3, float>& scene) const
{
    const Impl& d = *m_impl;
    if (!d.camera || !d.camera->InternalCamera()) {
        scene = Vec<3, float>();
        return;
    }
    const Grafo::vec2<float> n = PixelToNormalised(x, y, d.width, d.height);
    const ADevMatrix inverse = UnprojectMatrix(*d.camera->InternalCamera());
    scene = ZYL2Grafo::ToVec3f(ADevMatrix::TransformCoord(Grafo::vec3<float>(n.x, n.y, depth), inverse));
}

void GrafoGraphicsContext::ScreenToSceneRay(float x, float y, Vec<3, float>& direction) const
{
    const Impl& d = *m_impl;
    direction = Vec<3, float>();
    if (!d.camera || !d.camera->InternalCamera())
        return;
    const Grafo::vec2<float> n = PixelToNormalised(x, y, d.width, d.height);
    const ADevMatrix inverse = UnprojectMatrix(*d.camera->InternalCamera());
    const Grafo::vec3<float> nearPoint = ADevMatrix::TransformCoord(Grafo::vec3<float>(n.x, n.y, 0.f), inverse);
    const Grafo::vec3<float> farPoint = ADevMatrix::TransformCoord(Grafo::vec3<float>(n.x, n.y, 1.f), inverse);
    const Grafo::vec3<float> v = farPoint - nearPoint;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.f && std::isfinite(length))
        direction = Vec<3, float>(v.x / length, v.y / length, v.z / length);
}

// --- Rays against the tiles

// The three ray tests and the elevation probe ask the tile cache runtime;
// a context without it has no tiles to hit.

bool GrafoGraphicsContext::RayIntersectBVH(Vec<3, float>& hit, const Ray<3, float>& ray, Vec<3, float>* normal)
{
    const Impl& d = *m_impl;
    return d.tileCacheRenderer && d.tileCacheRenderer->RayIntersect(hit, ray, normal);
}

bool GrafoGraphicsContext::RayIntersectBVH(Vec<3, float>& hit, const Vec<3, double>& origin,
                                           const Vec<3, double>& direction)
{
    Vec<3, float> sceneOrigin;
    TileToScene(sceneOrigin, origin);
    const Ray<3, float> ray(sceneOrigin, Vec<3, float>(float(direction.x), float(direction.y), float(direction.z)));
    return RayIntersectBVH(hit, ray, nullptr);
}

bool GrafoGraphicsContext::RayIntersectBVH(Vec<3, float>& hit, const Vec<2, int>& pixel, Vec<3, float>* normal)
{
    const Impl& d = *m_impl;
    if (!d.tileCacheRenderer || !d.camera || !d.camera->GetViewPoint())
        return false;
    const Vec<3, float> eye = d.camera->GetViewPoint()->eye;
    Vec<3, float> farPoint;
    ScreenToScenePoint(float(pixel.x), float(pixel.y), 1.f, farPoint);
    Vec<3, float> v(farPoint.x - eye.x, farPoint.y - eye.y, farPoint.z - eye.z);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.f))
        return false;
    v = Vec<3, float>(v.x / length, v.y / length, v.z / length);
    return RayIntersectBVH(hit, Ray<3, float>(eye, v), normal);
}

void GrafoGraphicsContext::FindElevation(Vec<3, double>& point)
{
    ProbeElevation(point);
}

bool GrafoGraphicsContext::ProbeElevation(Vec<3, double>& point)
{
    // The probe starts high above the point, so that ground above the given
    // height is found too; without a normal only ground tile sets count.
    Vec<3, float> hit;
    if (!RayIntersectBVH(hit, Vec<3, double>(point.x, point.y, point.z + 10000.0), Vec<3, double>(0.0, 0.0, -1.0)))
        return false;
    point.z = double(hit.z) + m_impl->sceneOrigin[2];
    return true;
}

// --- Picking

void GrafoGraphicsContext::RayIntersection(const Vec<2, int>& pixel, bool nearestHint,
                                           std::vector<IntersectionInfo>& results)
{
    Impl& d = *m_impl;
    if (d.tileCacheRenderer) {
        // Every tile set counts when a normal is asked for.
        IntersectionInfo hit;
        if (RayIntersectBVH(hit.position, pixel, &hit.normal))
            results.push_back(hit);
        return;
    }
    if (!d.camera || !d.objectManager)
        return;
    // Without tiles the graphics layer's selection searches the world.
    if (!d.rayIntersection)
        d.rayIntersection = std::make_shared<RayIntersectionPicker>();
    RayPickRequest request;
    request.width = DeviceWidth();
    request.height = DeviceHeight();
    request.world = d.objectManager->World();
    request.camera = dynamic_cast<GD::ARenderCamera*>(d.camera->InternalCamera());
    d.rayIntersection->pick(pixel, nearestHint, request, results);
}

void GrafoGraphicsContext::getIDsInRegion(const Vec<2, int>& corner0, const Vec<2, int>& corner1,
                                          std::vector<TileSetSelection>& results, bool wholeFeatures)
{
    Impl& d = *m_impl;
    if (!d.tileCacheRenderer) {
        ZYL_LOG_WARN(L"IDBufferSelection is only possible with the TileCacheRenderer");
        return;
    }
    DrawLock lock;
    GD::IRenderCamera* camera = d.camera ? d.camera->InternalCamera() : nullptr;
    // 3D gizmos and markups come first: when the rectangle touches one of
    // them, the tiles are not searched.
    const AutoPtr<GG::GroupNode>& markup = d.tileCacheRenderer->getMarkupNode();
    const bool markupShown = markup && markup->World() && markup->World()->Count() > 0;
    const bool gizmosShown = d.gizmoRenderList && d.gizmoRenderList->Count() > 0;
    if ((markupShown || gizmosShown) && d.pickRenderList) {
        d.pickRenderList->Clear();
        GrafoUtil::UpdateGroupNodeBoundingBox(d.gizmoGroup.get());
        d.pickRenderList->Add(d.gizmoGroup.get());
        GrafoUtil::UpdateGroupNodeBoundingBox(markup.get());
        d.pickRenderList->Add(markup.get());
        d.tileCacheRenderer->getIDsInRegion(corner0, corner1, d.pickRenderList.get(), camera, d.colorTarget.get(),
                                            d.depthTarget.get(), wholeFeatures, true, results);
    }
    if (results.empty() && d.objectManager)
        d.tileCacheRenderer->getIDsInRegion(corner0, corner1, d.objectManager->World(), camera, d.colorTarget.get(),
                                            d.depthTarget.get(), wholeFeatures, false, results);
}

bool GrafoGraphicsContext::getIDAtPixel(Vec<2, int> pixel, ObjectInfo& out, bool wholeFeatures)
{
    const Impl& d = *m_impl;
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= d.width || pixel.y >= d.height)
        return false;
    std::vector<TileSetSelection> picked;
    getIDsInRegion(pixel, pixel, picked, wholeFeatures);
    if (picked.empty() || picked.front().objects.empty())
        return false;
    out = *picked.front().objects.begin();
    return true;
}

IImagePtr GrafoGraphicsContext::screenShot(Grafo::Devices::IRenderCamera* camera)
{
    RenderInternal(true, true, camera);
    return GrafoImageUtil::TextureReadBack(m_impl->colorTarget.get());
}

IImagePtr GrafoGraphicsContext::windowFrame()
{
    RenderInternal(false, false, nullptr);
    return m_impl->colorTarget ? GrafoImageUtil::TextureReadBack(m_impl->colorTarget.get()) : IImagePtr();
}

} // namespace zyl
