#pragma once

#include "ADrawContext.h"
#include "APipeline.h"
#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "IStage.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// A stage that draws a world with a pipeline of agents into targets.
//
// Arguments (by interned name, type in brackets):
//   "World" (27)                 the world to draw
//   "Camera" (25)                an IRenderCamera; without one the context
//                                keeps its matrices
//   "Target", "DepthStencil" (31) the colour and depth-stencil targets;
//                                without a target the device's current
//                                targets stay bound
//   "Lighting" (26)              a GraphicScheme
//   "Clear Color Buffer" (2)     clear the target to "BackgroundColor"
//                                (12) first; default true
//   "Clear Depth Buffer" (2)     clear depth to 1 and stencil to 0 first;
//                                default true
//   "Override Effect Instance" (29) an instance every item is drawn with
//   "List of Agents" (19)        the ListOfAgents; default the standard list
//   "List of Agent Strings" (32) names; when given, Run makes its agents
//                                from the class factory at every run, so a
//                                prototype replaced between runs is used
//
// After the walk, the transparency list of the first agent that outputs
// "TransparencyList" is drawn with BlendMultOver and ZLessNoW. The device's
// other states are the caller's: Run uses the rasterizer, blend and depth
// states that are set.
class GRAFO_EXPORT BaseStage : public IStage {
public:
    // Without a device the stage draws on the live device.
    explicit BaseStage(Devices::AVirtualDevice* device = nullptr);

    Devices::AParameterSet* Arguments() const override { return m_arguments.get(); }
    bool Initialize(bool on) override;
    bool Initialized() const { return m_initialized; }
    void Attach(Objects::AObject* a, Objects::AObject* b, Objects::AObject* c, Objects::AObject* d) override;
    bool Run(double time, void* data) override;

    // The agents Run uses unless agent strings are given.
    ListOfAgents* Agents() const;
    // The draw context of the runs (its statistics tell what the last run
    // drew).
    Devices::ADrawContext& DrawContext() { return *m_context; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;

protected:
    ~BaseStage() override;

private:
    Objects::AutoPtr<Devices::AVirtualDevice> m_device;
    Objects::AutoPtr<Devices::AParameterSet> m_arguments;
    Objects::AutoPtr<Devices::ADrawContext> m_context;
    Objects::AutoPtr<APipeline> m_pipeline;
    bool m_initialized = false;
};

} // namespace Grafo::Graphics
