/*
 * Answers region, ray and hover queries by asking the graphics context what lies at given pixels.
 * Region picks and the hover highlight share one set of selectable class ids, while ray hits are
 * returned as positions without a class test. Between calls the hover part remembers the last
 * pixel, the last picked object and a repick flag, so a resting pointer costs no new pick.
 */
#include "Utils/IDBufferSelector.h"

#include "ZylView.h"

#include "GrafoGraphicsContext.h"
#include "HighlightingManager.h"
#include "TileSetSelection.h"

#include <algorithm>

namespace zyl {

IDBufferSelector::IDBufferSelector(GrafoGraphicsContext* context,
                                   const std::shared_ptr<api::HighlightingManager>& highlighting,
                                   const Color4B& mouseOverColor)
    : m_context(context)
    , m_highlighting(highlighting)
    , m_color(mouseOverColor)
{
}

IDBufferSelector::~IDBufferSelector() = default;

ISelector* IDBufferSelector::Make(ZylView* view, const Color4B& mouseOverColor)
{
    if (!view)
        return nullptr;
    return new IDBufferSelector(view->GetGC(), view->getHighlightingManager(), mouseOverColor);
}

void IDBufferSelector::PickInRegion(const Vec<2, float>& corner1, const Vec<2, float>& corner2,
                                    std::set<ObjectInfo>& objects)
{
    if (!m_context)
        return;
    // Per axis the smaller and the larger corner, truncated toward zero; the
    // region is inclusive, so equal corners pick one pixel.
    const Vec<2, int> low(int(std::min(corner1.x, corner2.x)), int(std::min(corner1.y, corner2.y)));
    // Corners (10.7, 3.2) and (4.9, 8.6) give low (4, 3) and high (10, 8), whichever corner comes
    // first.
    const Vec<2, int> high(int(std::max(corner1.x, corner2.x)), int(std::max(corner1.y, corner2.y)));
    std::vector<TileSetSelection> selections;
    m_context->getIDsInRegion(low, high, selections, true);
    // An object found in several selections enters the set once, and what the caller already had
    // in it stays.
    for (const TileSetSelection& selection : selections)
        for (const ObjectInfo& object : selection.objects)
            if (m_selectable.count(object.classID()))
                objects.insert(object);
}

bool IDBufferSelector::PickPointsAtPixel(const Vec<2, int>& pixel, std::vector<Vec<3, float>>& points)
{
    if (!m_context)
        return false;
    std::vector<GraphicsContext::IntersectionInfo> hits;
    m_context->RayIntersection(pixel, false, hits);
    if (hits.empty())
        return false;
    // Cleared only after a hit is certain, so a miss leaves the caller's points as they were.
    points.clear();
    for (const GraphicsContext::IntersectionInfo& hit : hits)
        points.push_back(hit.position);
    return true;
}

void IDBufferSelector::SetSelectableClassIDs(const std::set<short>& classIds)
{
    m_selectable = classIds;
}

void IDBufferSelector::EnableMouseOver()
{
    m_mouseOverEnabled = true;
}

void IDBufferSelector::DisableMouseOver()
{
    if (m_highlighting)
        m_highlighting->clearMouseOver();
    m_mouseOverEnabled = false;
}

bool IDBufferSelector::IsMouseOverEnabled() const
{
    return m_mouseOverEnabled;
}

bool IDBufferSelector::UpdateMouseOver(const Vec<2, int>& pixel)
{
    // The flag starts true, so the first call picks even at pixel (0, 0), which is also the
    // starting value of m_lastPixel.
    if (!m_repick && pixel.x == m_lastPixel.x && pixel.y == m_lastPixel.y)
        return false;
    // Leaving here keeps the repick flag and the last pixel unchanged, so a pending repick is
    // still due once mouse-over is enabled.
    if (!m_mouseOverEnabled || !m_context)
        return false;
    m_repick = false;
    m_lastPixel = pixel;
    ObjectInfo picked;
    m_context->getIDAtPixel(pixel, picked, true);
    // The old gizmo loses its colour before the new one gets red. In the opposite order a pointer
    // staying on the same gizmo would wipe the red just set.
    if (m_hovered.classID() == GizmoClassID)
        m_context->setGizmoHighlighting(m_hovered, Color4B(0, 0, 0, 0));
    if (picked.classID() == GizmoClassID) {
        m_context->setGizmoHighlighting(picked, Color4B(255, 0, 0, 255));
    } else if (m_highlighting) {
        if (picked.valid() && m_selectable.count(picked.classID()))
            m_highlighting->setMouseOver(picked, m_color);
        else
            m_highlighting->clearMouseOver();
    }
    const bool changed = picked != m_hovered;
    m_hovered = picked;
    return changed;
}

void IDBufferSelector::SetMouseOverColor(const Color4B& color)
{
    m_color = color;
    // Without this a pointer resting on the same pixel would return early from UpdateMouseOver and
    // the highlight would keep the old colour.
    m_repick = true;
}

} // namespace zyl
