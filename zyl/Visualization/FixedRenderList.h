#pragma once

#include "ARenderList.h"
#include "pvvisualization_export.h"

namespace zyl {

// The render list of a 2D gizmo's group node: its owner fills it and sets
// its matrix; nothing else adds to it. It is walked from the last node to the
// first, so that the first node is drawn last, over the others: a canvas
// puts what must show on top (tooltips, mini icons) at the front and what
// must stay behind (a toolbar's background) at the end.
class PVVISUALIZATION_EXPORT FixedRenderList : public Grafo::Graphics::ARenderList {
public:
    FixedRenderList() = default;

    Grafo::Objects::AutoPtr<Grafo::Objects::IWorldIterator> NewIterator() override;

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~FixedRenderList() override;
};

} // namespace zyl
