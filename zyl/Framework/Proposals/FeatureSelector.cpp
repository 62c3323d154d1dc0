/*
 * Gathers feature ids by class while a proposal's diff is reported row by row, then applies them
 * to a selection. OnFeature has to have received the rows before ApplySelection is called, which
 * leaves the collected ids unchanged and can be repeated.
 */
#include "Proposals/FeatureSelector.h"

#include "CityDatabase.h"
#include "Data/SelectionSet.h"
#include "IEnumeration.h"
#include "Row.h"
#include "TableDef.h"

namespace zyl {

namespace {

// Hands out the ids once, front to back. It refers to the caller's vector, which must outlive it.
class IdList final : public IEnumeration<int64_t> {
public:
    explicit IdList(const std::vector<int64_t>& ids) : m_ids(ids) {}
    bool next(int64_t& item) override
    {
        if (m_next >= m_ids.size())
            return false;
        item = m_ids[m_next++];
        return true;
    }

private:
    const std::vector<int64_t>& m_ids;
    size_t m_next = 0;
};

} // namespace

FeatureSelector::FeatureSelector(const std::shared_ptr<Database>& database, DbVersions* versions,
                                 const ITransform* transform)
    : ProposalCallback(versions, transform)
    , m_database(database)
{
}

void FeatureSelector::OnFeature(int kind, const vexa::Row& row)
{
    if (kind != RowAdded || !m_database)
        return;
    // Rows of tables that are no feature class have a negative id and are skipped.
    const int classId = m_database->GetClassID(row.Def().Name());
    if (classId < 0)
        return;
    m_features[static_cast<short>(classId)].push_back(row.ID());
}

void FeatureSelector::ApplySelection(api::SelectionSet& selection, bool selectAll, short classId) const
{
    api::SelectionSet proposal(m_database, nullptr);
    for (const auto& [id, ids] : m_features) {
        if (classId >= 0 && classId != id)
            continue;
        IdList list(ids);
        proposal.combineFeatures(api::FeatureSet::Add, id, list);
    }
    // Combined in one step: intersecting class by class would drop the classes handled earlier.
    selection.combineSet(selectAll ? api::FeatureSet::Set : api::FeatureSet::Intersect, proposal);
}

} // namespace zyl
