#pragma once

#include "SpaceMouseDevice/SpaceMouseParam.h"
#include "pvframework_export.h"

#include <cstdint>

namespace zyl {

// The 3D mouse's settings with their defaults: camera mode, pan and zoom and
// rotation on, mid speed. They start at these defaults in every run and
// change only through the device's context menu; they are not stored.
// Setters store without checks (but for setNavigationValueA): a speed level
// outside 0..4 stops the motion until a valid one is set. GUI thread only.
class PVFRAMEWORK_EXPORT SpaceMouseParameters : public SpaceMouseParam {
public:
    static constexpr int kLowSpeed = 0;
    static constexpr int kMidSpeed = 2;
    static constexpr int kHighSpeed = 4;

    bool sensorFlag() const override { return m_sensorFlag; }
    bool isPanZoom() const override { return m_panZoom; }
    bool isRotate() const override { return m_rotate; }
    int speed() const override { return m_speed; }
    void setIsPanZoom(bool on) override { m_panZoom = on; }
    void setIsRotate(bool on) override { m_rotate = on; }
    void setSpeed(int level) override { m_speed = level; }
    void setSensorFlag(bool on) override { m_sensorFlag = on; }

    int navigationMode() const override { return m_navigationMode; }
    int navigationValueA() const override { return m_navigationValueA; }
    int navigationValueB() const override { return m_navigationValueB; }
    bool navigationSwitchA() const override { return m_navigationSwitchA; }
    bool navigationSwitchB() const override { return m_navigationSwitchB; }
    void setNavigationSwitchA(bool on) override { m_navigationSwitchA = on; }
    void setNavigationMode(int mode) override { m_navigationMode = mode; }
    void setNavigationValueA(int value) override;
    void setNavigationValueB(int value) override { m_navigationValueB = value; }
    void setNavigationSwitchB(bool on) override { m_navigationSwitchB = on; }

private:
    bool m_sensorFlag = false;
    std::int32_t m_navigationMode = kCameraMode;
    std::int32_t m_navigationValueA = 1;
    std::int32_t m_navigationValueB = 1;
    bool m_navigationSwitchA = true;
    bool m_navigationSwitchB = false;
    bool m_panZoom = true;
    bool m_rotate = true;
    std::int32_t m_speed = kMidSpeed;
};

} // namespace zyl
