#pragma once

#include <memory>
#include <string>

#include <QImage>
#include <QPoint>
#include <QElapsedTimer>
#include <QWindow>

#include "FrameTiming.h"

namespace zyl {
class GrafoGraphicsContext;
}

namespace zyl {

class ModelScene;

// The program's window: a graphics context on the window's native X11
// window, showing the demonstration scene, or a city model's generated
// tiles that the camera flies round. Dragging with a mouse button orbits
// the camera around the middle of the scene, the wheel zooms. GUI thread
// only.
class ViewWindow : public QWindow {
public:
    // frameLimit > 0: close after that many frames (checks and scripts),
    // saving the last one as a PNG to screenshotFile when one is named.
    // ssaoQuality: the ambient occlusion's quality (0 is off).
    ViewWindow(int frameLimit, std::string screenshotFile, int ssaoQuality);
    ~ViewWindow() override;

    // Makes the graphics context and the scene; the native window must
    // exist (create()). Throws the context's wexception when no graphics
    // device can be made.
    void initializeContext(const std::wstring& resourceFolder);
    // Like initializeContext, showing the generated tiles of the model file
    // instead of the demonstration scene; false with the reason in error
    // when the model cannot be shown.
    bool initializeModel(const std::wstring& resourceFolder, const std::string& model, std::string& error);
    // A frame drawn now as the window shows it, at its size in device
    // pixels: what a grab of the widget that holds the window cannot see.
    // Null without a context or while the window is not exposed.
    QImage picture();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void renderFrame();
    void exitWhenLoopRuns(int status);
    void placeCamera();
    void makeContext(const std::wstring& resourceFolder, bool tileCaches);

    std::unique_ptr<zyl::GrafoGraphicsContext> m_context;
    // The model shown, if any; it goes before the context.
    std::unique_ptr<ModelScene> m_model;
    // What the camera orbits, in the tiles' system when a model is
    // shown; and whether it flies round by itself (a model's fly-over).
    double m_centre[3] = {500, 500, 60};
    bool m_flying = false;
    int m_frameLimit;
    int m_frames = 0;
    std::string m_screenshotFile;
    int m_ssaoQuality;
    // The orbit: angles in radians around the scene's middle, distance in
    // world units.
    double m_azimuth = -1.9, m_elevation = 0.6, m_distance = 1100;
    QPoint m_lastMouse;
    FrameTiming m_timing;
    // Frames are counted once the model's visible tiles are shown (or the
    // wait is over).
    QElapsedTimer m_loadClock;
    bool m_reportTiming = false;

public:
    // Reports the run's times (FrameTiming) when it ends after its frames.
    void setReportTiming(bool on) { m_reportTiming = on; }
};

} // namespace zyl
