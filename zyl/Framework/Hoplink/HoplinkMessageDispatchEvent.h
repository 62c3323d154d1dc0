#pragma once

#include "pvframework_export.h"

#include <QEvent>

namespace zyl {

// Posted to the application (from the link hub's thread) when the link has
// notifications waiting; the application then runs them on the GUI thread.
// Carries no data.
class PVFRAMEWORK_EXPORT HoplinkMessageDispatchEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(1000);
    HoplinkMessageDispatchEvent();
    ~HoplinkMessageDispatchEvent() override;
};

} // namespace zyl
