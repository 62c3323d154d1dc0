#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GitCommitRec.h"
#include "GitIndexFile.h"
#include "pvgit_export.h"

namespace zyl {

struct ChildProcess;
class FedGit;
class GitSettingsCache;
class IDiffReadCallback;

// Drives one git working tree (the folder of a model's exploded JSON copy)
// through the git program. Every operation starts git once as a child process
// in the working tree, with standard output and standard error in one pipe,
// reads or echoes its output, waits for it without time-out and returns its
// exit code (0 success, -1 git could not be started, -2 waiting failed) or a
// value derived from the output.
//
// Caller values (branch, remote and version names, addresses, paths,
// messages) reach git each as exactly one argument of an argument vector, never
// through a shell. A name that starts with "-" is refused before git runs
// (result 1), and branch and remote names must also pass
// "git check-ref-format --branch". Passwords in remote addresses are masked
// in every message. No lock is taken; the process's current folder is never
// changed.
class PVGIT_EXPORT GitInterface {
public:
    // The fixed identity of the commits this system makes.
    static const wchar_t* const kUserName;
    static const wchar_t* const kUserEmail;
    // The id of git's empty tree (SHA-1 repositories).
    static const wchar_t* const kEmptyTree;

    explicit GitInterface(const wchar_t* baseDir);

    // Puts gitFolder/bin in front of PATH (when given) and checks that
    // "git --version" runs; throws std::runtime_error otherwise.
    static void Initialize(const wchar_t* gitFolder);

    const wchar_t* BaseDir() const { return m_baseDir.c_str(); }
    bool IsRepositoryInitialized() const;
    bool Init();
    bool Config();

    // CallGit with the child's standard input fed by the caller
    // (ChildProcess::WriteInput).
    std::unique_ptr<ChildProcess> CallGitFed(const std::vector<std::wstring>& args) const;
    // Starts "git --no-pager <args>" in the working tree; the caller reads the
    // output and ends the process with EndGitCommand (a record dropped
    // without it closes and waits too, without the log lines).
    std::unique_ptr<ChildProcess> CallGit(const std::vector<std::wstring>& args) const;
    // CallGit, echo, EndGitCommand.
    int CallGitCommand(const std::vector<std::wstring>& args) const;
    // Whether the configuration that every run in the working tree reads
    // sets a key that the extended regular expression matches, as "git
    // config --get-regexp" matches keys (section and name in lower case);
    // true too when that configuration cannot be read.
    bool SetsKeyMatching(const char* pattern) const;
    // The value the configuration a run reads gives the key (in lower case,
    // "user.name"); nothing when it sets none or cannot be read.
    std::optional<std::string> SettingValue(const char* key) const;
    static int EndGitCommand(std::unique_ptr<ChildProcess> child);
    // Echoes the command label and the whole output into the log at DEBUG
    // (passwords in addresses masked); returns the output lines, masked and
    // joined by line feeds, for a caller that reports a failure.
    static std::wstring PrintGitOutput(ChildProcess* child, const std::wstring& label);

    // Commands whose result is the exit code.
    int Clone(const wchar_t* source, const wchar_t* branch);
    int CreateBareClone(const wchar_t* target);
    bool Push(const wchar_t* remote, const wchar_t* branch);
    bool Push();
    int PushAll(const wchar_t* remote);
    int AddAll();
    // AddAll, with the blobs of the files given already stored and none of
    // them ignored by git (as GitBlobStager::Stored gives them): those files
    // go into the index with their ids, unread; the rest is staged as "git
    // add -A" stages it: by the same update-index run where this process
    // finds the other paths itself (GitBlobStager::PathsBesides), else by
    // "git add -A". A step that fails leaves it all to AddAll().
    int AddAll(const std::map<std::string, std::string>& stored);
    int Commit(const wchar_t* message);
    int EmptyCommit(const std::wstring& text);
    int Checkout(const wchar_t* name);
    int CreateBranch(const wchar_t* name);
    int CreateTrackingBranch(const wchar_t* localName, const wchar_t* startPoint);
    int DeleteBranch(const wchar_t* name);
    int CheckRefName(const wchar_t* name);
    int Merge(const wchar_t* name);
    int Reset();
    int AddRemote(const std::wstring& url, const std::wstring& name);
    int RemoveRemote(const std::wstring& name);

    // Commands whose output is parsed (see GitOutputParser).
    int DiffBranches(const wchar_t* a, const wchar_t* b, const wchar_t* c, IDiffReadCallback* callback);
    int MergeBase(GitCommitId& base, const wchar_t* a, const wchar_t* b);
    int GetCurrentBranch(std::wstring& name);
    int ListBranches(std::vector<std::wstring>& names, std::wstring& current);
    int ListRemoteBranches(std::vector<std::wstring>& names);
    int ListRemotes(std::vector<std::wstring>& lines, bool verbose);
    bool HasOrigin();
    int Status(std::vector<std::wstring>& staged, std::vector<std::wstring>& other);
    bool WorkingTreeClean();
    bool FileChanged(const wchar_t* version, const wchar_t* path);
    std::wstring GetLastModifiedDate(const std::wstring& branch);
    std::wstring GetLastSyncedDate(const std::wstring& branch);
    int ListCommits(bool all, std::vector<GitCommitRec>& commits);
    int ListRemoteBranchesWithPendingChanges(std::vector<std::wstring>& names);
    int Fetch(const wchar_t* remote, std::vector<std::wstring>& names);
    int ListLocalBranchesWithPendingChanges(std::vector<std::wstring>& names);
    int CreateLocalTrackingBranches(const std::vector<std::wstring>& locals, const std::vector<std::wstring>& remotes);

    // The commit id (40 hexadecimal digits) that the revision names; 0 when
    // it names a commit, git's exit code (or 1 for a refused name)
    // otherwise, id then empty.
    int RevParse(const wchar_t* revision, std::wstring& id);
    // RevParse of "HEAD", read from the repository's own files where they
    // hold it in git's plain forms (HEAD naming a branch whose ref is a loose
    // file or a line of packed-refs, or none of them yet, or HEAD holding the
    // id itself), without starting git; anything else (a ".git" file, a ref
    // naming another ref, ids of another length, a reftable) is git's to
    // answer.
    int HeadCommit(std::wstring& id);
    // The tree of the current commit with some files in place of its own
    // (path relative to the working tree -> the file, anywhere, whose bytes
    // go there), written through an index of its own: the repository's
    // index, working tree and branches stay as they are, and only objects
    // are added. 0 with tree set to the tree's id, else git's exit code (a
    // WARN), tree then empty. Safe beside the other operations.
    int WriteTreeOverHead(const std::map<std::string, std::string>& files, std::wstring& tree) const;
    // The bytes of a blob (or of "<revision>:<path>") as git stores them.
    int ReadObject(const std::wstring& object, std::string& bytes);
    // The blob ids of the merge stages (1 base, 2 ours, 3 theirs) of a path
    // left unmerged; stages that do not exist are absent.
    int ListUnmergedStages(const std::wstring& path, std::map<int, std::wstring>& blobs);
    // True when the index holds changes against the current commit (also
    // when git cannot tell).
    bool HasStagedChanges();
    // What a commit of the staged changes needs to know of the repository
    // beforehand: whether git's commit would do no more than store the
    // index's tree (CommitsOnlyTheIndex), and then the current commit and
    // its tree (both empty before the first commit; known is false when git
    // named them in no form this reads). Asked while the files are written.
    struct CommitPlan {
        bool onlyIndex = false;
        bool known = false;
        std::wstring head, headTree;
    };
    CommitPlan PlanCommit() const;
    // Whether "git maintenance run --auto" after a commit may do anything:
    // false only where git's defaults hold and its thresholds are not
    // reached.
    bool MayNeedMaintenance() const;
    // Commits what is staged ("commit" without "-a"; links staged as files
    // first, StageLinksAsFiles): the same commit,
    // message and reflog entry as git's commit with -m, which it is where
    // more than the index's tree is involved (a merge in progress, hooks).
    // Nothing staged is no error: 0, with committed (when given) false.
    // plan, when given, is PlanCommit's answer from before the staging.
    int CommitStaged(const wchar_t* message, bool* committed = nullptr, const CommitPlan* plan = nullptr);
    // A commit message as "git commit -m" cleans it.
    static std::wstring CleanedCommitMessage(const std::wstring& message);
    // Ends a merge in progress, restoring the state before it.
    int MergeAbort();
    // Checks the branch out, discarding changes of tracked files.
    int ForceCheckout(const wchar_t* name);
    // Removes untracked files and folders below the path (ignored ones stay).
    int CleanUntracked(const wchar_t* path);
    // Takes the current version's side of an unmerged path.
    int CheckoutOurs(const std::wstring& path);
    // Stages the path (new, changed or deleted).
    int AddPath(const std::wstring& path);

    // Replaces the password of every "scheme://user:password@" in the text
    // by "***".
    static std::wstring MaskPasswords(const std::wstring& text);

protected:
    // Reads the branch names of a started fetch's report.
    void GetBranches(ChildProcess* child, std::vector<std::wstring>& names);

private:
    enum class NameKind { Revision, RefName };
    // False (after an ERROR line) for a value that git could take for an
    // option, or a ref name that git refuses.
    bool IsAcceptable(const wchar_t* value, NameKind kind) const;
    // Runs, echoes and ends a command. A non-zero exit code of git is
    // logged at WARN with git's output, unless the command is a question
    // whose "no" the caller handles (answer).
    enum class Failure { Warn, Answer };
    int RunEchoed(const std::vector<std::wstring>& args, const std::wstring& label,
                  Failure failure = Failure::Warn) const;
    int RunEchoed(const std::vector<std::wstring>& args, Failure failure = Failure::Warn) const;
    // Runs a command fed the input on its standard input; its exit code
    // (one above 1 is logged at WARN with git's output).
    int RunFed(const std::vector<std::wstring>& args, const std::string& input) const;
    // Stages every link the index holds (a received version may hold
    // some) as the regular file it is checked out as (core.symlinks is off
    // in every run), so that no commit made here stores a link; a WARN
    // names them. 0 when there were none or all were staged so.
    int StageLinksAsFiles();
    // Whether git's commit of the staged changes would only store the
    // index's tree as the next commit of the branch.
    bool CommitsOnlyTheIndex() const;
    // The identity and time ("name <email> seconds +hhmm") that git's
    // commit-tree and update-ref would write now, where git takes it from
    // the configuration's user.name and user.email alone (none of git's
    // variables of an author, committer or date, no author, committer or
    // encoding setting) and writes both as they are; else empty.
    std::string OwnIdentity() const;
    // How a step this process takes in git's place went: done, not taken
    // (nothing changed; git's to take), or failed part way.
    enum class OwnStep { Done, LeftToGit, Failed };
    // "git update-ref -m message HEAD commit old" (old empty: the branch
    // does not exist yet) where HEAD names a branch kept in git's files:
    // HEAD and the branch locked as git locks a ref (a lock another writer
    // holds leaves it to git), the branch checked to hold old, the reflog
    // entry "old commit who<TAB>message" appended to the branch's and
    // HEAD's logs where git keeps them (core.logAllRefUpdates), then the
    // branch renamed into place. No hook runs, as in every run of git here.
    OwnStep MoveHeadBranch(const std::string& commit, const std::string& old, const std::string& message,
                           const std::string& who) const;
    // The entries of the index the runs use, where this process can read
    // it as git does (ReadGitIndex) in a repository of SHA-1 ids; else
    // nothing.
    std::optional<std::vector<GitIndexEntry>> ReadOwnIndex() const;
    friend class GitBlobStager;
    // Starts a run in the working tree with what GitRunSettings gives
    // against the repository's own configuration.
    std::unique_ptr<ChildProcess> StartInTree(const std::vector<std::wstring>& args, bool fed) const;

    std::wstring m_baseDir;
    // Shared by copies: the same working tree.
    std::shared_ptr<GitSettingsCache> m_settings;
    // The index git uses instead of the repository's, when set.
    std::string m_indexFile;
};

// Stores the blobs of files of the working tree while their writer goes on
// with the next ones. Where git would store a file's bytes as they are (a
// SHA-1 repository in its ".git" folder, none of the settings or
// attribute files that change what git stores or how it writes objects),
// threads of this process store each file as git's loose object (zlib at
// git's level for loose objects, mode 0444, a temporary file linked into
// place; an object already there is only touched, as git freshens it),
// the files after the first kLooseFiles into one pack with its index
// (version 2, synced and renamed into place as git places a pack it
// receives; a commit of many files makes two files instead of one per
// blob): the blob ids and objects are those "git hash-object -w" makes, without
// its reading of every file again, its slower SHA-1 and a process per
// feed. A path below a folder with a ".gitattributes" is left to "git
// add". Elsewhere "git hash-object -w --stdin-paths" is fed a path as each
// file is written, started with the first file and taking turns between
// kFeeds of them (compressing is most of git's work, and one git alone
// falls behind the writer). Each git answers every path with its blob id.
// The files git ignores are found by the tree's own rules where only those
// apply and are literal (GitIgnoreRules); else "git check-ignore", fed
// every path too, names them. Once
// all have finished, Stored() gives the blob of each path (of its last
// writing) that git does not ignore, which GitInterface::AddAll(stored)
// puts into the index without git reading the files again. A path left
// out, or a store or git that failed, leaves the files to "git add", which
// finds them as it always does.
class PVGIT_EXPORT GitBlobStager {
public:
    static constexpr int kFeeds = 4;
    // The files stored as loose objects first; those after them go into
    // one pack.
    static constexpr size_t kLooseFiles = 16;

    explicit GitBlobStager(const GitInterface& git);
    ~GitBlobStager();
    GitBlobStager(const GitBlobStager&) = delete;
    GitBlobStager& operator=(const GitBlobStager&) = delete;

    // A file written below the working tree (its path as written, which
    // starts with the working tree's folder). Given its text, the blob may
    // be made from it (taken, then) in place of reading the file again, as
    // long as the texts waiting for their turn stay few.
    void Add(const std::string& path, std::string* text = nullptr);
    // Waits until git has stored every blob given so far; the paths git
    // answered (0 when none was given or a git failed).
    int64_t Finish();
    // After Finish: the blob id of every path given, by its path relative
    // to the working tree; empty when a git failed.
    const std::map<std::string, std::string>& Stored() const { return m_stored; }

    // Whether the blobs of the working tree's files can be stored by this
    // process, as "git hash-object -w" would store them (asks git for the
    // settings once).
    static bool StoresItself(const GitInterface& git);
    // Stores the trees of the index as "git write-tree" does, where this
    // process stores objects itself (StoresItself), reads the index
    // (GitInterface::ReadOwnIndex) and finds every object it names (loose,
    // or in a pack's index; not a submodule's commit); its id in hex. False
    // otherwise, with nothing written: git then writes the trees.
    static bool WriteIndexTree(const GitInterface& git, std::wstring& tree);
    // Every other path than those given (relative to the working tree)
    // that "git add -A" looks at: the files of the working tree that git
    // does not ignore, found by the tree's own rules (where only those
    // apply, OnlyOwnIgnoreRules), and every path the index holds, sorted.
    // Nothing where git must find them itself: an index this process does
    // not read, a rule file it does not follow, a link, FIFO or anything
    // else that is no regular file or folder, a repository inside the tree,
    // an index path that is a folder now.
    static std::optional<std::vector<std::string>> PathsBesides(const GitInterface& git,
                                                                const std::set<std::string>& given);
    // Stores the commit "git commit-tree tree [-p parent] -m message" makes
    // with author and committer who (GitInterface::OwnIdentity), where this
    // process stores objects itself (StoresItself): its id in hex. False
    // otherwise, with nothing written.
    static bool WriteCommit(const GitInterface& git, const std::string& tree, const std::string& parent,
                            const std::string& who, const std::string& message, std::string& commit);

private:
    struct Feed {
        std::unique_ptr<FedGit> git;                        // "git hash-object -w --stdin-paths"
        std::vector<std::pair<int64_t, std::string>> paths; // in the order given, with their turn
    };
    class OwnStore;

    // Whether the files git ignores are those that the tree's rule files
    // and the repository's list name (GitIgnoreRules): no user's global
    // list, no core.excludesFile or core.ignoreCase.
    static bool OnlyOwnIgnoreRules(const GitInterface& git);
    // Whether the file's folders up to the working tree hold no
    // ".gitattributes" (asked once per folder).
    bool WithoutAttributes(const std::string& relative);

    const GitInterface& m_git;
    std::string m_base; // the working tree's folder with a trailing "/"
    std::vector<std::unique_ptr<Feed>> m_feeds;
    std::unique_ptr<OwnStore> m_own; // the blobs stored by this process
    int m_mode = 0;                  // 0 not chosen yet, 1 stored here, 2 by git's feeds
    std::map<std::string, bool> m_plainFolders;
    std::unique_ptr<FedGit> m_ignoreCheck; // "git check-ignore -z --stdin"
    int m_ignoreMode = 0;                  // 0 not chosen yet, 1 rules followed here, 2 asked of git
    int64_t m_given = 0;
    bool m_failed = false;
    std::map<std::string, std::string> m_stored;
};

} // namespace zyl
