#pragma once

#include "BBox.h"
#include "UnitConverter.h"
#include "Vec.h"
#include "Vector3.h"
#include "pvnavoraui_export.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QHelpEvent;
class QKeyEvent;
class QMainWindow;
class QMouseEvent;
class QPixmap;
class QSettings;
class QWheelEvent;
class QWidget;

namespace Navora {
class Cam3DController;
class CameraOperations;
class DynamicIcon2D;
class GrafoRenderer;
class Gyrant;
class Helmring;
class NavigationBar;
class Renderer;
class ShotEditor;
class ShotSrsTransform;
class Storyboard;
class ViewManager;
} // namespace Navora

namespace zyl {

class SRSCoordSys;
class ZylCam3DControllerObserver;
class ZylGyrantObserver;
class ZylNavigationBarObserver;
class ZylToolTipContent;

// The one object through which a 3D view drives the navigation library:
// startUp builds the camera operations, the wheel, the orientation cube, the
// storyboard, the view manager and its tools (and the navigation bar when
// the settings allow it) and reads the navigation settings; the view then
// offers every mouse, wheel, key and tooltip event here first and handles
// only what was not consumed; shutDown writes the settings back (once,
// when asked to persist them) and destroys the navigation objects.
//
// Input arrives in Qt's top-down view coordinates and reaches the library
// with y flipped (x, h - y - 1). While the library drags (an orbit, a pan)
// the cursor wraps around the view's edges and the reported positions keep
// growing, so drags never hit the screen's border.
//
// GUI thread only; no locks. The sequence storage folder is shared by every
// manager.
//
// Files: ZylNavoraManager.cpp (lifecycle and settings),
// ZylNavoraManagerInput.cpp (input), ZylNavoraManagerMoves.cpp (camera
// moves, storyboard files, menus, dialogs and tooltips).
class PVNAVORAUI_EXPORT ZylNavoraManager : public QObject {
    Q_OBJECT

public:
    ZylNavoraManager(QWidget* view, QMainWindow* mainWindow, QObject* parent = nullptr);
    ~ZylNavoraManager() override;
    ZylNavoraManager(const ZylNavoraManager&) = delete;
    ZylNavoraManager& operator=(const ZylNavoraManager&) = delete;

    // False only when already started. A null store means the application's
    // own settings (organisation and application name, user scope); that
    // store is the manager's and goes with it.
    bool startUp(Navora::Renderer* renderer, bool persistSettings, QSettings* store);
    void shutDown();

    bool isPersistSettingsEnabled() const { return persistSettings; }
    bool isStarted() const { return started; }
    QWidget* view() const { return viewWidget; }
    // Null before startUp, or for a renderer that does not draw on the
    // graphics device.
    Navora::GrafoRenderer* renderer() { return grafoRenderer; }
    const Navora::GrafoRenderer* renderer() const { return grafoRenderer; }
    Navora::CameraOperations* cameraOperations() const { return cameraOps.get(); }
    Navora::ViewManager* viewManager() const { return viewMgr.get(); }
    Navora::Gyrant* gyrant() const { return cube.get(); }
    Navora::Helmring* helmring() const { return wheel.get(); }
    Navora::NavigationBar* navigationBarWidget() const { return navBar.get(); }
    ZylNavigationBarObserver* navigationBarObserver() const { return navBarObserver.get(); }
    Navora::Storyboard* storyboard() const { return board.get(); }
    Navora::Storyboard* getStoryBoard() const { return board.get(); }
    QSettings* settingsStore() const { return settings; }

    // A box that replaces the renderer's world extent in the bounds of the
    // camera operations.
    void setGlobalBoundsOverride(const BBox<3, float>& box);
    // Copies the box out only when one is set.
    bool globalBoundsOverride(BBox<3, float>& box) const;
    void clearGlobalBoundsOverride();

    // Input (ZylNavoraManagerInput.cpp); each answers whether the navigation
    // consumed the event.
    bool mousePressEvent(QMouseEvent* event);
    bool mouseMoveEvent(QMouseEvent* event);
    bool mouseReleaseEvent(QMouseEvent* event);
    bool mouseDoubleClickEvent(QMouseEvent* event);
    bool wheelEvent(QWheelEvent* event);
    bool keyPressEvent(QKeyEvent* event);
    bool keyReleaseEvent(QKeyEvent* event);
    bool toolTipEvent(QHelpEvent* event);
    void viewResized(int width, int height);
    // The 3D mouse. Asked before startUp (a device is attached to the
    // view), the navigation gets the library's 3D-mouse controller, wired,
    // drawn and stored like its other parts; false once started or when
    // asked twice.
    bool enable3DMouse();
    Navora::Cam3DController* cam3DController() const { return cam3dController.get(); }
    // Six-axis motion of the 3D mouse in device counts, through the
    // controller's filter (enable switches, dead zone, sensitivity, mode
    // factors) into a camera operation; false before startUp, without a
    // controller or when the view manager holds its input back.
    bool move3D(const Navora::Vector3& translation, const Navora::Vector3& rotation);
    // Moves the system cursor to a point in Qt's view coordinates.
    void setCursorPosition(const QPoint& point);

    // Camera moves, storyboard files and menus (ZylNavoraManagerMoves.cpp).
    // Flies to look at point from the direction's heading; the move starts
    // from the event loop, with the last request made before it runs.
    void flyTo(const Vec<3, float>& point, const Vec<3, float>& direction);
    void panZoomTo(float right, float forward, float up);
    // Reads the storyboard file into the storyboard (cleared first when
    // asked); false with the reader's reason in error (when given).
    bool readReelcastState(const QString& path, bool clearFirst, QString* error = nullptr);
    // sequenceIndex -1 writes the whole storyboard. The values of an open
    // shot dialog go into its shot first, so that what the user sees there
    // is what is written.
    bool writeReelcastState(const QString& path, int sequenceIndex);
    // The values of the open shot dialog into the shot it edits; false when
    // no dialog is open on a shot.
    bool commitShotEdits();
    // Installs the transform between the two systems (none unless both are
    // given) and clears the storyboard.
    void resetStoryBoard(std::shared_ptr<SRSCoordSys> first, std::shared_ptr<SRSCoordSys> second,
                         const Vec<3, double>& offset);
    bool coordinateSystemChanged(const std::shared_ptr<SRSCoordSys>& first, const std::shared_ptr<SRSCoordSys>& second,
                                 const Vec<3, double>& offset) const;
    bool isCoordinateSystemValid() const { return storyboardTransform != nullptr; }
    bool isReelcastVisible() const;
    bool isReelcastAuthoringMode() const;
    bool isReelcastPresentationMode() const;
    bool isReelcastEmpty() const;
    // Runs the menu the library asked for (Navora::MenuID); its answer.
    bool showContextMenu(int menuId);
    bool isNavigationBarVisible() const;
    void setUIUnits(Unit lengthUnit, Unit speedUnit);
    Unit lengthUnit() const { return uiLengthUnit; }
    Unit speedUnit() const { return uiSpeedUnit; }
    QPixmap generatePixmapFromDynamicIcon(const Navora::DynamicIcon2D* icon);
    const std::shared_ptr<Navora::ShotSrsTransform>& getStoryboardTransform() const { return storyboardTransform; }

    // The direction a fly-to looks at its point from (unit, or zero when
    // the eye is at the point): the eye's elevation above the point, turned
    // to the heading's horizontal part unless the heading is zero or
    // (nearly) vertical.
    static Navora::Vector3 flyToViewDirection(const Navora::Vector3& eye, const Navora::Vector3& point,
                                              const Navora::Vector3& heading);

public slots:
    void navigationBar();
    void helmringProperties();
    void gyrantProperties();
    void reelcastAuthoringMode();
    void reelcastPresentationMode();
    void setReelcastVisible(bool visible);
    void reelcastClearAll();
    void reelcastCloseShotEditor();
    void beginFlyTo();
    void saveSequenceAs(int sequenceIndex);
    static QString GetSequenceStorageFolder();
    static void SetSequenceStorageFolder(QString folder);

protected:
    bool initialize(Navora::Renderer* renderer);
    // Initialises the view manager again; for hosts that change its parts.
    void postInitialize();
    // The view manager that startUp wires; a host (or a test) may supply
    // its own kind.
    virtual Navora::ViewManager* createViewManager();
    // The mouse buttons held right now (a press whose release a menu or
    // dialog swallowed is no longer held when the press returns).
    virtual Qt::MouseButtons heldButtons() const;
    // Where the save dialog of saveSequenceAs asks; empty when cancelled.
    virtual QString askSequenceFileName();

    QPoint wrapCursor(const QPoint& position);
    QRect onscreenRect() const;
    // The rich tooltip of a "#id" key from the "NavoraTooltips" catalogue;
    // owned here and kept until a different key succeeds. Null when the key
    // has no rich tooltip.
    ZylToolTipContent* loadToolTipContent(const QString& key);

    static QString s_sequenceStorageFolder;

private:
    void readSettings();
    void writeSettings();
    void configureGyrant();
    std::unique_ptr<Navora::ShotEditor> makeShotEditor();
    // The release of a press that a menu or dialog took, so the library
    // does not think the button is still held.
    void recoverSwallowedRelease(Qt::MouseButton button);
    bool runWheelMenu(int menuId);
    bool runGyrantMenu(int menuId);
    bool runStoryboardShotMenu();
    bool runStoryboardSequenceMenu();

    QWidget* viewWidget;
    bool started = false;
    bool persistSettings = false;
    QSettings* settings = nullptr;
    bool boundsOverrideSet = false;
    BBox<3, float> boundsOverride;
    std::unique_ptr<ZylCam3DControllerObserver> cam3dObserver;
    std::unique_ptr<Navora::CameraOperations> cameraOps;
    std::unique_ptr<ZylNavigationBarObserver> navBarObserver;
    // The host's shot editor; none until the host shot dialog exists.
    std::unique_ptr<Navora::ShotEditor> shotEditor;
    // Made by enable3DMouse when a 3D mouse is attached; every step that
    // needs one is skipped while this is null.
    std::unique_ptr<Navora::Cam3DController> cam3dController;
    Navora::GrafoRenderer* grafoRenderer = nullptr;
    std::unique_ptr<Navora::NavigationBar> navBar;
    std::unique_ptr<Navora::Helmring> wheel;
    std::unique_ptr<Navora::Gyrant> cube;
    std::unique_ptr<ZylGyrantObserver> cubeObserver;
    std::unique_ptr<Navora::ViewManager> viewMgr;
    std::unique_ptr<Navora::Storyboard> board;
    bool cursorWrapActive = false;
    QPoint cursorWrapOffset;
    std::unique_ptr<ZylToolTipContent> cachedToolTip;
    QString cachedToolTipKey;
    QMainWindow* mainWindow;
    Vec<3, float> flyToPoint;
    Vec<3, float> flyToDirection;
    std::shared_ptr<Navora::ShotSrsTransform> storyboardTransform;
    Unit uiLengthUnit = Meters;
    Unit uiSpeedUnit = KilometersPerHour;
};

} // namespace zyl
