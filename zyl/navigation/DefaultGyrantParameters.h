#pragma once

#include "GyrantParameters.h"
#include "pvnavoraui_export.h"

namespace zyl {

// The application's orientation cube settings record. It adds no members;
// the navigation manager restyles it when it starts up.
class PVNAVORAUI_EXPORT DefaultGyrantParameters : public Navora::GyrantParameters {
public:
    DefaultGyrantParameters();
    ~DefaultGyrantParameters() override;
};

} // namespace zyl
