#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AutoPtr.h"
#include "IImage.h"
#include "Vec.h"
#include "mat4.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ARenderCamera;
class ATarget;
class AVirtualDevice;
class EffectInstance;
} // namespace Grafo::Devices

namespace Grafo::Graphics {
class AAgent;
class ARenderNode;
} // namespace Grafo::Graphics

namespace Grafo::Objects {
class IWorld;
}

namespace zyl {

class SelectionShaders;

// Picking by ID buffer: the scene is drawn once more, only for the picked
// rectangle (the projection narrowed to it), into two 8-bit RGBA targets
// whose texels, read as little-endian 32-bit values, are the group value
// (tile index, 1 for gizmos) and the local value (local ID colour code or
// gizmo ID) of the object seen there; (0, 0) is background. The read-back
// images are kept: a pick of the same rectangle under the same camera and
// scene renders nothing. GUI thread, under the draw lock.
class PVVISUALIZATION_EXPORT IDBufferSelection {
public:
    struct IDColor {
        uint32_t groupIDColor = 0;
        uint32_t localIDColor = 0;
        IDColor() = default;
        IDColor(uint32_t group, uint32_t local) : groupIDColor(group), localIDColor(local) {}
        bool operator<(const IDColor& o) const
        {
            return groupIDColor != o.groupIDColor ? groupIDColor < o.groupIDColor : localIDColor < o.localIDColor;
        }
        bool operator==(const IDColor& o) const
        {
            return groupIDColor == o.groupIDColor && localIDColor == o.localIDColor;
        }
    };

    IDBufferSelection(Grafo::Devices::AVirtualDevice* device, const SelectionShaders& shaders, bool groupTarget);
    ~IDBufferSelection();
    IDBufferSelection(const IDBufferSelection&) = delete;
    IDBufferSelection& operator=(const IDBufferSelection&) = delete;

    // Takes over the agent that chooses each node's ID-buffer effect.
    void registerGroupIDAgent(Grafo::Graphics::AAgent* agent);
    void invalidateIDBuffer() { m_valid = false; }
    Grafo::Devices::ATarget* getIDBuffer() const;

    // The change count of the lists that are drawn without the tile cache
    // noticing (overlays and gizmos: a node added, removed or moved). It is
    // part of the cache key, so a pick after such a change renders again
    // even under a still camera.
    void setSceneChangeCount(uint64_t count) { m_changeCount = count; }

    // Inserts the (group, local) pair of every pixel of the rectangle p0-p1
    // (window pixels, y down, both ends inclusive, clamped to the view).
    void getIDBufferRegion(const Vec<2, int>& p0, const Vec<2, int>& p1, Grafo::Devices::ARenderCamera* camera,
                           Grafo::Devices::ATarget* viewTarget, Grafo::Devices::ATarget* unused,
                           Grafo::Objects::IWorld* world, std::set<IDColor>& result);
    // Renders the whole view into a w x h ID buffer and hands its image
    // over (the next rendering makes a new image).
    IImagePtr createIDTexture(int width, int height, Grafo::Devices::ARenderCamera* camera,
                              Grafo::Objects::IWorld* world);
    void saveIDBuffer(const std::wstring& idPath, const std::wstring& groupPath) const;

    // How many times the buffer was rendered (a measure for tests and the
    // benchmark of the cache).
    uint64_t renderCount() const { return m_renderCount; }
    // Seconds the last rendering spent drawing (script run up to the end of
    // the scene) and reading the targets back. A driver that draws lazily
    // finishes the drawing inside the read-back.
    double lastRenderSeconds() const { return m_renderSeconds; }
    double lastReadBackSeconds() const { return m_readBackSeconds; }
    // Seconds spent finding the distinct pairs of the read-back images.
    double lastPairSeconds() const { return m_pairSeconds; }
    // The projection narrowed to the rectangle (x0, y0)-(x1, y1) of a W x H
    // viewport.
    static Grafo::mat4<float> PickProjection(const Grafo::mat4<float>& projection, int x0, int y0, int x1, int y1,
                                             int width, int height);

private:
    bool idBufferNeedsUpdate(int x0, int y0, int x1, int y1, Grafo::Devices::ARenderCamera* camera) const;
    void updateIDBuffer(int width, int height, int x0, int y0, int x1, int y1, Grafo::Devices::ARenderCamera* camera,
                        Grafo::Objects::IWorld* world, IImage::Format format);

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    bool m_dx9 = false;
    Grafo::mat4<float> m_view, m_projection;
    int m_region[4] = {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1};
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_idTarget, m_groupTarget, m_depthTarget;
    IImagePtr m_idImage, m_groupImage;
    // The distinct (group << 32 | local) pairs of the images, ascending.
    std::vector<uint64_t> m_distinct;
    // The effects without an agent, made when first drawn with (shared
    // with the copies of the shaders given).
    std::unique_ptr<SelectionShaders> m_shaders;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_defaultEffect, m_defaultEffectInstanced;
    Grafo::Objects::AutoPtr<Grafo::Graphics::AAgent> m_groupAgent;
    bool m_valid = false;
    bool m_withGroupTarget;
    uint64_t m_changeCount = 0;
    uint64_t m_renderedChangeCount = 0;
    uint64_t m_renderCount = 0;
    double m_renderSeconds = 0;
    double m_readBackSeconds = 0;
    double m_pairSeconds = 0;
};

} // namespace zyl
