#pragma once

#include "GyrantParameters.h"
#include "pvnavoraui_export.h"

namespace zyl {

// The application's orientation cube settings record: the library's
// defaults with drag snapping, fit-to-view and the part labels off and the
// compass on. It adds no members; the navigation manager starts the cube
// from it and restyles its colours.
class PVNAVORAUI_EXPORT DefaultGyrantParameters : public Navora::GyrantParameters {
public:
    DefaultGyrantParameters();
    ~DefaultGyrantParameters() override;
};

} // namespace zyl
