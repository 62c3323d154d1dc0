#pragma once

#include <cstdint>
#include <set>

#include "DbDiffCallbackBase.h"
#include "pvgit_export.h"

namespace zyl {

// Applies decoded diff rows: a removed row deletes its feature, an added
// row is inserted with its own id (converted column by column by name into
// the database's layout when a version schema is given; columns the version
// lacks take their default values).
//
// Git prints a hunk's removed lines before its added ones. Removals wait
// until the end of the class: a feature that comes back in the same class
// (a changed feature) is updated in place, in one statement, and only the
// features that stay removed are deleted. With a version schema a changed
// feature is deleted and inserted again instead, so that columns the
// version lacks take their defaults. Either way it happens inside the
// class's savepoint, so a refused write loses nothing.
class PVGIT_EXPORT DbDiffUpdater : public DbDiffCallbackBase {
public:
    DbDiffUpdater(vexa::Database* database, DiffStat* stat, bool keepJournal, const vexa::DatabaseDef* versionSchema);
    ~DbDiffUpdater() override;

    void OnFeature(int kind, const vexa::Row& row) override;
    void OnEndClass() override;

protected:
    // The row in the database's layout (the scratch row when converting).
    const vexa::Row& Converted(const vexa::Row& row);

private:
    std::set<int64_t> m_pendingRemovals;
};

} // namespace zyl
