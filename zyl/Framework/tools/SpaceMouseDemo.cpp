/*
 * Reports whether a 3D mouse is present and, if so, shows a small window that prints its motion
 * and keys until it closes. Motion reaches MotionView through OnMove3D, while keys arrive as
 * signals. The caller must already have created the QApplication, whose event loop runs here.
 */
#include "SpaceMouseDemo.h"

#include "SpaceMouseDevice/SpaceMouseDevice.h"
#include "Tools/I3DEventHandler.h"

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QTimer>

#include <cstdio>

namespace {

// Stands in for the 3D view: the target of the device's motion.
class MotionView : public QLabel, public zyl::I3DEventHandler {
public:
    MotionView() { setText(QStringLiteral("Move the 3D mouse; its first button opens its menu.")); }

    // Reads six values, so m must point to at least six floats.
    bool OnMove3D(float* const m) override
    {
        const QString line = QStringLiteral("motion: %1 %2 %3 %4 %5 %6")
                                 .arg(m[0], 0, 'g', 4)
                                 .arg(m[1], 0, 'g', 4)
                                 .arg(m[2], 0, 'g', 4)
                                 .arg(m[3], 0, 'g', 4)
                                 .arg(m[4], 0, 'g', 4)
                                 .arg(m[5], 0, 'g', 4);
        std::printf("%s\n", line.toUtf8().constData());
        // Makes each line appear at once even when the output is piped.
        std::fflush(stdout);
        setText(line);
        return true;
    }
};

} // namespace

int RunSpaceMouseDemo(int seconds)
{
    const zyl::SpaceMouseDevice::Presence presence = zyl::SpaceMouseDevice::presence();
    std::printf("3D mouse: %s\n", zyl::SpaceMouseDevice::presenceText(presence).toUtf8().constData());
    std::fflush(stdout);
    // A missing device is not an error: the result is 0 here too.
    if (presence != zyl::SpaceMouseDevice::Presence::Present)
        return 0;

    MotionView view;
    view.resize(480, 120);
    // As the 3D view does after its initialisation: one device, the view
    // its parent and its target.
    auto* device = new zyl::SpaceMouseDevice(&view, &view);
    std::printf("3D mouse product id: %04x\n", static_cast<unsigned>(device->productId()));
    QObject::connect(device, &zyl::SpaceMouseDevice::spaceMouseKeyDown,
                     [](int key) { std::printf("key down: %d\n", key); });
    QObject::connect(device, &zyl::SpaceMouseDevice::spaceMouseKeyUp,
                     [](int key) { std::printf("key up: %d\n", key); });
    view.show();
    // Zero or less leaves the window open until the user closes it. Closing this last window ends
    // the event loop.
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &view, &QWidget::close);
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
    return 0;
}
