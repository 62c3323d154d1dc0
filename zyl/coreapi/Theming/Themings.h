#pragma once

#include "pvcoreapi_export.h"

#include "Color4B.h"
#include "IEnumerate.h"
#include "ObjectInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

class Database;
class ThemingItem;

// The themes applied to one open model, per feature class in order of
// precedence (ascending priority number; the first theme of a class wins).
// Gives every theme a unique name and a priority, answers lookups, forwards
// feature changes to the shared value cache and computes the theme colours
// of objects for the highlighting manager.
//
// Copies share the theme objects. No lock: used on the GUI thread.
class PVCOREAPI_EXPORT Themings {
public:
    using ThemePtr = std::shared_ptr<ThemingItem>;

    // Adds the theme: a priority of 0 becomes one above the highest, and a
    // name that another theme has is numbered ("Height (2)").
    void addTheme(const ThemePtr& theme);
    // Adds the themes in order, each as addTheme would, in time linear in
    // the themes held and added (a model's whole theme file at once).
    void addThemes(const std::vector<ThemePtr>& themes);
    void removeTheme(const ThemePtr& theme);
    void removeThemeByID(int64_t id);
    void removeThemeByName(const std::wstring& name);
    void swapPriorities(const ThemePtr& a, const ThemePtr& b);
    uint32_t maxPriority() const;
    bool ensureUniqueName(std::wstring& name) const;
    ThemePtr getThemeById(int64_t id) const;
    ThemePtr getThemeByName(const std::wstring& name) const;
    void getThemes(IEnumerate<ThemePtr>& sink) const;
    void getThemesByIds(IEnumerate<ThemePtr>& sink, const std::vector<int64_t>& ids) const;
    // True when no theme is enabled.
    bool isEmpty() const;
    void onFeaturesChanged(short classID);
    void onFeatureChanged(short classID, int64_t featureID);
    // Lays the colour of the deciding theme over each object's colour; true
    // when any colour changed.
    bool updateColors(std::map<ObjectInfo, Color4B>& colors) const;
    void clear() { m_themes.clear(); }

private:
    void sortClass(short classID);
    std::shared_ptr<Database> database() const;

    std::map<short, std::vector<ThemePtr>> m_themes;
};

} // namespace zyl
