#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

struct CameraParameters;

// Notifications of interactive operations (kind 0..10) from the camera
// operations, in their calling order.
class PVNAVORAUI_EXPORT OperationObserver {
public:
    virtual ~OperationObserver();
    virtual void OnBeginOperation(int kind, const CameraParameters& camera) = 0;
    virtual void OnUpdateOperation(int kind, double seconds, const CameraParameters& camera) = 0;
    virtual void OnEndOperation(int kind) = 0;
};

} // namespace Navora
