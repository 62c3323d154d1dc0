#pragma once

#include "KeptValue.h"
#include "pvnavoraui_export.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;

namespace Navora {

class GyrantParameters;
class ViewManager;

// The modal settings dialog of the orientation cube: visibility, corner,
// size, inactive opacity, drag and click behaviour, and the compass. It
// edits the cube's record in place on OK only. The opacity, the transition
// duration and the compass angle come back as they were loaded unless the
// user changed their control. Controls carry object names ("visible",
// "position", "size", "opacity", "dragSnap", "zoomToFitScene",
// "animatedTransitions", "compass", "compassAngle"). GUI thread only.
class PVNAVORAUI_EXPORT GyrantPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    // The transition duration that checking "animated transitions" gives.
    static constexpr float kTransitionSeconds = 0.5f;

    // Loads from the view manager's cube when there is one; otherwise the
    // controls keep their initial values and OK writes nothing.
    GyrantPropertiesDialog(ViewManager* viewManager, QWidget* parent);
    ~GyrantPropertiesDialog() override;

    // Runs the dialog modally; true when accepted.
    static bool Run(ViewManager* viewManager, QWidget* parent);

    void LoadParameters(const GyrantParameters& record);
    void StoreParameters(GyrantParameters& record) const;

    // Box index and record value of the position and size boxes.
    static int ScreenLocationOfIndex(int index);
    static int IndexOfScreenLocation(int location);
    static int SizeOfIndex(int index);
    static int IndexOfSize(int size);
    static int OpacityIndex(float opacity);

    QDialogButtonBox* buttonBox() const { return buttons; }

public slots:
    void accept() override;

private slots:
    void click(QAbstractButton* button);
    void restoreDefaults();

private:
    ViewManager* viewManager;
    QDialogButtonBox* buttons = nullptr;
    QCheckBox* visible = nullptr;
    QComboBox* position = nullptr;
    QComboBox* size = nullptr;
    QComboBox* opacity = nullptr;
    QCheckBox* dragSnap = nullptr;
    QCheckBox* zoomToFit = nullptr;
    QCheckBox* animated = nullptr;
    QGroupBox* compass = nullptr;
    QDoubleSpinBox* angle = nullptr;
    KeptValue keptOpacity;
    KeptValue keptTransition;
    KeptValue keptAngle;
};

} // namespace Navora
