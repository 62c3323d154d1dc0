// The graphics context's coordinate conversions, rays and picking.
#include "GrafoGraphicsContext.h"

#include "GrafoGraphicsContextImpl.h"
#include "GrafoImageUtil.h"

namespace zyl {

// Placeholders: conversions, rays and picking come next; screenShot is whole.

void GrafoGraphicsContext::SceneToScreen(const Vec<3, float>&, Vec<3, float>& screenPoint)
{
    screenPoint = Vec<3, float>();
}

void GrafoGraphicsContext::ScreenToSceneRay(float, float, Vec<3, float>& direction) const
{
    direction = Vec<3, float>();
}

void GrafoGraphicsContext::RayIntersection(const Vec<2, int>&, bool, std::vector<IntersectionInfo>&) {}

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

void GrafoGraphicsContext::ScreenToScenePoint(float, float, float, Vec<3, float>& scene) const
{
    scene = Vec<3, float>();
}

bool GrafoGraphicsContext::RayIntersectBVH(Vec<3, float>&, const Ray<3, float>&, Vec<3, float>*) { return false; }

bool GrafoGraphicsContext::RayIntersectBVH(Vec<3, float>&, const Vec<3, double>&, const Vec<3, double>&)
{
    return false;
}

bool GrafoGraphicsContext::RayIntersectBVH(Vec<3, float>&, const Vec<2, int>&, Vec<3, float>*) { return false; }

void GrafoGraphicsContext::FindElevation(Vec<3, double>&) {}

void GrafoGraphicsContext::getIDsInRegion(const Vec<2, int>&, const Vec<2, int>&, std::vector<TileSetSelection>&,
                                          bool)
{
}

bool GrafoGraphicsContext::getIDAtPixel(Vec<2, int>, ObjectInfo&, bool) { return false; }

IImagePtr GrafoGraphicsContext::screenShot(Grafo::Devices::IRenderCamera* camera)
{
    RenderInternal(true, true, camera);
    return GrafoImageUtil::TextureReadBack(m_impl->colorTarget.get());
}

} // namespace zyl
