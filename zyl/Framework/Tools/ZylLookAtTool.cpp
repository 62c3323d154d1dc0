/*
 * Flies the camera on a release without a drag when the view is a GrafoView, then passes every
 * release on to NavToolBase.
 */
#include "Tools/ZylLookAtTool.h"

#include "GrafoView.h"

#include <QMouseEvent>

namespace zyl {

ZylLookAtTool::ZylLookAtTool(QObject* parent) : NavToolBase(parent)
{
    EnableSelection(false);
}

bool ZylLookAtTool::OnMouseButtonUp(QMouseEvent* event)
{
    if (!m_dragged && view())
        if (auto* grafo = dynamic_cast<GrafoView*>(view()))
            grafo->FlyTo(event->x(), event->y());
    return NavToolBase::OnMouseButtonUp(event);
}

} // namespace zyl
