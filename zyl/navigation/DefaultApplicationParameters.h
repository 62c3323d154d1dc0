#pragma once

#include "ApplicationParameters.h"
#include "pvnavoraui_export.h"

namespace zyl {

// The application's navigation settings record. It adds no members; the
// navigation manager changes the defaults it needs when it starts up.
class PVNAVORAUI_EXPORT DefaultApplicationParameters : public Navora::ApplicationParameters {
public:
    DefaultApplicationParameters();
    ~DefaultApplicationParameters() override;
};

} // namespace zyl
