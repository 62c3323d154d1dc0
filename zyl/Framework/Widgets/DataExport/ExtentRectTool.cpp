/*
 * Tracks a rectangle through press, move and release. A press backs up the rectangle and places a
 * new first corner, moves only drag the rubber band, and the release places the second corner,
 * restores the backup or drops the rectangle. Each corner is stored twice, in database coordinates
 * for Extent() and in tile coordinates for the size test in finish(). m_corners tells whether the
 * stored points form a rectangle. The band exists between attachView() and detachView() and may be
 * null.
 */
#include "Widgets/DataExport/ExtentRectTool.h"

#include "GrafoView.h"
#include "Utils/CRSHelper.h"
#include "ZylApplication.h"
#include "ZylView.h"

#include "GrafoGraphicsContext.h"
#include "Log.h"
#include "RectGizmo.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {
// A press and release within this many pixels (Manhattan) are a click.
constexpr float ClickSlop = 3.0f;
} // namespace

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
    // The drag may run in any direction, so each axis is sorted on its own: a press at (10, 5) and
    // a release at (4, 9) give the box (4, 5) to (10, 9).
    return BBox<2, double>(Vec<2, double>(std::min(m_first.x, m_second.x), std::min(m_first.y, m_second.y)),
                           Vec<2, double>(std::max(m_first.x, m_second.x), std::max(m_first.y, m_second.y)));
}

bool ExtentRectTool::attachView(IView* newView)
{
    if (!NavToolBase::attachView(newView))
        return false;
    // Without a ZylView or a graphics context the band stays null. Picking still works then,
    // because the mouse handlers test m_band before they use it.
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
    // Only the tool's own hint is cleared, so a tooltip that someone else set in the meantime
    // survives.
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

bool ExtentRectTool::groundAt(int x, int y, Vec<2, double>& point, Vec<2, double>& tile) const
{
    auto* zyl = dynamic_cast<ZylView*>(view());
    if (!zyl)
        return false;
    const CRSHelper crs(zyl);
    CRSHelper::Point hit;
    if (!crs.HitTest(x, y, hit, CRSHelper::DatabaseTransform))
        return false;
    // A NaN or infinite hit counts as no ground, which keeps the stored corners finite for the
    // comparisons in Extent() and finish().
    if (!std::isfinite(hit.database.x) || !std::isfinite(hit.database.y) || !std::isfinite(hit.tileCache.x) ||
        !std::isfinite(hit.tileCache.y))
        return false;
    point = Vec<2, double>(hit.database.x, hit.database.y);
    tile = Vec<2, double>(hit.tileCache.x, hit.tileCache.y);
    return true;
}

void ExtentRectTool::finish()
{
    const double width = std::fabs(m_secondTile.x - m_firstTile.x);
    const double depth = std::fabs(m_secondTile.y - m_firstTile.y);
    // m_corners is tested too, because after a press alone m_secondTile still holds an older
    // value. A region of 0.5 x 20 is refused for its width.
    if (m_corners == 2 && width >= MinimumSide && depth >= MinimumSide) {
        emit actionFinished(this);
        return;
    }
    const QString text =
        m_corners < 2 ? tr("No region is defined yet. Drag a rectangle over the area to export, then finish it with a "
                           "double click or Return; Escape cancels.")
                      : tr("The region of %1 x %2 m is too small: each side must be at least %3 m. Drag a larger "
                           "rectangle, or press Escape to cancel.")
                            .arg(width, 0, 'f', 2)
                            .arg(depth, 0, 'f', 2)
                            .arg(MinimumSide, 0, 'f', 0);
    ZYL_LOG_WARN(L"Region pick: " << text.toStdWString());
    if (ZylApplication* app = ZylApplication::Instance())
        app->AskUser(QMessageBox::Information, tr("Define a Region"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool ExtentRectTool::OnMouseButtonDown(QMouseEvent* event)
{
    if (event->button() != beginDragButton() || event->modifiers() != Qt::NoModifier)
        return NavToolBase::OnMouseButtonDown(event);
    Vec<2, double> ground, tile;
    if (!groundAt(event->x(), event->y(), ground, tile))
        return true; // the sky: no corner
    // The release reads this backup in the same order: two database corners, then two tile
    // corners. It is taken after the ground test, so a press that misses the ground changes
    // nothing.
    m_kept[0] = m_first;
    m_kept[1] = m_second;
    m_kept[2] = m_firstTile;
    m_kept[3] = m_secondTile;
    m_keptCorners = m_corners;
    if (m_band) {
        m_keptBand[0] = m_band->PositionStart();
        m_keptBand[1] = m_band->PositionEnd();
    }
    m_first = ground;
    m_firstTile = tile;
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
    Vec<2, double> ground, tile;
    const float moved = std::fabs(float(event->x()) - m_pressPixel.x) + std::fabs(float(event->y()) - m_pressPixel.y);
    // A press at (100, 100) released at (102, 101) moved 2 + 1 = 3 pixels and is a click; at (102,
    // 102) it is a drag. Without an earlier rectangle a click falls through and places a second
    // corner like a drag.
    if (moved <= ClickSlop && m_keptCorners == 2) {
        // A click, not a drag (the first click of a double click): the
        // rectangle stays.
        m_first = m_kept[0];
        m_second = m_kept[1];
        m_firstTile = m_kept[2];
        m_secondTile = m_kept[3];
        m_corners = 2;
        if (m_band) {
            m_band->SetPositionStart(m_keptBand[0]);
            m_band->SetPositionEnd(m_keptBand[1]);
        }
    } else if (groundAt(event->x(), event->y(), ground, tile)) {
        m_second = ground;
        m_secondTile = tile;
        m_corners = 2;
    } else {
        // A drag that ends off the ground leaves no rectangle, not even the earlier one, and
        // Extent() returns the empty box.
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
    // The press and release of the first click have already run and restored the rectangle, so
    // finish() judges the one the user sees.
    finish();
    return true;
}

bool ExtentRectTool::OnKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: emit actionCanceled(this); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: finish(); return true;
    default: return NavToolBase::OnKeyDown(event);
    }
}

} // namespace zyl
