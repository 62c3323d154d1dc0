/*
 * Runs a native-window widget that shows the model through a graphics context and shares its input
 * between canvas toolbars, the navigation manager and the tools. Initialize creates the context
 * and starts a timer; its ticks move the toolbars and the current tool on and ask for a repaint,
 * and paintEvent draws the frame. The navigation starts late, on the first call of navigation()
 * after PostInitialize, so code that must not start it reads d->navora directly. Two static
 * counters act on all views at once: one pauses the animation, the other holds back frames.
 * UnInitialize takes the parts down while the context still exists.
 */
#include "GrafoView.h"
#include "Utils/DialogRunner.h"

#include "GrafoViewStoryboardObserver.h"
#include "Tools/NavToolBase.h"
#include "Tools/Tool.h"
#include "Tools/ToolManager.h"
#include "Widgets/CanvasToolbars.h"
#include "Widgets/Video/VideoExportModule.h"
#include "ZylApplication.h"
#include "ZylGrafoRenderer.h"
#include "ZylMainWindow.h"
#include "Utils/ColorConversion.h"

#include "CameraOperations.h"
#include "GrafoCamera.h"
#include "GrafoGraphicsContext.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "Gyrant.h"
#include "Log.h"
#include "Storyboard.h"
#include "StringConvert.h"
#include "TimingTool.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "ViewManager.h"
#include "VEXA2BookmarksDialog.h"
#include "ZylNavoraManager.h"
#include "wexception.h"

#include <QApplication>
#include <QImage>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolTip>
#include <QPaintEvent>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <exception>

namespace zyl {

// Atomic, so that pauses and their ends may come from different threads; animateTimeout skips the
// animation while it is above zero.
std::atomic<int> GrafoView::s_animationPause{0};
// A plain int, unlike the pause counter: it belongs to the GUI thread, where paint events arrive.
int GrafoView::s_frameHold = 0;

// The view's state. The pointers are raw and owned here: the context goes in UnInitialize, the
// rest in the destructor.
struct GrafoView::Private {
    bool initialised = false;
    // PostInitialize has run; the navigation is started when needed.
    bool navigationDue = false;
    // Null before Initialize and again after UnInitialize, while events can still arrive, hence
    // the null checks in the handlers.
    GrafoGraphicsContext* gc = nullptr;
    // Null until navigation() has run; the renderer and the observer are made in the same call,
    // the observer only when the start succeeds.
    ZylNavoraManager* navora = nullptr;
    GrafoViewStoryboardObserver* observer = nullptr;
    ZylGrafoRenderer* renderer = nullptr;
    ToolManager* tools = nullptr;
    CanvasToolbars* toolbars = nullptr;
    // Set for the length of paintEvent, so that a nested paint or a picture() call does not enter
    // the context a second time.
    bool painting = false;
    // Set by postUpdate and cleared when a frame begins; further requests in between are merged
    // into one.
    bool repaintRequested = false;
    // Frames drawn on the window; pictures taken by picture() do not count.
    int frames = 0;
    // A paint event came while frames were held.
    bool frameDue = false;
    // The window system had not taken the widget's size yet when the
    // context was last resized (a native window sized before it is
    // shown): the next frame tries again.
    bool resizePending = false;
};

GrafoView::GrafoView(QWidget* parent) : QWidget(parent), d(new Private)
{
    // The video export signal is delivered through a queued connection, which has to store its
    // argument; Qt needs the pointer type registered for that.
    qRegisterMetaType<Navora::Sequence*>("Navora::Sequence*");
    setAutoFillBackground(false);
    // The graphics context draws on the widget's own native window.
    setAttribute(Qt::WA_NativeWindow);
    // These attributes keep Qt from filling or erasing the area behind the context's drawing,
    // which would show as flicker.
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, move events would come only while a button is down, and hovering would
    // reach neither toolbars nor tools.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // With this policy the right button arrives as ordinary press and release events, so tools can
    // use it.
    setContextMenuPolicy(Qt::PreventContextMenu);
    d->tools = new ToolManager(this);
    d->toolbars = new CanvasToolbars(this);
}

// The order matters. UnInitialize shuts the navigation down first; the observer leaves the
// storyboard while the manager that hands out the storyboard still exists; the manager goes before
// the renderer it was started with.
GrafoView::~GrafoView()
{
    stopAnimateTimer();
    UnInitialize();
    if (d->observer && d->navora && d->navora->getStoryBoard())
        d->navora->getStoryBoard()->RemoveObserver(d->observer);
    delete d->observer;
    d->observer = nullptr;
    delete d->navora;
    d->navora = nullptr;
    if (d->renderer) {
        d->renderer->Destroy();
        delete d->renderer;
        d->renderer = nullptr;
    }
    delete d->tools;
    d->tools = nullptr;
    delete d->toolbars;
    d->toolbars = nullptr;
    delete d;
}

double GrafoView::Now()
{
    return TimingTool::UpdateElapsedTime();
}

// False means that the view was initialised already, not that it failed: a wexception on the way,
// also one from PostInitialize, is logged and shown, and then ends the process.
bool GrafoView::Initialize(const wchar_t* resourcePath, double lodQuality, bool tileCache)
{
    if (d->initialised)
        return false;
    try {
        d->gc = new GrafoGraphicsContext();
        // winId() creates the native window if there is none yet, so the context has a handle to
        // draw on even before the view is shown.
        d->gc->Initialize(reinterpret_cast<void*>(uintptr_t(winId())), resourcePath, lodQuality, tileCache);
        const qreal ratio = devicePixelRatioF();
        // The context counts device pixels, the widget logical ones: 800 x 600 at a ratio of 1.5
        // becomes 1200 x 900.
        d->gc->Resize(int(width() * ratio), int(height() * ratio));
        d->initialised = true;
        PostInitialize();
    } catch (const wexception& e) {
        ZYL_LOG_STATEMENT(::zyl::LogLevel::Fatal, L"FATAL",
                          L"Initialization of the OpenGL Graphics System failed: " << A2W_SLOW(e.what()));
        zyl::DialogRunner::Critical(this, QStringLiteral("Initialization of the OpenGL Graphics System failed"),
                                    QStringLiteral("Please try to reinstall or upgrade your Graphics Card Driver or\n"
                                                   "the OpenGL libraries of your system.\n\n"
                                                   "The application will terminate now!"),
                                    QMessageBox::Ok);
        UFPWaypoint waypoint(L"PVD.DirectXInitialization");
        waypoint.addState(std::make_shared<UFPState>(L"PVD.DirectXInitialization_State", L"PVD.InitSuccess", false));
        UFPLogger::WaypointReached(waypoint);
        std::exit(1);
    }
    return true;
}

bool GrafoView::IsInitialized() const
{
    return d->initialised;
}

void GrafoView::PostInitialize()
{
    // Registers the view for BeforeRenderWorld and AfterRenderWorld; UnInitialize takes it off
    // again before it deletes the context.
    if (d->gc)
        d->gc->AddRenderCallback(this);
    startAnimateTimer();
    // The navigation loads its widgets' pictures and the user's settings:
    // a view that draws no frame (a script run) and is asked nothing of it
    // never needs them.
    d->navigationDue = true;
}

// Gives the navigation manager and starts it on the first call after PostInitialize. Before that
// the result is null, so callers check it. A failed start is logged and not tried again; the
// manager is then still returned, but without an observer.
ZylNavoraManager* GrafoView::navigation()
{
    if (!d->navigationDue)
        return d->navora;
    // Cleared before anything is created, so that a call coming back here during the start returns
    // at once instead of building a second manager.
    d->navigationDue = false;
    ZylApplication* app = ZylApplication::Instance();
    d->navora = new ZylNavoraManager(this, app ? app->MainWindow() : nullptr, nullptr);
    d->renderer = new ZylGrafoRenderer(d->navora, this, d->gc ? d->gc->Device() : nullptr);
    if (d->gc)
        d->renderer->SetSceneCamera(static_cast<GrafoCamera*>(d->gc->Camera())->InternalCamera());
    if (d->navora->startUp(d->renderer, true, app ? app->UserSettings() : nullptr)) {
        d->observer = new GrafoViewStoryboardObserver(d->navora->getStoryBoard(), this);
        if (app) {
            d->navora->setUIUnits(app->GetLengthUnit(), app->GetSpeedUnit());
            // Connected by name: a renamed signal or slot still compiles and shows up only as a
            // warning at run time.
            connect(app, SIGNAL(LengthUnitChanged()), this, SLOT(lengthUnitChangedSlot()));
        }
        // Queued, so that doVideoExport and doBookmarkImport return at once and the dialogs open
        // later from the event loop, not inside the caller.
        connect(this, &GrafoView::videoExportSignal, this, &GrafoView::videoExportSlot, Qt::QueuedConnection);
        connect(this, &GrafoView::bookmarkImportSignal, this, &GrafoView::bookmarkImportSlot, Qt::QueuedConnection);
        d->navora->getStoryBoard()->AddObserver(d->observer);
        // Resize events that came before the start did not reach the manager, so it is told the
        // current size here, in logical pixels.
        d->navora->viewResized(width(), height());
        NavigationStarted();
    } else {
        ZYL_LOG_WARN(L"Unable to startup Navora");
    }
    return d->navora;
}

// Runs from closeEvent and again from the destructor, so each step looks at what is still there.
// The manager object itself stays until the destructor; here it is only shut down.
void GrafoView::UnInitialize()
{
    // Cleared first, so that nothing called during the shut-down starts the navigation after all.
    d->navigationDue = false;
    stopAnimateTimer();
    if (d->gc)
        d->gc->RemoveRenderCallback(this);
    if (d->navora && d->navora->isStarted())
        d->navora->shutDown();
    EmptyToolManager();
    if (d->initialised) {
        delete d->gc;
        d->gc = nullptr;
        d->initialised = false;
    }
}

// Leaves the manager without tools but alive, as the event handlers go on calling it until the
// view is destroyed.
void GrafoView::EmptyToolManager()
{
    if (!d->tools)
        return;
    d->tools->PopAllTools();
    d->tools->SetDefaultTool(nullptr);
}

// --- IView

void GrafoView::SetFocus(bool focus)
{
    if (focus)
        setFocus();
    else
        clearFocus();
}

bool GrafoView::HasFocus() const
{
    return hasFocus();
}

void GrafoView::SetVisible(bool visible)
{
    setVisible(visible);
}

bool GrafoView::IsVisible() const
{
    return isVisible();
}

void GrafoView::Update(int x, int y, int w, int h)
{
    update(x, y, w, h);
}

void GrafoView::Update()
{
    update();
}

ToolManager* GrafoView::GetToolManager()
{
    return d->tools;
}

GrafoGraphicsContext* GrafoView::GetGC()
{
    return d->gc;
}

void GrafoView::FlyTo(const Vec<3, float>& point, const Vec<3, float>& normal)
{
    if (ZylNavoraManager* manager = navigation())
        manager->flyTo(point, normal);
}

// Flies to the first hit of a ray through the given view position; where the ray meets nothing the
// camera stays.
void GrafoView::FlyTo(int x, int y)
{
    if (!d->gc)
        return;
    std::vector<GraphicsContext::IntersectionInfo> hits;
    d->gc->RayIntersection(Vec<2, int>(x, y), true, hits);
    if (!hits.empty())
        FlyTo(hits.front().position, hits.front().normal);
}

// --- Render callbacks

void GrafoView::BeforeRenderWorld(double time, bool)
{
    // Reads the manager directly: rendering by itself does not start the navigation.
    if (d->navora && d->navora->cameraOperations())
        d->navora->cameraOperations()->Update(time);
}

void GrafoView::AfterRenderWorld(double, bool offscreen)
{
    if (!d->gc || !d->gc->Device() || !d->navora || !d->navora->viewManager())
        return;
    // The flag is turned round: true for a frame on the window, false for an offscreen one.
    d->navora->viewManager()->Render(!offscreen);
}

// --- Pause counter

void GrafoView::pauseAnimation()
{
    ++s_animationPause;
}

// Takes one pause back and returns how many remain. A plain decrement could fall below zero when
// calls outnumber the pauses; the loop lowers the count only while it is positive and tries again
// if another thread changed it meanwhile. From 2 it returns 1, from 0 it stays at 0.
int GrafoView::unpauseAnimation()
{
    int current = s_animationPause.load();
    while (current > 0 && !s_animationPause.compare_exchange_weak(current, current - 1)) {}
    return current > 0 ? current - 1 : 0;
}

int GrafoView::pauseAnimationCount()
{
    return s_animationPause.load();
}

// Holds nest: each call needs its own releaseFrames, and frames are drawn again after the last
// one.
void GrafoView::holdFrames()
{
    ++s_frameHold;
}

void GrafoView::releaseFrames()
{
    // A release without a hold is ignored, and an inner one only counts down: after two holds the
    // first release leaves 1 and returns here.
    if (s_frameHold <= 0 || --s_frameHold > 0)
        return;
    // The hold covers all views, so each one that missed a paint event meanwhile is asked to
    // repaint; the others need nothing.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<GrafoView*>(widget);
        if (view && view->d->frameDue) {
            view->d->frameDue = false;
            view->update();
        }
    }
}

bool GrafoView::framesHeld()
{
    return s_frameHold > 0;
}

// --- Other operations

double GrafoView::Fps()
{
    if (!d->gc || isHidden())
        return 0.0;
    return d->gc->GetFPS();
}

// Const for callers, though the first call may start the navigation. Use startedNavoraManager to
// look without starting it.
ZylNavoraManager* GrafoView::navoraManager() const
{
    return const_cast<GrafoView*>(this)->navigation();
}

ZylGrafoRenderer* GrafoView::navigationRenderer() const
{
    // Called for its effect: the renderer is created together with the manager.
    const_cast<GrafoView*>(this)->navigation();
    return d->renderer;
}

ZylNavoraManager* GrafoView::startedNavoraManager() const
{
    return d->navora;
}

CanvasToolbars* GrafoView::canvasToolbars() const
{
    return d->toolbars;
}

// Does something only when the application runs with its dialogs disabled. The work waits for the
// event loop, and the conditions are tested then, as a frame may have been painted in between.
// With the view as the timer's context, the call is dropped if the view is destroyed first.
void GrafoView::prepareFirstFrameSoon()
{
    const ZylApplication* app = ZylApplication::Instance();
    if (!app || app->IsUseDialogsEnabled())
        return;
    QTimer::singleShot(0, this, [this] {
        if (d->gc && d->frames == 0 && !d->painting)
            d->gc->PrepareFrame();
    });
}

int GrafoView::framesPainted() const
{
    return d->frames;
}

// Takes a picture without a paint event, so held frames do not stop it. The image is null without
// a context or during a paint.
QImage GrafoView::picture()
{
    if (!d->gc || d->painting)
        return QImage();
    if (d->resizePending)
        resizeContext(false);
    // What the first frame on the window shows is there for the picture too.
    navigation();
    // The same preparation as in paintEvent, so that picture and window agree.
    BeforeWindowFrame();
    return ContextPicture(*d->gc);
}

QImage GrafoView::ContextPicture(GrafoGraphicsContext& context)
{
    const IImagePtr frame = context.windowFrame();
    if (!frame)
        return QImage();
    // Makes each pixel opaque; alpha values left over from rendering would otherwise show as
    // transparency in the image.
    ImageUtil::ClearAlpha(frame, 255);
    try {
        return ColorConversion::ConvertToQImage(frame);
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"The view's picture cannot be converted: " << A2W_SLOW(e.what()));
        return QImage();
    }
}

bool GrafoView::repaintRequested() const
{
    return d->repaintRequested;
}

void GrafoView::closeNavora()
{
    if (d->navora)
        d->navora->reelcastCloseShotEditor();
}

// Asking is enough to start a navigation that is due, as the answer lies with its view manager.
bool GrafoView::isGyrantVisible() const
{
    ZylNavoraManager* manager = navoraManager();
    if (!manager || !manager->viewManager())
        return false;
    return manager->viewManager()->IsGyrantVisible();
}

void GrafoView::setGyrantVisible(bool visible)
{
    ZylNavoraManager* manager = navigation();
    if (manager && manager->viewManager())
        manager->viewManager()->SetGyrantVisible(visible);
}

void GrafoView::goHome()
{
    ZylNavoraManager* manager = navigation();
    if (manager && manager->viewManager() && manager->viewManager()->GetGyrant())
        manager->viewManager()->GetGyrant()->GoHome();
}

void GrafoView::AddCanvasGizmo(CanvasGizmo* gizmo)
{
    if (d->toolbars)
        d->toolbars->AddGizmo(gizmo);
}

void GrafoView::RemoveCanvasGizmo(CanvasGizmo* gizmo)
{
    if (d->toolbars)
        d->toolbars->RemoveGizmo(gizmo);
}

void GrafoView::ShowTooltip(int x, int y, const wchar_t* text)
{
    if (d->toolbars)
        d->toolbars->ShowTooltip(x, y, text);
}

void GrafoView::HideTooltip()
{
    if (d->toolbars)
        d->toolbars->HideTooltip();
}

// Asks for one more frame, however often it is called before that frame begins. During a paint the
// event is posted instead, so it arrives after the running paint has returned; paintEvent clears
// the flag before it renders, which lets a request made while rendering through.
void GrafoView::postUpdate()
{
    // A navigation tool keeps its own view point: it follows the camera
    // moves of the navigation library.
    if (auto* nav = qobject_cast<NavToolBase*>(d->tools ? d->tools->CurrentTool() : nullptr))
        if (d->gc && d->gc->Camera())
            nav->SetViewPoint(*d->gc->Camera()->GetViewPoint());
    if (d->repaintRequested)
        return;
    d->repaintRequested = true;
    if (!d->painting)
        update();
    else
        QApplication::postEvent(this, new QPaintEvent(rect()));
}

void GrafoView::SuspendZYLCameraUpdate(bool suspend)
{
    if (d->tools && d->tools->CurrentTool())
        d->tools->CurrentTool()->setSuspended(suspend);
}

void GrafoView::doVideoExport(Navora::Sequence* sequence)
{
    emit videoExportSignal(sequence);
}

void GrafoView::doBookmarkImport()
{
    emit bookmarkImportSignal();
}

// The export of a sequence (null: the whole story) through the video
// export's library, loaded on the first export.
void GrafoView::videoExportSlot(Navora::Sequence* sequence)
{
    VideoExportModule::ExportVideo(this, sequence);
}

// The framework's own import: a storyboard file or a bookmark file chosen
// by the user.
void GrafoView::bookmarkImportSlot()
{
    VEXA2BookmarksDialog::ImportFromStoryboard(this);
}

void GrafoView::lengthUnitChangedSlot()
{
    ZylApplication* app = ZylApplication::Instance();
    if (d->navora && app)
        d->navora->setUIUnits(app->GetLengthUnit(), app->GetSpeedUnit());
}

bool GrafoView::OnMove3D(float* const motion)
{
    if (d->tools)
        d->tools->OnMove3D(motion);
    return true;
}

bool GrafoView::storyboardPreviewing() const
{
    return d->navora && d->navora->getStoryBoard() && d->navora->getStoryBoard()->IsPreviewing();
}

bool GrafoView::storyboardPlaying() const
{
    return d->navora && d->navora->getStoryBoard() && d->navora->getStoryBoard()->IsPlaying();
}

// --- Animation

void GrafoView::startAnimateTimer()
{
    if (!m_animateTimer) {
        // Has no parent, so stopAnimateTimer must delete it.
        m_animateTimer = new QTimer();
        // The interval is kept in seconds and the timer wants whole milliseconds: 0.02 gives 20.
        m_animateTimer->setInterval(int(m_animateInterval * 1000));
        m_slowedDown = false;
        connect(m_animateTimer, &QTimer::timeout, this, &GrafoView::animateTimeout);
    }
    // Starts the clock now; otherwise the first tick would pass on all the time since zero as
    // elapsed.
    m_lastAnimateTime = Now();
    m_animateTimer->start();
}

void GrafoView::stopAnimateTimer()
{
    if (!m_animateTimer)
        return;
    m_animateTimer->stop();
    delete m_animateTimer;
    m_animateTimer = nullptr;
    m_lastAnimateTime = 0.0;
}

void GrafoView::animateTimeout()
{
    const double now = Now();
    const double elapsed = now - m_lastAnimateTime;
    // A window in the background draws two frames a second, unless tiles
    // are on their way: each frame takes the next ones in, and a model
    // opened behind another window would otherwise take many seconds to
    // show.
    m_slowedDown = m_slowDownEnabled && window() != QApplication::activeWindow() && !storyboardPreviewing() &&
                   !(d->gc && d->gc->tilesPending());
    // A slowed view skips ticks until half a second after its last paint. A paint ending at 10.0
    // sets the next time to 10.5; the last animation time stays put meanwhile, so the tick at 10.5
    // passes on the whole time and nothing runs slower.
    if ((!m_slowedDown || now >= m_nextSlowFrameTime) && elapsed >= m_animateInterval) {
        if (s_animationPause.load() <= 0)
            animate(elapsed);
        // Moves on during a pause too, so that the end of a pause does not bring one big jump.
        m_lastAnimateTime = now;
    }
}

void GrafoView::animate(double elapsed)
{
    if (d->toolbars)
        d->toolbars->Animate(elapsed);
    Tool* tool = d->tools ? d->tools->CurrentTool() : nullptr;
    if (tool) {
        int steps = 0;
        // Feeds the tool in steps of at most 0.02 s, so a slow frame moves it like several quick
        // ones: 0.05 becomes 0.02, 0.02 and a rest of 0.01. After 100 steps, 2 s in all, whatever
        // is left goes into the one call below, which bounds the work after a long stall.
        while (elapsed > 0.02 && steps < 100) {
            tool->animate(0.02);
            elapsed -= 0.02;
            ++steps;
        }
        if (elapsed > 0)
            tool->animate(elapsed);
    }
    // Asks for a frame on each animation step, even without a tool; Qt merges requests that pile
    // up.
    Update();
}

// --- Events

bool GrafoView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && navigation()) {
        auto* help = static_cast<QHelpEvent*>(event);
        d->navora->toolTipEvent(help);
        // Where the navigation widgets have nothing to say, the view's own
        // tip shows (a tool's hint, such as the region pick's).
        Navora::ViewManager* widgets = d->navora->viewManager();
        if ((!widgets || widgets->GetToolTipText().empty()) && !toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

void GrafoView::mousePressEvent(QMouseEvent* event)
{
    // Toolbars come first, then the navigation, then the tools; the first to take the event ends
    // the chain. The other mouse and key handlers keep this order.
    if (!(d->toolbars && d->toolbars->OnMouseButtonDown(event))) {
        // A press taken by the navigation suspends the current tool, so that the two do not both
        // react to the same drag; the release ends that.
        if (navigation() && d->navora->mousePressEvent(event)) {
            if (d->tools && d->tools->CurrentTool())
                d->tools->CurrentTool()->setSuspended(true);
        } else if (d->tools) {
            d->tools->OnMouseButtonDown(event);
        }
    }
    event->accept();
}

void GrafoView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!(d->toolbars && d->toolbars->OnMouseButtonUp(event))) {
        if (navigation() && d->navora->mouseReleaseEvent(event)) {
            // While a storyboard plays or previews, the tool stays suspended beyond the release;
            // SuspendZYLCameraUpdate(false) can wake it later.
            if (!storyboardPlaying() && !storyboardPreviewing() && d->tools && d->tools->CurrentTool())
                d->tools->CurrentTool()->setSuspended(false);
        } else if (d->tools) {
            d->tools->OnMouseButtonUp(event);
        }
    }
    event->accept();
}

void GrafoView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(d->toolbars && d->toolbars->OnMousePosition(event)) && !(navigation() && d->navora->mouseMoveEvent(event)) &&
        d->tools)
        d->tools->OnMousePosition(event);
    event->accept();
}

void GrafoView::mouseDoubleClickEvent(QMouseEvent* event)
{
    bool taken = d->toolbars && d->toolbars->OnMouseButtonDoubleClick(event);
    taken = taken || (navigation() && d->navora->mouseDoubleClickEvent(event));
    taken = taken || (d->tools && d->tools->OnMouseButtonDoubleClick(event));
    // A plain left double-click that nobody took flies to the point under the cursor; with a
    // modifier key it does nothing.
    if (!taken && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier)
        FlyTo(event->pos().x(), event->pos().y());
    event->accept();
}

void GrafoView::wheelEvent(QWheelEvent* event)
{
    if (!(d->toolbars && d->toolbars->OnMouseWheel(event)) && !(navigation() && d->navora->wheelEvent(event)) &&
        d->tools)
        d->tools->OnMouseWheel(event);
    event->accept();
}

void GrafoView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool taken = d->toolbars && d->toolbars->OnKeyDown(event);
    taken = taken || (navigation() && d->navora->keyPressEvent(event));
    taken = taken || (d->tools && d->tools->OnKeyDown(event));
    // The view's own keys come last, and a held key acts once, as its repeats are dropped here.
    if (!taken && !event->isAutoRepeat()) {
        if (event->key() == Qt::Key_Home || event->key() == Qt::Key_F4) {
            goHome();
        } else if (d->gc && event->type() == QEvent::KeyPress) {
            // Carries just Alt, Control and Shift over, in the same bits Qt uses; others, such as
            // the keypad flag, fall away. Control with Shift gives 0x6000000.
            int bits = 0;
            if (modifiers & Qt::AltModifier)
                bits |= 0x8000000;
            if (modifiers & Qt::ControlModifier)
                bits |= 0x4000000;
            if (modifiers & Qt::ShiftModifier)
                bits |= 0x2000000;
            d->gc->OnKeyPressed(event->key(), GraphicsContext::KeyboardModifier(bits));
        }
    }
    event->accept();
}

void GrafoView::keyReleaseEvent(QKeyEvent* event)
{
    if (!(d->toolbars && d->toolbars->OnKeyUp(event)) && !(navigation() && d->navora->keyReleaseEvent(event)) &&
        d->tools)
        d->tools->OnKeyUp(event);
    event->accept();
}

void GrafoView::tabletEvent(QTabletEvent* event)
{
    if (d->tools)
        d->tools->OnTabletEvent(event);
    // Qt makes a mouse event out of a tablet event that was not accepted; accepting it keeps a pen
    // stroke from reaching the tools twice.
    event->accept();
}

void GrafoView::focusInEvent(QFocusEvent* event)
{
    if (d->tools)
        d->tools->OnViewHasFocus();
    event->accept();
}

void GrafoView::focusOutEvent(QFocusEvent* event)
{
    if (d->tools)
        d->tools->OnViewLostFocus();
    event->accept();
}

void GrafoView::showEvent(QShowEvent* event)
{
    // The window system sizes a native window when it is shown.
    if (d->gc)
        d->resizePending = true;
    if (d->tools)
        d->tools->OnViewShown();
    event->accept();
}

void GrafoView::hideEvent(QHideEvent* event)
{
    if (d->tools)
        d->tools->OnViewHidden();
    event->accept();
}

void GrafoView::enterEvent(QEvent* event)
{
    if (d->tools)
        d->tools->OnViewCursorEnter();
    event->accept();
}

void GrafoView::leaveEvent(QEvent* event)
{
    if (d->tools)
        d->tools->OnViewCursorLeave();
    if (d->toolbars) {
        d->toolbars->HideTooltip();
        // Widget positions start at 0, so (-1, -1) stands for a cursor outside the view.
        d->toolbars->SetLastCursor(-1.0f, -1.0f);
    }
    event->accept();
}

void GrafoView::paintEvent(QPaintEvent* event)
{
    event->accept();
    // A paint event that arrives during rendering is dropped; the frame under way goes on
    // undisturbed.
    if (d->painting)
        return;
    // Returns before repaintRequested is cleared, so postUpdate stays quiet during the hold;
    // frameDue makes releaseFrames ask for the missed frame.
    if (s_frameHold > 0) {
        d->frameDue = true;
        return;
    }
    d->painting = true;
    // Requests made from here on ask for the next frame.
    d->repaintRequested = false;
    if (d->resizePending)
        resizeContext(false);
    if (d->gc && !isHidden()) {
        // The first frame starts the navigation before it renders, so its widgets are in that
        // frame already.
        navigation();
        BeforeWindowFrame();
        d->gc->Render();
        ++d->frames;
    }
    d->painting = false;
    // Counted from the end of the paint, so that a slow frame still leaves half a second free for
    // the active window.
    if (m_slowedDown)
        m_nextSlowFrameTime = Now() + 0.5;
}

// Brings the context to the widget's size in device pixels. With `retry`, a size that did not take
// stays pending for the next frame; paintEvent and picture pass false and so make a single
// attempt.
void GrafoView::resizeContext(bool retry)
{
    d->resizePending = false;
    if (!d->gc)
        return;
    const qreal ratio = devicePixelRatioF();
    const int w = int(width() * ratio), h = int(height() * ratio);
    // Leaves the context alone when it has the right size, as after a show without a change of
    // size.
    if (d->gc->DeviceWidth() == w && d->gc->DeviceHeight() == h)
        return;
    d->gc->Resize(w, h);
    d->resizePending = retry && (d->gc->DeviceWidth() != w || d->gc->DeviceHeight() != h);
}

void GrafoView::resizeEvent(QResizeEvent* event)
{
    if (d->gc) {
        const qreal ratio = devicePixelRatioF();
        d->gc->Resize(int(width() * ratio), int(height() * ratio));
        // Compares what the context took with what was asked: a 400 x 300 widget at a ratio of 2
        // wants 800 x 600, and if the context reports anything else the next paint tries again.
        d->resizePending =
            d->gc->DeviceWidth() != int(width() * ratio) || d->gc->DeviceHeight() != int(height() * ratio);
    }
    // Told only if it exists; a navigation started later gets the size in navigation().
    if (d->navora)
        d->navora->viewResized(width(), height());
    QWidget::resizeEvent(event);
}

void GrafoView::closeEvent(QCloseEvent* event)
{
    EmptyToolManager();
    // Afterwards there is no context, so later paint events draw nothing, though the widget object
    // may live on.
    UnInitialize();
    event->accept();
}

} // namespace zyl
