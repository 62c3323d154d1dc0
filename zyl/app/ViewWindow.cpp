#include "ViewWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include "DemoScene.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "IImage.h"
#include "Log.h"
#include "StandardObjectManager.h"
#include "wexception.h"

namespace plenvia {

namespace {

// What the camera orbits: the middle of the scene, a little above ground.
const zyl::Vec<3, float> kOrbitCentre(500, 500, 60);

bool SavePng(const zyl::IImage& image, const std::string& file)
{
    const int w = int(image.width()), h = int(image.height());
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = image.lineData(uint64_t(y), 0);
        for (int x = 0; x < w; ++x, p += 4)
            out.setPixelColor(x, y, image.format() == zyl::IImage::BGRA ? QColor(p[2], p[1], p[0]) : QColor(p[0], p[1], p[2]));
    }
    return out.save(QString::fromStdString(file), "PNG");
}

} // namespace

ViewWindow::ViewWindow(int frameLimit, std::string screenshotFile, int ssaoQuality)
    : m_frameLimit(frameLimit), m_screenshotFile(std::move(screenshotFile)), m_ssaoQuality(ssaoQuality)
{
}

ViewWindow::~ViewWindow()
{
    // The context lets go of the window's surface before the window goes.
    m_context.reset();
}

void ViewWindow::initializeContext(const std::wstring& resourceFolder)
{
    auto context = std::make_unique<zyl::GrafoGraphicsContext>();
    context->Initialize(reinterpret_cast<void*>(uintptr_t(winId())), resourceFolder.c_str(), 1.0, false);
    zyl::VisOptions options = context->getVisOptions();
    // The scene's boxes are lit from both sides whatever their windings.
    options.showBackFaces = true;
    options.ssaoQuality = m_ssaoQuality;
    context->setVisOptions(options);
    DemoScene::Build(*context->Device(), *context->ObjectManager());
    m_context = std::move(context);
    placeCamera();
}

void ViewWindow::placeCamera()
{
    if (!m_context)
        return;
    const zyl::Vec<3, float> eye(kOrbitCentre.x + float(m_distance * std::cos(m_elevation) * std::cos(m_azimuth)),
                                 kOrbitCentre.y + float(m_distance * std::cos(m_elevation) * std::sin(m_azimuth)),
                                 kOrbitCentre.z + float(m_distance * std::sin(m_elevation)));
    m_context->Camera()->SetViewPoint(zyl::ViewPoint<float>(eye, kOrbitCentre, zyl::Vec<3, float>(0, 0, 1)));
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
    m_elevation = std::clamp(m_elevation + delta.y() * 0.01, 0.05, 1.5);
    placeCamera();
}

void ViewWindow::wheelEvent(QWheelEvent* event)
{
    m_distance = std::clamp(m_distance * std::pow(0.9, event->angleDelta().y() / 120.0), 150.0, 5000.0);
    placeCamera();
}

void ViewWindow::renderFrame()
{
    if (!m_context || !isExposed())
        return;
    m_context->Render();
    if (m_frameLimit <= 0 || ++m_frames < m_frameLimit) {
        if (m_frameLimit > 0)
            requestUpdate();
        return;
    }
    int status = 0;
    if (!m_screenshotFile.empty()) {
        zyl::IImagePtr shot = m_context->screenShot(nullptr);
        if (!shot || !SavePng(*shot, m_screenshotFile)) {
            std::fprintf(stderr, "plenvia: cannot save the screenshot to %s\n", m_screenshotFile.c_str());
            status = 4;
        }
    }
    m_frameLimit = 0;
    QCoreApplication::exit(status);
}

} // namespace plenvia
