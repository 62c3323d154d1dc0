#pragma once

namespace Grafo::Devices {
class AVirtualDevice;
}
namespace Grafo::Graphics {
class StandardObjectManager;
}

namespace zyl {

// The demonstration scene of the program's window until the application's
// 3D view replaces it: a ground plane with a few lit boxes of different
// heights and colours around the middle of the graphics context's default
// world box, (500, 500).
class DemoScene {
public:
    // Adds the scene's nodes to the world of objects (made on device).
    static void Build(Grafo::Devices::AVirtualDevice& device, Grafo::Graphics::StandardObjectManager& objects);
};

} // namespace zyl
