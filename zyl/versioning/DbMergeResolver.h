#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DbDiffUpdater.h"
#include "pvgit_export.h"

namespace zyl {

// Resolves the feature files that a merge left in conflict, one feature at
// a time. For every feature id found in the file's three merge stages (the
// common ancestor "base", the current version "mine", the merged-in version
// "theirs"), comparing the feature's lines:
// - changed by the other version only (mine equals base): the other
//   version's state is taken (changed, added or deleted);
// - changed by the current version only, or by both alike: the database
//   already holds it;
// - changed by both differently: the current version wins. The other
//   version's modification is dropped with the WARN "MERGE CONFLICT --
//   ignoring modification to feature <id> from class <class>", its deletion
//   with "MERGE CONFLICT -- ignoring deletion of feature ...". A feature that
//   both added under the same id is kept twice: the other one gets a new id.
// The decision is made per feature, so a feature changed only by the other
// version keeps that change even when git put it into one conflict block
// with a feature changed by both.
//
// Every feature of the file is marked in the journal, so that the merge
// commit writes the file again from the database (without conflict
// markers). Writes happen in the class's savepoint of DbDiffCallbackBase;
// a refused write counts in Failures().
//
// Features kept twice get their new ids in Finish, after every feature
// that keeps its id was written: a new id is the largest id plus one and
// must not take the id of a feature still to come.
//
// Use: per file OnClass(class), ResolveFile(...), OnEndClass(); then Finish().
class PVGIT_EXPORT DbMergeResolver : public DbDiffUpdater {
public:
    DbMergeResolver(vexa::Database* database, DiffStat* stat);
    ~DbMergeResolver() override;

    // The texts of the file's stages; an empty text for a stage that does
    // not exist (a file added on one side only).
    void ResolveFile(const std::string& base, const std::string& mine, const std::string& theirs);

    // Inserts the features kept twice under new ids.
    void Finish();

    // Features where both versions changed the same feature differently.
    int64_t Conflicts() const { return m_conflicts; }

    void OnFeature(int kind, const vexa::Row& row) override;

private:
    struct Feature;
    using FeatureMap = std::map<int64_t, Feature>;

    void Collect(const std::string& text, FeatureMap& features);
    void Take(const Feature& theirs, int64_t id, bool existsNow);
    void AddExtentOf(const vexa::Row& row);

    struct Pending;
    std::vector<Pending> m_pending;
    FeatureMap* m_collecting = nullptr;
    std::string m_line;
    int64_t m_conflicts = 0;
};

} // namespace zyl
