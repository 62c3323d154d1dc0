#include "Widgets/DataExport/ExtentRectTool.h"

#include "GrafoView.h"
#include "Utils/CRSHelper.h"
#include "ZylView.h"

#include "GrafoGraphicsContext.h"
#include "RectGizmo.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

ExtentRectTool::ExtentRectTool(QObject* parent) : NavToolBase(parent)
{
    setBeginDragButton(Qt::LeftButton);
    setBeginDragModifiers(Qt::NoModifier);
}

ExtentRectTool::~ExtentRectTool()
{
    destroyBand();
}

BBox<2, double> ExtentRectTool::Extent() const
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    if (m_corners < 2)
        return BBox<2, double>(Vec<2, double>(Inf, Inf), Vec<2, double>(-Inf, -Inf));
    return BBox<2, double>(Vec<2, double>(std::min(m_first.x, m_second.x), std::min(m_first.y, m_second.y)),
                           Vec<2, double>(std::max(m_first.x, m_second.x), std::max(m_first.y, m_second.y)));
}

bool ExtentRectTool::attachView(IView* newView)
{
    if (!NavToolBase::attachView(newView))
        return false;
    if (!m_band && dynamic_cast<ZylView*>(newView) && newView->GetGC()) {
        m_band = new RectGizmo(newView->GetGC());
        m_band->SetColor(Vec<4, float>(1.0f, 0.6f, 0.1f, 0.7f));
    }
    if (auto* widget = dynamic_cast<QWidget*>(newView))
        widget->setToolTip(m_hint);
    return true;
}

void ExtentRectTool::detachView()
{
    if (auto* widget = dynamic_cast<QWidget*>(view()))
        if (widget->toolTip() == m_hint)
            widget->setToolTip(QString());
    destroyBand();
    m_dragging = false;
    NavToolBase::detachView();
}

void ExtentRectTool::destroyBand()
{
    if (!m_band)
        return;
    m_band->Hide();
    delete m_band;
    m_band = nullptr;
}

bool ExtentRectTool::groundAt(int x, int y, Vec<2, double>& point) const
{
    auto* zyl = dynamic_cast<ZylView*>(view());
    if (!zyl)
        return false;
    const CRSHelper crs(zyl);
    CRSHelper::Point hit;
    if (!crs.HitTest(x, y, hit, CRSHelper::DatabaseTransform))
        return false;
    if (!std::isfinite(hit.database.x) || !std::isfinite(hit.database.y))
        return false;
    point = Vec<2, double>(hit.database.x, hit.database.y);
    return true;
}

bool ExtentRectTool::OnMouseButtonDown(QMouseEvent* event)
{
    if (event->button() != beginDragButton() || event->modifiers() != Qt::NoModifier)
        return NavToolBase::OnMouseButtonDown(event);
    Vec<2, double> ground;
    if (!groundAt(event->x(), event->y(), ground))
        return true; // the sky: no corner
    m_first = ground;
    m_corners = 1;
    m_dragging = true;
    m_pressPixel = Vec<2, float>(float(event->x()), float(event->y()));
    if (m_band) {
        m_band->SetPositionStart(m_pressPixel);
        m_band->SetPositionEnd(m_pressPixel);
        m_band->Show();
    }
    return true;
}

bool ExtentRectTool::OnMousePosition(QMouseEvent* event)
{
    if (!m_dragging)
        return NavToolBase::OnMousePosition(event);
    if (m_band) {
        m_band->SetPositionEnd(Vec<2, float>(float(event->x()), float(event->y())));
        if (view())
            view()->Update();
    }
    return true;
}

bool ExtentRectTool::OnMouseButtonUp(QMouseEvent* event)
{
    if (!m_dragging)
        return NavToolBase::OnMouseButtonUp(event);
    m_dragging = false;
    Vec<2, double> ground;
    if (groundAt(event->x(), event->y(), ground)) {
        m_second = ground;
        m_corners = 2;
    } else {
        m_corners = 0;
        if (m_band)
            m_band->Hide();
    }
    if (view())
        view()->Update();
    return true;
}

bool ExtentRectTool::OnMouseButtonDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return NavToolBase::OnMouseButtonDoubleClick(event);
    emit actionFinished(this);
    return true;
}

bool ExtentRectTool::OnKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit actionCanceled(this);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit actionFinished(this);
        return true;
    default:
        return NavToolBase::OnKeyDown(event);
    }
}

} // namespace zyl
