#pragma once

#include "KeptValue.h"
#include "pvnavoraui_export.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QSlider;

namespace Navora {

class Cam3DController;
class MyTristateCheckBox;

// The modal settings dialog of a 3D mouse: speed, the object-mode options
// and which of the device's motions move the camera. It reads the
// controller when it is built and writes it on OK only; without a
// controller it only shows its controls. A speed the slider cannot show
// exactly comes back unchanged unless the slider was moved. GUI thread only.
class PVNAVORAUI_EXPORT Cam3DControllerPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    // Slider steps per unit of sensitivity, and back.
    static constexpr double kSliderPerSensitivity = 500000.0;
    static constexpr double kSensitivityPerStep = 0.000002;
    static constexpr int kDefaultSlider = 450;
    static constexpr double kDefaultSensitivity = 0.0009;

    Cam3DControllerPropertiesDialog(Cam3DController* controller, QWidget* parent);
    ~Cam3DControllerPropertiesDialog() override;

    // The sensitivity a slider position stands for, and the position of a
    // sensitivity (truncated; the slider clamps it to 1..1000).
    static double SensitivityOfSlider(int value);
    static int SliderOfSensitivity(double sensitivity);

    QSlider* speedSlider() const { return speed; }
    QCheckBox* keepUprightBox() const { return keepUpright; }
    QCheckBox* centerPivotBox() const { return centerPivot; }
    QCheckBox* panZoomBox() const;
    QCheckBox* tiltSpinRollBox() const;
    QDialogButtonBox* buttonBox() const { return buttons; }

public slots:
    void accept() override;

private slots:
    void click(QAbstractButton* button);
    void help();
    void restoreDefaults();
    void translationClicked(bool checked);
    void rotationClicked(bool checked);
    void deviceSettingsChanged();

private:
    bool Is2DMode() const;
    void LoadFromController();

    Cam3DController* controller;
    QDialogButtonBox* buttons = nullptr;
    QSlider* speed = nullptr;
    QCheckBox* keepUpright = nullptr;
    QCheckBox* centerPivot = nullptr;
    MyTristateCheckBox* panZoom = nullptr;
    MyTristateCheckBox* tiltSpinRoll = nullptr;
    KeptValue sensitivity;
};

} // namespace Navora
