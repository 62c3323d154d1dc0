/*
 * Answers height queries in one of two ways, fixed at construction: by casting a ray down at the
 * shared ground hierarchy, or by asking a sampler filled from the model's surfaces. groundAt alone
 * chooses between the two, and the other queries go through it, so they agree on what counts as
 * ground. The queries that return a plain number turn missing ground into 0; a caller that must
 * tell it from a real height of 0 needs the bool form.
 */
#include "GroundProbe.h"

#include <algorithm>
#include <cmath>

#include "CityDatabase.h"
#include "FeatureWalk.h"
#include "GroundHeightSampler.h"
#include "ObjectMeshes.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"

namespace SmartCity {

namespace {

using Vec2 = zyl::Vec<2, double>;

} // namespace

GroundProbe::GroundProbe(const SmartCityGenerator::Settings& settings, const zyl::BBox<2, double>& region,
                         const wchar_t* dateText)
    : m_origin(settings.origin)
{
    // Without an intersector or a node the hierarchy is passed over, since its first node's box is
    // read next.
    if (settings.groundBVH && settings.groundIntersector && settings.groundBVH->valid() &&
        settings.groundBVH->node_count() > 0) {
        m_bvh = settings.groundBVH;
        m_intersector = settings.groundIntersector;
        m_rayTop = m_bvh->nodes()[0].max[2] + 1.f;
        return;
    }

    const double side = std::max(region.max.x - region.min.x, region.max.y - region.min.y);
    // A region 320 wide gets a margin of 20; one 40 wide would get 2.5, so the floor of 4 holds.
    const double margin = std::max(2.0 * SampleSpacing, std::isfinite(side) ? side / 16.0 : 0.0);
    const zyl::BBox<2, double> reach(region.min - Vec2(margin, margin), region.max + Vec2(margin, margin));
    m_sampler = std::make_unique<GroundHeightSampler>(region, margin, settings.targetSrs(), settings.sourceSrs());
    const std::shared_ptr<zyl::Database>& db = settings.featureDb;
    // The test is negated so that a NaN bound ends here too. The sampler already exists, so
    // groundAt can ask it.
    if (!db || !(region.max.x >= region.min.x && region.max.y >= region.min.y))
        return;
    const FeatureWalk walk(settings, reach, dateText);
    m_sampler->addModelSurfaces(walk);
}

GroundProbe::~GroundProbe() = default;

bool GroundProbe::groundAt(double x, double y, double& z) const
{
    if (!m_bvh)
        return m_sampler->heightAt(x, y, z);
    // The hierarchy holds origin-relative positions: so does the ray.
    const float from[3] = {float(x - m_origin.x), float(y - m_origin.y), m_rayTop};
    const float down[3] = {0.f, 0.f, -1.f};
    const vexa::bvh_ray ray = vexa::bvh_ray::make(from, down);
    vexa::bvh_hit hit;
    if (!m_bvh->intersect(ray, hit, *m_intersector))
        return false;
    // The direction has length 1, so hit.t is the drop: top 43, drop 13 and origin height 100 give
    // 130.
    z = double(m_rayTop) - double(hit.t) + m_origin.z;
    return true;
}

double GroundProbe::heightAt(double x, double y) const
{
    double z = 0.0;
    return groundAt(x, y, z) ? z : 0.0;
}

double GroundProbe::lowestUnder(const std::vector<zyl::Vec<2, double>>& ring) const
{
    double z = 0.0;
    return lowestUnder(ring, z) ? z : 0.0;
}

bool GroundProbe::lowestUnder(const std::vector<zyl::Vec<2, double>>& ring, double& z) const
{
    // Stays infinite when no probe meets ground, which the last test turns into false.
    double lowest = HUGE_VAL;
    auto probe = [&](double x, double y) {
        double z;
        if (groundAt(x, y, z))
            lowest = std::min(lowest, z);
    };
    zyl::BBox<2, double> box(Vec2(HUGE_VAL, HUGE_VAL), Vec2(-HUGE_VAL, -HUGE_VAL));
    for (const Vec2& p : ring) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        probe(p.x, p.y);
        box.min = zyl::vmin(box.min, p);
        box.max = zyl::vmax(box.max, p);
    }
    if (ring.size() >= 3 && box.max.x > box.min.x && box.max.y > box.min.y) {
        // A box of 40 by 10 gets a spacing of 5, so 8 by 2 cells.
        const double spacing = std::max(SampleSpacing, std::max(box.max.x - box.min.x, box.max.y - box.min.y) / 8.0);
        // Samples at the centres of a lattice's cells over the box.
        const int nx = std::max(1, int(std::ceil((box.max.x - box.min.x) / spacing)));
        const int ny = std::max(1, int(std::ceil((box.max.y - box.min.y) / spacing)));
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const Vec2 p(box.min.x + (i + 0.5) * (box.max.x - box.min.x) / nx,
                             box.min.y + (j + 0.5) * (box.max.y - box.min.y) / ny);
                if (ObjectMeshes::Inside(ring, p))
                    probe(p.x, p.y);
            }
        }
    }
    if (!std::isfinite(lowest))
        return false;
    z = lowest;
    return true;
}

} // namespace SmartCity
