#include "DbVersions.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#include <stdlib.h>

#include "AtomicFile.h"
#include "ChildProcess.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbDiffUpdater.h"
#include "DbJournal.h"
#include "DbMergeResolver.h"
#include "DbPool.h"
#include "FeatureFiles.h"
#include "GitInterface.h"
#include "IJournalIterator.h"
#include "JsonSchemaReader.h"
#include "JsonSchemaWriter.h"
#include "LineReader.h"
#include "Log.h"
#include "ModelFile.h"
#include "ModelRepository.h"
#include "SchemaDiff.h"
#include "StringConvert.h"
#include "StyleFolderMirror.h"
#include "TableDef.h"
#include "VersioningNames.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

namespace fs = std::filesystem;

namespace zyl {

namespace {

fs::path ToPath(const std::wstring& text)
{
    return fs::u8path(W2A_SLOW(text));
}

std::wstring JoinFolder(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'/' || folder.back() == L'\\')
        return folder + name;
    return folder + L'/' + name;
}

// The record of a switch in progress: both versions, their commits, and the
// database stamps before the switch and of the switched database.
struct SwitchRecord {
    std::wstring from, fromCommit, to, toCommit;
    int64_t before = 0;
    int64_t stamp = 0;

    std::string Text() const
    {
        std::ostringstream out;
        out << "from=" << W2A_SLOW(from) << "\nfromCommit=" << W2A_SLOW(fromCommit) << "\nto=" << W2A_SLOW(to)
            << "\ntoCommit=" << W2A_SLOW(toCommit) << "\nbefore=" << before << "\nstamp=" << stamp << "\n";
        return out.str();
    }

    bool Parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        int seen = 0;
        while (std::getline(in, line)) {
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            std::string key = line.substr(0, eq);
            std::string value = line.substr(eq + 1);
            ++seen;
            if (key == "from")
                from = A2W_SLOW(value);
            else if (key == "fromCommit")
                fromCommit = A2W_SLOW(value);
            else if (key == "to")
                to = A2W_SLOW(value);
            else if (key == "toCommit")
                toCommit = A2W_SLOW(value);
            else if (key == "before")
                before = std::strtoll(value.c_str(), nullptr, 10);
            else if (key == "stamp")
                stamp = std::strtoll(value.c_str(), nullptr, 10);
            else
                --seen;
        }
        return seen == 6 && !fromCommit.empty() && !toCommit.empty();
    }
};

bool StartsWithDash(const wchar_t* name)
{
    return name && name[0] == L'-';
}

} // namespace

// The calling thread's pooled connection to the model database, given back
// when the object goes.
class DbVersions::Connection {
public:
    explicit Connection(vexa::Database* database)
        : m_db(database ? vexa::DbPool::GetConnection(database->ConnId()) : nullptr)
    {
    }
    ~Connection()
    {
        if (m_db)
            vexa::DbPool::ReleaseConnection(m_db, false);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    vexa::Database* get() const { return m_db; }

private:
    vexa::Database* m_db;
};

// Serialises what changes one repository, between processes and between
// the DbVersions of one process: an exclusive lock on the git folder's
// "pvgit.lock", held while an operation runs git commands that write (two
// imports into one model at once would otherwise meet at git's index lock,
// and one of their versions would fail).
DbVersions::RepositoryLock::RepositoryLock(DbVersions& versions) : m_versions(versions)
{
    std::lock_guard<std::mutex> guard(m_versions.m_lockMutex);
    if (m_versions.m_lockDepth++ > 0 || !m_versions.m_git)
        return;
    const std::string path = W2A_SLOW(JoinFolder(m_versions.m_git->BaseDir(), L".git/pvgit.lock"));
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    m_versions.m_lockFd = fd;
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return;
    const auto start = std::chrono::steady_clock::now();
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ZYL_LOG_INFO(L"Another program changed the model or its versions meanwhile; this one waited "
                 << static_cast<int64_t>(waited * 1000.0) << L" ms for it.");
}

DbVersions::RepositoryLock::~RepositoryLock()
{
    std::lock_guard<std::mutex> guard(m_versions.m_lockMutex);
    if (--m_versions.m_lockDepth == 0 && m_versions.m_lockFd >= 0) {
        ::close(m_versions.m_lockFd);
        m_versions.m_lockFd = -1;
    }
}

DbVersions::DbVersions(vexa::Database* database, const wchar_t* baseFolder, bool readOnly, bool repositoryChecked)
    : m_database(database)
    , m_git(nullptr)
    , m_readOnly(readOnly)
{
    // Only a repository of the model's own: one that is a link, or names
    // or borrows another, would take the versions of this model there.
    const std::string problem =
        repositoryChecked ? std::string() : ModelRepository::Problem(W2A_SLOW(baseFolder ? baseFolder : L""));
    if (!problem.empty())
        throw std::runtime_error("The versions of the model are refused: " + problem + ".");
    m_git = new GitInterface(baseFolder);
    m_workingTree = JoinFolder(m_git->BaseDir(), L"exploded/");
    std::error_code ec;
    if (m_readOnly) {
        // The versions are read as they are: nothing is made or repaired.
        if (!m_git->IsRepositoryInitialized()) {
            delete m_git;
            m_git = nullptr;
            throw std::runtime_error("Database versioning initialization failed.");
        }
        return;
    }
    fs::create_directories(ToPath(m_workingTree), ec);
    if (!m_git->Init()) {
        delete m_git;
        m_git = nullptr;
        throw std::runtime_error("Database versioning initialization failed.");
    }
    // A lock file git left is stale only when no other program is at work
    // in the repository: the repairs wait for one that is.
    RepositoryLock lock(*this);
    RemoveStaleLocks();
    RecoverInterruptedSwitch();
    InitSchema();
    RecoverInterruptedCommit();
    VersionReceivedFeatures();
}

void DbVersions::VersionReceivedFeatures()
{
    // A new model's first version is its first commit, of the features it
    // was made with (all journalled). A model copied without its git
    // folder, or received by a clone of a repository that held its database
    // and files folder (git leaves the model's own repository out), holds
    // features that no journal names: a first version of the journalled
    // ones alone would leave them out of every version.
    std::wstring head;
    if ((m_git->HeadCommit(head) == 0 && !head.empty()) || !HoldsUnjournalledRows())
        return;
    ZYL_LOG_WARN(L"The model's versions did not come with it: its first version holds every feature it holds now ("
                 << m_git->BaseDir() << L").");
    if (!CommitChanges(true, L"Commit the model as it came, without its earlier versions."))
        ZYL_LOG_ERROR(L"The first version of the model's features could not be made; the next version made tries "
                      L"again.");
}

bool DbVersions::HoldsUnjournalledRows()
{
    Connection connection(m_database);
    vexa::Database* db = connection.get();
    if (!db)
        return false;
    const VexaPtr<VexaIConnection> vexa = VexaSql::ConnectionOf(db);
    const vexa::DatabaseDef& schema = db->Def();
    for (int t = 0; t < schema.Count(); ++t) {
        const std::wstring table = schema[t].Name();
        if (DbJournal::IsJournalTable(table.c_str()) || !IsSafeClassFolderName(table))
            continue;
        try {
            if (VexaSql::QueryInt(vexa.get(), L"SELECT EXISTS (SELECT 1 FROM " + QuoteSqlIdentifier(table) +
                                                  L" WHERE rowid NOT IN (SELECT id FROM " +
                                                  QuoteSqlIdentifier(DbJournal::JournalName(table.c_str())) + L"))") !=
                0)
                return true;
        } catch (const VexaSqlError& e) {
            ZYL_LOG_WARN(L"The rows of \"" << table << L"\" cannot be compared with its journal: " << e.Message());
        }
    }
    return false;
}

DbVersions::~DbVersions()
{
    // An announced version that was not made keeps its record for the
    // next open, unlocked now.
    if (m_record >= 0)
        ::close(m_record);
    delete m_git;
    m_git = nullptr;
    if (m_database)
        vexa::DbPool::ReleaseConnection(m_database, false);
    m_database = nullptr;
}

const vexa::DatabaseDef& DbVersions::Schema() const
{
    return m_database->Def();
}

void DbVersions::InitSchema()
{
    std::error_code ec;
    if (fs::exists(ToPath(JoinFolder(m_workingTree, L"schema")), ec))
        return;
    SerializeSchema(m_database, m_workingTree);
}

std::string DbVersions::SwitchRecordPath() const
{
    return W2A_SLOW(JoinFolder(m_git->BaseDir(), L".git/pvgit-switch"));
}

void DbVersions::RemoveStaleLocks()
{
    // One DbVersions serves a repository at a time (the repository lock is
    // held here): a lock file found when it is made was left by a git that
    // was killed with its caller (the index's, HEAD's, a branch's as
    // update-ref leaves it, the packed refs'). A git that is still
    // finishing removes its own lock within moments, so wait a little first.
    const fs::path gitDir = ToPath(JoinFolder(m_git->BaseDir(), L".git"));
    std::vector<fs::path> locks;
    std::error_code ec;
    for (const char* name : {"index.lock", "HEAD.lock", "packed-refs.lock", "config.lock", "ORIG_HEAD.lock"})
        if (fs::exists(gitDir / name, ec))
            locks.push_back(gitDir / name);
    for (fs::recursive_directory_iterator it(gitDir / "refs", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".lock")
            locks.push_back(it->path());
    for (const fs::path& lock : locks) {
        for (int i = 0; i < 20 && fs::exists(lock, ec); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fs::exists(lock, ec)) {
            ZYL_LOG_WARN(L"Removing the stale git lock " << A2W_SLOW(lock.u8string()));
            fs::remove(lock, ec);
        }
    }
}

void DbVersions::RecoverInterruptedSwitch()
{
    const std::string recordPath = SwitchRecordPath();
    // The record comes with the model's repository: only a regular file of
    // a sane size is read.
    std::string text;
    std::string reason;
    const ModelFile::Status status = ModelFile::Read(recordPath, text, int64_t(16) << 20, &reason);
    if (status == ModelFile::Status::Missing)
        return;
    SwitchRecord record;
    std::error_code ec;
    if (status != ModelFile::Status::Read || !record.Parse(text)) {
        ZYL_LOG_ERROR(L"Ignoring an unreadable record of an interrupted switch of versions.");
        fs::remove(recordPath, ec);
        return;
    }

    int64_t stamp = record.before;
    {
        Connection connection(m_database);
        const VexaPtr<VexaIConnection> vexa = VexaSql::ConnectionOf(connection.get());
        try {
            stamp = VexaSql::QueryInt(vexa.get(), L"PRAGMA user_version");
        } catch (const VexaSqlError& e) {
            ZYL_LOG_ERROR(L"Cannot read the version stamp of the database: " << e.Message());
            return; // keep the record for the next attempt
        }
    }
    const bool switched = stamp == record.stamp;
    const std::wstring& branch = switched ? record.to : record.from;
    const std::wstring& commit = switched ? record.toCommit : record.fromCommit;
    ZYL_LOG_WARN(L"A switch of versions from \"" << record.from << L"\" to \"" << record.to
                                                 << L"\" was interrupted; the database holds \"" << branch
                                                 << L"\", the working tree is set back to it.");
    int rc = 1;
    if (!branch.empty())
        rc = m_git->ForceCheckout(branch.c_str());
    if (rc != 0)
        rc = m_git->CallGitCommand({L"checkout", L"-f", L"--detach", commit, L"--"});
    if (rc == 0)
        rc = m_git->CallGitCommand({L"reset", L"--hard", L"-q", commit, L"--"});
    if (rc == 0)
        rc = m_git->CleanUntracked(L"exploded");
    if (rc != 0) {
        ZYL_LOG_ERROR(L"The working tree could not be set back to \"" << branch << L"\".");
        return; // keep the record for the next attempt
    }
    // The model's style catalogues may be those of either side: they become
    // the ones of the version the database holds.
    if (!StylesFromTree())
        return; // keep the record for the next attempt
    fs::remove(recordPath, ec);
}

bool DbVersions::RefusedReadOnly() const
{
    if (m_readOnly)
        ZYL_LOG_ERROR(L"The versions of a model opened read-only cannot change.");
    return m_readOnly;
}

std::string DbVersions::CommitRecordFolder() const
{
    return W2A_SLOW(JoinFolder(m_git->BaseDir(), L".git"));
}

bool DbVersions::AnnounceCommit(const wchar_t* message)
{
    if (RefusedReadOnly())
        return false;
    if (m_record >= 0)
        return true; // this object's version is announced already
    // A record of its own ("pvgit-commit-XXXXXX"), locked while this
    // process lives: another program's open finds it locked and leaves it.
    std::string path = CommitRecordFolder() + "/pvgit-commit-" + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    const std::string text = W2A_SLOW(message ? message : L"");
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::unlink(path.c_str());
            ::close(fd);
        }
        ZYL_LOG_WARN(L"Cannot write the record of a version in " << A2W_SLOW(CommitRecordFolder()) << L": "
                                                                 << A2W_SLOW(std::strerror(error))
                                                                 << L"; a version cut short would not be made at the "
                                                                    L"next open.");
        return false;
    }
    m_record = fd;
    m_recordPath = path;
    m_recordMessage = message ? message : L"";
    return true;
}

void DbVersions::WithdrawCommit()
{
    if (m_record < 0)
        return;
    ::unlink(m_recordPath.c_str());
    ::close(m_record);
    m_record = -1;
    m_recordPath.clear();
    m_recordMessage.clear();
}

std::vector<std::wstring> DbVersions::TakeVersionsMadeAtOpen()
{
    std::lock_guard<std::mutex> lock(m_madeMutex);
    std::vector<std::wstring> made;
    made.swap(m_madeAtOpen);
    return made;
}

bool DbVersions::CommitAnnounced(const wchar_t* message)
{
    return CommitChanges(false, message, true);
}

bool DbVersions::MakePendingVersions()
{
    RepositoryLock lock(*this);
    if (m_readOnly)
        return true;
    if (m_record >= 0) {
        const std::wstring message = m_recordMessage;
        if (!CommitChanges(false, message.c_str(), true)) {
            ZYL_LOG_ERROR(L"The version \"" << message.substr(0, message.find(L'\n'))
                                            << L"\" of changes stored in the model still cannot be made.");
            return false;
        }
    }
    return RecoverInterruptedCommit();
}

namespace {

// Whether the process named in a record's name ("pvgit-commit-<pid>-...")
// no longer runs.
bool RecordOwnerGone(const std::string& name)
{
    const std::string prefix = "pvgit-commit-";
    const size_t end = name.find('-', prefix.size());
    if (end == std::string::npos)
        return false;
    const std::string digits = name.substr(prefix.size(), end - prefix.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

bool DbVersions::RecoverInterruptedCommit()
{
    bool made = true;
    std::error_code ec;
    std::vector<fs::path> records;
    for (fs::directory_iterator it(ToPath(A2W_SLOW(CommitRecordFolder())), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("pvgit-commit-", 0) == 0)
            records.push_back(it->path());
    std::sort(records.begin(), records.end());
    for (const fs::path& record : records) {
        const int fd = ::open(record.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: the program that wrote it is still at work, unless it is
        // gone and a child of it, killed with it before it ran its program,
        // still holds the file for a moment.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !RecordOwnerGone(record.filename().string())) {
            ::close(fd);
            continue;
        }
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            text.append(chunk, size_t(n));
        // This object takes the record over: the commit below withdraws it
        // when it succeeds.
        WithdrawCommit();
        m_record = fd;
        m_recordPath = record.string();
        const std::wstring recorded = A2W_SLOW(text);
        m_recordMessage = recorded;
        const std::wstring title = recorded.substr(0, recorded.find(L'\n'));
        const std::wstring message = recorded + L"\n\n(Made when the model was opened next: its changes were "
                                                L"stored in the model, but the program ended or failed before it "
                                                L"made this version.)";
        std::wstring before, after;
        m_git->HeadCommit(before);
        if (!CommitChanges(false, message.c_str(), true)) {
            // The record stays for the next try.
            ::close(m_record);
            m_record = -1;
            m_recordPath.clear();
            m_recordMessage.clear();
            ZYL_LOG_ERROR(L"The version \"" << title
                                            << L"\" of changes stored in the model was not made when they were "
                                               L"stored and cannot be made now; it is tried again at the next "
                                               L"open.");
            made = false;
            continue;
        }
        // A process that ended after git made the version leaves nothing to
        // do.
        m_git->HeadCommit(after);
        if (after != before) {
            ZYL_LOG_WARN(L"The version \"" << title
                                           << L"\" of changes stored in the model had not been made (the program "
                                              L"ended or failed before it made it); it is made now.");
            // The title and the first line of the body (an import's
            // source) say which changes they were.
            std::wstring said = title;
            size_t at = recorded.find(L'\n');
            while (at != std::wstring::npos && at + 1 < recorded.size() && recorded[at + 1] == L'\n')
                ++at;
            if (at != std::wstring::npos && at + 1 < recorded.size())
                said += L" " + recorded.substr(at + 1, recorded.find(L'\n', at + 1) - at - 1);
            std::lock_guard<std::mutex> guard(m_madeMutex);
            m_madeAtOpen.push_back(said);
        }
    }
    return made;
}

bool DbVersions::ListVersions(std::vector<std::wstring>& names, std::wstring& current)
{
    return m_git->ListBranches(names, current) == 0;
}

bool DbVersions::CheckVersionName(const wchar_t* name)
{
    if (!name || !*name || StartsWithDash(name))
        return false;
    return m_git->CheckRefName(name) == 0;
}

bool DbVersions::CreateVersion(const wchar_t* name)
{
    RepositoryLock lock(*this);
    if (RefusedReadOnly())
        return false;
    if (!CheckVersionName(name))
        return false;
    return m_git->CreateBranch(name) == 0;
}

bool DbVersions::DeleteVersion(const wchar_t* name)
{
    RepositoryLock lock(*this);
    if (RefusedReadOnly())
        return false;
    if (!name || StartsWithDash(name))
        return false;
    return m_git->DeleteBranch(name) == 0;
}

bool DbVersions::SwitchVersion(const wchar_t* name, DiffStat* stat)
{
    RepositoryLock lock(*this);
    if (RefusedReadOnly())
        return false;
    if (!name || !*name || StartsWithDash(name))
        return false;
    // Style catalogues changed since the last commit make the tree unclean,
    // so that the switch cannot overwrite them.
    if (!StylesToTree() || !m_git->WorkingTreeClean()) {
        ZYL_LOG_ERROR(L"Cannot switch to \"" << name << L"\": the working tree holds uncommitted changes.");
        return false;
    }
    Connection connection(m_database);
    return MoveTo(connection.get(), name, stat, nullptr) == MoveResult::Moved;
}

DbVersions::MoveResult DbVersions::MoveTo(vexa::Database* db, const wchar_t* name, DiffStat* stat,
                                          const vexa::DatabaseDef* versionSchema)
{
    SwitchRecord record;
    record.to = name;
    m_git->GetCurrentBranch(record.from);
    if (m_git->RevParse(L"HEAD", record.fromCommit) != 0)
        return MoveResult::NotApplied;
    if (m_git->RevParse(name, record.toCommit) != 0) {
        ZYL_LOG_ERROR(L"There is no version \"" << name << L"\".");
        return MoveResult::NotApplied;
    }
    const VexaPtr<VexaIConnection> vexa = VexaSql::ConnectionOf(db);
    if (!vexa)
        return MoveResult::NotApplied;
    const std::string recordPath = SwitchRecordPath();
    std::error_code ec;
    try {
        record.before = VexaSql::QueryInt(vexa.get(), L"PRAGMA user_version");
        record.stamp = record.before >= 0x7ffffff0 || record.before < 0 ? 1 : record.before + 1;
        {
            AtomicFile file;
            std::string text = record.Text();
            if (!file.open(recordPath) || !file.write(text.data(), text.size()) || !file.commit()) {
                ZYL_LOG_ERROR(L"Cannot write " << A2W_SLOW(recordPath) << L": " << A2W_SLOW(file.errorText()));
                return MoveResult::NotApplied;
            }
        }
        VexaSqlTransaction transaction(vexa.get());
        VexaSql::Exec(vexa.get(), L"PRAGMA user_version = " + std::to_wstring(record.stamp));
        int rc;
        int64_t failures;
        {
            DbDiffUpdater updater(db, stat, false, versionSchema);
            rc = m_git->DiffBranches(L"HEAD", name, nullptr, &updater);
            updater.OnEndClass();
            failures = updater.Failures();
        }
        if (rc != 0 || failures != 0) {
            transaction.Rollback();
            fs::remove(recordPath, ec);
            ZYL_LOG_ERROR(L"The difference to version \""
                          << name << L"\" could not be applied; the database was left as it was.");
            return MoveResult::NotApplied;
        }
        if (m_git->Checkout(name) != 0) {
            transaction.Rollback();
            fs::remove(recordPath, ec);
            return MoveResult::NotCheckedOut;
        }
        try {
            transaction.Commit();
        } catch (const VexaSqlError& e) {
            ZYL_LOG_ERROR(L"The switch to \"" << name << L"\" could not be stored: " << e.Message());
            if (record.from.empty() || m_git->ForceCheckout(record.from.c_str()) != 0)
                m_git->CallGitCommand({L"checkout", L"-f", L"--detach", record.fromCommit, L"--"});
            fs::remove(recordPath, ec);
            return MoveResult::NotApplied;
        }
    } catch (const VexaSqlError& e) {
        ZYL_LOG_ERROR(e.Message());
        fs::remove(recordPath, ec);
        return MoveResult::NotApplied;
    }
    // The version's style catalogues go to the model while the record still
    // names the switch: a crash in between is repaired on the next start.
    if (!StylesFromTree())
        return MoveResult::Moved; // the record stays; the next start repairs the catalogues
    fs::remove(recordPath, ec);
    return MoveResult::Moved;
}

bool DbVersions::StylesToTree()
{
    const std::wstring base = m_git->BaseDir();
    if (StyleFolderMirror::Mirror(StyleFolderMirror::ModelFolder(base), StyleFolderMirror::TreeFolder(base)))
        return true;
    ZYL_LOG_ERROR(L"The model's style catalogues could not be brought into its versions.");
    return false;
}

bool DbVersions::StylesFromTree()
{
    const std::wstring base = m_git->BaseDir();
    if (StyleFolderMirror::Mirror(StyleFolderMirror::TreeFolder(base), StyleFolderMirror::ModelFolder(base)))
        return true;
    ZYL_LOG_ERROR(L"The style catalogues of the version could not all be given to the model.");
    return false;
}

bool DbVersions::CommitChanges(bool all, const wchar_t* message)
{
    return CommitChanges(all, message, false);
}

bool DbVersions::CommitChanges(bool all, const wchar_t* message, bool keepRecordOnFailure)
{
    RepositoryLock lock(*this);
    if (RefusedReadOnly())
        return false;
    // The record names the version while it is made: a process killed
    // before its end leaves it, and the next DbVersions makes the version
    // (RecoverInterruptedCommit). The end of this call takes it away (a
    // recovery that fails keeps it for the next open).
    AnnounceCommit(message);
    struct Withdraw {
        DbVersions& versions;
        bool keep;
        bool done = false;
        ~Withdraw()
        {
            if (done || !keep)
                versions.WithdrawCommit();
        }
    } withdraw{*this, keepRecordOnFailure};
    Connection connection(m_database);
    vexa::Database* db = connection.get();
    if (!db)
        return false;
    const vexa::DatabaseDef& schema = db->Def();
    for (int t = 0; t < schema.Count(); ++t) {
        if (!DbJournal::IsJournalTable(schema[t].Name()) && !IsSafeClassFolderName(schema[t].Name())) {
            ZYL_LOG_ERROR(L"Cannot commit: the table name \"" << schema[t].Name()
                                                              << L"\" cannot be a folder of the exploded tree.");
            return false;
        }
    }
    bool written = true;
    // What the commit needs of the repository is asked while the files are
    // made, and git stores the blobs of the files while the next ones are.
    std::future<GitInterface::CommitPlan> plan =
        std::async(std::launch::async, [git = m_git] { return git->PlanCommit(); });
    GitBlobStager stager(*m_git);
    const auto stage = [&stager](const std::string& path, std::string& text) { stager.Add(path, &text); };
    for (int t = 0; t < schema.Count(); ++t) {
        const vexa::TableDef& def = schema[t];
        if (DbJournal::IsJournalTable(def.Name()))
            continue;
        std::unique_ptr<IJournalIterator> journal;
        if (!all) {
            try {
                journal.reset(DbJournal::CreateJournalIterator(db, def.Name()));
            } catch (const VexaSqlError& e) {
                ZYL_LOG_ERROR(L"The change journal of \"" << def.Name() << L"\" cannot be read: " << e.Message());
                return false;
            }
        }
        if (!SerializeTable(*db, def, m_workingTree, journal.get(), kFeaturesPerFile, stage)) {
            ZYL_LOG_ERROR(L"The feature files of \"" << def.Name() << L"\" could not be written.");
            written = false;
            continue; // the journal stays for the next commit
        }
        if (journal)
            journal->Clear();
    }
    stager.Finish();
    if (!written)
        return false;
    // The model's style catalogues are part of the version.
    if (!StylesToTree())
        return false;
    // Staging first and asking the index then costs one pass over the
    // changed files; a status before the add would hash them twice.
    if (m_git->AddAll(stager.Stored()) != 0) {
        ZYL_LOG_ERROR(L"Git add failed.\n");
        return false;
    }
    const GitInterface::CommitPlan planned = plan.get();
    if (m_git->CommitStaged(message, nullptr, &planned) != 0) {
        ZYL_LOG_ERROR(L"Git commit failed.\n");
        return false;
    }
    withdraw.done = true;
    return true;
}

bool DbVersions::PendingTree(std::wstring& tree)
{
    tree.clear();
    Connection connection(m_database);
    vexa::Database* db = connection.get();
    if (!db)
        return false;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "pvgit-pending-XXXXXX").u8string();
    if (ec || !mkdtemp(pattern.data())) {
        ZYL_LOG_WARN(L"No scratch folder for the pending edits of " << m_workingTree);
        return false;
    }
    const fs::path scratch = fs::u8path(pattern);
    struct Removed {
        fs::path path;
        ~Removed()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removed{scratch};
    const std::string prefix = pattern + "/";
    const std::wstring folder = JoinFolder(A2W_SLOW(pattern.c_str()), L"exploded/");
    std::map<std::string, std::string> files;
    std::mutex filesMutex;
    const auto written = [&](const std::string& path, std::string&) {
        if (path.compare(0, prefix.size(), prefix) != 0)
            return;
        std::lock_guard<std::mutex> lock(filesMutex);
        files[path.substr(prefix.size())] = path;
    };
    const vexa::DatabaseDef& schema = db->Def();
    for (int t = 0; t < schema.Count(); ++t) {
        const vexa::TableDef& def = schema[t];
        if (DbJournal::IsJournalTable(def.Name()) || !IsSafeClassFolderName(def.Name()))
            continue;
        std::unique_ptr<IJournalIterator> journal;
        try {
            journal.reset(DbJournal::CreateJournalIterator(db, def.Name()));
        } catch (const VexaSqlError& e) {
            ZYL_LOG_WARN(L"The change journal of \"" << def.Name() << L"\" cannot be read: " << e.Message());
            return false;
        }
        if (!journal)
            continue;
        if (!SerializeTable(*db, def, folder, journal.get(), kFeaturesPerFile, written)) {
            ZYL_LOG_WARN(L"The pending feature files of \"" << def.Name() << L"\" could not be written.");
            return false;
        }
    }
    if (files.empty()) {
        tree = L"HEAD";
        return true;
    }
    return m_git->WriteTreeOverHead(files, tree) == 0;
}

bool DbVersions::ResolveConflictedPath(const std::wstring& path, vexa::Database* db, DbMergeResolver& resolver)
{
    static const std::wstring kExploded = L"exploded/";
    if (path.compare(0, kExploded.size(), kExploded) != 0) {
        // A style file or another file of the model folder: the current
        // version's side is kept.
        if (m_git->CheckoutOurs(path) == 0)
            return m_git->AddPath(path) == 0;
        return m_git->AddPath(path) == 0; // deleted on our side: stays deleted
    }
    std::wstring rest = path.substr(kExploded.size());
    size_t slash = rest.find(L'/');
    if (slash == std::wstring::npos) {
        // The schema file: the database's schema is the merged one.
        return SerializeSchema(db, m_workingTree) && m_git->AddPath(path) == 0;
    }
    std::map<int, std::wstring> stages;
    if (m_git->ListUnmergedStages(path, stages) != 0)
        return false;
    if (stages.empty()) {
        // Not in conflict, only changed in the working tree.
        return m_git->DiffBranches(L"", L"HEAD", path.c_str(), &resolver) == 0;
    }
    resolver.OnClass(rest.substr(0, slash).c_str());
    std::string texts[4];
    for (const auto& [stage, blob] : stages) {
        if (stage < 1 || stage > 3)
            continue;
        if (m_git->ReadObject(blob, texts[stage]) != 0) {
            resolver.OnEndClass();
            return false;
        }
    }
    resolver.ResolveFile(texts[1], texts[2], texts[3]);
    resolver.OnEndClass();
    return true;
}

int DbVersions::MergeVersions(const wchar_t* name, DiffStat* stat, bool keepJournal)
{
    RepositoryLock lock(*this);
    if (RefusedReadOnly())
        return 1;
    const std::wstring version = name ? name : L"";
    if (!CommitChanges(false, (L"Commit before merging " + version).c_str()))
        return 1;
    if (version.empty() || StartsWithDash(name))
        return 0; // nothing that git could merge
    if (m_git->Merge(name) != 0)
        ZYL_LOG_INFO(L"Automatic merge of versions failed, but that's OK, probably due to conflicts, will do manual "
                     L"resolve.");
    std::vector<std::wstring> staged, other;
    bool failed = m_git->Status(staged, other) != 0;

    Connection connection(m_database);
    const VexaPtr<VexaIConnection> vexa = VexaSql::ConnectionOf(connection.get());
    if (!vexa) {
        m_git->MergeAbort();
        return 1;
    }
    try {
        VexaSqlTransaction transaction(vexa.get());
        if (!failed) {
            DbDiffUpdater updater(connection.get(), stat, keepJournal, nullptr);
            for (const std::wstring& path : staged) {
                if (m_git->DiffBranches(L"", L"HEAD", path.c_str(), &updater) != 0)
                    failed = true;
            }
            updater.OnEndClass();
            failed = failed || updater.Failures() != 0;
        }
        if (!failed) {
            DbMergeResolver resolver(connection.get(), stat);
            for (const std::wstring& path : other) {
                if (!ResolveConflictedPath(path, connection.get(), resolver))
                    failed = true;
            }
            resolver.Finish();
            failed = failed || resolver.Failures() != 0;
        }
        if (failed) {
            transaction.Rollback();
            ZYL_LOG_ERROR(L"Merge resolve failed -- the merge of \""
                          << version
                          << L"\" was abandoned; the database and the working "
                             L"tree are as they were before it.");
            m_git->MergeAbort();
            return 1;
        }
        transaction.Commit();
    } catch (const VexaSqlError& e) {
        ZYL_LOG_ERROR(e.Message());
        m_git->MergeAbort();
        return 1;
    }
    // The merged catalogues go to the model before the commit below brings
    // the model's into the tree.
    StylesFromTree();
    const std::wstring commitMessage = L"Committing merge " + version;
    if (!CommitChanges(false, commitMessage.c_str()))
        return 1;
    // A merge whose result equals the current version leaves nothing to
    // commit, but git is still merging: end it with the merge commit.
    std::error_code ec;
    if (fs::exists(ToPath(JoinFolder(m_git->BaseDir(), L".git/MERGE_HEAD")), ec) &&
        m_git->Commit(commitMessage.c_str()) != 0) {
        ZYL_LOG_ERROR(L"Git commit failed.\n");
        return 1;
    }
    return 0;
}

bool DbVersions::GetSpecificSchema(const wchar_t* version, vexa::DatabaseDef* schema, bool force)
{
    if (!version || !*version || StartsWithDash(version) || !schema)
        return false;
    std::wstring object = std::wstring(version) + L":exploded/schema";
    if (object.size() > 1024)
        return false;
    if (!force && !m_git->FileChanged(version, L"exploded/schema"))
        return false;
    auto child = m_git->CallGit({L"show", object});
    if (!child)
        return false;
    bool read = DeserializeSchema(schema, child->output);
    if (!read) {
        LineReader reader(child->output);
        while (reader.ReadLine()) {}
    }
    int rc = GitInterface::EndGitCommand(std::move(child));
    return read && rc == 0;
}

bool DbVersions::WriteJournalled(vexa::Database* db, const SchemaDiff& written)
{
    bool ok = true;
    const vexa::DatabaseDef& schema = db->Def();
    for (int t = 0; t < schema.Count(); ++t) {
        const vexa::TableDef& def = schema[t];
        if (DbJournal::IsJournalTable(def.Name()))
            continue;
        const std::wstring name = def.Name();
        const bool whole =
            written.newColumns.count(name) > 0 ||
            std::find(written.newTables.begin(), written.newTables.end(), name) != written.newTables.end();
        std::unique_ptr<IJournalIterator> journal;
        try {
            journal.reset(DbJournal::CreateJournalIterator(db, def.Name()));
        } catch (const VexaSqlError& e) {
            ZYL_LOG_ERROR(L"The change journal of \"" << name << L"\" cannot be read: " << e.Message());
            ok = false;
            continue;
        }
        // A table written whole holds its journalled features already.
        if (!whole && !SerializeTable(*db, def, m_workingTree, journal.get(), kFeaturesPerFile)) {
            ZYL_LOG_ERROR(L"The feature files of \"" << name << L"\" could not be written.");
            ok = false;
            continue;
        }
        journal->Clear();
    }
    return ok;
}

bool DbVersions::ApplySchemaChange(bool* changed)
{
    RepositoryLock lock(*this);
    if (RefusedReadOnly())
        return false;
    std::vector<std::wstring> names;
    std::wstring current;
    if (changed)
        *changed = false;
    if (m_git->ListBranches(names, current) != 0 || current.empty())
        return false;
    std::vector<std::wstring> order = {current};
    for (const std::wstring& n : names) {
        if (n != current)
            order.push_back(n);
    }

    Connection connection(m_database);
    vexa::Database* db = connection.get();
    const VexaPtr<VexaIConnection> vexa = VexaSql::ConnectionOf(db);
    if (!vexa)
        return false;
    const auto differs = [&](const std::wstring& version, vexa::DatabaseDef& versionSchema, SchemaDiff& diff) {
        return GetSpecificSchema(version.c_str(), &versionSchema, true) && DiffSchemas(&diff, db->Def(), versionSchema);
    };
    bool pending = false;
    for (const std::wstring& version : order) {
        vexa::DatabaseDef versionSchema;
        SchemaDiff diff;
        if ((pending = differs(version, versionSchema, diff)))
            break;
    }
    if (!pending)
        return true;
    // The visits bring each version's committed style catalogues into the
    // model's folder. The model's own catalogues, changed since the last
    // commit, go into the current version's upgrade commit first, which is
    // why the current version is visited whenever any version is.
    if (!StylesToTree())
        return false;
    bool upgraded = false;
    bool allOk = true;
    for (const std::wstring& version : order) {
        vexa::DatabaseDef versionSchema;
        SchemaDiff diff;
        const bool newer = differs(version, versionSchema, diff);
        if (!newer && version != current)
            continue;
        // Like a switch: one transaction, committed after the checkout, with
        // the record that repairs a crash in between.
        if (MoveTo(db, version.c_str(), nullptr, &versionSchema) != MoveResult::Moved) {
            ZYL_LOG_ERROR(L"Failed to switch to branch during schema upgrade: " << version);
            allOk = false;
            continue;
        }
        bool ok = SerializeSchema(db, m_workingTree);
        for (const std::wstring& table : diff.newTables) {
            const vexa::TableDef* def = db->Def()[table.c_str()];
            ok = def && SerializeTable(*db, *def, m_workingTree, nullptr, kFeaturesPerFile) && ok;
        }
        for (const auto& entry : diff.newColumns) {
            const vexa::TableDef* def = db->Def()[entry.first.c_str()];
            ok = def && SerializeTable(*db, *def, m_workingTree, nullptr, kFeaturesPerFile) && ok;
        }
        // The visits of the other versions take the database's content away,
        // and the switch back brings only what is committed: the changes not
        // committed yet go into the current version's upgrade commit.
        if (version == current)
            ok = WriteJournalled(db, diff) && ok;
        // New table files are new to git: stage everything, so that the
        // upgrade commit holds them.
        if (!ok || m_git->AddAll() != 0) {
            ZYL_LOG_ERROR(L"The schema upgrade of version \"" << version << L"\" could not be committed.");
            allOk = false;
        } else if ((newer || !m_git->WorkingTreeClean()) &&
                   m_git->Commit(L"Apply database schema modification.") != 0) {
            ZYL_LOG_ERROR(L"The schema upgrade of version \"" << version << L"\" could not be committed.");
            allOk = false;
        }
        upgraded = upgraded || newer;
    }
    if (upgraded) {
        ZYL_LOG_INFO(L"Repository schema upgraded successfully.");
        if (!SwitchVersion(current.c_str(), nullptr))
            allOk = false;
    }
    if (changed)
        *changed = upgraded;
    return allOk;
}

} // namespace zyl
