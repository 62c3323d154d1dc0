#pragma once

#include "GeometryNode.h"

namespace Grafo::Graphics {

// Base of nodes that draw a surface they build themselves; its effect
// instance is the geometry node's (EffectInst).
template <class T>
class ASurfaceNode : public GeometryNode {
public:
    const Objects::Name* ClassName() const override
    {
        static const Objects::Name* name = Objects::Intern(L"ASurfaceNode");
        return name;
    }
    Objects::AObject* GetInterface(const Objects::Name* name) override
    {
        return name == ASurfaceNode::ClassName() ? this : GeometryNode::GetInterface(name);
    }

protected:
    ASurfaceNode() = default;
    ASurfaceNode(const ASurfaceNode& other) = default;
};

} // namespace Grafo::Graphics
