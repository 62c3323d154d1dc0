#pragma once

#include "pvframework_export.h"

#include <QPushButton>

class QModelIndex;

namespace zyl {

// A small flat refresh button that stands for one theme: a click reports
// the theme's id. GUI thread only.
class PVFRAMEWORK_EXPORT ThemingUpdateButton : public QPushButton {
    Q_OBJECT
public:
    // index: a theme row (its ThemeIdRole).
    ThemingUpdateButton(const QModelIndex& index, QWidget* parent);
    ~ThemingUpdateButton() override;

    uint themeId() const { return m_themeId; }

signals:
    void bttClicked(uint themeId);

private slots:
    void onClicked();

private:
    uint m_themeId = 0;
};

} // namespace zyl
