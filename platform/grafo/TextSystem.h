#pragma once

#include <mutex>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Text {

// The process's text system. The program starts it with the device after
// the device is made and shuts it down before the device goes
// (Sys::Shutdown). Labels are painted into images by Qt elsewhere, so the
// system only holds the device between the two calls; it is where glyph
// drawing would attach.
class GRAFO_EXPORT TextSystem {
public:
    static TextSystem* Instance();

    // False (with a warning) without a device, or when already started on
    // another device; starting again on the same device is harmless.
    bool Initialize(Devices::AVirtualDevice* device);
    // Lets go of the device; harmless when not started.
    void ShutDown();
    bool IsInitialized() const;
    Devices::AVirtualDevice* Device() const;

private:
    TextSystem() = default;
    mutable std::mutex m_mutex;
    Objects::AutoPtr<Devices::AVirtualDevice> m_device;
};

} // namespace Grafo::Text
