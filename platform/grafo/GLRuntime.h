#pragma once

// Internal: the one OpenGL context of the process over EGL, its function
// table, window surfaces and the queue of GL objects to delete.
//
// The context lives on an X11 EGL display when an X server can be reached
// (so that windows can get surfaces) and on Mesa's surfaceless platform
// otherwise. It never draws to a surface of its own: all rendering goes into
// framebuffer objects, and windows get their pixels when a window target is
// presented.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "GLFunctions.h"

namespace Grafo::Devices::detail {

enum class GLObjectKind { Texture, Buffer, Framebuffer, Renderbuffer, VertexArray, Program, Sampler, Query };

class GLRuntime {
public:
    // Creates the context (3.3 core). False with a message when no context
    // can be made. Called once, by the device.
    static bool Start(bool preferSurfaceless, std::string& error);
    // Begins Start on a thread of its own, so that the driver loads while
    // the caller goes on; Start, Started and Stop wait for it.
    static void StartAhead(bool preferSurfaceless);
    static bool Started();
    // Ends the context; everything made in it is gone afterwards.
    static void Stop();

    // Called by ContextLock on the outermost acquisition and last release.
    static void MakeCurrent();
    static void ReleaseCurrent();

    // Deletes the object now when the calling thread holds the context,
    // else queues it for the next acquisition. Safe on any thread; a name of
    // 0 is ignored.
    static void DeleteLater(GLObjectKind kind, uint32_t name);

    // Window surfaces (X11 only). The native window is an X11 window id.
    static bool HasWindowSystem();
    static void* CreateWindowSurface(uintptr_t nativeWindow);
    static void DestroyWindowSurface(void* surface);
    // Draws on the surface with the context, then returns to no surface.
    static bool MakeCurrentOn(void* surface);
    static bool SwapBuffers(void* surface);
    static bool SurfaceSize(void* surface, int& width, int& height);

    static std::string Version();
    static std::string Renderer();
    static bool HasExtension(const char* name);

private:
    static bool StartNow(bool preferSurfaceless, std::string& error);
    static void Drain();
};

} // namespace Grafo::Devices::detail
