#pragma once

#include "GyrantObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {
class Gyrant;
}

namespace zyl {

class ZylNavoraManager;

// The host's observer of the orientation cube. The view manager already
// acts on the cube's clicks and drags; the host only keeps its place among
// the cube's observers, so every notification does nothing.
class PVNAVORAUI_EXPORT ZylGyrantObserver : public Navora::GyrantObserver {
public:
    ZylGyrantObserver(Navora::Gyrant* cube, ZylNavoraManager* manager);
    ~ZylGyrantObserver() override;

    void OnClick(int id) override;
    void OnDragBegin(int id) override;
    void OnDragEnd() override;
    void OnScreenLocationChanged(int screenLocation) override;

    Navora::Gyrant* GetGyrant() const { return cube; }
    ZylNavoraManager* GetManager() const { return manager; }

private:
    Navora::Gyrant* cube;
    ZylNavoraManager* manager;
};

} // namespace zyl
