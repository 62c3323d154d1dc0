#pragma once

#include "pvframework_export.h"

#include "AutoPtr.h"
#include "GroupNode.h"

namespace Grafo::Devices {
class GraphicScheme;
}
namespace Grafo::Graphics {
class ClientTraversalState;
}

namespace zyl {

// A group node that draws what lies below it with a lighting scheme of its
// own instead of the scheme of the pass that draws it: the model previews
// of the placement tool hang in the gizmo pass, which lights its handles
// with a headlight, and are lit like the scene through the graphics
// context's scene lighting.
//
// The node holds a reference on the scheme from construction to
// destruction. It hands a client state down to its world (the graphics
// layer's protocol of LocalLighting.h), which makes every item below it,
// also those drawn later from a transparency list, draw with the scheme.
// Made on the graphics layer's heap and counted like the layer's own
// nodes: hold it through an AutoPtr. GUI thread (and the drawing thread
// inside the draw lock).
class PVFRAMEWORK_EXPORT CustomLightingNode : public Grafo::Graphics::GroupNode {
public:
    explicit CustomLightingNode(Grafo::Devices::GraphicScheme* scheme);

    Grafo::Devices::GraphicScheme* Scheme() const { return m_scheme.get(); }

    const Grafo::Objects::Name* ClassName() const override;
    // Answers its own name, the group's names and the graphics layer's
    // name of a handed-down state (with that state).
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;
    // Shares the world and the scheme.
    Grafo::Objects::AObject* Clone() const override;

protected:
    CustomLightingNode(const CustomLightingNode& other);
    ~CustomLightingNode() override;

private:
    Grafo::Objects::AutoPtr<Grafo::Devices::GraphicScheme> m_scheme;
    Grafo::Objects::AutoPtr<Grafo::Graphics::ClientTraversalState> m_state;
};

} // namespace zyl
