#pragma once

#include "CanvasGizmo.h"

namespace zyl {
class LabelGizmo;
}

namespace zyl {

class AtelioView;

// The program view's status texts on the canvas: the model coordinate
// under the cursor at the bottom left ("X: ... Y: ... Z: ...", a blank
// when the cursor is not over the model) and, when switched on, the
// smoothed frame rate at the bottom right ("%d fps"). Both are updated with
// the canvas every frame while the bar is shown. GUI thread only.
class StatusBar : public zyl::CanvasGizmo {
public:
    static constexpr int FontSize = 14;

    explicit StatusBar(AtelioView* view);
    ~StatusBar() override;

    bool Update(float mouseX, float mouseY, double time) override;
    void SetShown(bool show);
    void ToggleFrameRate();

    bool IsShown() const { return m_shown; }
    bool IsFrameRateShown() const { return m_frameRateShown; }
    bool IsFrameRateOnCanvas() const { return m_frameRateOnCanvas; }
    float AverageFrameRate() const { return m_average; }
    zyl::LabelGizmo* CoordinateLabel() const { return m_coordinate; }
    zyl::LabelGizmo* FrameRateLabel() const { return m_frameRate; }
    const std::wstring& CoordinateText() const { return m_coordinateText; }
    const std::wstring& FrameRateText() const { return m_frameRateText; }

    // One smoothing step of the frame rate, in single precision: a tenth
    // of the new rate and nine tenths of the average.
    static float SmoothFrameRate(float average, double rate);
    // The text of the frame-rate label: the average truncated.
    static std::wstring FrameRateLabelText(float average);

private:
    void SetLabel(zyl::LabelGizmo* label, std::wstring& stored, const std::wstring& text);
    void PlaceFrameRate(bool onCanvas);

    AtelioView* m_view;                      // not owned
    zyl::LabelGizmo* m_coordinate = nullptr; // owned
    zyl::LabelGizmo* m_frameRate = nullptr;  // owned
    float m_average = 0.f;
    bool m_shown = true;
    bool m_frameRateShown = false;
    bool m_frameRateOnCanvas = false;
    std::wstring m_coordinateText;
    std::wstring m_frameRateText;
};

} // namespace zyl
