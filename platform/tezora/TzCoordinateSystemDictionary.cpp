/*
 * Loads the tab-separated dictionary file and answers lookups by code, EPSG number, category and
 * local unit scale. The constructor first parses every line into m_entries, then builds the
 * indexes, which refer to entries by position or by pointer. It is all or nothing: one bad line
 * throws and no dictionary results. Get runs the load once and hands the same object, or the same
 * error, to every caller.
 */
#include "TzCoordinateSystemDictionary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>

#include <limits.h>
#include <unistd.h>

#include "TzCoordinateSystemException.h"

namespace tezora {

const char* TzCoordinateSystemDictionary::FileName = "Coordsys.tsv";

namespace {

// Changes ASCII letters alone, whatever the locale; the bytes of other characters pass through, so
// both sides of a lookup fold alike.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The fields of one line; false unless it has exactly count of them.
bool splitFields(std::string_view line, std::string_view* fields, size_t count)
{
    size_t n = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find('\t', start);
        // Checked before the store, so a surplus field ends the split instead of being written
        // past the array. A line of 13 fields has exactly 12 tabs.
        if (n == count)
            return false;
        fields[n++] = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos)
            return n == count;
        start = end + 1;
    }
}

// The file is written in the "C" form, which from_chars reads whatever the
// locale; the whole field must be a finite number.
double parseDouble(std::string_view text, bool& ok)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // ok is cleared but never set, so a run of calls can share one flag and be tested once at the
    // end.
    ok = ok && !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
    return v;
}

int parseInt(std::string_view text, bool& ok)
{
    // An empty field counts as 0 and is no error; an entry with a blank EPSG column therefore
    // becomes a local system.
    if (text.empty())
        return 0;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    ok = ok && ec == std::errc() && end == text.data() + text.size();
    return v;
}

std::string programFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating zero, so the string is bounded by the returned length.
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    // "/opt/app/tool" gives "/opt/app". A program in the root gives an empty string, and Folder
    // still forms "/CSDictionaries" from it.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::string TzCoordinateSystemDictionary::Folder()
{
    const char* env = std::getenv("TEZORA_DICTIONARY_PATH");
    if (env && *env)
        return env;
    return programFolder() + "/CSDictionaries";
}

const TzCoordinateSystemDictionary* TzCoordinateSystemDictionary::Get(std::string* error)
{
    static std::once_flag once;
    static std::unique_ptr<TzCoordinateSystemDictionary> dictionary;
    static std::string loadError;
    // Threads that arrive during the load wait for it. The exception is caught inside the lambda
    // because one that left it would keep the flag unset, and the next call would load again.
    std::call_once(once, [] {
        const std::string path = Folder() + "/" + FileName;
        try {
            dictionary = std::make_unique<TzCoordinateSystemDictionary>(path);
        } catch (const TzCoordinateSystemException& e) {
            loadError = e.what();
        }
    });
    if (!dictionary && error)
        *error = loadError;
    return dictionary.get();
}

TzCoordinateSystemDictionary::TzCoordinateSystemDictionary(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw TzCoordinateSystemException("The coordinate-system dictionary could not be opened", path);
    // In one read: the dictionary is read at the first use of a coordinate
    // system, which every opening of a model waits for.
    const std::streamoff size = in.tellg();
    // The stream was opened at its end, so the position is the file size; a failed tellg gives -1,
    // which allocates nothing here and is refused below.
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    in.seekg(0);
    if (size < 0 || !in.read(text.data(), std::streamsize(text.size())))
        throw TzCoordinateSystemException("The coordinate-system dictionary could not be read", path);
    // One more than the line breaks, for a last line without one. Blank and comment lines are
    // counted too, so this is an upper bound.
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    m_entries.reserve(lines);
    m_byCode.reserve(lines);
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        // The fields are views into text, which goes away with the constructor; assigning them to
        // the strings of e makes the copies that last.
        std::string_view f[13];
        bool ok = splitFields(line, f, 13) && !f[0].empty();
        TzDictionaryEntry e;
        if (ok) {
            e.code = f[0];
            e.epsg = parseInt(f[1], ok);
            e.projection = f[2];
            e.projectionCode = parseInt(f[3], ok);
            e.unitCode = parseInt(f[4], ok);
            e.unitName = f[5];
            e.unitScale = parseDouble(f[6], ok);
            e.west = parseDouble(f[7], ok);
            e.south = parseDouble(f[8], ok);
            e.east = parseDouble(f[9], ok);
            e.north = parseDouble(f[10], ok);
            // Empty names are dropped. For "a||b", start 0 yields "a", start 2 yields nothing,
            // start 3 yields "b", and start 5 lies past the size of 4 and ends the loop.
            for (size_t start = 0; start <= f[11].size();) {
                const size_t bar = std::min(f[11].find('|', start), f[11].size());
                if (bar > start)
                    e.categories.emplace_back(f[11].substr(start, bar - start));
                start = bar + 1;
            }
            e.description = f[12];
            // The scale must be positive because it is used as a divisor, for example in
            // TzCoordinateSystemFactory::GetTransform.
            ok = ok && e.unitScale > 0 && e.epsg >= 0;
        }
        // The index stored is the position that the push_back below will give the entry, so
        // nothing may be added in between. A repeated code makes emplace fail and counts as
        // malformed.
        if (!ok || !m_byCode.emplace(e.code, m_entries.size()).second)
            throw TzCoordinateSystemException("The coordinate-system dictionary is malformed",
                                              path + ", line " + std::to_string(lineNo));
        m_entries.push_back(std::move(e));
    }
    m_byUpperCode.reserve(m_entries.size());
    m_byEpsg.reserve(m_entries.size());
    // Runs after m_entries is complete, since m_byCategory holds pointers into it that a
    // reallocation would break.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TzDictionaryEntry& e = m_entries[i];
        // emplace keeps the first entry, so of codes that differ in case alone the earlier line
        // answers the caseless lookup. The same holds for a repeated EPSG number.
        m_byUpperCode.emplace(upper(e.code), i);
        // Local systems stay out of this index, so FindEpsg(0) finds nothing.
        if (e.epsg)
            m_byEpsg.emplace(e.epsg, i);
        for (const std::string& c : e.categories) {
            std::vector<const TzDictionaryEntry*>& systems = m_byCategory[c];
            // An empty list means that the category is seen for the first time, which puts each
            // name into m_categories once.
            if (systems.empty())
                m_categories.push_back(c);
            systems.push_back(&e);
        }
    }
    std::sort(m_categories.begin(), m_categories.end());
}

const TzDictionaryEntry* TzCoordinateSystemDictionary::FindCode(const std::string& code) const
{
    auto it = m_byCode.find(code);
    if (it != m_byCode.end())
        return &m_entries[it->second];
    auto up = m_byUpperCode.find(upper(code));
    return up == m_byUpperCode.end() ? nullptr : &m_entries[up->second];
}

const TzDictionaryEntry* TzCoordinateSystemDictionary::FindEpsg(int epsg) const
{
    auto it = m_byEpsg.find(epsg);
    return it == m_byEpsg.end() ? nullptr : &m_entries[it->second];
}

const TzDictionaryEntry* TzCoordinateSystemDictionary::FindLocalByScale(double metresPerUnit) const
{
    // The first match in file order wins. For 0.3048 the tolerance is about 3e-10, well below the
    // 6e-7 that separates the foot from the US survey foot.
    for (const TzDictionaryEntry& e : m_entries)
        if (e.isLocal() && std::fabs(e.unitScale - metresPerUnit) <= 1e-9 * e.unitScale)
            return &e;
    return nullptr;
}

const std::vector<const TzDictionaryEntry*>* TzCoordinateSystemDictionary::SystemsOf(const std::string& category) const
{
    auto it = m_byCategory.find(category);
    return it == m_byCategory.end() ? nullptr : &it->second;
}

} // namespace tezora
