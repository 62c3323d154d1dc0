#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BBox.h"
#include "Vec.h"
#include "pvsmartcity_export.h"

namespace zyl {
class Database;
class SRSCoordSys;
class SRSTransform;
} // namespace zyl

namespace SmartCity {

class FeatureWalk;

// The terrain height under points of one region, in the output's system:
// the terrain surfaces (elevation grids and TIN files) of the model that
// meet the region, loaded once when the sampler is made.
//
// An elevation grid's value belongs to its cell centre; between centres the
// height is bilinear, with missing (no-data) cells left out of the weights,
// so a point next to a hole still gets the heights around it. Where several
// surfaces cover a point the first one (in the order they were added) that
// has a value wins. The answer depends on the point alone, never on the
// region the sampler was made for (as long as the point lies in it), so the
// shared borders of neighbouring regions get the same heights.
//
// Threads: a sampler belongs to the thread that made it (its transforms
// and TIN indexes are not shared).
class PVSMARTCITY_EXPORT GroundHeightSampler {
public:
    // One surface record of the model: its file (relative to the model's
    // files folder, or absolute), surface kind (0 grid, 1 TIN) and the code
    // of the system the file's coordinates are in (empty: the model's).
    struct SurfaceSource {
        int64_t featureID = 0;
        std::wstring uri;
        int surfaceType = 0;
        std::wstring csCode;
    };

    // region: the output's box the queries will ask about; margin: how far
    // beyond it queries may reach (in output units). target: the output's
    // system; model: the model's, for surfaces without a code of their own.
    // Either may be empty: surfaces are then taken to be in the output's.
    GroundHeightSampler(const zyl::BBox<2, double>& region, double margin,
                        const std::shared_ptr<zyl::SRSCoordSys>& target,
                        const std::shared_ptr<zyl::SRSCoordSys>& model = nullptr);
    ~GroundHeightSampler();
    GroundHeightSampler(const GroundHeightSampler&) = delete;
    GroundHeightSampler& operator=(const GroundHeightSampler&) = delete;

    // Loads a surface; false (with a WARN) when its file or system cannot be
    // read, or it does not reach the region (no WARN then).
    bool addSurface(const SurfaceSource& source, const std::wstring& filesFolder);
    // Loads the surface records of every terrain surface class of the
    // walk's model that the walk finds (in its region, alive at its date),
    // as addSurface does; returns, for each surface loaded, the id of its
    // class, in the order loaded.
    std::vector<short> addModelSurfaces(const FeatureWalk& walk);
    // Opens the grid files of the model's terrain surfaces (the first 8), as
    // the first sampler that needs each would: samplers made afterwards find
    // them open (the files stay open for the process, as those of any
    // sampler). For a generation to do while it decides what to make
    // first. Failures are left for the samplers to report.
    static void OpenModelGrids(const std::shared_ptr<zyl::Database>& db);
    // Lets go of the open grid files under folder (a model's files folder,
    // when the model closes): each closes once no sampler reads it.
    static void CloseGridsUnder(const std::wstring& folder);

    size_t surfaceCount() const;
    int64_t surfaceFeatureID(size_t index) const;

    // The height at (x, y); false where no surface has one. The first
    // surface (in the order added) that covers the point answers; where none
    // does, a grid that the point lies less than one of its cells beyond, or
    // inside the box of the grid's footprint in the output's system, answers
    // with the height at its nearest edge. So a model's ground does not drop
    // to 0 in the parts of its extent that a grid misses by a rounding error
    // or because it lies turned or curved in the model's system (a grid in
    // degrees in a model in metres, away from the zone's central meridian).
    bool heightAt(double x, double y, double& z) const;
    // The same, also naming the surface that answered.
    bool heightAt(double x, double y, double& z, size_t& surface) const;
    // The height, or fallback where no surface has one.
    double heightOr(double x, double y, double fallback) const;
    // The upward unit normal of the terrain at (x, y) from the heights one
    // step around it; straight up where they are missing.
    zyl::Vec<3, float> normalAt(double x, double y, double step) const;

private:
    class Surface;
    class GridSurface;
    class TinSurfaceSource;

    zyl::BBox<2, double> m_region;
    double m_margin;
    std::shared_ptr<zyl::SRSCoordSys> m_target;
    std::shared_ptr<zyl::SRSCoordSys> m_model;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

} // namespace SmartCity
