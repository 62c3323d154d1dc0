#pragma once

#include "ButtonGroupGizmo.h"

namespace zyl {

class AtelioView;

// The "Exit Full Screen" strip that the program view shows while the main
// window is in full screen: one button at the top that triggers the main
// window's action_View_Full_Screen through the command-action mediator; the
// whole 80-pixel strip across the top of the view answers the mouse. Owns
// its button. GUI thread only.
class WindowedToggleGizmo : public zyl::ButtonGroupGizmo {
public:
    static constexpr float StripHeight = 80.f;

    explicit WindowedToggleGizmo(AtelioView* view);
    ~WindowedToggleGizmo() override;

private:
    AtelioView* m_view; // not owned
};

} // namespace zyl
