#pragma once

#include <cstdint>

#include "AutoPtr.h"
#include "IImage.h"
#include "SBox3.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
}
namespace Grafo::Graphics {
class GroupNode;
}

namespace zyl {

class IDBufferSelection;

// Renders a scene node straight from above with an orthographic camera
// fitted to a box, into main-memory images: colours, heights (through the
// depth-write effect) and object IDs, each at its own size and each
// optional. The terrain level-of-detail code makes a tile's impostor images
// with it.
//
// The images have row 0 at the north edge (world +y) and column 0 at the
// west edge (world -x), as a map is read: the camera looks down with +y up,
// and the columns are turned round after read-back, since a left-handed
// camera looking down shows +x on the left.
//
// Threads: any thread. Create holds the process-wide DrawLock from start to
// end, so a snapshot from a generator thread is serialised with the frames
// of the GUI thread.
class PVVISUALIZATION_EXPORT OrthoSnapshot {
public:
    struct Snapshot {
        IImagePtr colorImage; // RGBA (or BGRA), one level
        IImagePtr depthImage; // Float32, one level
        IImagePtr idImage;    // as IDBufferSelection::createIDTexture makes it
    };

    // An empty box is replaced (in the caller's variable) by the node's
    // world box. A size with a zero side skips that image. Without an
    // IDBufferSelection no ID image is made.
    static Snapshot Create(const Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode>& node, Grafo::Objects::SBox3& box,
                           uint32_t colorWidth, uint32_t colorHeight, uint32_t depthWidth, uint32_t depthHeight,
                           uint32_t idWidth, uint32_t idHeight, Grafo::Devices::AVirtualDevice* device,
                           float depthBackground, IDBufferSelection* idSelection);

    // A grey picture of a depth image: each value times 255, truncated,
    // modulo 256 (values are expected between 0 and 1).
    static IImagePtr Depth2RGB(const IImagePtr& depth);

    // The distance of the camera above the box's top, and the far plane's
    // distance for a box of height h: (h + the distance) x 1.1.
    static constexpr float kEyeAboveBox = 30000.01f;
    static float FarPlane(float boxHeight) { return (boxHeight + kEyeAboveBox) * 1.1f; }
};

} // namespace zyl
