// The graphics context's key handling and debug console commands.
#include "GrafoGraphicsContext.h"

#include "GrafoGraphicsContextImpl.h"

namespace zyl {

// Placeholders: the key handling and the console commands come next.

void GrafoGraphicsContext::OnKeyPressed(int, KeyboardModifier) {}

void GrafoGraphicsContext::debug_enableSceneUpdates(bool enabled)
{
    m_impl->sceneUpdatesEnabled = enabled;
}

void GrafoGraphicsContext::registerDebugCommands() {}

} // namespace zyl
