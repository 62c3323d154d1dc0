#pragma once

#include "pvvisualization_export.h"

namespace zyl {

// Told before and after a context renders the world in a frame. Both calls
// of a frame get the same time (seconds); offscreen is true for screenshots
// and video frames. AfterRenderWorld runs inside the DrawLock.
class PVVISUALIZATION_EXPORT IGraphicsContextRenderCallback {
public:
    IGraphicsContextRenderCallback() = default;
    IGraphicsContextRenderCallback(const IGraphicsContextRenderCallback&) {}
    IGraphicsContextRenderCallback& operator=(const IGraphicsContextRenderCallback&) { return *this; }
    virtual ~IGraphicsContextRenderCallback();
    virtual void BeforeRenderWorld(double time, bool offscreen) = 0;
    virtual void AfterRenderWorld(double time, bool offscreen) = 0;
};

} // namespace zyl
