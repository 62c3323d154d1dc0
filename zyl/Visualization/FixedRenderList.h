#pragma once

#include "ARenderList.h"
#include "pvvisualization_export.h"

namespace zyl {

// A render list walked from the last node to the first, so that the first
// node is drawn last, over the others. It is the list of a 2D gizmo's group
// node (its owner fills it and sets its matrix): a canvas puts what must
// show on top (tooltips, mini icons) at the front and what must stay behind
// (a toolbar's background) at the end; and the list of the graphics
// context's shown 2D gizmos, the last shown at the front.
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
