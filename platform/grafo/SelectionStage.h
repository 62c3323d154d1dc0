#pragma once

#include "ADrawContext.h"
#include "APipeline.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "IStage.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// Picks the facets of a world under one pixel, on the CPU copies of the
// meshes' buffers; nothing is drawn and no device is needed.
//
// Arguments (by interned name, type in brackets):
//   "Selection Context" (19)     a SelectionContext: hint and back-face
//                                culling
//   "Selection Region" (19)      a PointRegion: pixel, tolerance, window
//   "Intersection List" (19)     an IIntersectionList; Run replaces its
//                                content with the hits, front to back
//   "World" (27), "Camera" (25)  what is picked, seen by which camera
//   "List of Agent Strings" (32) agents walked before the picking step
//                                (default "RealizeBoxAgent")
//
// Each node whose world box, projected to the window, comes within the
// region's tolerance of the pixel has its meshes' SelectTest called with
// the ray through the pixel centre and the node's world matrix.
class GRAFO_EXPORT SelectionStage : public IStage {
public:
    explicit SelectionStage(Devices::AVirtualDevice* device = nullptr);

    Devices::AParameterSet* Arguments() const override { return m_arguments.get(); }
    bool Initialize(bool on) override;
    bool Initialized() const { return m_initialized; }
    void Attach(Objects::AObject* a, Objects::AObject* b, Objects::AObject* c, Objects::AObject* d) override;
    // False (and the list emptied) without a context, region, list, world
    // or window size.
    bool Run(double time, void* data) override;

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~SelectionStage() override;

private:
    Objects::AutoPtr<Devices::AParameterSet> m_arguments;
    Objects::AutoPtr<Devices::ADrawContext> m_context;
    Objects::AutoPtr<APipeline> m_pipeline;
    bool m_initialized = false;
};

} // namespace Grafo::Graphics
