#pragma once

#include <cstdint>
#include <string>

#include "IDiffFeatureCallback.h"
#include "IDiffReadCallback.h"
#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

class DiffStat;
class JsonFeatureReader;

// Applies a git diff of the exploded tree to the model database, class by
// class: per class folder it opens the table, decodes each diff line into a
// row (OnFeature, which the derived class implements), fills the statistic,
// and at the end of the class ends the table's write batch and, unless the
// journal is kept, empties the class's journal (the applied changes came
// from git and need no writing back).
//
// Each class is applied inside a savepoint of its own: when any write of the
// class is refused, or a line does not decode, the class's changes are
// rolled back as a whole at its end and Failures() counts it, so a refused
// insert never leaves a feature deleted. A class that the database lacks is
// a failure too (the database could not follow the difference). Callers
// that need the whole difference or nothing run it inside a transaction and
// roll back when Failures() is not 0.
//
// Used by the thread that owns the connection.
class PVGIT_EXPORT DbDiffCallbackBase : public IDiffReadCallback, public IDiffFeatureCallback {
public:
    // versionSchema: the schema of the version whose rows the difference
    // brings, when it differs from the database's (a schema upgrade); null
    // otherwise. None of the pointers is owned.
    DbDiffCallbackBase(vexa::Database* database, DiffStat* stat, bool keepJournal,
                       const vexa::DatabaseDef* versionSchema);
    ~DbDiffCallbackBase() override;
    DbDiffCallbackBase(const DbDiffCallbackBase&) = delete;
    DbDiffCallbackBase& operator=(const DbDiffCallbackBase&) = delete;

    void OnClass(const wchar_t* className) override;
    void OnFile(int64_t number) override;
    void OnDiffLine(const char* line) override;
    void OnEndClass() override;
    void OnStyleFile(const wchar_t* name) override;

    // Classes or lines that could not be applied completely.
    int64_t Failures() const { return m_failures; }

protected:
    // A write of the current class was refused.
    void NoteRefusedWrite() { ++m_classFailures; }
    // A write outside any class was refused.
    void NoteFailure() { ++m_failures; }
    const std::wstring& ClassName() const { return m_className; }

    vexa::Database* m_database;
    const vexa::DatabaseDef* m_versionSchema;
    const vexa::TableDef* m_currentClass = nullptr;
    JsonFeatureReader* m_reader = nullptr;
    vexa::Table* m_table = nullptr;
    vexa::Row* m_scratchRow = nullptr;
    DiffStat* m_stat;
    bool m_keepJournal;

private:
    void EndSavepoint();

    std::wstring m_className;
    bool m_savepoint = false;
    int64_t m_classFailures = 0;
    int64_t m_failures = 0;
};

} // namespace zyl
