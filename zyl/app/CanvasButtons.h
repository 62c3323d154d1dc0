#pragma once

#include "ButtonGizmo.h"

#include <QString>

class QAction;

namespace zyl {

// What the program view's canvas toolbars share: icons loaded from files
// (a missing file gives a button without image), the buttons' minimum
// opacity, and running a main window action through the command-action
// mediator, so that a canvas button does what the menu entry does.
namespace CanvasButtons {

constexpr float MinOpacity = 0.6f;

// The image of the file in the layout it has; null when it cannot be read.
zyl::IImagePtr LoadIcon(const QString& path);
// A button without image still takes its place in the group's layout.
void EnsureSize(zyl::ButtonGizmo& button, float size);
// Offers the action to the mediator's targets; nothing for a null action.
bool Execute(QAction* action);

} // namespace CanvasButtons

// A canvas button that runs an action through the mediator when clicked.
class ClickActionButton : public zyl::ButtonGizmo {
public:
    ClickActionButton(zyl::GrafoGraphicsContext* gc, float size, const zyl::IImagePtr& image, QAction* action);
    void OnClick(const zyl::MouseEvent& event) override;
    QAction* Action() const { return m_action; }

private:
    QAction* m_action; // not owned
};

// The Reelcast switch: a push button, never its group's active item.
class ReelcastButton : public ClickActionButton {
public:
    using ClickActionButton::ClickActionButton;
    bool IsToggle() override { return false; }
};

} // namespace zyl
