#pragma once

#include "pvframework_export.h"

#include "IDiffFeatureCallback.h"
#include "IDiffReadCallback.h"

#include <memory>
#include <string>

namespace vexa {
class DatabaseDef;
}

namespace zyl {

class DbVersions;
class ITransform;
class JsonFeatureReader;

// Reads what the current proposal changed since it branched off "master":
// the diff between the merge base of the current version with "master" and
// the current version, decoded into feature rows. Each row goes to
// OnFeature (RowAdded: the proposal's side, RowRemoved: the merge base's
// side); subclasses collect what they need from it.
//
// A class folder whose class the current schema lacks (a class that exists
// only in the merge base) is read with the merge base's definition and
// reported with class type 0, so that subclasses pass over its rows.
//
// One run on one thread, any thread: git runs to completion inside
// ReadProposalDiff, and the classes are looked up in the schema of that
// thread's own connection to the model database.
class PVFRAMEWORK_EXPORT ProposalCallback : public IDiffReadCallback, public IDiffFeatureCallback {
public:
    // transform (may be null, not owned) is applied to every geometry
    // before it is measured.
    ProposalCallback(DbVersions* versions, const ITransform* transform);
    ~ProposalCallback() override;
    ProposalCallback(const ProposalCallback&) = delete;
    ProposalCallback& operator=(const ProposalCallback&) = delete;

    // The merge base of "HEAD" and "master", then the diff from it to
    // current: "HEAD", or the tree of HEAD with the pending edits
    // (DbVersions::PendingTree). False when there is no merge base (nothing
    // is read then) or the diff failed (the rows before the failure were
    // reported).
    bool ReadProposalDiff(const std::wstring& current = L"HEAD");

    void OnClass(const wchar_t* name) override;
    void OnFile(int64_t number) override;
    void OnDiffLine(const char* line) override;
    void OnEndClass() override;
    void OnStyleFile(const wchar_t* name) override;

protected:
    const std::wstring& className() const { return m_className; }
    int classTag() const { return m_classTag; }
    const ITransform* transform() const { return m_transform; }

private:
    std::wstring m_className;
    int m_classTag = 0;
    std::unique_ptr<vexa::DatabaseDef> m_baseSchema;
    // The schema of the reading thread's connection, during a run.
    const vexa::DatabaseDef* m_schema = nullptr;
    DbVersions* m_versions;
    std::unique_ptr<JsonFeatureReader> m_reader;
    const ITransform* m_transform;
};

} // namespace zyl
