#pragma once

#include <memory>

#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class LookTool;

// The look region: a drag looks around from the eye through its look
// tool, with the wheel's vertical inversion.
class PVNAVORAUI_EXPORT LookRegionListener : public RegionListener {
public:
    LookRegionListener(TrackMenu* menu, Helmring* wheel);
    ~LookRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;

    Helmring* wheel; // not owned
    std::unique_ptr<LookTool> tool;
};

} // namespace Navora
