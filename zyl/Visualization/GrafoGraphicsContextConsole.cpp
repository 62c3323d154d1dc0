// The graphics context's key handling and debug console commands.
//
// A console line is read by a DebugConsoleReader on a thread of its own:
// Control+Shift+K asks for a line and returns at once, and the finished line
// is run on the GUI thread the next time the context runs its console lines
// (at the next key press, and at every frame), so that waiting for a line
// never stops the view from drawing.
#include "GrafoGraphicsContext.h"

#include "DebugConsole.h"
#include "DebugConsoleReader.h"
#include "GrafoDebugHelper.h"
#include "GrafoGraphicsContextImpl.h"
#include "IRenderCamera.h"
#include "Log.h"

namespace zyl {

namespace {

// Qt's key codes of the letters are their upper-case character codes.
constexpr int KeyC = 0x43;
constexpr int KeyK = 0x4b;

bool ControlAndShift(GraphicsContext::KeyboardModifier modifiers)
{
    const int both = GraphicsContext::ShiftModifier | GraphicsContext::ControlModifier;
    return (int(modifiers) & both) == both;
}

} // namespace

void GrafoGraphicsContext::OnKeyPressed(int key, KeyboardModifier modifiers)
{
    Impl& d = *m_impl;
    runConsoleCommands();
    if (!ControlAndShift(modifiers))
        return;
    if (key == KeyC) {
        if (d.camera && d.camera->InternalCamera())
            GrafoDebugHelper::Print(Grafo::Objects::AutoPtr<Grafo::Devices::IRenderCamera>(d.camera->InternalCamera()),
                                    true, L"");
        return;
    }
    if (key == KeyK && d.debugConsole) {
        if (!d.consoleReader) {
            // Standard input whatever it is: a pipe of a script works as well
            // as a terminal, and a closed input turns the reader off.
            d.consoleReader = std::make_unique<DebugConsoleReader>();
            d.consoleReader->start(0, false);
        }
        d.consoleReader->requestLine();
    }
}

int GrafoGraphicsContext::runConsoleCommands()
{
    Impl& d = *m_impl;
    if (!d.consoleReader || !d.debugConsole)
        return 0;
    return d.consoleReader->runPending(*d.debugConsole);
}

void GrafoGraphicsContext::debug_enableSceneUpdates(bool enabled)
{
    ZYL_LOG_WARN(L"TileCacheRenderer activities " << (enabled ? L"enabled" : L"disabled"));
    m_impl->sceneUpdatesEnabled = enabled;
}

void GrafoGraphicsContext::registerDebugCommands()
{
    Impl& d = *m_impl;
    if (!d.debugConsole)
        return;
    // With the tile cache runtime, in this order: "PrintWorkload" and
    // "PrintRenderedTiles" (its scene manager), then "EnableSceneUpdates",
    // then "DisplayTile", "PrintActiveTiles" (its level-of-detail control)
    // and "DumpScene". Only the switch of this context stands without it.
    d.debugConsole->registerCommand(
        L"EnableSceneUpdates", std::function<void(bool)>([this](bool enabled) { debug_enableSceneUpdates(enabled); }),
        L"If false, TileCacheRenderer activities are disabled. The scene is freezed at its current state and just "
        L"rendered using Grafo");
}

} // namespace zyl
