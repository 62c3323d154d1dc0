#pragma once

#include "AutoPtr.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ADrawContext;
class ATarget;
class AVirtualDevice;
class EffectInstance;
class IBaseRaster;
} // namespace Grafo::Devices

namespace zyl {

// Lays a grid of small images (textures or targets to inspect) over a
// finished frame. The images are drawn one by one into an offscreen target
// in an n x n grid that starts at the lower-left corner (cell 0; indexes
// run to the right, then upwards) and covers 0.8 of the overlay in each
// direction; renderOverlay composites the collection over the destination.
//
// For one frame: initOverlay, any number of addSubImage, renderOverlay.
// Drawing thread, under the DrawLock. Not copied.
class PVVISUALIZATION_EXPORT DebugOverlayRenderer {
public:
    DebugOverlayRenderer(const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device, unsigned gridSize);
    virtual ~DebugOverlayRenderer();
    DebugOverlayRenderer(const DebugOverlayRenderer&) = delete;
    DebugOverlayRenderer& operator=(const DebugOverlayRenderer&) = delete;

    // Takes the destination and clears the offscreen target (kept while the
    // destination's size, format and multisampling stay).
    void initOverlay(const Grafo::Objects::AutoPtr<Grafo::Devices::ATarget>& target);
    // Draws the image into cell index (0 to n x n - 1).
    void addSubImage(const Grafo::Objects::AutoPtr<Grafo::Devices::IBaseRaster>& image, unsigned index);
    // Composites the collected images over the destination.
    void renderOverlay();

    unsigned gridSize() const { return m_gridSize; }
    Grafo::Devices::ATarget* overlayTarget() const { return m_overlayTarget.get(); }

    struct Rect {
        float x0, y0, x1, y1;
    };
    // The cell's image in the unit square of the screen-quad camera (x to
    // the right, y upwards).
    Rect cellRect(unsigned index) const;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    Grafo::Objects::AutoPtr<Grafo::Devices::EffectInstance> m_solidInstance;
    Grafo::Objects::AutoPtr<Grafo::Devices::ADrawContext> m_drawContext;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_overlayTarget;
    Grafo::Objects::AutoPtr<Grafo::Devices::ATarget> m_destinationTarget;
    float m_gridMargin = 0.1f;
    float m_cellInset = 0.1f;
    unsigned m_gridSize;
};

} // namespace zyl
