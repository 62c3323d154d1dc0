#pragma once

#include "DataSources/DsCfgWidget.h"

#include <memory>

class Ui_DsYbx;

namespace SmartCity::APIStyles {
class InstancedModelStyle;
}

namespace zyl {

class InstancedModelPreviewWidget;
class MultiBoolValue;
class MultiEnumValue;

// The "3D Model" tab of 3D model sources: how the model's axes and
// orientation are read and how its textures blend, for every selected
// model at once, and an interactive preview of the first selected model
// that follows the options (only while a single model is selected). The
// first preview is drawn shortly after the page is first shown.
// GUI thread only.
class DsYbx : public DsCfgWidget {
    Q_OBJECT
public:
    explicit DsYbx(QWidget* parent = nullptr);
    ~DsYbx() override;

    QString title() const override;
    int order() const override { return 10; }

    Ui_DsYbx& form() const { return *m_ui; }
    InstancedModelPreviewWidget* preview() const { return m_preview; }
    const SmartCity::APIStyles::InstancedModelStyle& previewStyle() const { return *m_style; }

public Q_SLOTS:
    bool update() override;

protected:
    void showEvent(QShowEvent* event) override;

protected Q_SLOTS:
    void onTimer();
    void onModified();

private:
    std::shared_ptr<Ui_DsYbx> m_ui;
    MultiBoolValue* m_invertAxis;
    MultiBoolValue* m_invertOrientation;
    MultiBoolValue* m_flipYZ;
    MultiEnumValue* m_blendMode;
    InstancedModelPreviewWidget* m_preview;
    std::unique_ptr<SmartCity::APIStyles::InstancedModelStyle> m_style;
    bool m_shown = false;
};

} // namespace zyl
