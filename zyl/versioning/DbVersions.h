#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

class DiffStat;
struct SchemaDiff;
class GitInterface;

// The versions of one model database, kept as branches of a git repository
// whose working tree holds the "exploded" copy of the database: the schema
// file and the JSON feature files (exploded/<class>/<n>). A version's name
// is its branch name.
//
// Between commits the database is the master copy and its change journal
// names the changed features; a commit writes exactly their feature files
// and runs git. Switching and merging go the other way: git computes the
// difference and it is applied to the database.
//
// The database and the working tree never disagree after a switch: the
// difference is applied in one transaction that is committed only after the
// checkout succeeded, and a failure leaves both at the old version. A
// switch cut short by a crash is repaired when the next DbVersions is made
// for the same folder: a record in the repository's git folder
// ("pvgit-switch") names both versions and the stamp that the switching
// transaction writes into the database (SQLite's user_version); the stamp
// tells which version the database holds, and the working tree is forced
// to that version (stale lock files of git removed, untracked files below
// exploded/ removed, tracked ones checked out). A commit cut short (changes
// stored in the database, their version not made) is made by the next
// DbVersions from its record ("pvgit-commit-<pid>-...", see CommitChanges).
//
// Owns one pooled connection, given back when the object goes. Operations
// take the calling thread's connection to the same database; they share one
// working tree and must not overlap.
class PVGIT_EXPORT DbVersions {
public:
    // Makes the repository when the folder holds none, writes the schema
    // file when there is none, and repairs a switch or a commit cut short.
    // Throws std::runtime_error "Database versioning initialization
    // failed." when the repository cannot be made, and "The versions of
    // the model are refused: WHY." when the folder holds a repository that
    // is not the model's own (ModelRepository::Problem): nothing of it is
    // read or written then. With readOnly (a model
    // opened read-only) nothing is made or repaired: the repository must
    // be there, the versions are listed and read, and every operation that
    // would change them fails with an ERROR. With repositoryChecked the
    // caller has just found the folder to be the model's own (its
    // ModelRepository::Problem was empty): it is not walked again.
    DbVersions(vexa::Database* database, const wchar_t* baseFolder, bool readOnly = false,
               bool repositoryChecked = false);
    ~DbVersions();
    DbVersions(const DbVersions&) = delete;
    DbVersions& operator=(const DbVersions&) = delete;

    vexa::Database& Database() { return *m_database; }
    bool ReadOnly() const { return m_readOnly; }
    const vexa::DatabaseDef& Schema() const;
    GitInterface* RawGit() { return m_git; }
    const std::wstring& WorkingTree() const { return m_workingTree; }

    bool ListVersions(std::vector<std::wstring>& names, std::wstring& current);
    // True for a name git takes as a branch name and that does not start
    // with "-".
    bool CheckVersionName(const wchar_t* name);
    // A new branch at the current commit, not checked out.
    bool CreateVersion(const wchar_t* name);
    // A forced delete of the branch; the database is not touched.
    bool DeleteVersion(const wchar_t* name);

    // Makes the database and the working tree hold version name. Callers
    // commit first (CommitChanges(false, ...)); a switch with uncommitted
    // files in the working tree is refused. stat (may be null) receives what
    // changed. False, with database and tree unchanged, when the version is
    // unknown, the difference cannot be produced or applied completely, or
    // the checkout fails.
    bool SwitchVersion(const wchar_t* name, DiffStat* stat);

    // Writes the feature files of the journalled features (every feature
    // file with all, the journals then untouched), then "add -A" and commit
    // with the message. While it runs, a record in the repository's git
    // folder ("pvgit-commit-<pid>-XXXXXX", locked while its process lives) holds
    // the message: a process killed during the commit leaves it, and the
    // next DbVersions of the folder makes the version with a warning, so
    // that changes stored in the database are never left without one.
    // True without a commit when nothing changed. False (ERROR) when a
    // journal cannot be read, a table's name cannot be a class folder (then
    // nothing is written), a file cannot be written (its journal is kept),
    // or git add or commit fails.
    bool CommitChanges(bool all, const wchar_t* message);

    // What the current version would hold if the pending edits were
    // committed now, as a git tree, made without a commit: the feature
    // files of the journalled features are written into a scratch folder
    // and put over the current commit's tree (GitInterface::WriteTreeOverHead),
    // so the working tree, the index, the journals and the branches stay as
    // they are. tree is "HEAD" when nothing is pending. Reads the database
    // through the calling thread's connection and adds only git objects, so
    // it may run on a thread of its own beside the other operations. False
    // (WARN) when a journal, a file or git fails.
    bool PendingTree(std::wstring& tree);

    // A caller that stores changes in the database before it commits them
    // (an import) announces the version first, so that a kill between the
    // two is repaired by the next open; it withdraws the announcement when
    // the database does not take the changes. False (WARN) when the record
    // cannot be written.
    bool AnnounceCommit(const wchar_t* message);
    void WithdrawCommit();
    // Makes the version announced with AnnounceCommit, once its changes are
    // stored: as CommitChanges(false, message), except that a version that
    // cannot be made keeps its record. It is then made under its own
    // message by MakePendingVersions or the next open of the model, never
    // taken into another change's version.
    bool CommitAnnounced(const wchar_t* message);
    // Makes the versions whose changes are stored in the database but which
    // were not made: this object's that failed (CommitAnnounced), and those
    // of programs that ended before they made theirs. True when none is
    // left; false (ERROR) when one still cannot be made. A caller about to
    // store changes of its own asks first, so that its version holds its
    // changes alone.
    bool MakePendingVersions();
    // The versions this object made of changes stored earlier (a program
    // ended, or failed to make them, after storing them) when it was made
    // or since: each one's title and first line (an import's source), for
    // the user to be told once; the list is empty afterwards.
    std::vector<std::wstring> TakeVersionsMadeAtOpen();

    // Merges version name into the current one: 0 when the merge was
    // committed or there was nothing to commit, 1 on failure (then the
    // database and the tree are as they were after the first commit).
    int MergeVersions(const wchar_t* name, DiffStat* stat, bool keepJournal);

    // Reads the schema file of another version without switching to it.
    // Unless force, false when that version's schema file does not differ
    // from the current one.
    bool GetSpecificSchema(const wchar_t* version, vexa::DatabaseDef* schema, bool force);

    // Brings every version up to the database's current schema: each
    // version that lacks tables or columns gets the schema file and the
    // widened tables' feature files in a commit of its own ("Apply database
    // schema modification."), the current version first; the current
    // version's commit also holds the changes not committed before (they
    // would be lost when the other versions are visited), and the current
    // version is checked out again at the end. True when every version that
    // needed it was upgraded; changed tells whether any was.
    bool ApplySchemaChange(bool* changed);

    // Held while a caller changes the model and then makes its version
    // (an import): the versions of the model are changed by no other
    // program meanwhile (their operations wait for it), and two imports
    // into one model from two programs run one after the other instead of
    // meeting at the database's write lock, whose wait is short, and at
    // git's index. The operations above take it too; nested holds of one
    // DbVersions take it once. Without a lock file (a repository this
    // process may not write) nothing is locked.
    class PVGIT_EXPORT RepositoryLock {
    public:
        explicit RepositoryLock(DbVersions& versions);
        ~RepositoryLock();
        RepositoryLock(const RepositoryLock&) = delete;
        RepositoryLock& operator=(const RepositoryLock&) = delete;

    private:
        DbVersions& m_versions;
    };
    using ChangeLock = RepositoryLock;

private:
    class Connection;
    // The model's style catalogues ("styles/" beside "git/") into the
    // tree's "styles/", and back (StyleFolderMirror); false with an ERROR.
    bool StylesToTree();
    bool StylesFromTree();
    enum class MoveResult { Moved, NotApplied, NotCheckedOut };

    // Applies the difference from the checked-out version to name in one
    // transaction and checks name out; the transaction is committed only
    // after the checkout, under the switch record. versionSchema: the
    // schema of name's rows when it differs from the database's.
    MoveResult MoveTo(vexa::Database* db, const wchar_t* name, DiffStat* stat, const vexa::DatabaseDef* versionSchema);

    // Writes the feature files of the journalled features of every table
    // that written does not name (those were written whole) and clears the
    // journals; false (ERROR) when a journal or a file fails.
    bool WriteJournalled(vexa::Database* db, const SchemaDiff& written);

    void InitSchema();
    void RemoveStaleLocks();
    void RecoverInterruptedSwitch();
    // False when a record that may be made now could not be.
    bool RecoverInterruptedCommit();
    // A repository without a commit beside a database holding features its
    // journals do not name (a model that came without its versions) gets a
    // first version of every feature.
    void VersionReceivedFeatures();
    // Whether a feature table holds a row its journal does not name.
    bool HoldsUnjournalledRows();
    // True, with an ERROR, when the versions are read-only.
    bool RefusedReadOnly() const;
    std::string SwitchRecordPath() const;
    // The git folder, where the records of versions being made lie.
    std::string CommitRecordFolder() const;
    bool CommitChanges(bool all, const wchar_t* message, bool keepRecordOnFailure);
    bool ResolveConflictedPath(const std::wstring& path, vexa::Database* db, class DbMergeResolver& resolver);

    vexa::Database* m_database;
    std::wstring m_workingTree;
    GitInterface* m_git;
    bool m_readOnly = false;
    // RepositoryLock's nesting (of all threads that use this object), and
    // the lock file's descriptor while it is held; under the mutex.
    std::mutex m_lockMutex;
    int m_lockDepth = 0;
    int m_lockFd = -1;
    // The record of the version this object announced: its file, open and
    // locked (-1 when none), and its path.
    int m_record = -1;
    std::string m_recordPath;
    // The message of that record.
    std::wstring m_recordMessage;
    // Under their mutex: the front end takes them on its own thread.
    std::mutex m_madeMutex;
    std::vector<std::wstring> m_madeAtOpen;
};

} // namespace zyl
