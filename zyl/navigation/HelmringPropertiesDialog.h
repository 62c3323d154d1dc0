#pragma once

#include "KeptValue.h"
#include "pvnavoraui_export.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QSlider;

namespace Navora {

class ApplicationParameters;
class HelmringParameters;
class ViewManager;

// The modal settings dialog of the navigation wheel: sizes and opacities of
// the big and mini wheels, the wheel's messages, the look, orbit, walk and
// zoom options. It edits the wheel's record and two fields of the
// application navigation record in place, on OK only (the caller applies
// the wheel record: RunAndApply). Sliders hold whole steps; a setting whose
// slider was not moved comes back exactly as it was loaded. Controls carry
// object names ("largeSize", "largeOpacity", "miniSize", "miniOpacity",
// "speedFactor", "speedLabel", and one per check box). GUI thread only.
class PVNAVORAUI_EXPORT HelmringPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    // Loads from the view manager's wheel and camera operations when it
    // has both; otherwise the controls keep their initial values and OK
    // writes nothing.
    HelmringPropertiesDialog(ViewManager* viewManager, QWidget* parent);
    ~HelmringPropertiesDialog() override;

    // Runs the dialog modally; when it is accepted and there is a wheel,
    // applies the wheel's record to it and relayouts. True when accepted.
    static bool RunAndApply(ViewManager* viewManager, QWidget* parent);

    void LoadParameters(const HelmringParameters& wheel, const ApplicationParameters& application);
    void StoreParameters(HelmringParameters& wheel, ApplicationParameters& application) const;

    // The mappings between settings and slider steps (truncating).
    static int SliderOfSize(int pixels);
    static int SizeOfSlider(int value);
    static int SliderOfOpacity(double factor);
    static double OpacityOfSlider(int value);
    static int SliderOfSpeed(double factor);
    static double SpeedOfSlider(int value);

    QDialogButtonBox* buttonBox() const { return buttons; }

public slots:
    void accept() override;

private slots:
    void click(QAbstractButton* button);
    void restoreDefaults();
    void walkSpeedFactorChanged(int value);

private:
    QCheckBox* AddCheckBox(const QString& text, const char* name, QWidget* parent);

    ViewManager* viewManager;
    QDialogButtonBox* buttons = nullptr;
    QSlider* largeSize = nullptr;
    QSlider* largeOpacity = nullptr;
    QSlider* miniSize = nullptr;
    QSlider* miniOpacity = nullptr;
    QSlider* speedFactor = nullptr;
    QLabel* speedLabel = nullptr;
    QCheckBox* showMessages = nullptr;
    QCheckBox* showToolTips = nullptr;
    QCheckBox* showCursorText = nullptr;
    QCheckBox* alwaysShowWelcome = nullptr; // null with a navigation bar
    QCheckBox* keepUpright = nullptr;
    QCheckBox* invertVertical = nullptr;
    QCheckBox* centerPivot = nullptr;
    QCheckBox* constrainWalk = nullptr;
    QCheckBox* incrementalZoom = nullptr;
    KeptValue keptLargeSize;
    KeptValue keptLargeOpacity;
    KeptValue keptMiniSize;
    KeptValue keptMiniOpacity;
    KeptValue keptSpeed;
};

} // namespace Navora
