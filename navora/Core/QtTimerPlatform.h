#pragma once

#include "TimerPlatform.h"

#include <QObject>

namespace Navora {

// Default timer facility: QObject timers of the thread that first used it
// (the GUI thread), delivered by that thread's event loop.
class QtTimerPlatform final : public QObject, public TimerPlatform {
public:
    std::uintptr_t StartTimer(unsigned milliseconds) override;
    void KillTimer(std::uintptr_t id) override;

protected:
    void timerEvent(QTimerEvent* event) override;
};

} // namespace Navora
