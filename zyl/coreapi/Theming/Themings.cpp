/*
 * Keeps the themes in one sorted list per class and resolves names, priorities and colours from
 * those lists. Adding themes and swapping priorities end in sortClass, because maxPriority reads
 * just the last entry of a list and updateColors takes the first theme that yields a colour.
 * Lookups scan the lists class by class. Feature changes go to the factory's shared cache, with
 * the database taken from the themes themselves.
 */
#include "Themings.h"

#include "HighlightingManager.h"
#include "IDataArray.h"
#include "StringUtils.h"
#include "ThemingCache.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace zyl {

// Restores the ascending priority order of one class. Setting a priority directly on a theme
// already held does not re-sort its list.
void Themings::sortClass(short classID)
{
    auto it = m_themes.find(classID);
    if (it == m_themes.end())
        return;
    std::stable_sort(it->second.begin(), it->second.end(), [](const ThemePtr& a, const ThemePtr& b) {
        if (a->priority() != b->priority())
            return a->priority() < b->priority();
        // Equal priorities fall back to the order of the shared pointers' control blocks:
        // arbitrary, but fixed while the themes live, so repeated sorts agree.
        return a.owner_before(b);
    });
}

namespace {

// The names of the themes, to number new ones as StringUtils::IsNameUnique
// does, in constant time per name: each numbering search remembers how far
// it found the numbers taken, and names are only ever added.
class ThemeNames {
public:
    void insert(const std::wstring& name) { m_names.insert(name); }

    // The name, or the first free "base (n)" after its own number.
    std::wstring unique(const std::wstring& name)
    {
        if (m_names.insert(name).second)
            return name;
        std::wstring base;
        int64_t n = 1;
        StringUtils::SplitNumberedName(name, base, n);
        // The key must take n before a remembered number replaces it. The starting number belongs
        // in it because "Height (5)" searches from 6 and "Height" from 2, so a shared record would
        // skip free numbers. The null character keeps "Lot 1" with 12 apart from "Lot 11" with 2.
        std::wstring key = base;
        key.push_back(L'\0');
        key += std::to_wstring(n);
        const auto searched = m_searched.find(key);
        if (searched != m_searched.end())
            n = searched->second;
        std::wstring candidate;
        do {
            ++n;
            candidate = base + L" (" + StringUtils::Int2String(n) + L")";
        } while (m_names.count(candidate) != 0);
        // The next search with this key begins at n + 1, which is right as long as no name is ever
        // removed from the set.
        m_searched[key] = n;
        m_names.insert(candidate);
        return candidate;
    }

private:
    std::unordered_set<std::wstring> m_names;
    // base, '\0', starting number -> the last number found taken.
    std::unordered_map<std::wstring, int64_t> m_searched;
};

} // namespace

// Each call collects the names of all themes held, so a batch is cheaper through addThemes.
void Themings::addTheme(const ThemePtr& theme)
{
    addThemes({theme});
}

void Themings::addThemes(const std::vector<ThemePtr>& themes)
{
    ThemeNames names;
    for (const auto& entry : m_themes)
        for (const ThemePtr& t : entry.second)
            names.insert(t->name());
    uint32_t highest = maxPriority();
    std::set<short> classes;
    for (const ThemePtr& theme : themes) {
        if (!theme)
            continue;
        // The running maximum covers the batch too: with 4 as the highest so far, themes of
        // priority 0, 9, 0 get 5, 9 and 10.
        if (theme->priority() == 0)
            theme->setPriority(highest + 1);
        highest = std::max(highest, theme->priority());
        const std::wstring name = names.unique(theme->name());
        if (name != theme->name())
            theme->setName(name);
        m_themes[theme->classID()].push_back(theme);
        classes.insert(theme->classID());
    }
    // One sort per class: the order is the one a sort after each addition
    // gives, as the order is total.
    for (const short classID : classes)
        sortClass(classID);
}

// Matches by unique ID and not by pointer, within the list of the class that the given theme
// reports.
void Themings::removeTheme(const ThemePtr& theme)
{
    if (!theme)
        return;
    auto it = m_themes.find(theme->classID());
    if (it == m_themes.end())
        return;
    // The ID is read before erasing, since the argument may refer to an element of this very list.
    const int64_t id = theme->uniqueID();
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const ThemePtr& t) { return t->uniqueID() == id; }),
               list.end());
    if (list.empty())
        m_themes.erase(it);
}

void Themings::removeThemeByID(int64_t id)
{
    if (ThemePtr t = getThemeById(id))
        removeTheme(t);
}

void Themings::removeThemeByName(const std::wstring& name)
{
    if (ThemePtr t = getThemeByName(name))
        removeTheme(t);
}

// The themes may belong to different classes, so both lists are sorted; for one class the second
// sort changes nothing.
void Themings::swapPriorities(const ThemePtr& a, const ThemePtr& b)
{
    if (!a || !b)
        return;
    const uint32_t pa = a->priority();
    a->setPriority(b->priority());
    b->setPriority(pa);
    sortClass(a->classID());
    sortClass(b->classID());
}

// Relies on the lists being sorted, so that the last theme of a class has its highest number.
// Returns 0 without themes, which makes the first automatic priority 1.
uint32_t Themings::maxPriority() const
{
    uint32_t max = 0;
    for (const auto& entry : m_themes)
        if (!entry.second.empty())
            max = std::max(max, entry.second.back()->priority());
    return max;
}

bool Themings::ensureUniqueName(std::wstring& name) const
{
    std::vector<std::wstring> names;
    for (const auto& entry : m_themes)
        for (const ThemePtr& t : entry.second)
            names.push_back(t->name());
    // The pointers are taken once names is complete, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& n : names)
        pointers.push_back(n.c_str());
    IDataArray<const wchar_t*> array(pointers.data(), pointers.size());
    return StringUtils::IsNameUnique(array, name);
}

Themings::ThemePtr Themings::getThemeById(int64_t id) const
{
    for (const auto& entry : m_themes)
        for (const ThemePtr& t : entry.second)
            if (t->uniqueID() == id)
                return t;
    return nullptr;
}

Themings::ThemePtr Themings::getThemeByName(const std::wstring& name) const
{
    for (const auto& entry : m_themes)
        for (const ThemePtr& t : entry.second)
            if (t->name() == name)
                return t;
    return nullptr;
}

// The sink ends the walk by returning false.
void Themings::getThemes(IEnumerate<ThemePtr>& sink) const
{
    for (const auto& entry : m_themes)
        for (const ThemePtr& t : entry.second)
            if (!sink(t))
                return;
}

// The sink gets one call per ID in the order given, with null for an ID that no theme has.
void Themings::getThemesByIds(IEnumerate<ThemePtr>& sink, const std::vector<int64_t>& ids) const
{
    for (int64_t id : ids)
        sink(getThemeById(id));
}

bool Themings::isEmpty() const
{
    for (const auto& entry : m_themes)
        for (const ThemePtr& t : entry.second)
            if (t->enabled())
                return false;
    return true;
}

// The first database found stands for the whole set; null when no theme has one, and then the
// change handlers do nothing.
std::shared_ptr<Database> Themings::database() const
{
    for (const auto& entry : m_themes)
        for (const ThemePtr& t : entry.second)
            if (t->getDatabase())
                return t->getDatabase();
    return nullptr;
}

void Themings::onFeaturesChanged(short classID)
{
    std::shared_ptr<ThemingCache> cache = ThemingFactory::Instance().GetCache();
    std::shared_ptr<Database> db = database();
    if (cache && db)
        cache->refreshClass(db, classID);
}

void Themings::onFeatureChanged(short classID, int64_t featureID)
{
    std::shared_ptr<ThemingCache> cache = ThemingFactory::Instance().GetCache();
    std::shared_ptr<Database> db = database();
    if (cache && db)
        cache->refreshFeature(db, classID, featureID);
}

// Goes through the map in runs of one class, which needs ObjectInfo to sort by class ID first.
bool Themings::updateColors(std::map<ObjectInfo, Color4B>& colors) const
{
    bool changed = false;
    auto it = colors.begin();
    while (it != colors.end()) {
        const short c = it->first.classID();
        // For the largest short, c + 1 would wrap to a negative class and send the search back to
        // the start of the map, so the loop would not end.
        auto end = c == std::numeric_limits<short>::max()
                       ? colors.end()
                       : colors.lower_bound(ObjectInfo(static_cast<short>(c + 1), 0));
        auto themes = m_themes.find(c);
        bool anyEnabled = false;
        if (themes != m_themes.end())
            for (const ThemePtr& t : themes->second)
                anyEnabled = anyEnabled || t->enabled();
        // Skips the whole run when no theme can apply. It also guards the iterator, as anyEnabled
        // is true only if the class was found.
        if (anyEnabled) {
            for (auto r = it; r != end; ++r)
                for (const ThemePtr& t : themes->second) {
                    if (!t->enabled())
                        continue;
                    const Color4B color = t->getColor(r->first);
                    // A theme without a colour for this object lets the next one decide.
                    if (!color.isNone()) {
                        r->second = api::HighlightingManager::CombineColors(r->second, color);
                        changed = true;
                        break;
                    }
                }
        }
        it = end;
    }
    return changed;
}

} // namespace zyl
