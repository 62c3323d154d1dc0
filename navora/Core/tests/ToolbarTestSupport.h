/*
 * Builds filled-in toolbar buttons and flyouts for tests, and records a toolbar's notifications as
 * strings in a single list whose order can be compared. A test can set the recorder's answers to a
 * press and to a flyout request beforehand.
 */
#pragma once

#include "Toolbar.h"
#include "ToolbarButton.h"
#include "ToolbarObserver.h"

#include <string>
#include <vector>

// A toolbar button record as the owner of a toolbar fills one.
inline Navora::ToolbarButton MakeToolbarButton(int id, int kind, int width, int height, int arrowSize = 0)
{
    Navora::ToolbarButton b;
    b.id = id;
    b.kind = kind;
    b.width = width;
    b.height = height;
    b.arrowSize = arrowSize;
    b.name = L"button " + std::to_wstring(id);
    return b;
}

// A flyout whose face is its first choice, as the navigation bar builds it.
inline Navora::ToolbarButton MakeFlyout(int width, int height, int arrowSize, const std::vector<int>& choices)
{
    // The list of choices must not be empty, because its first entry supplies the flyout's own id.
    Navora::ToolbarButton flyout =
        MakeToolbarButton(choices.front(), Navora::ToolbarButton::KindFlyout, width, height, arrowSize);
    for (int id : choices) {
        Navora::ToolbarButton choice;
        choice.id = id;
        choice.name = L"choice " + std::to_wstring(id);
        // User data and icon are derived from the id so that a test can tell the choices apart:
        // choice 6 carries 600 and picture 106.
        choice.userData = static_cast<std::uint64_t>(id) * 100;
        choice.SetIcon(100 + id, 32, 32);
        flyout.subButtons.Append(choice);
    }
    // Replaces the name given above, so a flyout of {6, 7} is called "choice 6", not "button 6".
    flyout.icon = flyout.subButtons[0].icon;
    flyout.name = flyout.subButtons[0].name;
    return flyout;
}

// Logs every notification of a toolbar as "<what> <id>".
class RecordingToolbarObserver : public Navora::ToolbarObserver {
public:
    using Navora::ToolbarObserver::ToolbarObserver;

    void OnButtonClicked(Navora::ToolbarButton& b) override { Log("click", b); }
    bool OnButtonPressed(Navora::ToolbarButton& b) override
    {
        Log("press", b);
        return handlePress;
    }
    void OnHoverEntered(Navora::ToolbarButton& b) override { Log("enter", b); }
    void OnHoverLeft(Navora::ToolbarButton& b) override { Log("leave", b); }
    bool OnFlyoutRequested(Navora::ToolbarButton& b) override
    {
        Log("flyout", b);
        // Zero leaves the request unhandled. Any other value is selected from inside the callback,
        // before the toolbar gets its answer.
        if (flyoutChoice == 0)
            return false;
        toolbar->SelectSubButton(flyoutChoice);
        return true;
    }
    bool OnContextRequested(Navora::ToolbarButton& b) override
    {
        Log("context", b);
        return true;
    }
    void OnOverflowChanged(Navora::ToolbarButton& b) override
    {
        // Reads the flag as it is after the change, so "on" means that the button has just lost
        // its place in the strip.
        log.push_back("overflow " + std::to_string(b.id) + (b.overflowed ? " on" : " off"));
    }
    void OnLayoutModeChanged() override { log.push_back("mode"); }
    void OnMoved() override { log.push_back("moved"); }

    std::vector<std::string> log;
    // The answer to a press; the press is logged either way.
    bool handlePress = false;
    int flyoutChoice = 0;

private:
    // The inner sum is made first and is a std::string, which lets the plain character pointer be
    // joined in front of it.
    void Log(const char* what, const Navora::ToolbarButton& b) { log.push_back(what + (" " + std::to_string(b.id))); }
};
