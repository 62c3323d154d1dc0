// Presenting a window target into a real X11 window (under Xvfb): the
// window shows the target with its top row at the top.

#include "GrafoTestSupport.h"

#include <chrono>
#include <thread>

// Xlib after every Qt header: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace grafotest;
using Grafo::vec4;

TEST(GrafoWindow, PresentShowsTheTargetUprightInItsWindow)
{
    GRAFO_REQUIRE_DEVICE();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X server";
    const unsigned size = 32;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 611, 437, size, size, 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent e;;) {
        XNextEvent(display, &e);
        if (e.type == MapNotify)
            break;
    }

    void* handle = reinterpret_cast<void*>(uintptr_t(window));
    AutoPtr<ATarget> target = Device()->CreateWindowTarget(handle, size, size, FORMAT_RGBA8);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->WindowHandle(), uintptr_t(window));
    // Red top half, blue bottom half.
    AutoPtr<ATarget> plain = Device()->CreateOffscreenTarget(size, size, FORMAT_RGBA8);
    Device()->SetRenderTarget(target.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 1, 1), 1, 0);
    Device()->SetViewport(0, 0, size, size / 2);
    {
        // A clear covers the whole target, so the top half gets a red quad
        // drawn into a viewport over it.
        std::string error;
        AutoPtr<GLProgram> program = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(vec4(aPosition, 1.0)); }
)",
                                                       SolidFragmentShader(), error);
        ASSERT_TRUE(program) << error;
        ContextLock lock;
        program->Use();
        program->SetVec4("uColor", vec4<float>(1, 0, 0, 1));
        Sys::Drawing::ScreenQuad(nullptr);
    }
    const Frame f = ReadFrame(target.get());
    ASSERT_EQ(f.at(0, 0)[0], 255) << "the top viewport is the top of the target";
    ASSERT_EQ(f.at(0, size - 1)[2], 255);

    if (!Device()->Present(target.get())) {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        GTEST_SKIP() << "the device has no window system (surfaceless)";
    }
    // The swap travels over the device's own X connection, so this
    // connection may look before the server has shown it: poll, bounded.
    XImage* image = nullptr;
    unsigned long top = 0, bottom = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        XSync(display, False);
        if (image)
            XDestroyImage(image);
        image = XGetImage(display, window, 0, 0, size, size, AllPlanes, ZPixmap);
        ASSERT_TRUE(image);
        top = XGetPixel(image, 3, 2);
        bottom = XGetPixel(image, 3, size - 3);
        if ((top & image->red_mask) == image->red_mask && (bottom & image->blue_mask) == image->blue_mask)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(top & image->red_mask, image->red_mask) << std::hex << top;
    EXPECT_EQ(top & image->blue_mask, 0u) << std::hex << top;
    EXPECT_EQ(bottom & image->blue_mask, image->blue_mask) << std::hex << bottom;
    EXPECT_EQ(bottom & image->red_mask, 0u) << std::hex << bottom;
    XDestroyImage(image);

    // A new target for the same window (a resize) reuses its surface.
    AutoPtr<ATarget> again = Device()->CreateWindowTarget(handle, size, size, FORMAT_RGBA8);
    ASSERT_TRUE(again);
    Device()->SetRenderTarget(again.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 1, 0, 1), 1, 0);
    EXPECT_TRUE(Device()->Present(again.get()));
    Device()->ReleaseWindow(uintptr_t(window));
    EXPECT_FALSE(Device()->Present(plain.get())) << "a target without a window cannot be presented";
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
