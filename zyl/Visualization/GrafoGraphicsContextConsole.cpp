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
#include "LODControl.h"
#include "SceneManager.h"
#include "TileCacheRenderer.h"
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
    if (!d.debugConsole || !d.tileCacheRenderer)
        return;
    // Plain pointers: the runtime, its level-of-detail control and scene
    // live as long as the context and its console.
    TileCacheRenderer* tiles = d.tileCacheRenderer.get();
    LODControl* lod = tiles->debug_getLODControl().get();
    SceneManager* scene = lod->debug_getSceneManager().get();
    d.debugConsole->registerCommand(
        L"PrintWorkload", std::function<void()>([scene] { scene->debug_printWorkload(); }),
        L"Shows the workload of the currently rendered content, i.e. triangleCount, vertexCount etc.");
    d.debugConsole->registerCommand(L"PrintRenderedTiles",
                                    std::function<void()>([scene] { scene->debug_printRenderedTiles(); }),
                                    L"Displays an overview showing the IDs of all currently rendered tiles plus bbox.");
    d.debugConsole->registerCommand(
        L"EnableSceneUpdates", std::function<void(bool)>([this](bool enabled) { debug_enableSceneUpdates(enabled); }),
        L"If false, TileCacheRenderer activities are disabled. The scene is freezed at its current state and just "
        L"rendered using Grafo");
    d.debugConsole->registerCommand(
        L"DisplayTile",
        std::function<void(bool)>([tiles](bool enabled) { tiles->debug_setDisplayTileUnderMouseEnabled(enabled); }),
        L"If true, the TileCacheRenderer displays the hit tile at any successful single-pixel ID buffer request.");
    d.debugConsole->registerCommand(
        L"PrintActiveTiles", std::function<void()>([lod] { lod->debug_printActiveTiles(); }),
        L"Display the current tile node front (including the culled tiles) currently managed by the LODControl");
    d.debugConsole->registerCommand(
        L"DumpScene", std::function<void()>([tiles] { tiles->debug_dumpScene(); }),
        L"Saves the currently rendered tiles and camera to an ascii file in the current tile-cache root (if "
        L"possible)");
}

} // namespace zyl
