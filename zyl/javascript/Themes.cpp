/*
 * Presents a collection of core themes to scripts as ThemeType objects. Reading goes directly to
 * m_themes, while adding and removing first ask ShowingModel whether the active document displays
 * this same collection and, if so, go through its model. Wrappers are created per call and share
 * the core themes, so two wrappers of one theme act on the same settings.
 */
#include "Themes.h"

#include "ScriptEnumerators.h"
#include "ScriptErrors.h"

#include "ThemingItem.h"
#include "Themings.h"
#include "Widgets/Theming/ThemingModel.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <vector>

namespace vlmr {
namespace js {

namespace {

// The active document's theme model when it shows this very collection.
zyl::ThemingModel* ShowingModel(const std::shared_ptr<zyl::Themings>& themes)
{
    // Any link may be absent: no application, no active document, or a service that is not a
    // ThemingModel. Each case ends in null, and the caller then changes the collection directly.
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const auto model =
        document ? std::dynamic_pointer_cast<zyl::ThemingModel>(document->Service<zyl::IThemingModel>()) : nullptr;
    // Compares the pointers, not the contents, so a copied collection never matches even when it
    // holds the same themes. The result is a bare pointer that does not keep the model alive;
    // callers use it at once and do not store it.
    return model && model->themings() == themes ? model.get() : nullptr;
}

} // namespace

Themes::Themes(const zyl::Themings& themes) : m_themes(std::make_shared<zyl::Themings>(themes)) {}

// A null argument is replaced by an empty collection, so m_themes is never null and the methods
// need no check for it.
Themes::Themes(std::shared_ptr<zyl::Themings> shared)
    : m_themes(shared ? std::move(shared) : std::make_shared<zyl::Themings>())
{
}

Themes::~Themes() = default;

QVector<ThemeType*> Themes::GetThemes() const
{
    // The core delivers its themes through an enumerator, so this adapter appends them to a vector
    // before they are wrapped.
    std::vector<std::shared_ptr<zyl::ThemingItem>> themes;
    EnumerateIntoPushBackContainer<std::shared_ptr<zyl::ThemingItem>, std::vector<std::shared_ptr<zyl::ThemingItem>>>
        sink(themes);
    m_themes->getThemes(sink);
    QVector<ThemeType*> out;
    // Null entries are skipped because a ThemeType cannot work without a core theme.
    for (const auto& theme : themes)
        if (theme)
            out.push_back(new ThemeType(theme));
    return out;
}

void Themes::AddTheme(ThemeType* theme)
{
    if (!theme) {
        ThrowTypeError(QStringLiteral("AddTheme"), {QStringLiteral("(Theme)")});
        return;
    }
    // The model is looked up anew for each change, since the active document may have switched
    // since the last call. Changing m_themes directly while a model shows it would bypass that
    // model.
    GuardScriptCall(currentContext(), [&] {
        if (zyl::ThemingModel* model = ShowingModel(m_themes))
            model->addTheme(theme->GetTheme());
        else
            m_themes->addTheme(theme->GetTheme());
    });
}

void Themes::RemoveTheme(ThemeType* theme)
{
    if (!theme) {
        // Both overloads are named as candidates, as a script sees them as one function.
        ThrowTypeError(QStringLiteral("RemoveTheme"), {QStringLiteral("(Theme)"), QStringLiteral("(uniqueID)")});
        return;
    }
    GuardScriptCall(currentContext(), [&] {
        // Holding the theme here keeps it alive until the removal is over, even if the collection
        // owned the last other share.
        const std::shared_ptr<zyl::ThemingItem> item = theme->GetTheme();
        zyl::ThemingModel* model = ShowingModel(m_themes);
        if (model && item)
            model->removeTheme(static_cast<uint>(item->uniqueID()));
        else
            m_themes->removeTheme(item);
    });
}

void Themes::RemoveTheme(int themeID)
{
    GuardScriptCall(currentContext(), [&] {
        if (zyl::ThemingModel* model = ShowingModel(m_themes))
            model->removeTheme(static_cast<uint>(themeID));
        else
            m_themes->removeThemeByID(static_cast<int64_t>(themeID));
    });
}

ThemeType* Themes::GetTheme(int themeID)
{
    // An unknown id gives null without a script error, so scripts can use this call to test
    // whether a theme exists.
    std::shared_ptr<zyl::ThemingItem> theme = m_themes->getThemeById(static_cast<int64_t>(themeID));
    return theme ? new ThemeType(std::move(theme)) : nullptr;
}

bool Themes::IsEmpty()
{
    return m_themes->isEmpty();
}

} // namespace js
} // namespace vlmr
