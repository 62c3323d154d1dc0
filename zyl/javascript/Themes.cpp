#include "Themes.h"

#include "ScriptEnumerators.h"
#include "ScriptErrors.h"

#include "ThemingItem.h"
#include "Themings.h"

#include <vector>

namespace vlmr {
namespace js {

Themes::Themes(const zyl::Themings& themes) : m_themes(std::make_shared<zyl::Themings>(themes)) {}

Themes::~Themes() = default;

QVector<ThemeType*> Themes::GetThemes() const
{
    std::vector<std::shared_ptr<zyl::ThemingItem>> themes;
    EnumerateIntoPushBackContainer<std::shared_ptr<zyl::ThemingItem>, std::vector<std::shared_ptr<zyl::ThemingItem>>>
        sink(themes);
    m_themes->getThemes(sink);
    QVector<ThemeType*> out;
    for (const auto& theme : themes)
        if (theme)
            out.push_back(new ThemeType(theme));
    return out;
}

void Themes::AddTheme(ThemeType* theme)
{
    if (!theme)
        return;
    GuardScriptCall(currentContext(), [&] { m_themes->addTheme(theme->GetTheme()); });
}

void Themes::RemoveTheme(ThemeType* theme)
{
    if (!theme)
        return;
    GuardScriptCall(currentContext(), [&] { m_themes->removeTheme(theme->GetTheme()); });
}

void Themes::RemoveTheme(int themeID)
{
    GuardScriptCall(currentContext(), [&] { m_themes->removeThemeByID(static_cast<int64_t>(themeID)); });
}

ThemeType* Themes::GetTheme(int themeID)
{
    std::shared_ptr<zyl::ThemingItem> theme = m_themes->getThemeById(static_cast<int64_t>(themeID));
    return theme ? new ThemeType(std::move(theme)) : nullptr;
}

bool Themes::IsEmpty() { return m_themes->isEmpty(); }

} // namespace js
} // namespace vlmr
