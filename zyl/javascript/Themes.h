#pragma once

// A collection of themes for scripts. Made over a view's collection
// (app.Themes) it is that collection: a theme added is shown in the view
// (computed when it is enabled), listed in the Themes panel and saved with
// the model, through the document's theme model when the collection is the
// one it shows. Made from a collection by value it is a copy with lists of
// its own that share the theme objects: adding and removing change only the
// copy. Changing a theme's settings reaches every collection that holds it.

#include "pvjavascript_export.h"

#include "ObjectWrapper.h"
#include "ThemeType.h"

#include <QVector>

#include <memory>

namespace zyl {
class Themings;
}

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT Themes : public ObjectWrapper<Themes, QObject> {
    Q_OBJECT
    Q_PROPERTY(QVector<ThemeType*> Themes READ GetThemes)

public:
    explicit Themes(const zyl::Themings& themes);
    explicit Themes(std::shared_ptr<zyl::Themings> shared);
    ~Themes() override;

    // Every theme, class by class and within a class by priority.
    virtual QVector<ThemeType*> GetThemes() const;
    // The collection held (the copy, or the view's own).
    const std::shared_ptr<zyl::Themings>& themings() const { return m_themes; }

public slots:
    // A priority of 0 becomes the highest plus one, the name is made
    // unique. Null does nothing.
    virtual void AddTheme(ThemeType* theme);
    virtual void RemoveTheme(ThemeType* theme);
    virtual void RemoveTheme(int themeID);
    // Null when no theme has the id.
    virtual ThemeType* GetTheme(int themeID);
    // True when no theme is enabled.
    virtual bool IsEmpty();

private:
    std::shared_ptr<zyl::Themings> m_themes;
};

} // namespace js
} // namespace vlmr
