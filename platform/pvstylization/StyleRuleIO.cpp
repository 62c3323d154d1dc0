/*
 * Turns rule files into StyleRule objects and back. Reading goes from a folder or the model's own
 * file to ReadStyleRuleFile, which gives each line to ParseLine; the first bad line fails the
 * whole read, and the caller's list is extended only after full success. Writing fills a temporary
 * file and renames it over the target, so a failed write leaves the old rules in place. Reading
 * and writing back are separate calls without a lock here, so a caller that changes the model's
 * rules has to keep other writers out.
 */
#include "StyleRuleIO.h"

#include "CityDatabase.h"
#include "Log.h"
#include "ModelFile.h"
#include "StringConvert.h"
#include "StyleRule.h"
#include "VexaException.h"
#include "VexaFilter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace zyl {

namespace {

// Carriage returns count as blanks, so files with Windows line ends parse the same.
std::wstring Trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return std::wstring();
    const auto last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Always returns false, so that a caller can report and leave in one statement; error may be null.
bool Fail(std::wstring* error, const std::wstring& text)
{
    if (error)
        *error = text;
    return false;
}

// Whether the text parses as a filter (the reason in error otherwise).
bool FilterParses(const std::wstring& text, std::wstring& error)
{
    if (text.empty())
        return true;
    try {
        // Parsed only to see whether it works. The filter is released at once, and so is the
        // exception, which is thrown as a pointer.
        VexaFilter* filter = VexaFilter::Parse(text.c_str());
        if (filter)
            filter->Release();
        return true;
    } catch (VexaException* e) {
        error = e->GetExceptionMessage();
        e->Release();
    } catch (...) {
        error = L"not a filter";
    }
    return false;
}

} // namespace

bool StyleRuleIO::ParseLine(const std::wstring& line, std::shared_ptr<StyleRule>& rule, bool& blank,
                            std::wstring* error)
{
    rule.reset();
    const std::wstring text = Trimmed(line);
    // A blank or comment line is a success without a rule, so callers have to test the rule
    // pointer, not just the result.
    blank = text.empty() || text[0] == L'#';
    if (blank)
        return true;
    std::wstring fields[4];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // Only the first three bars separate fields. In "Road | 5 | A:B | x | y" the filter is "x
        // | y", so a filter may contain bars itself.
        const size_t bar = text.find(L'|', start);
        if (bar == std::wstring::npos)
            return Fail(error, L"a rule has four fields separated by '|'");
        fields[i] = Trimmed(text.substr(start, bar - start));
        start = bar + 1;
    }
    fields[3] = Trimmed(text.substr(start));
    if (fields[0].empty())
        return Fail(error, L"the target class is empty");
    if (fields[2].empty())
        return Fail(error, L"the style id is empty");
    const std::string rankText = W2A_SLOW(fields[1]);
    char* end = nullptr;
    errno = 0;
    const long rank = rankText.empty() ? 0 : std::strtol(rankText.c_str(), &end, 10);
    // The empty text is tested first because end is still null then. "12a" stops at the "a" and is
    // refused, and so is 32768, which does not fit the rule's 16-bit rank.
    if (rankText.empty() || errno != 0 || *end != '\0' || rank < -32768 || rank > 32767)
        return Fail(error, L"the rank \"" + fields[1] + L"\" is no 16-bit integer");
    std::wstring reason;
    if (!FilterParses(fields[3], reason))
        return Fail(error, L"the filter \"" + fields[3] + L"\" does not parse: " + reason);
    rule = std::make_shared<StyleRule>(fields[0], fields[3], fields[2], static_cast<int>(rank));
    return true;
}

bool StyleRuleIO::ReadStyleRuleFile(const std::wstring& path, std::vector<std::shared_ptr<StyleRule>>& rules,
                                    std::wstring* error)
{
    // The file comes with the model: only a regular file of a sane size is
    // read (a FIFO of that name would never end the read).
    constexpr int64_t kMaxBytes = int64_t(16) << 20;
    std::string text;
    std::string reason;
    if (ModelFile::Read(W2A_SLOW(path), text, kMaxBytes, &reason) != ModelFile::Status::Read)
        return Fail(error, L"cannot read " + path + L": it " + A2W_SLOW(reason));
    std::istringstream in(text);
    // Collected apart, so that an error in a later line leaves the caller's rules untouched.
    std::vector<std::shared_ptr<StyleRule>> read;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in the message is the one an editor
        // shows.
        ++number;
        std::shared_ptr<StyleRule> rule;
        bool blank = false;
        std::wstring reason;
        if (!ParseLine(A2W_SLOW(line), rule, blank, &reason))
            return Fail(error, path + L":" + std::to_wstring(number) + L": " + reason);
        if (rule)
            read.push_back(rule);
    }
    rules.insert(rules.end(), read.begin(), read.end());
    return true;
}

bool StyleRuleIO::ReadStyleRules(const std::wstring& folder, std::vector<std::shared_ptr<StyleRule>>& rules)
{
    namespace fs = std::filesystem;
    std::error_code code;
    std::vector<fs::path> files;
    const fs::path root(W2A_SLOW(folder));
    fs::directory_iterator it(root, code), end;
    if (code) {
        ZYL_LOG_WARN(L"Style rules: cannot list the folder " << folder);
        return false;
    }
    for (; it != end; it.increment(code)) {
        if (code)
            break;
        if (it->is_regular_file(code) && it->path().extension() == ".pvrules")
            files.push_back(it->path());
    }
    // A failed increment turns the iterator into the end iterator, so the loop can finish without
    // reaching its own check.
    if (code) {
        ZYL_LOG_WARN(L"Style rules: cannot list the folder " << folder);
        return false;
    }
    // Directory order is unspecified; sorting makes the order of the rules the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<StyleRule>> read;
    for (const fs::path& file : files) {
        std::wstring error;
        if (!ReadStyleRuleFile(A2W_SLOW(file.string()), read, &error)) {
            ZYL_LOG_WARN(L"Style rules: " << error);
            return false;
        }
    }
    rules.insert(rules.end(), read.begin(), read.end());
    return true;
}

bool StyleRuleIO::WriteStyleRuleFile(const std::wstring& path, const std::vector<std::shared_ptr<StyleRule>>& rules)
{
    namespace fs = std::filesystem;
    const fs::path target(W2A_SLOW(path));
    std::error_code code;
    fs::create_directories(target.parent_path(), code);
    // In the target's own folder, so the rename stays within one file system. The name does not
    // end in .pvrules, so ReadStyleRules passes over a leftover. mkstemp puts the real name into
    // the pattern.
    std::string pattern = (target.parent_path() / ".rules.XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        ZYL_LOG_WARN(L"Style rules: cannot write " << path);
        return false;
    }
    std::ostringstream text;
    text << "# class | rank | style id | filter\n";
    for (const auto& rule : rules)
        if (rule)
            text << W2A_SLOW(rule->toLine()) << '\n';
    const std::string bytes = text.str();
    // A short write counts as a failure, like an error.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        fs::rename(pattern, target, code);
        ok = !code;
    }
    if (!ok) {
        fs::remove(pattern, code);
        ZYL_LOG_WARN(L"Style rules: cannot write " << path);
    }
    return ok;
}

std::wstring StyleRuleIO::ModelRuleFile(const Database& database)
{
    if (!database.IsOpen() || database.FilesPath().empty())
        return std::wstring();
    // Nothing is put between the two parts, so FilesPath has to end with a separator.
    return database.FilesPath() + ModelRuleFolder + L"/model.pvrules";
}

bool StyleRuleIO::WriteModelRules(const Database& database, const std::vector<std::shared_ptr<StyleRule>>& rules)
{
    const std::wstring path = ModelRuleFile(database);
    std::wstring problem;
    // The rule folder is asked for before the write, and an empty answer stops it. The path is
    // tested first, so a closed database never gets that far.
    if (path.empty() || database.OwnFolder(ModelRuleFolder, true, &problem).empty()) {
        ZYL_LOG_WARN(L"Style rules: cannot write " << path << L": " << problem);
        return false;
    }
    return WriteStyleRuleFile(path, rules);
}

bool StyleRuleIO::ReadModelRules(const Database& database, std::vector<std::shared_ptr<StyleRule>>& rules)
{
    const std::wstring path = ModelRuleFile(database);
    if (path.empty())
        return false;
    std::error_code code;
    // A model without a rule file has no rules yet, which is a success. StyleRule::write needs
    // this to store the first one.
    if (!std::filesystem::exists(W2A_SLOW(path), code))
        return true;
    std::wstring error;
    if (!ReadStyleRuleFile(path, rules, &error)) {
        ZYL_LOG_WARN(L"Style rules of the model: " << error);
        return false;
    }
    return true;
}

} // namespace zyl
