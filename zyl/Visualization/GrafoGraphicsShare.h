#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "VisOptions.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectManager;

// The one graphics device of the process with what is set up around it: the
// layer's handlers and error sink, the text system, the default material of
// the model loaders, the resource search folders and the effect manager.
// Made by the first graphics context that initialises, and kept until the
// process ends; views come and go, the device never belongs to one of them.
// Set up on the GUI thread; the device is used by every thread under the
// DrawLock.
class PVVISUALIZATION_EXPORT GrafoGraphicsShare {
public:
    using DeviceFactory = std::function<Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>(
        const Grafo::Devices::ACreationParameters&)>;

    // Sets the share up on the first call; later calls return at once. When
    // the device cannot be made, throws wexception "Failed to initialize
    // DX10 Device" and publishes nothing, so a later call tries again.
    static void Initialize(void* windowHandle, const std::wstring& resourceFolder);
    // Begins making the layer's OpenGL context on a thread of its own, so
    // that the graphics driver loads while the program builds its window;
    // Initialize waits for it.
    static void PrepareAhead();
    // The instance, or null before a successful Initialize.
    static GrafoGraphicsShare* Instance();
    static bool Initialized();
    // Shuts the graphics system down (loaders, text system, layer; a
    // context prepared ahead, also without an instance) and forgets the
    // instance. Its device and effect manager references are
    // deliberately kept: nothing may be released after the shut-down.
    static void DeleteInstance();

    // How the device is made: the layer's CreateVirtualDevice unless a host
    // (or a test) installs another maker. An empty function restores it.
    static void SetDeviceFactory(DeviceFactory factory);

    const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device() const { return m_device; }
    const std::shared_ptr<EffectManager>& effectManager() const { return m_effectManager; }
    // Always false: the share makes Direct3D 10 style devices only.
    bool IsUsingDx9() const { return m_usingDx9; }

    // The device's multisample descriptions in its order (replacing what
    // modes held).
    void GetAvailableAAModes(std::vector<VisOptions::AntiAliasingMode>& modes) const;
    // True when the sample count is one the device offers; otherwise sets
    // it to 1 (quality kept) and returns false. Nothing else is checked.
    bool ValidateVisOptions(VisOptions& options) const;
    // The same check against a given list of modes.
    static bool ValidateAgainst(const std::vector<VisOptions::AntiAliasingMode>& modes, VisOptions& options);

    GrafoGraphicsShare(const GrafoGraphicsShare&) = default;
    GrafoGraphicsShare& operator=(const GrafoGraphicsShare&) = default;
    ~GrafoGraphicsShare();

private:
    GrafoGraphicsShare();
    void Setup(void* windowHandle, const std::wstring& resourceFolder);
    void Destroy();

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    std::shared_ptr<EffectManager> m_effectManager;
    bool m_usingDx9 = false;

    static GrafoGraphicsShare* s_theInstance;
};

} // namespace zyl
