#pragma once

#include "Proposals/ProposalCallback.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zyl {

// What the current proposal changed in one feature class.
struct ClassStats {
    // Rows on the proposal's side of the diff and on the merge base's side;
    // a changed feature counts once on each.
    int32_t added = 0;
    int32_t removed = 0;
    // Square metres: plan area of buildings, length x street width of
    // roads, polygon area of water and coverages.
    double addedArea = 0;
    // Metres: roads, railways and pipelines.
    double addedLength = 0;
};

// One added feature of a class with a detail list.
struct FeatureStat {
    int64_t id = 0;
    // Plan area (buildings), length x street width (roads), 0 otherwise.
    double area = 0;
    // Floor space (buildings), length (roads, railways, pipelines).
    double measure = 0;
};

// The statistics of the current proposal, per class name: counts, added
// lengths and areas measured in the units of the transformed geometry (the
// tile cache's system, taken as metres), and one record per added
// building, road, railway and pipeline.
class PVFRAMEWORK_EXPORT StatComputer : public ProposalCallback {
public:
    using FeatureList = std::map<std::wstring, std::vector<FeatureStat>>;

    // Floor space per plan area and metre of roof height: one storey per
    // 3.5 m.
    static constexpr double FloorSpaceFactor = 0.2857142857142857;
    // A class type that the statistics count (201 to 210).
    static bool IsCountedClassType(int type);

    StatComputer(DbVersions* versions, const ITransform* transform);

    void OnFeature(int kind, const vexa::Row& row) override;

    const std::map<std::wstring, ClassStats>& classStats() const { return m_classStats; }
    const FeatureList& buildingFeatures() const { return m_buildingFeatures; }
    const FeatureList& roadFeatures() const { return m_roadFeatures; }
    const FeatureList& railwayFeatures() const { return m_railwayFeatures; }
    const FeatureList& pipelineFeatures() const { return m_pipelineFeatures; }

private:
    std::map<std::wstring, ClassStats> m_classStats;
    FeatureList m_buildingFeatures;
    FeatureList m_roadFeatures;
    FeatureList m_railwayFeatures;
    FeatureList m_pipelineFeatures;
};

} // namespace zyl
