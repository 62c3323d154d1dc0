#pragma once

#include "GroupNode.h"
#include "grafo_export.h"

namespace Grafo::Graphics {

// A group that is a cell of a spatial subdivision.
class GRAFO_EXPORT CullingGroupNode : public GroupNode {
public:
    CullingGroupNode() = default;
    bool IsCell() const override { return true; }
    Objects::AObject* Clone() const override { return new CullingGroupNode(*this); }

protected:
    CullingGroupNode(const CullingGroupNode& other) = default;
    ~CullingGroupNode() override = default;
};

} // namespace Grafo::Graphics
