#pragma once

#include "DbDiffCallbackBase.h"
#include "pvgit_export.h"

namespace zyl {

// Applies decoded diff rows: a removed row deletes its feature, an added
// row is inserted with its own id (converted column by column by name into
// the database's layout when a version schema is given; columns the version
// lacks are left out, so the database supplies their defaults). Git prints
// a hunk's removed lines before its added ones, so a changed feature is
// deleted and inserted again under its id, inside the class's savepoint.
class PVGIT_EXPORT DbDiffUpdater : public DbDiffCallbackBase {
public:
    DbDiffUpdater(vexa::Database* database, DiffStat* stat, bool keepJournal,
                  const vexa::DatabaseDef* versionSchema);

    void OnFeature(int kind, const vexa::Row& row) override;

protected:
    // The row in the database's layout (the scratch row when converting).
    const vexa::Row& Converted(const vexa::Row& row);
};

} // namespace zyl
