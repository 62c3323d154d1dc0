/*
 * Turns mouse drags and wheel turns into new view points for the view's camera. A press stores the
 * button and position, each move during a drag applies the pixels passed since the last event, and
 * a release ends the drag. The handlers compute a new eye and target and hand them to Move, which
 * sets them with z up and asks for a redraw. Move uses the camera unchecked, so its callers test
 * camera() first.
 */
#pragma once

// The demonstration's camera tool for a 3D view, until the program's own
// navigation tools take its place: dragging with the left button orbits
// the camera about its target, dragging with the right or middle button
// pans, the wheel moves the eye towards the target or away from it.

#include "Tools/IView.h"
#include "Tools/Tool.h"

#include "GrafoGraphicsContext.h"
#include "ICamera.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

class DemoOrbitTool : public zyl::Tool {
public:
    using V = zyl::Vec<3, float>;

    bool OnMouseButtonDown(QMouseEvent* event) override
    {
        m_last = event->pos();
        m_dragging = event->button();
        return true;
    }
    bool OnMouseButtonUp(QMouseEvent*) override
    {
        m_dragging = Qt::NoButton;
        return true;
    }
    bool OnMousePosition(QMouseEvent* event) override
    {
        if (m_dragging == Qt::NoButton || !camera())
            return false;
        const QPoint delta = event->pos() - m_last;
        m_last = event->pos();
        zyl::ViewPoint<float> vp = *camera()->GetViewPoint();
        V offset = vp.eye - vp.target;
        const float distance = Length(offset);
        if (m_dragging == Qt::LeftButton) {
            // A pixel turns the camera by 0.01 radian, so 100 pixels make one radian.
            float azimuth = std::atan2(offset.y, offset.x) - delta.x() * 0.01f;
            // Rounding can push the quotient just past 1, where asin gives no number; hence the
            // clamp.
            float elevation = std::asin(std::clamp(offset.z / distance, -1.0f, 1.0f)) + delta.y() * 0.01f;
            // Keeps the eye above the target and short of the vertical, where the view direction
            // would run parallel to the up vector.
            elevation = std::clamp(elevation, 0.05f, 1.5f);
            offset = V(distance * std::cos(elevation) * std::cos(azimuth),
                       distance * std::cos(elevation) * std::sin(azimuth), distance * std::sin(elevation));
            Move(vp.target + offset, vp.target);
        } else {
            const V forward = (vp.target - vp.eye) / distance;
            const V right = Normalised(V(forward.y, -forward.x, 0));
            // The shift grows with distance: at 1000 units from the target a pixel moves the
            // camera by about 2.
            const V shift = (right * float(-delta.x()) + V(forward.x, forward.y, 0) * float(delta.y())) *
                            (distance * 0.002f);
            Move(vp.eye + shift, vp.target + shift);
        }
        return true;
    }
    bool OnMouseWheel(QWheelEvent* event) override
    {
        if (!camera())
            return false;
        const zyl::ViewPoint<float> vp = *camera()->GetViewPoint();
        // A usual wheel notch is 120: distance 1000 becomes 850, and a notch the other way about
        // 1176.
        const float factor = std::pow(0.85f, event->angleDelta().y() / 120.0f);
        const V offset = vp.eye - vp.target;
        const float distance = std::clamp(Length(offset) * factor, 20.0f, 50000.0f);
        Move(vp.target + offset * (distance / Length(offset)), vp.target);
        return true;
    }

private:
    static float Length(const V& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
    static V Normalised(const V& v)
    {
        const float l = Length(v);
        return l > 0 ? v / l : V(1, 0, 0);
    }
    zyl::ICamera* camera() const
    {
        zyl::GrafoGraphicsContext* gc = view() ? view()->GetGC() : nullptr;
        return gc ? gc->Camera() : nullptr;
    }
    void Move(const V& eye, const V& target)
    {
        camera()->SetViewPoint(zyl::ViewPoint<float>(eye, target, V(0, 0, 1)));
        view()->Update();
    }

    QPoint m_last;
    Qt::MouseButton m_dragging = Qt::NoButton;
};
