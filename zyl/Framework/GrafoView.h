#pragma once

#include "pvframework_export.h"

#include "Tools/I3DEventHandler.h"
#include "Tools/IView.h"

#include "IGraphicsContextRenderCallback.h"

#include <QWidget>

#include <atomic>

class QImage;
class QTimer;

#include "Sequence.h"

namespace zyl {

class CanvasGizmo;
class CanvasToolbars;
class GrafoGraphicsContext;
class GrafoViewStoryboardObserver;
class ToolManager;
class ZylGrafoRenderer;
class ZylNavoraManager;

// The 3D canvas: a widget with a native window of its own on which a
// graphics context draws (the context makes its own OpenGL context on that
// window; Qt never paints it). It owns the graphics context, the navigation
// manager with its renderer, the canvas toolbars and the tool stack, hands
// every input event to them in that order (the first that takes it ends
// the dispatch), draws one frame per paint event and runs a 10 ms animation
// clock that advances the toolbars and the current tool.
//
// The animation pause counter is process-wide: while it is above 0 no view
// animates (the model's generation raises it while it runs).
//
// GUI thread only.
class PVFRAMEWORK_EXPORT GrafoView : public QWidget,
                                     public IView,
                                     public IGraphicsContextRenderCallback,
                                     public I3DEventHandler {
    Q_OBJECT
public:
    explicit GrafoView(QWidget* parent = nullptr);
    ~GrafoView() override;

    // Creates the graphics context on the widget's native window, then
    // PostInitialize. False when the view is initialised already. A
    // graphics system that cannot start ends the process (exit code 1)
    // after telling the user.
    bool Initialize(const wchar_t* resourcePath, double lodQuality, bool tileCache);
    bool IsInitialized() const;
    virtual void PostInitialize();
    virtual void UnInitialize();
    virtual void FlyTo(int x, int y);
    virtual void startAnimateTimer();
    virtual void stopAnimateTimer();
    virtual void animate(double elapsed);
    virtual void EmptyToolManager();

    // --- IView
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    void Update(int x, int y, int width, int height) override;
    void Update() override;
    ToolManager* GetToolManager() override;
    GrafoGraphicsContext* GetGC() override;
    void FlyTo(const Vec<3, float>& point, const Vec<3, float>& normal) override;

    // --- IGraphicsContextRenderCallback
    void BeforeRenderWorld(double time, bool offscreen) override;
    void AfterRenderWorld(double time, bool offscreen) override;

    // The process-wide animation pause counter: pause raises it, unpause
    // lowers it unless it is 0 and returns the new value.
    static void pauseAnimation();
    static int unpauseAnimation();
    static int pauseAnimationCount();

    // The process-wide frame hold: while a hold lasts, a paint event draws
    // nothing and the view notes that a frame is due; the end of the last
    // hold asks every such view for its frame. For work that nobody watches
    // draw (a script's generation in a run without a user: its tiles are
    // drawn once the call has returned), and for a run's end (its window
    // closes without drawing a frame nobody would see). GUI thread only.
    static void holdFrames();
    static void releaseFrames();
    static bool framesHeld();
    class FrameHold {
    public:
        FrameHold() { holdFrames(); }
        ~FrameHold() { releaseFrames(); }
        FrameHold(const FrameHold&) = delete;
        FrameHold& operator=(const FrameHold&) = delete;
    };

    // In a run that no user watches (scripts, checks), has the graphics
    // context draw one frame off-screen once the events waiting now are
    // handled (GrafoGraphicsContext::PrepareFrame), unless the window has
    // drawn one by then: its first picture (the model's thumbnail at the
    // close) then finds the programs it draws with compiled. It runs in the
    // first wait for other work (a script's generation).
    void prepareFirstFrameSoon();

    // Frames per second of the graphics context; 0 without one or hidden.
    double Fps();
    // The navigation (steering wheel, view cube, storyboard) and its
    // renderer, started on the first call after PostInitialize, or for the
    // view's first frame on its window, or by the first mouse or key event.
    ZylNavoraManager* navoraManager() const;
    ZylGrafoRenderer* navigationRenderer() const;
    // The navigation if it has been started, else null (for what only
    // saves or shows its state).
    ZylNavoraManager* startedNavoraManager() const;
    CanvasToolbars* canvasToolbars() const;
    void closeNavora();
    bool isGyrantVisible() const;
    void setGyrantVisible(bool visible);
    // Invokable: the 3D mouse's fit button calls it by name.
    Q_INVOKABLE void goHome();
    void AddCanvasGizmo(CanvasGizmo* gizmo);
    void RemoveCanvasGizmo(CanvasGizmo* gizmo);
    void ShowTooltip(int x, int y, const wchar_t* text);
    void HideTooltip();
    // The navigation renderer's repaint request: the current navigation
    // tool follows the camera, and one repaint is scheduled (requests made
    // before that repaint has run are merged into it).
    void postUpdate();
    bool repaintRequested() const;
    void SuspendZYLCameraUpdate(bool suspend);
    void doVideoExport(Navora::Sequence* sequence);
    void doBookmarkImport();
    void setSlowDownEnabled(bool enabled) { m_slowDownEnabled = enabled; }
    bool isSlowDownEnabled() const { return m_slowDownEnabled; }
    bool isSlowedDown() const { return m_slowedDown; }
    // Frames drawn by paint events (nested paint events are not counted).
    int framesPainted() const;
    // A frame drawn now as the window shows it, canvas toolbars and gizmos
    // included, at the window's size in device pixels: the picture of the
    // view that a grab of a widget holding it cannot see (the context draws
    // on the native window, where Qt never paints). Null without a context.
    QImage picture();
    // The frame of a graphics context drawn now as its window shows it,
    // opaque: the picture of any window a context draws on. Null when the
    // context draws nothing.
    static QImage ContextPicture(GrafoGraphicsContext& context);

    QPaintEngine* paintEngine() const override { return nullptr; }

signals:
    void videoExportSignal(Navora::Sequence* sequence);
    void bookmarkImportSignal();

protected slots:
    void animateTimeout();
    void videoExportSlot(Navora::Sequence* sequence);
    void bookmarkImportSlot();
    void lengthUnitChangedSlot();

public slots:
    bool OnMove3D(float* const motion) override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Called before each frame the view draws on its window, and before a
    // picture of the window (picture()): what only a drawn frame shows can
    // be made here, on the first frame, instead of with the view.
    virtual void BeforeWindowFrame() {}
    // Called once the navigation has been started.
    virtual void NavigationStarted() {}

    // Seconds on the shared clock.
    static double Now();
    bool storyboardPreviewing() const;
    bool storyboardPlaying() const;

private:
    // Starts the navigation if PostInitialize left it to be started.
    ZylNavoraManager* navigation();
    // Gives the graphics context the widget's size when it differs; with
    // retry, one more try at the next frame when the window system has
    // not taken the size yet.
    void resizeContext(bool retry);

    struct Private;
    Private* d;
    QTimer* m_animateTimer = nullptr;
    double m_animateInterval = 0.01;
    double m_lastAnimateTime = 0.0;
    bool m_slowedDown = false;
    bool m_slowDownEnabled = true;
    double m_nextSlowFrameTime = 0.0;
    static std::atomic<int> s_animationPause;
    static int s_frameHold;
};

} // namespace zyl

Q_DECLARE_METATYPE(Navora::Sequence*)
