#pragma once

#include <memory>
#include <vector>

#include "BBox.h"
#include "SmartCityGenerator.h"
#include "Vec.h"
#include "pvsmartcity_export.h"

namespace SmartCity {

class GroundHeightSampler;

// The ground under the objects of one run, for placing them on it: the
// terrain height under a point and the lowest ground under a footprint, in
// the output's system (absolute).
//
// With a ground hierarchy in the settings (the ground tile under the
// output) the probe casts vertical rays at it. The hierarchy's positions are
// relative to settings.origin, so a point is moved by minus the origin
// before the cast and the hit moved back. Without one (the ground layer
// itself, exports) the probe reads the model's terrain surfaces that meet
// the region and a margin around it, as the ground generator does, so
// objects stand on the terrain that the same run draws.
//
// Threads: a probe belongs to the thread of its run; the hierarchy it casts
// at may be shared with other runs (queries only read).
class PVSMARTCITY_EXPORT GroundProbe {
public:
    // region: the output's box that the queries ask about (a margin around
    // it is read too). dateText: surfaces alive at that date; null or empty:
    // all.
    GroundProbe(const SmartCityGenerator::Settings& settings, const zyl::BBox<2, double>& region,
                const wchar_t* dateText = nullptr);
    ~GroundProbe();
    GroundProbe(const GroundProbe&) = delete;
    GroundProbe& operator=(const GroundProbe&) = delete;

    // The terrain height at (x, y); 0 where there is no ground.
    double heightAt(double x, double y) const;
    // The lowest ground under a footprint ring (its vertices and points
    // inside it, no further apart than SampleSpacing or an eighth of the
    // ring's box, whichever is more); the vertices and samples without
    // ground count only when none has ground (then 0).
    double lowestUnder(const std::vector<zyl::Vec<2, double>>& ring) const;
    // The same; false, z untouched, where none of them has ground.
    bool lowestUnder(const std::vector<zyl::Vec<2, double>>& ring, double& z) const;

    // Whether the probe casts at the settings' ground hierarchy.
    bool castsRays() const { return m_bvh != nullptr; }

    // The least distance of the samples inside a footprint, in metres.
    static constexpr double SampleSpacing = 2.0;

private:
    // The ground height at (x, y); false where there is none.
    bool groundAt(double x, double y, double& z) const;

    std::shared_ptr<vexa::bvh> m_bvh;
    std::shared_ptr<vexa::bvh_primitive_intersector> m_intersector;
    zyl::Vec<3, double> m_origin;
    // Start height of the rays, relative to the origin: above the hierarchy.
    float m_rayTop = 0.f;
    std::unique_ptr<GroundHeightSampler> m_sampler;
};

} // namespace SmartCity
