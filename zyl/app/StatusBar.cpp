#include "StatusBar.h"

#include "AtelioView.h"

#include "LabelGizmo.h"
#include "Vec.h"

#include <cstdio>
#include <cwchar>

namespace zyl {

namespace {

// The text image flags of the labels: fixed width and a dark outline.
constexpr int kLabelFlags = 3;
constexpr int kDockBottom = zyl::AGizmo2D::DockBottom;
constexpr int kDockBottomRight = zyl::AGizmo2D::DockBottom | zyl::AGizmo2D::DockRight;

} // namespace

StatusBar::StatusBar(AtelioView* view) : zyl::CanvasGizmo(nullptr, view ? view->GetGC() : nullptr), m_view(view)
{
    m_coordinate = new zyl::LabelGizmo(this, GC());
    SetLabel(m_coordinate, m_coordinateText, L"X: ? Y: ? Z: ?");
    m_coordinate->SetDock(kDockBottom);
    AddChildNode(m_coordinate->GetRenderNode());

    m_frameRate = new zyl::LabelGizmo(this, GC());
    SetLabel(m_frameRate, m_frameRateText, L"0 fps");
    m_frameRate->SetDock(kDockBottomRight);
}

StatusBar::~StatusBar()
{
    if (m_shown)
        RemoveChildNode(m_coordinate->GetRenderNode());
    PlaceFrameRate(false);
    delete m_coordinate;
    delete m_frameRate;
}

void StatusBar::SetLabel(zyl::LabelGizmo* label, std::wstring& stored, const std::wstring& text)
{
    if (text != stored || !label->HasQuads())
        label->SetText(text, FontSize, kLabelFlags);
    stored = text;
    // Docked: the label follows the view's edges as its size changes.
    label->SetPosition(zyl::Vec<3, float>(0.f, 0.f, 0.f));
}

float StatusBar::SmoothFrameRate(float average, double rate)
{
    return float(rate) * 0.100000024f + average * 0.9f;
}

std::wstring StatusBar::FrameRateLabelText(float average)
{
    wchar_t buffer[256];
    std::swprintf(buffer, 256, L"%d fps", int(average));
    return buffer;
}

bool StatusBar::Update(float, float, double)
{
    if (!m_shown)
        return true;
    OnGeomChanged();
    zyl::Vec<3, double> point;
    std::wstring text = L" ";
    if (m_view && m_view->lastCursorCoordinate(point)) {
        wchar_t buffer[256];
        std::swprintf(buffer, 256, L"X: %.6f Y: %.6f Z: %.6f", point.x, point.y, point.z);
        text = buffer;
    }
    SetLabel(m_coordinate, m_coordinateText, text);
    m_average = SmoothFrameRate(m_average, m_view ? m_view->Fps() : 0.0);
    if (m_frameRateShown)
        SetLabel(m_frameRate, m_frameRateText, FrameRateLabelText(m_average));
    return true;
}

void StatusBar::SetShown(bool show)
{
    if (show == m_shown)
        return;
    if (show)
        AddChildNode(m_coordinate->GetRenderNode());
    else
        RemoveChildNode(m_coordinate->GetRenderNode());
    // The frame rate goes and comes back with the bar.
    PlaceFrameRate(show && m_frameRateShown);
    m_shown = show;
}

void StatusBar::ToggleFrameRate()
{
    m_frameRateShown = !m_frameRateShown;
    // Also while the bar is hidden: the rate then shows on its own.
    PlaceFrameRate(m_frameRateShown);
}

void StatusBar::PlaceFrameRate(bool onCanvas)
{
    // The label is on the canvas at most once.
    if (onCanvas == m_frameRateOnCanvas)
        return;
    if (onCanvas)
        AddChildNode(m_frameRate->GetRenderNode());
    else
        RemoveChildNode(m_frameRate->GetRenderNode());
    m_frameRateOnCanvas = onCanvas;
}

} // namespace zyl
