#pragma once

#include <map>
#include <string>
#include <vector>

#include "GitCommitRec.h"
#include "pvgit_export.h"

namespace zyl {

class IDiffReadCallback;
class LineReader;

// How GitInterface reads the output of its git commands. Each reader takes
// the output to its end (so git never blocks on a full pipe) and appends to
// the lists it is given, never clearing them. Paths that git quotes (blanks,
// quotes, control characters) are unquoted; non-ASCII paths arrive as UTF-8
// because every command runs with core.quotePath=false.
class PVGIT_EXPORT GitOutputParser {
public:
    // "diff -U0" of the exploded tree, reported to the callback.
    static void ReadDiff(LineReader& reader, IDiffReadCallback& callback);
    // "merge-base": the first line when it is exactly 40 characters long;
    // the id is emptied first.
    static void ReadMergeBase(LineReader& reader, GitCommitId& id);
    // "branch": every name (when names is given) and the "*" entry (when
    // current is given; unchanged when there is none).
    static void ReadBranches(LineReader& reader, std::vector<std::wstring>* names, std::wstring* current);
    // "branch -r": every line from its third character on.
    static void ReadRemoteBranches(LineReader& reader, std::vector<std::wstring>& names);
    // Every line unchanged.
    static void ReadLines(LineReader& reader, std::vector<std::wstring>& lines);
    // "status -s": paths changed only in the index go to staged, all others
    // (working tree changes, untracked, conflicts) to other.
    static void ReadStatus(LineReader& reader, std::vector<std::wstring>& staged, std::vector<std::wstring>& other);
    // "status --porcelain -z": the same split over NUL-terminated records
    // whose paths are never quoted.
    static void ReadStatusZ(const std::string& text, std::vector<std::wstring>& staged,
                            std::vector<std::wstring>& other);
    // True when no line holds any text.
    static bool ReadIsClean(LineReader& reader);
    // True when any line begins with "+" or "-".
    static bool ReadHasChangedLine(LineReader& reader);
    // The first line (empty when there is none); the rest is read and dropped.
    static std::wstring ReadFirstLine(LineReader& reader);
    // "log --pretty=tformat:%H%n%s%n%cD": one record per group of three lines.
    static void ReadCommits(LineReader& reader, std::vector<GitCommitRec>& commits);
    // A fetch report: the remote branch names of its "->" lines.
    static void ReadFetchedBranches(LineReader& reader, std::vector<std::wstring>& names);
    // "branch -a -v --no-abbrev": head commit by branch name; remote branches
    // under their short name. The first entry of a name wins.
    static void ReadBranchHeads(LineReader& reader, std::map<std::wstring, std::wstring>& locals,
                                std::map<std::wstring, std::wstring>& remotes);
    // Reads and drops everything.
    static void Drain(LineReader& reader);

    // Removes characters that are neither letters nor digits from both ends.
    static std::wstring TrimNonAlnum(const std::wstring& text);
    // Undoes git's C-style quoting of a path ("a\"b" -> a"b, octal escapes
    // -> bytes); a text that does not start with a quote is returned as is.
    static std::string UnquotePath(const std::string& text);

private:
    GitOutputParser() = delete;
};

} // namespace zyl
