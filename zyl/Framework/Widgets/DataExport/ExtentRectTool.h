#pragma once

#include "pvframework_export.h"

#include "Tools/NavToolBase.h"

#include "BBox.h"

#include <QString>

namespace zyl {

class RectGizmo;

// The rectangle of a region pick: a left drag in the view spans an
// axis-aligned rectangle between the ground points under its two ends (in
// the model database's coordinates), shown as a rubber band; a click (press
// and release within a few pixels) leaves the rectangle there is, so the
// clicks of a double click do not replace it. Return, Enter or a double
// click finish it (actionFinished) when it measures at least MinimumSide on
// both sides in the view's (metric) tile coordinates; a smaller or missing
// rectangle is refused with a message and the pick goes on. Escape cancels
// it (actionCanceled). Other buttons, the wheel and other keys navigate.
// The hint text is the tool's tip for the view's tooltip while attached.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT ExtentRectTool : public NavToolBase {
    Q_OBJECT
public:
    explicit ExtentRectTool(QObject* parent = nullptr);
    ~ExtentRectTool() override;

    // The smallest side of a region, in metres.
    static constexpr double MinimumSide = 1.0;

    void setHintText(const QString& text) { m_hint = text; }
    const QString& hintText() const { return m_hint; }
    // The rectangle's box when both corners were placed; else the empty box
    // (minimum +infinity, maximum -infinity).
    BBox<2, double> Extent() const;

    bool attachView(IView* view) override;
    void detachView() override;
    bool OnMouseButtonDown(QMouseEvent* event) override;
    bool OnMousePosition(QMouseEvent* event) override;
    bool OnMouseButtonUp(QMouseEvent* event) override;
    bool OnMouseButtonDoubleClick(QMouseEvent* event) override;
    bool OnKeyDown(QKeyEvent* event) override;

private:
    // The ground under a pixel in database coordinates and in the view's
    // tile coordinates; false without one.
    bool groundAt(int x, int y, Vec<2, double>& point, Vec<2, double>& tile) const;
    void destroyBand();
    // Reports the rectangle finished, or refuses one that is too small.
    void finish();

    QString m_hint;
    Vec<2, double> m_first{0.0, 0.0};
    Vec<2, double> m_second{0.0, 0.0};
    Vec<2, double> m_firstTile{0.0, 0.0};
    Vec<2, double> m_secondTile{0.0, 0.0};
    int m_corners = 0; // 0, 1 (pressed) or 2 (released)
    // The rectangle before the press, back when the press was only a click.
    Vec<2, double> m_kept[4];
    int m_keptCorners = 0;
    Vec<2, float> m_keptBand[2];
    bool m_dragging = false;
    Vec<2, float> m_pressPixel{0.f, 0.f};
    RectGizmo* m_band = nullptr; // owned
};

} // namespace zyl
