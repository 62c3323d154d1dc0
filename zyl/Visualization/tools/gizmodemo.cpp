// gizmodemo: the developer's view of the canvas gizmos. A window with a 3D
// view whose canvas holds a draggable toolbar docked to the bottom edge:
// three tool buttons, a push button, and a flyout button whose flyout (three
// shapes) is open; every button has a tooltip. Drag the toolbar by its grip,
// push it against an edge to dock or turn it; click the flyout's items.
//
// Options (for checks and scripts): --frames N closes the window after N
// frames; --screenshot FILE saves the last of them as a PNG.
// Exit statuses: 0 done, 2 no X display, 3 no graphics device, 4 the
// screenshot could not be saved, 64 bad arguments.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QPainter>
#include <QWindow>

#include "ButtonGizmo.h"
#include "ButtonGroupGizmo.h"
#include "File.h"
#include "FlyoutButton.h"
#include "GizmoImageCreator.h"
#include "GrafoGraphicsContext.h"
#include "GrafoGraphicsShare.h"
#include "IImage.h"
#include "Image.h"
#include "TimingTool.h"
#include "WindowToolOptions.h"
#include "wexception.h"

namespace {

// A 64 x 64 icon: a white outline shape on transparency, or a filled one.
zyl::IImagePtr Icon(int shape, const QColor& colour)
{
    QImage image(64, 64, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour, 6));
        painter.setBrush(colour);
        switch (shape) {
        case 0: painter.drawEllipse(QRectF(8, 8, 48, 48)); break;
        case 1: painter.drawRect(QRectF(10, 10, 44, 44)); break;
        case 2: {
            const QPointF triangle[] = {{32, 6}, {58, 56}, {6, 56}};
            painter.drawPolygon(triangle, 3);
            break;
        }
        default:
            painter.drawLine(QPointF(8, 32), QPointF(56, 32));
            painter.drawLine(QPointF(32, 8), QPointF(32, 56));
            break;
        }
    }
    auto icon = std::make_shared<zyl::Image>(64, 64, zyl::IImage::RGBA, 1);
    for (int y = 0; y < 64; ++y)
        std::copy_n(image.constScanLine(y), 64 * 4, icon->lineData(uint64_t(y), 0));
    return icon;
}

zyl::ButtonGizmo* Button(zyl::GrafoGraphicsContext& context, int shape, const QColor& colour, const wchar_t* tooltip)
{
    auto* button = new zyl::ButtonGizmo(&context, 48, 48, Icon(shape, colour), false, 0.6f);
    button->SetTooltip(tooltip);
    return button;
}

// A button that does something visible but is not a tool: it is pushed,
// never selected.
class PushButton : public zyl::ButtonGizmo {
public:
    using ButtonGizmo::ButtonGizmo;
    bool IsToggle() override { return false; }
    void OnClick(const zyl::MouseEvent&) override { std::printf("gizmodemo: pushed\n"); }
};

// The window: a graphics context on its native window, the toolbar in its
// canvas, the mouse and the frames handed to the toolbar as a canvas holder
// does. GUI thread only.
class DemoWindow : public QWindow {
public:
    DemoWindow(int frameLimit, std::string screenshot) : m_frameLimit(frameLimit), m_screenshot(std::move(screenshot))
    {
    }
    ~DemoWindow() override
    {
        m_toolbar.reset();
        m_context.reset();
    }

    void initializeContext()
    {
        m_context = std::make_unique<zyl::GrafoGraphicsContext>();
        m_context->Initialize(reinterpret_cast<void*>(uintptr_t(winId())), zyl::File::ApplicationFolder().c_str(), 1.0,
                              false);
        m_context->Resize(width(), height());
        buildToolbar();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            renderFrame();
            return true;
        }
        return QWindow::event(event);
    }
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed())
            renderFrame();
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (m_context)
            m_context->Resize(width(), height());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (m_toolbar)
            m_toolbar->OnMouseButtonDown(toGizmo(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_toolbar)
            m_toolbar->OnMouseButtonUp(toGizmo(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        m_mouse = e->localPos();
        if (m_toolbar)
            m_toolbar->OnMousePosition(toGizmo(e));
    }

private:
    static zyl::MouseEvent toGizmo(QMouseEvent* e)
    {
        zyl::MouseEvent event;
        event.x = float(e->localPos().x());
        event.y = float(e->localPos().y());
        event.button = int(e->button());
        event.buttons = int(e->buttons());
        event.modifiers = int(e->modifiers());
        return event;
    }

    void buildToolbar()
    {
        zyl::GrafoGraphicsContext& gc = *m_context;
        m_toolbar = std::make_unique<zyl::ButtonGroupGizmo>(nullptr, &gc, 40.f, 40.f, true, true, 0);
        m_toolbar->AddButton(Button(gc, 3, QColor(255, 255, 255), L"Select"), true);
        m_toolbar->AddButton(Button(gc, 0, QColor(120, 200, 255), L"Orbit"), false);
        m_toolbar->AddButton(Button(gc, 1, QColor(255, 200, 90), L"Pan"), false);
        auto* push = new PushButton(&gc, 48, 48, Icon(2, QColor(255, 120, 120)), false, 0.6f);
        push->SetTooltip(L"Home view");
        m_toolbar->AddButton(push, false);

        auto* shapes = new zyl::FlyoutButton(&gc, 48, 48, Icon(0, QColor(140, 255, 140)), false, 0.6f);
        shapes->SetTooltip(L"Shapes");
        auto* flyout = new zyl::ButtonGroupGizmo(nullptr, &gc, 0.f, 0.f, true, false, -1);
        flyout->AddButton(Button(gc, 0, QColor(140, 255, 140), L"Circle"), false);
        flyout->AddButton(Button(gc, 1, QColor(140, 255, 140), L"Rectangle"), false);
        flyout->AddButton(Button(gc, 2, QColor(140, 255, 140), L"Triangle"), false);
        flyout->ActivateItem(flyout->Button(2));
        shapes->SetFlyout(flyout);
        m_toolbar->AddButton(shapes, false);

        // Docked to the bottom edge, the flyout button chosen and open.
        m_toolbar->SetPositionAndDock(zyl::Vec<3, float>(40.f, float(height()), 0.f));
        m_toolbar->ActivateItem(shapes);
        shapes->ToggleFlyout(true);
        m_toolbar->Show();
    }

    void renderFrame()
    {
        if (!m_context || !isExposed())
            return;
        m_toolbar->Update(float(m_mouse.x()), float(m_mouse.y()), zyl::TimingTool::UpdateElapsedTime());
        m_context->Render();
        ++m_frames;
        if (m_frameLimit <= 0 || m_frames < m_frameLimit) {
            requestUpdate();
            return;
        }
        int status = 0;
        if (!m_screenshot.empty()) {
            // The window as the X server shows it, canvas included: the
            // context's own screenshot draws the scene off screen, without
            // the 2D overlay.
            QGuiApplication::sync();
            const QPixmap shot = screen() ? screen()->grabWindow(winId()) : QPixmap();
            if (shot.isNull() || !shot.save(QString::fromStdString(m_screenshot), "PNG")) {
                std::fprintf(stderr, "gizmodemo: cannot save the screenshot to %s\n", m_screenshot.c_str());
                status = windowtool::kNoScreenshot;
            }
        }
        m_frameLimit = 0;
        QCoreApplication::exit(status);
    }

    int m_frameLimit;
    int m_frames = 0;
    std::string m_screenshot;
    // The mouse far from the toolbar until it moves.
    QPointF m_mouse{-1000, -1000};
    std::unique_ptr<zyl::GrafoGraphicsContext> m_context;
    std::unique_ptr<zyl::ButtonGroupGizmo> m_toolbar;
};

} // namespace

int main(int argc, char** argv)
{
    windowtool::Options options;
    if (!windowtool::Parse("gizmodemo", argc, argv, options))
        return windowtool::kBadArguments;
    if (!windowtool::HaveDisplay("gizmodemo"))
        return windowtool::kNoDisplay;
    const int frames = options.frames;
    const std::string screenshot = options.screenshot;
    // X11 windows: the graphics layer presents into X11 windows.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    zyl::TimingTool::Initialize();
    zyl::GizmoImageCreator::Initialize(L"en");

    int status = 0;
    {
        DemoWindow window(frames, screenshot);
        window.setTitle(QStringLiteral("gizmodemo"));
        window.resize(720, 480);
        window.create();
        try {
            window.initializeContext();
        } catch (const zyl::wexception& e) {
            std::fprintf(stderr, "gizmodemo: %s\n", e.what());
            return windowtool::kNoGraphicsDevice;
        }
        window.show();
        status = app.exec();
    }
    zyl::GrafoGraphicsShare::DeleteInstance();
    return status;
}
