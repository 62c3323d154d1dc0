#pragma once

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

// The listener of a menu's default region and of inert rings: input there
// goes nowhere; only the base's press and cursor tracking runs.
class PVNAVORAUI_EXPORT NullRegionListener : public RegionListener {
public:
    using RegionListener::RegionListener;
    ~NullRegionListener() override;
};

} // namespace Navora
