#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

// Told what the orientation cube does with the user's input. Notification
// ids: a part 0..25, 26 + face for a face arrow, 32 + control for controls
// 0..4, 37..40 for the compass letters, 41 for the compass ring.
class PVNAVORAUI_EXPORT GyrantObserver {
public:
    virtual ~GyrantObserver();
    virtual void OnClick(int id) {}
    virtual void OnDragBegin(int id) {}
    virtual void OnDragEnd() {}
    virtual void OnScreenLocationChanged(int screenLocation) {}
};

} // namespace Navora
