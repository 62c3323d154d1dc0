#pragma once

#include <memory>

#include "AAgent.h"
#include "AutoPtr.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class IRenderItem;
}
namespace Grafo::Graphics {
class TraversalStateList;
}

namespace zyl {

class ObjectInfoManager;

// The agent of the gizmo pass. For every node it decides whether the node
// belongs to a highlighted gizmo (its own highlighting colour, or one
// inherited from a highlighted gizmo group above it), and draws each render
// item either unchanged or with a modified copy of its effect: tinted with
// the highlighting colour, made see-through (opacity 0.33) when the agent's
// transparent switch is on, or both. Items whose effect is then transparent
// are not drawn here but collected in the "TransparencyList" output, which
// the scene renderer draws after the traversal. Drawing thread only.
class PVVISUALIZATION_EXPORT GizmoAgent : public Grafo::Graphics::AAgent {
public:
    static constexpr float SeeThroughOpacity = 0.33f;

    GizmoAgent(const std::shared_ptr<ObjectInfoManager>& manager, bool transparent);
    // Copies share the other agent's list.
    GizmoAgent(const GizmoAgent& other);
    GizmoAgent& operator=(const GizmoAgent& other);

    bool BeginPass(Grafo::Devices::ADrawContext& context, Grafo::Objects::IWorld* world, bool first) override;
    int Visit(Grafo::Devices::ADrawContext& context, Grafo::Graphics::TraversalState* state,
              Grafo::Objects::IWorldIterator** iterator) override;
    // A fresh agent of the same manager and switch, with a list of its own.
    Grafo::Objects::AObject* Clone() const override;

    // The item to draw in place of item: the item itself when neither
    // highlighted nor transparent, or when its effect is none of the basic
    // material, the program's material and the program's solid effect;
    // otherwise a new render item with the item's geometry and a modified
    // copy of its effect instance.
    static Grafo::Objects::AutoPtr<Grafo::Devices::IRenderItem> CreateModifiedEffect(Grafo::Devices::IRenderItem* item,
                                                                                     bool highlighted, bool transparent,
                                                                                     const Grafo::vec3<float>& colour);

    bool transparent() const { return m_transparent; }
    Grafo::Graphics::TraversalStateList* transparencyList() const { return m_list.get(); }
    // The interned name of the highlighting tag a gizmo group passes down.
    static const Grafo::Objects::Name* HighlightingTagName();

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~GizmoAgent() override;

private:
    void PublishList();

    std::shared_ptr<ObjectInfoManager> m_manager;
    bool m_transparent;
    Grafo::Objects::AutoPtr<Grafo::Graphics::TraversalStateList> m_list;
};

} // namespace zyl
