#pragma once

#include "Name.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// What a device is made with. The window handle is kept for the callers;
// the device never draws into it directly (views present window targets).
// The API name is kept as given ("VirtualDeviceDx10" by default), since
// callers choose their shader variants by it.
class GRAFO_EXPORT ACreationParameters {
public:
    ACreationParameters();
    ACreationParameters(void* windowHandle, const Objects::Name* api);

    void* WindowHandle() const { return m_window; }
    const Objects::Name* Api() const { return m_api; }
    int BackBufferFormat() const { return m_backBufferFormat; }
    void BackBufferFormat(int format) { m_backBufferFormat = format; }
    // Use Mesa's surfaceless platform even when an X server is reachable
    // (no window surfaces then).
    bool PreferSurfaceless() const { return m_surfaceless; }
    void PreferSurfaceless(bool on) { m_surfaceless = on; }

private:
    void* m_window = nullptr;
    const Objects::Name* m_api = nullptr;
    int m_backBufferFormat = 46;
    bool m_surfaceless = false;
};

} // namespace Grafo::Devices
