/*
 * Turns the text that git commands print into callback calls, lists, maps and commit ids. The
 * readers pull lines until the reader returns null and keep what they track in local variables, so
 * calls don't depend on one another. ReadDiff is a small state machine that remembers the open
 * class and the current file; the others mostly cut fields at fixed columns and skip lines too
 * short to hold one. Path clean-up goes through UnquotePath, and padding or stray symbols around
 * names, subjects and dates through TrimNonAlnum.
 */
#include "GitOutputParser.h"

#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <locale.h>

#include "IDiffReadCallback.h"
#include "LineReader.h"
#include "StringConvert.h"

namespace zyl {

namespace {

bool StartsWith(const char* line, const char* prefix)
{
    // strncmp stops at the terminating NUL, so a line shorter than the prefix compares unequal and
    // is never read past its end.
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool EndsWithXmlAnyCase(const std::string& text)
{
    if (text.size() < 4)
        return false;
    const char* tail = text.c_str() + text.size() - 4;
    // Setting bit 0x20 lowers an ASCII letter ('X' 0x58 becomes 'x' 0x78), so ".XML" and ".Xml"
    // match too.
    return tail[0] == '.' && (tail[1] | 0x20) == 'x' && (tail[2] | 0x20) == 'm' && (tail[3] | 0x20) == 'l';
}

// A "--- " or "+++ " header line with its path unquoted and without the tab
// that git appends to names holding blanks.
std::string NormalizedHeader(const char* line)
{
    // The caller must have matched the four-character marker first. A quoted path ends at its
    // closing quote, so whatever follows it falls away in UnquotePath; an unquoted one loses a
    // single trailing tab.
    std::string path(line + 4);
    if (!path.empty() && path[0] == '"')
        path = GitOutputParser::UnquotePath(path);
    else if (!path.empty() && path.back() == '\t')
        path.pop_back();
    return std::string(line, 4) + path;
}

// The file number at the start of a feature file's name (64-bit, a minus
// sign allowed), -1 when there is none or it overflows.
int64_t LeadingNumber(const char* text)
{
    bool negative = *text == '-';
    if (negative)
        ++text;
    if (*text < '0' || *text > '9')
        return -1;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Tested before multiplying, with room for any digit from 0 to 9, because signed overflow
        // would be undefined.
        if (value > (INT64_MAX - 9) / 10)
            return -1;
        value = value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

// Letters and digits of the whole of Unicode, whatever the process locale.
bool IsAlnum(wchar_t c)
{
    // Created at the first call and kept for the life of the process. newlocale returns null where
    // "C.UTF-8" can't be had, and the test then falls back to the process locale.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8)
        return iswalnum_l(static_cast<wint_t>(c), utf8) != 0;
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

} // namespace

void GitOutputParser::ReadDiff(LineReader& reader, IDiffReadCallback& callback)
{
    static const char kExplodedOld[] = "--- a/exploded/";
    static const char kExplodedNew[] = "+++ b/exploded/";
    // Lengths of the two header prefixes: "--- a/exploded/" has 15 characters and "--- a/styles/"
    // has 13. They must change together with those strings.
    static const size_t kExplodedPrefix = 15;
    static const size_t kStylesPrefix = 13;

    std::string openClass;
    int64_t lastFile = -1;
    bool insideFile = false;

    while (const char* raw = reader.ReadLine()) {
        // Declared outside the if because line may point into it for the rest of this pass.
        std::string header;
        const char* line = raw;
        if (StartsWith(raw, "--- ") || StartsWith(raw, "+++ ")) {
            header = NormalizedHeader(raw);
            line = header.c_str();
        }

        if (StartsWith(line, "diff ")) {
            // Until the next feature header, lines such as modes or "--- /dev/null" match nothing
            // below and are dropped.
            insideFile = false;
        } else if (StartsWith(line, "deleted file ") || StartsWith(line, "index ") || StartsWith(line, "@@")) {
        } else if (StartsWith(line, "+<<<<<<<") || StartsWith(line, "++<<<<<<<")) {
            // Markers are tested ahead of the plain diff lines, which would otherwise swallow
            // them. One plus comes from an ordinary diff, two from a combined one.
            callback.OnConflictMine();
        } else if (StartsWith(line, "+|||||||") || StartsWith(line, "++|||||||")) {
            callback.OnConflictBase();
        } else if (StartsWith(line, "+=======") || StartsWith(line, "++=======")) {
            callback.OnConflictTheirs();
        } else if (StartsWith(line, "+>>>>>>>") || StartsWith(line, "++>>>>>>>")) {
            callback.OnConflictEnd();
        } else if (StartsWith(line, kExplodedOld) || StartsWith(line, kExplodedNew)) {
            // Either header can announce a file: an added one has /dev/null on the old side, a
            // deleted one on the new side. With "--- a/exploded/Road/12.xml" followed by "+++
            // b/exploded/Road/12.xml", the first gives OnClass "Road" and OnFile 12, and the
            // second finds both unchanged and reports nothing.
            const char* name = line + kExplodedPrefix;
            const char* slash = std::strchr(name, '/');
            if (!slash) {
                // A file directly in exploded/ (the schema): not a feature file.
                if (!openClass.empty())
                    callback.OnEndClass();
                openClass.clear();
                insideFile = false;
                continue;
            }
            std::string className(name, slash - name);
            int64_t number = LeadingNumber(slash + 1);
            if (className != openClass) {
                // The previous class is closed before the next opens, so OnClass and OnEndClass
                // come in pairs; the last one is closed after the loop.
                if (!openClass.empty())
                    callback.OnEndClass();
                openClass = className;
                callback.OnClass(A2W_SLOW(className).c_str());
            }
            if (number != lastFile) {
                callback.OnFile(number);
                lastFile = number;
            }
            // From here on, unmatched lines go to OnDiffLine. That is why "+++ /dev/null" has an
            // empty branch of its own: after a deleted file's old header it would be passed on as
            // content.
            insideFile = true;
        } else if (StartsWith(line, "+++ /dev/null")) {
        } else if (StartsWith(line, "--- a/styles/") || StartsWith(line, "+++ b/styles/")) {
            // insideFile stays off for styles, so their changed lines are not forwarded, just the
            // name. A bare ".xml" doesn't count as a name.
            std::string name(line + kStylesPrefix);
            if (name.size() > 4 && EndsWithXmlAnyCase(name))
                callback.OnStyleFile(A2W_SLOW(name).c_str());
        } else if (insideFile) {
            callback.OnDiffLine(line);
        }
    }
    if (!openClass.empty())
        callback.OnEndClass();
}

void GitOutputParser::ReadMergeBase(LineReader& reader, GitCommitId& id)
{
    id.id[0] = '\0';
    if (const char* line = reader.ReadLine()) {
        // Copies 40 characters and the terminating NUL, so id.id needs room for 41. Output of
        // another length leaves the id empty.
        if (std::strlen(line) == 40)
            std::memcpy(id.id, line, 41);
    }
    Drain(reader);
}

void GitOutputParser::ReadBranches(LineReader& reader, std::vector<std::wstring>* names, std::wstring* current)
{
    while (const wchar_t* line = reader.ReadLineW()) {
        // Two marker columns precede the name ("* main" gives "main"), so anything under three
        // characters has no name, and line + 2 stays within the text.
        if (std::wcslen(line) < 3)
            continue;
        if (names)
            names->emplace_back(line + 2);
        if (current && line[0] == L'*')
            *current = line + 2;
    }
}

void GitOutputParser::ReadRemoteBranches(LineReader& reader, std::vector<std::wstring>& names)
{
    while (const wchar_t* line = reader.ReadLineW()) {
        if (std::wcslen(line) >= 3)
            names.emplace_back(line + 2);
    }
}

void GitOutputParser::ReadLines(LineReader& reader, std::vector<std::wstring>& lines)
{
    while (const wchar_t* line = reader.ReadLineW())
        lines.emplace_back(line);
}

void GitOutputParser::ReadStatus(LineReader& reader, std::vector<std::wstring>& staged,
                                 std::vector<std::wstring>& other)
{
    while (const char* line = reader.ReadLine()) {
        if (std::strlen(line) < 4)
            continue;
        std::wstring path = A2W_SLOW(UnquotePath(line + 3));
        if (line[0] != ' ' && line[0] != '?' && line[1] == ' ')
            staged.push_back(path);
        else
            other.push_back(path);
    }
}

void GitOutputParser::ReadStatusZ(const std::string& text, std::vector<std::wstring>& staged,
                                  std::vector<std::wstring>& other)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start >= 4) {
            const char x = text[start];
            const char y = text[start + 1];
            std::wstring path = A2W_SLOW(text.substr(start + 3, end - start - 3));
            if (x != ' ' && x != '?' && y == ' ')
                staged.push_back(path);
            else
                other.push_back(path);
        }
        start = end + 1;
    }
}

bool GitOutputParser::ReadIsClean(LineReader& reader)
{
    bool clean = true;
    while (const char* line = reader.ReadLine()) {
        // No early return: the remaining lines still have to be read.
        if (line[0] != '\0')
            clean = false;
    }
    return clean;
}

bool GitOutputParser::ReadHasChangedLine(LineReader& reader)
{
    bool changed = false;
    while (const char* line = reader.ReadLine()) {
        if (line[0] == '+' || line[0] == '-')
            changed = true;
    }
    return changed;
}

std::wstring GitOutputParser::ReadFirstLine(LineReader& reader)
{
    std::wstring first;
    if (const wchar_t* line = reader.ReadLineW())
        first = line;
    Drain(reader);
    return first;
}

void GitOutputParser::ReadCommits(LineReader& reader, std::vector<GitCommitRec>& commits)
{
    // Position within the group of three lines. Blank lines count as well, since skipping an empty
    // subject would shift every later field.
    int lineInGroup = 0;
    while (const wchar_t* line = reader.ReadLineW()) {
        switch (lineInGroup) {
        case 0: {
            commits.emplace_back();
            GitCommitId& id = commits.back().id;
            size_t i = 0;
            // Stops at 40 characters or at the end of a shorter line, so the terminator lands at
            // index 40 at most.
            for (; i < 40 && line[i]; ++i)
                id.id[i] = static_cast<char>(line[i]);
            id.id[i] = '\0';
            break;
        }
        case 1: commits.back().subject = TrimNonAlnum(line); break;
        default: commits.back().date = TrimNonAlnum(line); break;
        }
        lineInGroup = (lineInGroup + 1) % 3;
    }
}

void GitOutputParser::ReadFetchedBranches(LineReader& reader, std::vector<std::wstring>& names)
{
    // git's fetch report puts the remote branch name at index 21, behind its
    // flag and summary columns.
    while (const wchar_t* line = reader.ReadLineW()) {
        std::wstring text(line);
        // Starting at 22 guarantees at least one character of name from index 21. Shorter lines
        // find no arrow and are skipped, which also keeps substr in range. The padding between
        // name and arrow is trimmed off.
        size_t arrow = text.find(L" -> ", 22);
        if (arrow == std::wstring::npos)
            continue;
        names.push_back(TrimNonAlnum(text.substr(21, arrow - 21)));
    }
}

void GitOutputParser::ReadBranchHeads(LineReader& reader, std::map<std::wstring, std::wstring>& locals,
                                      std::map<std::wstring, std::wstring>& remotes)
{
    while (const wchar_t* line = reader.ReadLineW()) {
        std::wstring text(line);
        // An entry such as "remotes/origin/HEAD -> origin/main" points to another branch and
        // carries no hash.
        if (text.find(L" -> ") != std::wstring::npos || text.size() < 3)
            continue;
        text.erase(0, 2);
        size_t blank = text.find(L' ');
        if (blank == std::wstring::npos)
            continue;
        std::wstring name = text.substr(0, blank);
        std::wstring rest = text.substr(blank);
        size_t start = rest.find_first_not_of(L' ');
        if (start == std::wstring::npos)
            continue;
        rest.erase(0, start);
        std::wstring hash = rest.substr(0, rest.find(L' '));
        static const std::wstring kRemotes = L"remotes/";
        // "  remotes/origin/main  ab12 Fix" stores "main" with "ab12" in remotes. emplace leaves
        // an existing key alone, so entries already in the maps are kept.
        if (name.compare(0, kRemotes.size(), kRemotes) == 0)
            remotes.emplace(name.substr(name.rfind(L'/') + 1), hash);
        else
            locals.emplace(name, hash);
    }
}

void GitOutputParser::Drain(LineReader& reader)
{
    while (reader.ReadLine()) {}
}

std::wstring GitOutputParser::TrimNonAlnum(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && !IsAlnum(text[begin]))
        ++begin;
    // Bounded by begin, so text made up of symbols alone yields an empty string. Symbols between
    // letters stay: "[Fix] roads!" becomes "Fix] roads".
    while (end > begin && !IsAlnum(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string GitOutputParser::UnquotePath(const std::string& text)
{
    if (text.empty() || text[0] != '"')
        return text;
    std::string out;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            break;
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        char e = text[++i];
        switch (e) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                // Takes up to two more octal digits, three in all. "\303\244" becomes the bytes
                // 0xC3 0xA4, the UTF-8 form of one letter, so the result must be treated as bytes
                // until it is converted.
                for (int k = 0; k < 2 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++k)
                    value = value * 8 + (text[++i] - '0');
                out += static_cast<char>(value);
            } else {
                out += e; // \" and \\ stand for themselves
            }
        }
    }
    return out;
}

} // namespace zyl
