#pragma once

#include "ZoomTool.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Shot;

// Lets the user draw a rectangle and then flies into it with a zoom
// rectangle shot. In mode 1 the rectangle spans from the press to the
// cursor; with Ctrl held (mode 0) it is centred on the press and keeps the
// view's aspect. Escape drops the rectangle. While the shot runs the
// rectangle is drawn growing into the view.
class PVNAVORAUI_EXPORT RectZoomTool : public ZoomTool {
public:
    RectZoomTool();
    ~RectZoomTool() override;

    void Render() override;
    bool OnMouseMove(int x, int y) override;
    bool OnLeftButtonDown(int x, int y) override;
    bool OnLeftButtonUp(int x, int y) override;
    bool OnKeyDown(int code) override;
    bool OnKeyUp(int code) override;

    void UpdateRect(int x, int y);

    int anchorX = 0;
    int anchorY = 0;
    int mode = 1; // 1 corner to corner, 0 centred with the view's aspect
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    // Screen pixels, z = 0.
    float cross[4][3] = {};
    float rectangle[4][3] = {};
    float outline[4][3] = {};
    // The shot the release started, to tell it from a later one.
    Shot* rectShot = nullptr;

private:
    void ClampToView(int& x, int& y) const;
    void SetRectangle(float l, float r, float b, float t, float (&out)[4][3]) const;
};

} // namespace Navora
