#pragma once

#include "Proposals/ProposalCallback.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zyl {

class Database;

namespace api {
class SelectionSet;
}

// Collects the features of the current proposal (the rows on the
// proposal's side of its diff: what it added or changed) by class id, and
// combines them into a selection. Rows of the merge base's side are not
// collected: the ids of features the proposal removed may name other
// features now.
class PVFRAMEWORK_EXPORT FeatureSelector : public ProposalCallback {
public:
    FeatureSelector(const std::shared_ptr<Database>& database, DbVersions* versions, const ITransform* transform);

    void OnFeature(int kind, const vexa::Row& row) override;

    // Replaces the selection by the collected features (selectAll) or keeps
    // of it only what was collected, for one class id or, with a negative
    // one, for every class.
    void ApplySelection(api::SelectionSet& selection, bool selectAll, short classId) const;

    // Class id to feature ids in the order the diff reported them.
    const std::map<short, std::vector<int64_t>>& features() const { return m_features; }

private:
    std::shared_ptr<Database> m_database;
    std::map<short, std::vector<int64_t>> m_features;
};

} // namespace zyl
