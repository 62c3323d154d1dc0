#pragma once

#include "KeptValue.h"
#include "UnitConverter.h"
#include "pvnavoraui_export.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QRadioButton;

namespace Navora {

class ShotDialogOwner;

// "Reelcast Shot Properties": the dialog in which the user edits one
// element of a storyboard, a shot of a sequence of shots or the current key
// frame of a camera path. It keeps no shot data: its owner (the shot
// editor) writes a record into it through the setters, then calls
// UpdateControls, and reads it back through the getters. Setters block the
// signals of the control they change, so only user changes reach the slots.
// Lengths and speeds are metres and metres per second, shown in the
// owner's units. A value a box cannot show exactly (one decimal) reads back
// as it was set until the user changes the box; the time boxes reach
// kMaximumSeconds, so a long shot is never shortened by the dialog. "Close"
// and closing the window apply the dialog through the owner. Controls carry
// object names for the tests. GUI thread only.
class PVNAVORAUI_EXPORT ShotPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    // The longest time a box takes (the path duration dialog's maximum).
    static constexpr double kMaximumSeconds = 10000000.0;
    static constexpr double kMaximumDistance = 1000000.0;

    // owner may be null: then the slots that call it do nothing.
    ShotPropertiesDialog(ShotDialogOwner* owner, QWidget* parent);
    ~ShotPropertiesDialog() override;

    int GetSequenceType() const;
    // type 0 sequence of shots, 1 camera path; other types change nothing.
    void SetSequenceType(int type, bool selectable);
    QString GetShotName() const;
    void SetShotName(const QString& name);
    QString GetSequenceName() const;
    void SetSequenceName(const QString& name);
    int GetCinematicMotion() const;
    void SetCinematicMotion(int index);
    int GetTransition() const;
    void SetTransition(int index);
    double GetTransitionDuration() const;
    void SetTransitionDuration(double seconds);
    int GetMotionType() const;
    void SetMotionType(int index);
    int GetKeyFramePlacement() const;
    void SetKeyFramePlacement(int index);
    double GetDuration() const;
    void SetDuration(double seconds);
    double GetDistance1() const;
    double GetDistance2() const;
    double GetDistance3() const;
    void SetDistance1(double metres);
    void SetDistance2(double metres);
    void SetDistance3(double metres);
    int GetDistance1Direction() const;
    int GetDistance2Direction() const;
    int GetDistance3Direction() const;
    void SetDistance1Direction(int index);
    void SetDistance2Direction(int index);
    void SetDistance3Direction(int index);
    bool IsDistance3Enabled() const;
    void SetDistance3Enabled(bool enabled);
    int GetLeftRightDirection() const;
    void SetLeftRightDirection(int index);
    int GetUpDownDirection() const;
    void SetUpDownDirection(int index);
    double GetLeftRightAngle() const;
    void SetLeftRightAngle(double degrees);
    double GetUpDownAngle() const;
    void SetUpDownAngle(double degrees);
    bool IsLockedOnCenter() const;
    void SetLockedOnCenter(bool locked);
    bool IsLoopChecked() const;
    double GetWaitingTime() const;
    void SetWaitingTime(double seconds);
    int GetViewBehavior() const;
    void SetViewBehavior(int index);
    double GetKeyFrameSpeed() const;
    void SetKeyFrameSpeed(double metresPerSecond);
    // 0 keep speed, 1 time to the next key frame, 2 set speed.
    int GetSpeedControl() const;
    void SetSpeedControl(int mode);
    // true makes "Keep speed" unavailable (the first key frame has no speed
    // to keep) and unchecks it.
    void SetKeepSpeedAvailable(bool firstKeyFrame);
    void SetThumbnail(const QPixmap& pixmap);
    void SetTotalDuration(double seconds);

    void UpdateUnitSuffixes();
    void UpdateControls();

    void SetRecording(bool on) { recording = on; }
    bool IsRecording() const { return recording; }
    void SetPreviewing(bool on) { previewing = on; }
    bool IsPreviewing() const { return previewing; }
    bool IsSequenceTypeSelectable() const { return sequenceTypeSelectable; }

public slots:
    void UpdateControlStates();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void accept() override;
    void shotTypeChanged();
    void sequenceTypeChanged();
    void comboBoxChanged();
    void previewButtonClicked();
    void recordButtonClicked();
    void cameraResetButtonClicked();
    void wantDistance3Changed(int state);
    void updateSequence();
    void changeTotalDurationClicked();

private:
    void BuildSequenceTypeRow();
    void BuildGeneralGroup();
    void BuildKeyFrameGroup();
    void BuildMotionGroup();
    // Source texts, translated here; the index stays when it still exists.
    void RefillComboBox(QComboBox* box, std::initializer_list<const char*> texts);
    void UpdateMotionGrid(int motion);
    void SetIndex(QComboBox* box, int index);
    // Shows a value (blocked) and notes the setting it stands for.
    void ShowValue(QDoubleSpinBox* box, double shown, double setting);
    // The setting of a box: as set unless the user changed the box.
    double ReadValue(QDoubleSpinBox* box, double fromBox) const;
    zyl::Unit LengthUnit() const;
    zyl::Unit SpeedUnit() const;

    ShotDialogOwner* owner;
    bool recording = false;
    bool previewing = false;
    bool sequenceTypeSelectable = false;
    std::map<const QDoubleSpinBox*, KeptValue> kept;

    QWidget* sequenceTypeRow = nullptr;
    QComboBox* sequenceType = nullptr;
    QGroupBox* generalGroup = nullptr;
    QLabel* shotNameLabel = nullptr;
    QLineEdit* shotName = nullptr;
    QLabel* sequenceNameLabel = nullptr;
    QLineEdit* sequenceName = nullptr;
    QComboBox* transition = nullptr;
    QDoubleSpinBox* transitionTime = nullptr;
    QLabel* totalDurationLabel = nullptr;
    QLabel* totalDurationValue = nullptr;
    QPushButton* changeDuration = nullptr;
    QGroupBox* keyFrameGroup = nullptr;
    QLineEdit* keyFrameName = nullptr;
    QLabel* keyFrameThumbnail = nullptr;
    QPushButton* resetPosition = nullptr;
    QRadioButton* keepSpeed = nullptr;
    QRadioButton* setSpeed = nullptr;
    QRadioButton* setTime = nullptr;
    QDoubleSpinBox* speed = nullptr;
    QDoubleSpinBox* timeToNext = nullptr;
    QDoubleSpinBox* waitingTime = nullptr;
    QComboBox* viewBehavior = nullptr;
    QGroupBox* motionGroup = nullptr;
    QComboBox* motionType = nullptr;
    QComboBox* placement = nullptr;
    QLabel* shotThumbnail = nullptr;
    QPushButton* cameraReset = nullptr;
    QComboBox* cinematicMotion = nullptr;
    QDoubleSpinBox* duration = nullptr;
    QLabel* distanceLabel1 = nullptr;
    QLabel* distanceLabel2 = nullptr;
    QComboBox* direction1 = nullptr;
    QComboBox* direction2 = nullptr;
    QComboBox* direction3 = nullptr;
    QDoubleSpinBox* distance1 = nullptr;
    QDoubleSpinBox* distance2 = nullptr;
    QDoubleSpinBox* distance3 = nullptr;
    QCheckBox* distance3Check = nullptr;
    QComboBox* leftRight = nullptr;
    QDoubleSpinBox* leftRightAngle = nullptr;
    QComboBox* upDown = nullptr;
    QDoubleSpinBox* upDownAngle = nullptr;
    QCheckBox* lockOnCenter = nullptr;
    QPushButton* record = nullptr;
    QPushButton* preview = nullptr;
    QCheckBox* loop = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace Navora
