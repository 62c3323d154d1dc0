#pragma once

#include "AAgent.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// An agent that lets every node pass and answers a name of its own. The
// standard lists name steps that this layer does not need as agents:
// "SwapAgent", "TextureAgent" (buffers and textures upload when first
// drawn), "EntityAgent", "RegionCullingAgent" and "SWPickAgent" (the
// selection stage picks on the CPU). They exist under their names so that
// lists naming them work and callers can find and remove them.
class GRAFO_EXPORT NamedAgent : public AAgent {
public:
    explicit NamedAgent(const Objects::Name* name) : m_name(name) {}

    const Objects::Name* ClassName() const override { return m_name; }
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override { return new NamedAgent(*this); }

protected:
    NamedAgent(const NamedAgent& other) = default;

private:
    const Objects::Name* m_name;
};

} // namespace Grafo::Graphics
