/*
 * Draws one scene, the demonstration boxes or a loaded model, in a native window and orbits a
 * camera round its middle. Mouse, wheel and fly-over change the angles and the distance;
 * placeCamera turns these into a view point and requests an update, which event answers with
 * renderFrame. One of the two initialize functions must run first, since without a context drawing
 * is skipped. With a frame limit, renderFrame counts the frames after loading, may save a picture,
 * and ends the application.
 */
#include "ViewWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include "DemoScene.h"
#include "ModelScene.h"
#include "GrafoGraphicsContext.h"
#include "GrafoView.h"
#include "ICamera.h"
#include "IImage.h"
#include "Log.h"
#include "StandardObjectManager.h"
#include "wexception.h"

namespace zyl {

namespace {

// The fly-over's turn per frame, in radians: once round in 20 s at 60 Hz.
constexpr double kFlyTurn = 2 * 3.14159265358979 / 1200;

// Alpha is dropped: each pixel is written opaque. BGRA rows are swapped, so the bytes 10, 20, 30
// become red 30, green 20, blue 10.
bool SaveViewPng(const zyl::IImage& image, const std::string& file)
{
    const int w = int(image.width()), h = int(image.height());
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = image.lineData(uint64_t(y), 0);
        for (int x = 0; x < w; ++x, p += 4)
            out.setPixelColor(
                x, y, image.format() == zyl::IImage::BGRA ? QColor(p[2], p[1], p[0]) : QColor(p[0], p[1], p[2]));
    }
    return out.save(QString::fromStdString(file), "PNG");
}

} // namespace

ViewWindow::ViewWindow(int frameLimit, std::string screenshotFile, int ssaoQuality)
    : m_frameLimit(frameLimit)
    , m_screenshotFile(std::move(screenshotFile))
    , m_ssaoQuality(ssaoQuality)
{
}

ViewWindow::~ViewWindow()
{
    // The model's tile sets leave the context, and the context lets go of
    // the window's surface, before the window goes.
    m_model.reset();
    m_context.reset();
}

void ViewWindow::makeContext(const std::wstring& resourceFolder, bool tileCaches)
{
    auto context = std::make_unique<zyl::GrafoGraphicsContext>();
    context->Initialize(reinterpret_cast<void*>(uintptr_t(winId())), resourceFolder.c_str(), 1.0, tileCaches);
    zyl::VisOptions options = context->getVisOptions();
    // The scene's boxes are lit from both sides whatever their windings.
    options.showBackFaces = !tileCaches;
    options.ssaoQuality = m_ssaoQuality;
    context->setVisOptions(options);
    m_context = std::move(context);
}

void ViewWindow::initializeContext(const std::wstring& resourceFolder)
{
    makeContext(resourceFolder, false);
    DemoScene::Build(*m_context->Device(), *m_context->ObjectManager());
    placeCamera();
}

bool ViewWindow::initializeModel(const std::wstring& resourceFolder, const std::string& model, std::string& error)
{
    makeContext(resourceFolder, true);
    const qreal ratio = devicePixelRatio();
    // The context is sized in device pixels: a width of 800 at a ratio of 1.5 becomes 1200.
    m_context->Resize(int(width() * ratio), int(height() * ratio));
    auto scene = std::make_unique<ModelScene>();
    if (!scene->load(*m_context, model, resourceFolder, error))
        return false;
    m_model = std::move(scene);
    // Round the middle of the model, a little above its ground, from a
    // distance that shows most of it.
    const zyl::BBox<2, double>& e = m_model->worldExtent();
    m_centre[0] = (e.min.x + e.max.x) / 2;
    m_centre[1] = (e.min.y + e.max.y) / 2;
    // Zero stands for a ground height not yet known; renderFrame tests for it.
    m_centre[2] = 0;
    const double diagonal = std::hypot(e.max.x - e.min.x, e.max.y - e.min.y);
    // An extent of 3000 by 4000 has a diagonal of 5000 and gives 3000; one of 100 by 100 would
    // give about 85 and is raised to 150.
    m_distance = std::clamp(diagonal * 0.6, 150.0, 20000.0);
    m_elevation = 0.5;
    // Set only after m_model is held, as renderFrame uses the model without a check while flying.
    m_flying = true;
    placeCamera();
    return true;
}

void ViewWindow::placeCamera()
{
    if (!m_context)
        return;
    // Distance, elevation and azimuth as a point on a sphere about the centre: at distance 3000,
    // elevation 0.5 and azimuth 0 the eye is about 2633 along x and 1438 above the centre.
    const double eye[3] = {m_centre[0] + m_distance * std::cos(m_elevation) * std::cos(m_azimuth),
                           m_centre[1] + m_distance * std::cos(m_elevation) * std::sin(m_azimuth),
                           m_centre[2] + m_distance * std::sin(m_elevation)};
    if (m_model) {
        m_context->Camera()->SetViewPoint(
            zyl::ViewPoint<float>(m_model->worldToScene(zyl::Vec<3, double>(eye[0], eye[1], eye[2])),
                                  m_model->worldToScene(zyl::Vec<3, double>(m_centre[0], m_centre[1], m_centre[2])),
                                  zyl::Vec<3, float>(0, 0, 1)));
    } else {
        m_context->Camera()->SetViewPoint(
            zyl::ViewPoint<float>(zyl::Vec<3, float>(float(eye[0]), float(eye[1]), float(eye[2])),
                                  zyl::Vec<3, float>(float(m_centre[0]), float(m_centre[1]), float(m_centre[2])),
                                  zyl::Vec<3, float>(0, 0, 1)));
    }
    requestUpdate();
}

bool ViewWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        renderFrame();
        return true;
    }
    return QWindow::event(event);
}

void ViewWindow::exposeEvent(QExposeEvent*)
{
    if (isExposed())
        renderFrame();
}

void ViewWindow::resizeEvent(QResizeEvent*)
{
    if (!m_context)
        return;
    const qreal ratio = devicePixelRatio();
    m_context->Resize(int(width() * ratio), int(height() * ratio));
    requestUpdate();
}

void ViewWindow::mousePressEvent(QMouseEvent* event)
{
    m_lastMouse = event->pos();
}

void ViewWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const QPoint delta = event->pos() - m_lastMouse;
    m_lastMouse = event->pos();
    m_azimuth -= delta.x() * 0.01;
    // Kept below a quarter turn (about 1.571), where the line of sight would be parallel to the up
    // vector, and above 0.05, so that the eye stays higher than the centre.
    m_elevation = std::clamp(m_elevation + delta.y() * 0.01, 0.05, 1.5);
    placeCamera();
}

void ViewWindow::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120: from 1000 it goes to 900 forwards and to about 1111 backwards.
    m_distance =
        std::clamp(m_distance * std::pow(0.9, event->angleDelta().y() / 120.0), 150.0, m_model ? 50000.0 : 5000.0);
    placeCamera();
}

void ViewWindow::renderFrame()
{
    if (!m_context || !isExposed())
        return;
    if (m_flying) {
        // Once the ground in the middle is loaded the orbit rises with it.
        if (m_centre[2] == 0)
            m_centre[2] = m_model->groundHeight(m_centre[0], m_centre[1], 0.0);
        m_azimuth += kFlyTurn;
        placeCamera();
    }
    m_context->Render();
    m_timing.FrameDrawn();
    // Started after the first frame, so the time before it does not count towards the longest wait
    // for the model.
    if (!m_loadClock.isValid())
        m_loadClock.start();
    const bool loaded = !m_model || m_model->complete() || m_loadClock.elapsed() > ModelScene::LoadWaitMs;
    // The order matters: a frame is counted only when the limit is on and loading is over. With a
    // limit of 3, two loaded frames ask for another and the third goes on to the end.
    if (m_frameLimit <= 0 || !loaded || ++m_frames < m_frameLimit) {
        if (m_frameLimit > 0 || m_flying)
            requestUpdate();
        return;
    }
    int status = 0;
    if (!m_screenshotFile.empty()) {
        zyl::IImagePtr shot = m_context->screenShot(nullptr);
        if (!shot || !SaveViewPng(*shot, m_screenshotFile)) {
            std::fprintf(stderr, "plenvia: cannot save the screenshot to %s\n", m_screenshotFile.c_str());
            status = 4;
        }
    }
    // Frames drawn while the exit is pending then neither save nor report again.
    m_frameLimit = 0;
    if (m_reportTiming)
        m_timing.Report(m_model ? "first window" : "demonstration scene");
    exitWhenLoopRuns(status);
}

QImage ViewWindow::picture()
{
    if (!m_context || !isExposed())
        return QImage();
    return zyl::GrafoView::ContextPicture(*m_context);
}

void ViewWindow::exitWhenLoopRuns(int status)
{
    // The last frame may be drawn while start-up still processes events
    // (the splash screen waits for the main window): an exit asked for
    // before the event loop runs would be lost, so it waits for the loop.
    if (thread()->loopLevel() > 0) {
        QCoreApplication::exit(status);
        return;
    }
    // Tied to this window, so a pending try goes when the window does.
    QTimer::singleShot(10, this, [this, status] { exitWhenLoopRuns(status); });
}

} // namespace zyl
