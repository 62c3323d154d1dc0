/*
 * Passes each toolbar notification straight to the bar, with the button reference unchanged and
 * the bar's answer returned. The two kinds of movement meet in the single NotifyMoved, told apart
 * by its flag.
 */
#include "NavigationBarToolbarObserver.h"

#include "NavigationBar.h"

namespace Navora {

NavigationBarToolbarObserver::~NavigationBarToolbarObserver() = default;

void NavigationBarToolbarObserver::OnButtonClicked(ToolbarButton& button)
{
    bar->OnButtonClicked(button);
}

bool NavigationBarToolbarObserver::OnButtonPressed(ToolbarButton& button)
{
    return bar->OnButtonPressed(button);
}

// Hover needs nothing from the bar: the view manager asks for the hovered
// name when it shows the tooltip.
void NavigationBarToolbarObserver::OnHoverEntered(ToolbarButton&) {}
void NavigationBarToolbarObserver::OnHoverLeft(ToolbarButton&) {}

bool NavigationBarToolbarObserver::OnFlyoutRequested(ToolbarButton& button)
{
    return bar->OnFlyoutRequested(button);
}

bool NavigationBarToolbarObserver::OnContextRequested(ToolbarButton& button)
{
    return bar->OnContextRequested(button);
}

void NavigationBarToolbarObserver::OnOverflowChanged(ToolbarButton& button)
{
    bar->OnOverflowChanged(button);
}

void NavigationBarToolbarObserver::OnLayoutModeChanged()
{
    // False marks a change that did not come from a drop by the grip.
    bar->NotifyMoved(false);
}

void NavigationBarToolbarObserver::OnMoved()
{
    bar->NotifyMoved(true);
}

} // namespace Navora
