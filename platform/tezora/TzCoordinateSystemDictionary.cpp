#include "TzCoordinateSystemDictionary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include <limits.h>
#include <unistd.h>

#include "TzCoordinateSystemException.h"

namespace tezora {

const char* TzCoordinateSystemDictionary::FileName = "Coordsys.tsv";

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// FNV-1a of the upper-case form, its high half folded into the low one that
// picks the slot.
uint64_t hashIgnoringCase(std::string_view s)
{
    uint64_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ uint8_t(upper(c))) * 1099511628211ull;
    return h ^ (h >> 32);
}

// The EPSG numbers come in runs of neighbours: multiplied by a large odd
// number, their high bits spread them over the slots.
uint64_t epsgHash(int epsg)
{
    const uint64_t h = uint64_t(uint32_t(epsg)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

// The fields of one line; false unless it has exactly count of them. (The
// fields are short: a plain loop beats a call of memchr for each.)
bool splitFields(std::string_view line, std::string_view* fields, size_t count)
{
    size_t n = 0;
    const char* start = line.data();
    const char* const end = line.data() + line.size();
    for (const char* p = start;; ++p) {
        if (p != end && *p != '\t') continue;
        if (n == count) return false;
        fields[n++] = std::string_view(start, size_t(p - start));
        if (p == end) return n == count;
        start = p + 1;
    }
}

// The file is written in the "C" form, which from_chars reads whatever the
// locale; the whole field must be a finite number.
double parseDouble(std::string_view text, bool& ok)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    ok = ok && !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
    return v;
}

int parseInt(std::string_view text, bool& ok)
{
    if (text.empty()) return 0;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    ok = ok && ec == std::errc() && end == text.data() + text.size();
    return v;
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
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw TzCoordinateSystemException("The coordinate-system dictionary could not be opened", path);
    // In one read: the dictionary is read at the first use of a coordinate
    // system, which every opening of a model waits for.
    const std::streamoff size = in.tellg();
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    in.seekg(0);
    if (size < 0 || !in.read(text.data(), std::streamsize(text.size())))
        throw TzCoordinateSystemException("The coordinate-system dictionary could not be read", path);
    size_t lines = 1;
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
         ++p)
        ++lines;
    m_entries.reserve(lines);
    // The indexes hold entry numbers plus one in 32 bits (beyond the reach
    // of any memory the entries could be reserved in).
    if (lines >= UINT32_MAX)
        throw TzCoordinateSystemException("The coordinate-system dictionary is too large", path);
    // At most half full.
    size_t slots = 16;
    while (slots < 2 * lines) slots *= 2;
    m_codeSlots.assign(slots, 0);
    m_epsgSlots.assign(slots, {0, 0});
    // The categories in order of first use, their names viewing the text,
    // and the category numbers of all entries one after the other.
    std::unordered_map<std::string_view, uint32_t> categoryNumbers;
    std::vector<std::string_view> categoryNames;
    std::vector<uint32_t> categoryCounts;
    std::vector<uint32_t> entryCategories;
    entryCategories.reserve(2 * lines);
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        std::string_view f[13];
        bool ok = splitFields(line, f, 13) && !f[0].empty();
        const uint32_t index = uint32_t(m_entries.size());
        // Filled in place; a malformed line throws, which takes it along.
        TzDictionaryEntry& e = m_entries.emplace_back();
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
            const std::string_view categories = f[11];
            if (!categories.empty())
                e.categories.reserve(size_t(std::count(categories.begin(), categories.end(), '|')) + 1);
            for (size_t start = 0; start <= categories.size();) {
                const size_t bar = std::min(categories.find('|', start), categories.size());
                if (bar > start) {
                    const std::string_view name = categories.substr(start, bar - start);
                    e.categories.emplace_back(name);
                    const auto [it, added] = categoryNumbers.try_emplace(name, uint32_t(categoryNames.size()));
                    if (added) {
                        categoryNames.push_back(name);
                        categoryCounts.push_back(0);
                    }
                    ++categoryCounts[it->second];
                    entryCategories.push_back(it->second);
                }
                start = bar + 1;
            }
            e.description = f[12];
            ok = ok && e.unitScale > 0 && e.epsg >= 0;
        }
        if (!ok || !addCode(index))
            throw TzCoordinateSystemException("The coordinate-system dictionary is malformed",
                                              path + ", line " + std::to_string(lineNo));
        if (e.epsg) addEpsg(index);
    }

    // The categories by name, each with its systems.
    std::vector<uint32_t> byName(categoryNames.size());
    for (uint32_t i = 0; i < byName.size(); ++i) byName[i] = i;
    std::sort(byName.begin(), byName.end(),
              [&](uint32_t a, uint32_t b) { return categoryNames[a] < categoryNames[b]; });
    std::vector<uint32_t> rank(byName.size());
    m_categories.reserve(byName.size());
    m_systems.resize(byName.size());
    for (uint32_t r = 0; r < byName.size(); ++r) {
        rank[byName[r]] = r;
        m_categories.emplace_back(categoryNames[byName[r]]);
        m_systems[r].reserve(categoryCounts[byName[r]]);
    }
    size_t next = 0;
    for (const TzDictionaryEntry& e : m_entries)
        for (size_t k = 0; k < e.categories.size(); ++k) m_systems[rank[entryCategories[next++]]].push_back(&e);
}

bool TzCoordinateSystemDictionary::addCode(uint32_t index)
{
    const std::string& code = m_entries[index].code;
    const size_t mask = m_codeSlots.size() - 1;
    size_t slot = hashIgnoringCase(code) & mask;
    for (; m_codeSlots[slot]; slot = (slot + 1) & mask)
        if (m_entries[m_codeSlots[slot] - 1].code == code) return false;
    m_codeSlots[slot] = index + 1;
    return true;
}

void TzCoordinateSystemDictionary::addEpsg(uint32_t index)
{
    const int epsg = m_entries[index].epsg;
    const size_t mask = m_epsgSlots.size() - 1;
    size_t slot = epsgHash(epsg) & mask;
    for (; m_epsgSlots[slot].first; slot = (slot + 1) & mask)
        if (m_epsgSlots[slot].first == epsg) return;
    m_epsgSlots[slot] = {epsg, index};
}

const TzDictionaryEntry* TzCoordinateSystemDictionary::FindCode(const std::string& code) const
{
    if (m_codeSlots.empty()) return nullptr;
    // Codes equal but for letter case hash alike and were added in file
    // order, so the first such one met is the first in the file.
    const TzDictionaryEntry* firstIgnoringCase = nullptr;
    const size_t mask = m_codeSlots.size() - 1;
    for (size_t slot = hashIgnoringCase(code) & mask; m_codeSlots[slot]; slot = (slot + 1) & mask) {
        const TzDictionaryEntry& e = m_entries[m_codeSlots[slot] - 1];
        if (e.code == code) return &e;
        if (!firstIgnoringCase && equalIgnoringCase(e.code, code)) firstIgnoringCase = &e;
    }
    return firstIgnoringCase;
}

const TzDictionaryEntry* TzCoordinateSystemDictionary::FindEpsg(int epsg) const
{
    if (epsg == 0 || m_epsgSlots.empty()) return nullptr;
    const size_t mask = m_epsgSlots.size() - 1;
    for (size_t slot = epsgHash(epsg) & mask; m_epsgSlots[slot].first; slot = (slot + 1) & mask)
        if (m_epsgSlots[slot].first == epsg) return &m_entries[m_epsgSlots[slot].second];
    return nullptr;
}

const TzDictionaryEntry* TzCoordinateSystemDictionary::FindLocalByScale(double metresPerUnit) const
{
    for (const TzDictionaryEntry& e : m_entries)
        if (e.isLocal() && std::fabs(e.unitScale - metresPerUnit) <= 1e-9 * e.unitScale) return &e;
    return nullptr;
}

const std::vector<const TzDictionaryEntry*>* TzCoordinateSystemDictionary::SystemsOf(const std::string& category) const
{
    const auto it = std::lower_bound(m_categories.begin(), m_categories.end(), category);
    return it == m_categories.end() || *it != category ? nullptr : &m_systems[size_t(it - m_categories.begin())];
}

} // namespace tezora
