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

// The fields of one line, read from the left. A field must end at a tab, the
// last one at the end of the line; a number field must be a number from end
// to end, which from_chars finds without a search for the tab. After a field
// that does not fit, ok() is false and further reads give nothing.
class LineFields {
public:
    explicit LineFields(std::string_view line) : m_next(line.data()), m_end(line.data() + line.size()) {}

    bool ok() const { return m_ok; }

    std::string_view text()
    {
        if (!m_ok) return {};
        const char* start = m_next;
        const char* tab = static_cast<const char*>(std::memchr(start, '\t', size_t(m_end - start)));
        if (!tab) return fail();
        m_next = tab + 1;
        return std::string_view(start, size_t(tab - start));
    }

    std::string_view lastText()
    {
        if (!m_ok) return {};
        const std::string_view rest(m_next, size_t(m_end - m_next));
        if (rest.find('\t') != std::string_view::npos) return fail();
        m_next = m_end;
        return rest;
    }

    // 0 for an empty field.
    int integer()
    {
        int v = 0;
        if (!m_ok) return v;
        if (m_next != m_end && *m_next == '\t') {
            ++m_next;
            return v;
        }
        const auto [end, ec] = std::from_chars(m_next, m_end, v);
        endNumber(end, ec == std::errc());
        return v;
    }

    // The file is written in the "C" form, which from_chars reads whatever
    // the locale; the number must be finite.
    double number()
    {
        double v = 0;
        if (!m_ok) return v;
        const auto [end, ec] = std::from_chars(m_next, m_end, v);
        endNumber(end, ec == std::errc() && std::isfinite(v));
        return v;
    }

private:
    std::string_view fail()
    {
        m_ok = false;
        return {};
    }

    void endNumber(const char* end, bool read)
    {
        if (read && end != m_end && *end == '\t')
            m_next = end + 1;
        else
            m_ok = false;
    }

    const char* m_next;
    const char* m_end;
    bool m_ok = true;
};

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
    // (Not cleared first: the read fills it.)
    const std::unique_ptr<char[]> buffer(new char[size > 0 ? size_t(size) : 0]);
    const std::string_view text(buffer.get(), size > 0 ? size_t(size) : 0);
    in.seekg(0);
    if (size < 0 || !in.read(buffer.get(), std::streamsize(text.size())))
        throw TzCoordinateSystemException("The coordinate-system dictionary could not be read", path);
    // The lines bound the number of entries, which sizes the tables at once.
    size_t lines = 1;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p)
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
    // The categories numbered in order of first use, their names viewing the
    // text, and (category number, entry number) for each category of each
    // entry in file order.
    std::unordered_map<std::string_view, uint32_t> categoryNumbers;
    std::vector<std::string_view> categoryNames;
    std::vector<uint32_t> categoryCounts;
    std::vector<std::pair<uint32_t, uint32_t>> memberships;
    memberships.reserve(lines);
    std::string_view lastName;
    uint32_t lastNumber = 0;
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const uint32_t index = uint32_t(m_entries.size());
        // Filled in place; a malformed line throws, which takes it along.
        TzDictionaryEntry& e = m_entries.emplace_back();
        LineFields fields(line);
        e.code = fields.text();
        e.epsg = fields.integer();
        e.projection = fields.text();
        e.projectionCode = fields.integer();
        e.unitCode = fields.integer();
        e.unitName = fields.text();
        e.unitScale = fields.number();
        e.west = fields.number();
        e.south = fields.number();
        e.east = fields.number();
        e.north = fields.number();
        const std::string_view categories = fields.text();
        e.description = fields.lastText();
        const bool ok = fields.ok() && !e.code.empty() && e.unitScale > 0 && e.epsg >= 0;
        if (ok) {
            if (!categories.empty())
                e.categories.reserve(size_t(std::count(categories.begin(), categories.end(), '|')) + 1);
            for (size_t start = 0; start <= categories.size();) {
                const size_t bar = std::min(categories.find('|', start), categories.size());
                if (bar > start) {
                    const std::string_view name = categories.substr(start, bar - start);
                    e.categories.emplace_back(name);
                    // Neighbouring entries mostly share their categories.
                    if (name != lastName) {
                        const auto [it, added] = categoryNumbers.try_emplace(name, uint32_t(categoryNames.size()));
                        if (added) {
                            categoryNames.push_back(name);
                            categoryCounts.push_back(0);
                        }
                        lastName = name;
                        lastNumber = it->second;
                    }
                    ++categoryCounts[lastNumber];
                    memberships.emplace_back(lastNumber, index);
                }
                start = bar + 1;
            }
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
    for (const auto& [category, entry] : memberships) m_systems[rank[category]].push_back(&m_entries[entry]);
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
