#pragma once

#include "pvvisualization_export.h"

namespace zyl {

// Told after the coordinates of the view point that holds it have changed.
class PVVISUALIZATION_EXPORT IViewPointChangedCallBack {
public:
    IViewPointChangedCallBack() = default;
    IViewPointChangedCallBack(const IViewPointChangedCallBack&) = default;
    IViewPointChangedCallBack& operator=(const IViewPointChangedCallBack&) = default;
    virtual ~IViewPointChangedCallBack() = default;
    virtual void ViewPointChanged() = 0;
};

} // namespace zyl
