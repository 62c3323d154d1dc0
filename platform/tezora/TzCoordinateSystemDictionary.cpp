#include "TzCoordinateSystemDictionary.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <limits.h>
#include <unistd.h>

#include "TzCoordinateSystemException.h"

namespace tezora {

const char* TzCoordinateSystemDictionary::FileName = "Coordsys.tsv";

namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::vector<std::string> split(const std::string& line, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(sep, start);
        parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// strtod follows LC_NUMERIC; the file is written in the "C" form.
double parseDouble(const std::string& text, bool& ok)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    ok = ok && !in.fail() && in.eof() && std::isfinite(v);
    return v;
}

int parseInt(const std::string& text, bool& ok)
{
    if (text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    ok = ok && errno == 0 && end && *end == '\0' && v >= INT_MIN && v <= INT_MAX;
    return int(v);
}

std::string programFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::string TzCoordinateSystemDictionary::Folder()
{
    const char* env = std::getenv("TEZORA_DICTIONARY_PATH");
    if (env && *env) return env;
    return programFolder() + "/CSDictionaries";
}

const TzCoordinateSystemDictionary* TzCoordinateSystemDictionary::Get(std::string* error)
{
    static std::once_flag once;
    static std::unique_ptr<TzCoordinateSystemDictionary> dictionary;
    static std::string loadError;
    std::call_once(once, [] {
        const std::string path = Folder() + "/" + FileName;
        try {
            dictionary = std::make_unique<TzCoordinateSystemDictionary>(path);
        } catch (const TzCoordinateSystemException& e) {
            loadError = e.what();
        }
    });
    if (!dictionary && error) *error = loadError;
    return dictionary.get();
}

TzCoordinateSystemDictionary::TzCoordinateSystemDictionary(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TzCoordinateSystemException("The coordinate-system dictionary could not be opened", path);
    std::string line;
    size_t lineNo = 0;
    std::map<std::string, bool> seenCategory;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split(line, '\t');
        bool ok = f.size() == 13 && !f[0].empty();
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
            for (const std::string& c : split(f[11], '|'))
                if (!c.empty()) e.categories.push_back(c);
            e.description = f[12];
            ok = ok && e.unitScale > 0 && e.epsg >= 0;
        }
        if (!ok || m_byCode.count(e.code))
            throw TzCoordinateSystemException("The coordinate-system dictionary is malformed",
                                              path + ", line " + std::to_string(lineNo));
        m_entries.push_back(std::move(e));
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TzDictionaryEntry& e = m_entries[i];
        m_byCode.emplace(e.code, i);
        m_byUpperCode.emplace(upper(e.code), i);
        if (e.epsg) m_byEpsg.emplace(e.epsg, i);
        for (const std::string& c : e.categories) {
            if (!seenCategory[c]) {
                seenCategory[c] = true;
                m_categories.push_back(c);
            }
            m_byCategory[c].push_back(&e);
        }
    }
    std::sort(m_categories.begin(), m_categories.end());
}

const TzDictionaryEntry* TzCoordinateSystemDictionary::FindCode(const std::string& code) const
{
    auto it = m_byCode.find(code);
    if (it != m_byCode.end()) return &m_entries[it->second];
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
    for (const TzDictionaryEntry& e : m_entries)
        if (e.isLocal() && std::fabs(e.unitScale - metresPerUnit) <= 1e-9 * e.unitScale) return &e;
    return nullptr;
}

const std::vector<const TzDictionaryEntry*>* TzCoordinateSystemDictionary::SystemsOf(const std::string& category) const
{
    auto it = m_byCategory.find(category);
    return it == m_byCategory.end() ? nullptr : &it->second;
}

} // namespace tezora
