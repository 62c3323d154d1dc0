#pragma once

#include "DataSources/DsCfgWidget.h"

#include <memory>
#include <vector>

class Ui_DsGeoLocWidget;

namespace zyl {

class MultiEnumValue;
class MultiVec3dValue;
class MultiWktValue;

// The "Geo Location" tab: where the features of the selected sources land.
// The source coordinate system; for sources in an arbitrary (local)
// system a position in a system of its own with an anchor; an offset, a
// scale and a rotation. Which fields may be edited follows the sources'
// geo-location capabilities, joined by AND:
//   0x2 position X, Y    0x4 position Z    0x8 offset X, Y    0x10 offset Z
//   0x20 scale X, Y      0x40 scale Z      0x80 rotation X, Y 0x100 rotation Z
// The page is complete when every source has a usable system and, for an
// arbitrary source, the position has a georeferenced system and X and Y.
// "Interactive Placing..." asks the dialog to close for placing the sources
// with the mouse (interactivePlacing()). GUI thread only.
class DsGeoLocWidget : public DsCfgWidget {
    Q_OBJECT
public:
    enum Capability : int {
        PositionXY = 0x2,
        PositionZ = 0x4,
        OffsetXY = 0x8,
        OffsetZ = 0x10,
        ScaleXY = 0x20,
        ScaleZ = 0x40,
        RotationXY = 0x80,
        RotationZ = 0x100,
        AllCapabilities = 0x1FF
    };

    explicit DsGeoLocWidget(QWidget* parent = nullptr);
    ~DsGeoLocWidget() override;

    QString title() const override;
    int order() const override { return 5; }

    Ui_DsGeoLocWidget& form() const { return *m_ui; }
    // The capabilities of the last update(), joined over the list.
    int capabilities() const { return m_mask; }

Q_SIGNALS:
    void interactivePlacing();

public Q_SLOTS:
    bool update() override;

protected Q_SLOTS:
    virtual void onMandatoryChanged();

private Q_SLOTS:
    void onAnchorModified();

private:
    std::shared_ptr<Ui_DsGeoLocWidget> m_ui;
    MultiWktValue* m_srcCS;
    MultiWktValue* m_posCS;
    MultiEnumValue* m_anchor;
    MultiVec3dValue* m_position;
    MultiVec3dValue* m_offset;
    MultiVec3dValue* m_scaling;
    MultiVec3dValue* m_rotation;
    // The anchors as ints for the enumeration binding, one per
    // configuration, written back after each choice.
    std::vector<int> m_anchors;
    int m_mask = AllCapabilities;
};

} // namespace zyl
