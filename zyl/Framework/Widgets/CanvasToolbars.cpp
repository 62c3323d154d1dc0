#include "Widgets/CanvasToolbars.h"

#include "AGizmo.h"
#include "CanvasGizmo.h"
#include "GrafoGraphicsContext.h"
#include "LabelGizmo.h"
#include "TimingTool.h"
#include "Tools/IView.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace zyl {

namespace {

// How long a tooltip stays, in seconds of the animation clock.
constexpr double kTooltipSeconds = 3.0;
// The canvas's tooltip text: font size and the translucent plate.
constexpr int kTooltipFontSize = 13;
constexpr int kTooltipFlags = 8;

MouseEvent ToMouseEvent(const QMouseEvent* event)
{
    MouseEvent m;
    m.x = float(event->x());
    m.y = float(event->y());
    m.button = int(event->button());
    m.buttons = int(event->buttons());
    m.modifiers = int(event->modifiers());
    return m;
}

} // namespace

CanvasToolbars::CanvasToolbars(IView* view) : m_view(view), m_clock(&TimingTool::ElapsedTime) {}

CanvasToolbars::~CanvasToolbars()
{
    delete m_tooltip;
}

void CanvasToolbars::SetClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(&TimingTool::ElapsedTime);
}

void CanvasToolbars::SetLastCursor(float x, float y)
{
    m_lastX = x;
    m_lastY = y;
}

template <typename Offer>
bool CanvasToolbars::OfferMouse(QMouseEvent* event, Offer offer)
{
    if (!event)
        return false;
    const MouseEvent m = ToMouseEvent(event);
    m_lastX = m.x;
    m_lastY = m.y;
    // A copy: an element's handler may add or remove elements.
    const QList<CanvasGizmo*> elements = m_elements;
    for (CanvasGizmo* element : elements) {
        if (offer(element, m))
            return true;
    }
    return false;
}

bool CanvasToolbars::OnMouseButtonDown(QMouseEvent* event)
{
    return OfferMouse(event, [](CanvasGizmo* g, const MouseEvent& m) { return g->OnMouseButtonDown(m); });
}

bool CanvasToolbars::OnMouseButtonDoubleClick(QMouseEvent* event)
{
    return OfferMouse(event, [](CanvasGizmo* g, const MouseEvent& m) { return g->OnMouseButtonDoubleClick(m); });
}

bool CanvasToolbars::OnMousePosition(QMouseEvent* event)
{
    return OfferMouse(event, [](CanvasGizmo* g, const MouseEvent& m) { return g->OnMousePosition(m); });
}

bool CanvasToolbars::OnMouseButtonUp(QMouseEvent* event)
{
    return OfferMouse(event, [](CanvasGizmo* g, const MouseEvent& m) { return g->OnMouseButtonUp(m); });
}

bool CanvasToolbars::OnMouseWheel(QWheelEvent*)
{
    return false;
}

bool CanvasToolbars::OnKeyDown(QKeyEvent*)
{
    return false;
}

bool CanvasToolbars::OnKeyUp(QKeyEvent* event)
{
    if (!event)
        return false;
    const QList<CanvasGizmo*> elements = m_elements;
    for (CanvasGizmo* element : elements) {
        if (element->KeyTest(event->key()))
            return true;
    }
    return false;
}

void CanvasToolbars::Animate(double)
{
    if (m_elements.isEmpty())
        return;
    m_now = m_clock();
    // A copy, walked from the last element to the first: an update may add
    // or remove elements.
    const QList<CanvasGizmo*> elements = m_elements;
    for (int i = elements.size() - 1; i >= 0; --i) {
        CanvasGizmo* element = elements.at(i);
        if (!m_elements.contains(element))
            continue;
        if (!element->Update(m_lastX, m_lastY, m_now)) {
            // Every entry of a finished element goes before it is deleted,
            // so that none is left dangling.
            m_elements.removeAll(element);
            element->Hide();
            delete element;
        }
    }
    if (m_tooltip && m_now - m_tooltipShownAt > kTooltipSeconds)
        HideTooltip();
}

void CanvasToolbars::AddGizmo(CanvasGizmo* gizmo)
{
    if (!gizmo)
        return;
    m_elements.append(gizmo);
    gizmo->Show();
}

void CanvasToolbars::RemoveGizmo(CanvasGizmo* gizmo)
{
    if (!gizmo)
        return;
    const int at = m_elements.lastIndexOf(gizmo);
    if (at >= 0)
        m_elements.removeAt(at);
    gizmo->Hide();
}

void CanvasToolbars::ShowTooltip(int x, int y, const wchar_t* text)
{
    HideTooltip();
    m_tooltip = new LabelGizmo(nullptr, m_view ? m_view->GetGC() : nullptr);
    m_tooltip->SetText(text ? std::wstring(text) : std::wstring(), kTooltipFontSize, kTooltipFlags);
    // Within the canvas: a tip near the right or the top edge (the
    // orientation cube's) moves in rather than being cut there.
    float left = float(x), top = float(y) - m_tooltip->Height();
    if (GrafoGraphicsContext* gc = m_view ? m_view->GetGC() : nullptr) {
        left = std::min(left, float(gc->DeviceWidth()) - m_tooltip->Width());
        top = std::min(top, float(gc->DeviceHeight()) - m_tooltip->Height());
    }
    m_tooltip->SetPosition(std::max(0.f, left), std::max(0.f, top));
    m_tooltip->Show();
    m_tooltipShownAt = m_now;
}

void CanvasToolbars::HideTooltip()
{
    if (!m_tooltip)
        return;
    m_tooltip->Hide();
    delete m_tooltip;
    m_tooltip = nullptr;
}

} // namespace zyl
