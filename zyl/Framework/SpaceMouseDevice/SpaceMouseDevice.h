#pragma once

#include "pvframework_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace zyl {

class I3DEventHandler;
class SpaceMouseBackend;
class SpaceMouseDevicePimpl;
class SpaceMouseParameters;
struct SpaceMouseEvent;

// Connects a six-axis 3D mouse to a 3D view. The device is read through the
// spacenavd daemon (libspnav), whose connection is watched by a socket
// notifier on the GUI thread; the daemon delivers decoded motion and button
// events. Motion goes through the parameters' rule (SpaceMouseMotion) to the
// target's I3DEventHandler (the view, which hands it to its current tool);
// buttons change the device's button mask, whose changed bits map to codes
// (SpaceMouseButtons): code 1 opens the context menu (rotation, pan and
// zoom, speed, mode), code 2 fits the view, and every code is announced by
// spaceMouseKeyDown/spaceMouseKeyUp.
//
// The view creates one device when isDevicePresent() is true. Without the
// daemon, or with a daemon but no device of vendor 0x046D, there is no 3D
// mouse and nothing is reported as an error; presence() tells which. The
// daemon connection is one per process and shared by every device; the
// device created last is the current one, which receives the events.
// Destroying a device clears the current pointer only when it points at
// that device. The LED is switched on while a device exists. GUI thread
// only.
class PVFRAMEWORK_EXPORT SpaceMouseDevice : public QObject {
    Q_OBJECT

public:
    enum class Presence { NoDaemon, NoDevice, Present };
    using BackendFactory = std::function<std::unique_ptr<SpaceMouseBackend>()>;

    // The daemon's state: connected to it, does it have a device of the
    // 3D mouse's vendor. Never polls an unconnected daemon.
    static Presence presence();
    static bool isDevicePresent();
    // A line for the user: "no 3D mouse (spacenavd is not running)", ...
    static QString presenceText(Presence presence);
    // The device that receives the daemon's events, or null.
    static SpaceMouseDevice* current();
    // How the daemon connection is made; null restores libspnav. Takes
    // effect for the next connection (a program without the daemon library,
    // or a test).
    static void setBackendFactory(BackendFactory factory);

    // view: parent of the device and its context menu; target: receiver of
    // the motion (may be null, then motion is dropped).
    SpaceMouseDevice(QWidget* view, I3DEventHandler* target);
    ~SpaceMouseDevice() override;

    // The connection to the daemon is up.
    bool isConnected() const;
    // The USB product id of the daemon's device (0 when unknown).
    std::uint32_t productId() const;
    SpaceMouseParameters& parameters();
    const SpaceMouseParameters& parameters() const;
    QMenu* contextMenu() const;
    I3DEventHandler* eventTarget() const { return target; }
    void setEventTarget(I3DEventHandler* handler) { target = handler; }

    // One decoded event of the daemon: motion fills the device's motion
    // record (true: fresh motion waits for processMotion), a button changes
    // the button mask.
    bool handleEvent(const SpaceMouseEvent& event);
    // Runs the motion rule over the records and hands the results on.
    void processMotion();

    virtual void onMove3D(float* motion);
    virtual void onKeyDown(int key);
    virtual void onKeyUp(int key);
    virtual void onFit();

Q_SIGNALS:
    // Declared for hosts; the device itself fits through onFit.
    void fit();
    void spaceMouseKeyDown(int key);
    void spaceMouseKeyUp(int key);

protected:
    // Shows the context menu modally at a global position.
    virtual void showContextMenu(const QPoint& globalPosition);
    // False while another program is active: the camera stops.
    virtual bool isApplicationActive() const;
    // A millisecond clock that never reads 0.
    virtual std::uint64_t tickCount() const;

private Q_SLOTS:
    void onMenuSpeedChanged(QAction* action);
    void onMenuIsRotateChanged(bool checked);
    void onMenuIsPanZoomChanged(bool checked);
    void onNavigationModeChanged(QAction* action);

private:
    void buildMenu(QWidget* view);

    std::shared_ptr<SpaceMouseDevicePimpl> d;
    QPointer<QMenu> menu;
    I3DEventHandler* target = nullptr;
};

} // namespace zyl
