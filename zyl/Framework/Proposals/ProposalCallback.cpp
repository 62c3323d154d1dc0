/*
 * Finds where the current version left "master" and has git diff from there, feeding the lines of
 * each class to a JsonFeatureReader that calls back with feature rows. ReadProposalDiff prepares
 * both schemas and passes itself to DiffBranches. OnClass then picks the definitions for the two
 * sides, and OnDiffLine hands on the lines that follow.
 */
#include "Proposals/ProposalCallback.h"

#include "Database.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "GitInterface.h"
#include "JsonFeatureReader.h"
#include "TableDef.h"

#include <cstring>

namespace zyl {

namespace {
// The current version's head as git names it on every file system.
constexpr const wchar_t* kHead = L"HEAD";
constexpr const wchar_t* kMaster = L"master";
} // namespace

ProposalCallback::ProposalCallback(DbVersions* versions, const ITransform* transform)
    : m_versions(versions)
    , m_transform(transform)
{
}

ProposalCallback::~ProposalCallback() = default;

bool ProposalCallback::ReadProposalDiff(const std::wstring& current)
{
    if (!m_versions || !m_versions->RawGit() || current.empty())
        return false;
    GitInterface* git = m_versions->RawGit();
    GitCommitId base;
    if (git->MergeBase(base, kHead, kMaster) != 0 || base.empty())
        return false;
    // The database objects of a connection belong to its thread.
    struct ThreadConnection {
        vexa::Database* db;
        ~ThreadConnection()
        {
            if (db)
                vexa::DbPool::ReleaseConnection(db, false);
        }
    } connection{vexa::DbPool::GetConnection(m_versions->Database().ConnId())};
    if (!connection.db)
        return false;
    m_schema = &connection.db->Def();
    const std::wstring baseId(base.c_str(), base.c_str() + std::strlen(base.c_str()));
    auto schema = std::make_unique<vexa::DatabaseDef>();
    if (m_versions->GetSpecificSchema(baseId.c_str(), schema.get(), false))
        m_baseSchema = std::move(schema);
    const int result = git->DiffBranches(baseId.c_str(), current.c_str(), L"", this);
    // The reader was built on definitions that belong to the connection, so it goes before
    // ThreadConnection gives the connection back at the end of the scope.
    m_reader.reset();
    m_schema = nullptr;
    return result == 0;
}

void ProposalCallback::OnClass(const wchar_t* name)
{
    if (m_reader && m_className == name)
        return;
    m_reader.reset();
    // Outside a run (rows handed in directly) the versions' own schema.
    const vexa::DatabaseDef& schema = m_schema ? *m_schema : m_versions->Schema();
    const vexa::TableDef* current = schema[name];
    const vexa::TableDef* old = m_baseSchema ? (*m_baseSchema)[name] : nullptr;
    m_className = name;
    m_classTag = current ? current->Tag() : 0;
    // A class without a definition in the merge base is read with the current one on both sides, a
    // class that is gone with the old one on both. With neither, m_reader stays null and
    // OnDiffLine skips the lines.
    const vexa::TableDef* oldSide = old ? old : current;
    if (!oldSide)
        return;
    const vexa::TableDef* newSide = current ? current : old;
    m_reader = std::make_unique<JsonFeatureReader>(*oldSide, this, nullptr, newSide);
}

void ProposalCallback::OnFile(int64_t) {}

void ProposalCallback::OnDiffLine(const char* line)
{
    if (m_reader)
        m_reader->ParseDiffLine(line);
}

void ProposalCallback::OnEndClass() {}

void ProposalCallback::OnStyleFile(const wchar_t*) {}

} // namespace zyl
