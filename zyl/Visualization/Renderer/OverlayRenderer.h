#pragma once

#include "AutoPtr.h"
#include "Draw3dStage.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ARenderCamera;
}

namespace zyl {

// The stage that draws the 2D overlay of a view (canvas buttons, labels,
// rubber band) on top of the finished frame, with its own orthographic
// camera in which one world unit is one pixel: a node placed at (x, y) is
// drawn at window pixel (x, y) from the top-left corner. The graphics
// context sets its world and targets and runs it. GUI thread only.
class PVVISUALIZATION_EXPORT OverlayRenderer : public Grafo::Graphics::Draw3dStage {
public:
    explicit OverlayRenderer(Grafo::Devices::AVirtualDevice* device);

    // Makes the camera and sets the stage arguments; removes the stage's
    // level-of-detail agent when it has one.
    void initialize();
    // Sets the camera for a view of w x h pixels; ignored before initialize.
    void resize(int width, int height);

    Grafo::Devices::ARenderCamera* overlayCamera() const { return m_overlayCamera.get(); }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~OverlayRenderer() override;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::ARenderCamera> m_overlayCamera;
};

} // namespace zyl
