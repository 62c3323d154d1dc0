#include "SpaceMouseDevice/SpaceMouseDevice.h"

#include "Log.h"
#include "SpaceMouseDevice/SpaceMouseBackend.h"
#include "SpaceMouseDevice/SpaceMouseButtons.h"
#include "SpaceMouseDevice/SpaceMouseMotion.h"
#include "SpaceMouseDevice/SpaceMouseParameters.h"
#include "Tools/I3DEventHandler.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <map>

namespace zyl {

namespace {

// The daemon delivers the events of its one device; its records and button
// mask are kept under this handle.
constexpr std::uint64_t kDaemonDevice = 0;

SpaceMouseDevice::BackendFactory& Factory()
{
    static SpaceMouseDevice::BackendFactory factory;
    return factory;
}

SpaceMouseDevice* s_current = nullptr;

// The one connection to the daemon of the process, shared by every device
// (and briefly by presence()). It watches the daemon's descriptor while a
// device holds it, drains every waiting event into the current device and
// then runs one motion processing. The LED is on while a device holds it.
class SpaceMouseConnection : public std::enable_shared_from_this<SpaceMouseConnection> {
public:
    // The live connection, or a new one; null when no daemon answers. A
    // connection the daemon closed stays with the devices that hold it
    // (they receive nothing more) and is not handed out again.
    static std::shared_ptr<SpaceMouseConnection> Acquire()
    {
        if (auto live = s_live.lock()) {
            if (live->IsOpen())
                return live;
        }
        std::unique_ptr<SpaceMouseBackend> backend = Factory() ? Factory()() : SpaceMouseBackend::MakeSpnav();
        if (!backend || !backend->open())
            return nullptr;
        auto connection = std::make_shared<SpaceMouseConnection>(std::move(backend));
        s_live = connection;
        return connection;
    }

    explicit SpaceMouseConnection(std::unique_ptr<SpaceMouseBackend> backend) : m_backend(std::move(backend))
    {
        std::uint32_t vendor = 0;
        std::uint32_t product = 0;
        if (m_backend->deviceUsbId(vendor, product)) {
            m_vendorKnown = true;
            m_vendor = vendor;
            m_product = product;
        }
    }

    ~SpaceMouseConnection()
    {
        DropNotifier();
        if (m_ledOn)
            m_backend->setLed(false); // a failure changes nothing for the user
        m_backend->close();
    }

    bool HasDevice() const { return m_vendorKnown && m_vendor == SpaceMouseButtons::kVendorId; }
    std::uint32_t ProductId() const { return m_product; }
    bool IsOpen() const { return m_backend->isOpen(); }

    // A device uses the connection: events are watched and the LED lit.
    void Start()
    {
        if (!m_ledOn)
            m_ledOn = m_backend->setLed(true);
        if (m_notifier || !m_backend->isOpen())
            return;
        const int fd = m_backend->fd();
        if (fd < 0)
            return;
        // Parented to the application, so that a notifier whose deletion
        // was deferred still goes with it.
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { Drain(); });
    }

private:
    // The notifier may be the sender whose signal runs right now (the
    // daemon hung up, or the last device went during a handler): it is
    // silenced at once and deleted by the event loop.
    void DropNotifier()
    {
        if (!m_notifier)
            return;
        m_notifier->setEnabled(false);
        QObject::disconnect(m_notifier, nullptr, nullptr, nullptr);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }

    void Drain()
    {
        // The connection stays alive while a handler (a modal menu) runs
        // the event loop and a device is destroyed meanwhile; the notifier
        // rests so that the loop does not call back in.
        const std::shared_ptr<SpaceMouseConnection> keep = shared_from_this();
        m_notifier->setEnabled(false);
        bool any = false;
        bool freshMotion = false;
        QPointer<SpaceMouseDevice> device = s_current;
        SpaceMouseEvent event;
        while (m_backend->poll(event)) {
            any = true;
            device = s_current;
            if (device)
                freshMotion = device->handleEvent(event) || freshMotion;
        }
        if (!any && m_backend->connectionLost()) {
            ZYL_LOG_INFO(L"SpaceMouse: the 3D mouse daemon closed the connection; no 3D mouse from now on.");
            DropNotifier();
            m_backend->close();
            return;
        }
        if (freshMotion && device && device == s_current)
            device->processMotion();
        if (m_notifier)
            m_notifier->setEnabled(true);
    }

    static std::weak_ptr<SpaceMouseConnection> s_live;

    std::unique_ptr<SpaceMouseBackend> m_backend;
    QSocketNotifier* m_notifier = nullptr; // see DropNotifier
    bool m_vendorKnown = false;
    std::uint32_t m_vendor = 0;
    std::uint32_t m_product = 0;
    bool m_ledOn = false;
};

std::weak_ptr<SpaceMouseConnection> SpaceMouseConnection::s_live;

} // namespace

class SpaceMouseDevicePimpl {
public:
    std::shared_ptr<SpaceMouseConnection> connection;
    SpaceMouseParameters parameters;
    std::uint64_t lastTick = 0;
    MotionRecords motionByDevice;
    std::map<std::uint64_t, std::uint32_t> buttonsByDevice;
};

SpaceMouseDevice::Presence SpaceMouseDevice::presence()
{
    const std::shared_ptr<SpaceMouseConnection> connection = SpaceMouseConnection::Acquire();
    if (!connection) {
        ZYL_LOG_DEBUG(L"SpaceMouse: no 3D mouse daemon.");
        return Presence::NoDaemon;
    }
    return connection->HasDevice() ? Presence::Present : Presence::NoDevice;
}

bool SpaceMouseDevice::isDevicePresent()
{
    return presence() == Presence::Present;
}

QString SpaceMouseDevice::presenceText(Presence presence)
{
    switch (presence) {
    case Presence::NoDaemon: return tr("no 3D mouse (the spacenavd daemon is not running)");
    case Presence::NoDevice: return tr("no 3D mouse (the spacenavd daemon has no device of vendor 046d)");
    case Presence::Present: return tr("3D mouse present");
    }
    return QString();
}

SpaceMouseDevice* SpaceMouseDevice::current()
{
    return s_current;
}

void SpaceMouseDevice::setBackendFactory(BackendFactory factory)
{
    Factory() = std::move(factory);
}

SpaceMouseDevice::SpaceMouseDevice(QWidget* view, I3DEventHandler* handler)
    : QObject(view)
    , d(std::make_shared<SpaceMouseDevicePimpl>())
    , target(handler)
{
    buildMenu(view);
    d->connection = SpaceMouseConnection::Acquire();
    if (d->connection)
        d->connection->Start();
    s_current = this;
}

SpaceMouseDevice::~SpaceMouseDevice()
{
    // Another view's device may have become the current one since.
    if (s_current == this)
        s_current = nullptr;
    delete menu;
    d.reset();
}

QMenu* SpaceMouseDevice::contextMenu() const
{
    return menu;
}

bool SpaceMouseDevice::isConnected() const
{
    return d->connection && d->connection->IsOpen();
}

std::uint32_t SpaceMouseDevice::productId() const
{
    return d->connection ? d->connection->ProductId() : 0;
}

SpaceMouseParameters& SpaceMouseDevice::parameters()
{
    return d->parameters;
}

const SpaceMouseParameters& SpaceMouseDevice::parameters() const
{
    return d->parameters;
}

bool SpaceMouseDevice::handleEvent(const SpaceMouseEvent& event)
{
    switch (event.kind) {
    case SpaceMouseEvent::Motion: {
        const float translation[3] = {float(event.axes[0]), float(event.axes[1]), float(event.axes[2])};
        const float rotation[3] = {float(event.axes[3]), float(event.axes[4]), float(event.axes[5])};
        SpaceMouseMotion::SetTranslation(d->motionByDevice, kDaemonDevice, translation);
        SpaceMouseMotion::SetRotation(d->motionByDevice, kDaemonDevice, rotation);
        SpaceMouseMotion::MarkFresh(d->motionByDevice, kDaemonDevice);
        return true;
    }
    case SpaceMouseEvent::Button: {
        if (event.button < 0 || event.button > 31)
            return false;
        auto it = d->buttonsByDevice.find(kDaemonDevice);
        const std::uint32_t before = it == d->buttonsByDevice.end() ? 0 : it->second;
        const std::uint32_t flag = std::uint32_t(1) << event.button;
        const std::uint32_t after = event.pressed ? (before | flag) : (before & ~flag);
        if (after == 0)
            d->buttonsByDevice.erase(kDaemonDevice);
        else
            d->buttonsByDevice[kDaemonDevice] = after;
        // A handler may run the event loop (the menu) and the device may go.
        QPointer<SpaceMouseDevice> self(this);
        SpaceMouseButtons::Diff(productId(), before, after, [&self](int code, bool pressed) {
            if (!self)
                return;
            if (pressed)
                self->onKeyDown(code);
            else
                self->onKeyUp(code);
        });
        return false;
    }
    default: return false;
    }
}

void SpaceMouseDevice::processMotion()
{
    if (!isApplicationActive())
        SpaceMouseMotion::HoldStill(d->motionByDevice);
    const std::uint64_t now = tickCount();
    const std::uint32_t elapsed = SpaceMouseMotion::ElapsedMilliseconds(d->lastTick, now);
    // The private part stays while a handler runs the event loop and the
    // device is destroyed meanwhile.
    const std::shared_ptr<SpaceMouseDevicePimpl> keep = d;
    QPointer<SpaceMouseDevice> self(this);
    const bool processed =
        SpaceMouseMotion::Process(keep->motionByDevice, keep->parameters, elapsed, [&self](float* motion) {
            if (self)
                self->onMove3D(motion);
        });
    if (processed)
        keep->lastTick = keep->motionByDevice.empty() ? 0 : now;
}

void SpaceMouseDevice::onMove3D(float* motion)
{
    if (target)
        target->OnMove3D(motion);
}

void SpaceMouseDevice::onKeyDown(int key)
{
    if (key == SpaceMouseButtons::kMenuCode)
        showContextMenu(QCursor::pos());
    else if (key == SpaceMouseButtons::kFitCode)
        onFit();
    emit spaceMouseKeyDown(key);
}

void SpaceMouseDevice::onKeyUp(int key)
{
    emit spaceMouseKeyUp(key);
}

void SpaceMouseDevice::onFit()
{
    // The 3D view offers its home view as goHome; other parents have none.
    QObject* view = parent();
    if (view && view->metaObject()->indexOfMethod("goHome()") >= 0)
        QMetaObject::invokeMethod(view, "goHome", Qt::DirectConnection);
}

void SpaceMouseDevice::showContextMenu(const QPoint& globalPosition)
{
    if (menu)
        menu->exec(globalPosition);
}

bool SpaceMouseDevice::isApplicationActive() const
{
    return QApplication::activeWindow() != nullptr;
}

std::uint64_t SpaceMouseDevice::tickCount() const
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return static_cast<std::uint64_t>(clock.elapsed()) + 1;
}

void SpaceMouseDevice::buildMenu(QWidget* view)
{
    menu = new QMenu(view);

    QAction* rotate = menu->addAction(tr("Rotate"));
    rotate->setObjectName(QStringLiteral("Rotate"));
    rotate->setCheckable(true);
    rotate->setChecked(d->parameters.isRotate());
    connect(rotate, &QAction::triggered, this, &SpaceMouseDevice::onMenuIsRotateChanged);

    QAction* panZoom = menu->addAction(tr("PanZoom"));
    panZoom->setObjectName(QStringLiteral("PanZoom"));
    panZoom->setCheckable(true);
    panZoom->setChecked(d->parameters.isPanZoom());
    connect(panZoom, &QAction::triggered, this, &SpaceMouseDevice::onMenuIsPanZoomChanged);

    menu->addSeparator();

    QMenu* speedMenu = menu->addMenu(tr("Speed"));
    auto* speeds = new QActionGroup(speedMenu);
    speeds->setExclusive(true);
    const QString speedTexts[] = {tr("Low Speed"), tr("Slower Speed"), tr("Mid Speed"), tr("Faster Speed"),
                                  tr("High Speed")};
    for (int level = 0; level < 5; ++level) {
        QAction* action = speedMenu->addAction(speedTexts[level]);
        action->setCheckable(true);
        action->setData(level);
        action->setChecked(level == d->parameters.speed());
        speeds->addAction(action);
    }
    connect(speeds, &QActionGroup::triggered, this, &SpaceMouseDevice::onMenuSpeedChanged);

    menu->addSeparator();

    auto* modes = new QActionGroup(menu);
    modes->setExclusive(true);
    const QString modeTexts[] = {tr("Object Mode"), tr("Camera Mode")};
    for (int mode = 0; mode < 2; ++mode) {
        QAction* action = menu->addAction(modeTexts[mode]);
        action->setCheckable(true);
        action->setData(mode);
        action->setChecked(mode == d->parameters.navigationMode());
        modes->addAction(action);
    }
    connect(modes, &QActionGroup::triggered, this, &SpaceMouseDevice::onNavigationModeChanged);
}

void SpaceMouseDevice::onMenuSpeedChanged(QAction* action)
{
    if (action)
        d->parameters.setSpeed(action->data().toInt());
}

void SpaceMouseDevice::onMenuIsRotateChanged(bool checked)
{
    d->parameters.setIsRotate(checked);
}

void SpaceMouseDevice::onMenuIsPanZoomChanged(bool checked)
{
    d->parameters.setIsPanZoom(checked);
}

void SpaceMouseDevice::onNavigationModeChanged(QAction* action)
{
    if (action)
        d->parameters.setNavigationMode(action->data().toInt());
}

} // namespace zyl
