#pragma once

#include "ShotDialogOwner.h"
#include "ShotEditor.h"
#include "UnitConverter.h"
#include "pvnavoraui_export.h"

#include <QPoint>
#include <QPointer>

class QWidget;

namespace zyl {
class ZylNavoraManager;
}

namespace Navora {

class Helmring;
class Renderer;
class ShotPropertiesDialog;

// The host's shot editor: it moves one shot's values between the shot
// record (with its sequence) and the "Reelcast Shot Properties" dialog, and
// runs the dialog's buttons (preview, walk recording, taking the current
// view, a camera path's total duration).
//
// The dialog is made on first need and kept, hidden, until the editor goes;
// it is a child of the parent widget, so a parent that goes first takes the
// dialog with it (the editor then makes no new one and does nothing that
// needs it). Distances and speeds cross to the dialog in metres and metres
// per second; the dialog shows them in the editor's units.
//
// The manager, renderer and wheel are lent and must outlive the editor's
// use of them. GUI thread only.
class PVNAVORAUI_EXPORT ZylShotEditor : public ShotEditor, public ShotDialogOwner {
public:
    // parent: the dialog's parent and the question box's (may be null).
    explicit ZylShotEditor(QWidget* parent);
    ~ZylShotEditor() override;

    void SetRenderer(Renderer* r) { renderer = r; }
    void SetHelmring(Helmring* w) { wheel = w; }
    void SetManager(zyl::ZylNavoraManager* m) { manager = m; }
    // Stores both units; an existing dialog shows the new suffixes.
    void SetUnits(zyl::Unit lengthUnit, zyl::Unit speedUnit);

    // The storyboard's side.
    bool IsOpen() override;
    void SetPlaybackLayout(bool on) override;
    void SetDisabled(bool disabled) override;
    void SetRecording(bool on) override;
    // Asks the user before a move would make a key frame that keeps its
    // speed the first of a camera path; on Ok that key frame is edited with
    // "Set speed:" chosen. False (no move) for any other answer.
    bool ConfirmKeyFrameMove(Sequence* sequence, StoryboardShot* shot, StoryboardShot* before) override;
    bool Show(bool show) override;
    bool Sync(bool toShot) override;

    // The dialog's side.
    zyl::Unit GetLengthUnit() const override { return lengthUnit; }
    zyl::Unit GetSpeedUnit() const override { return speedUnit; }
    double GetShotDuration() override;
    void SetShotDuration(double seconds) override;
    void UpdateDialog() override;
    bool ApplyAndPreview() override;
    void ApplyLoop() override;
    void ToggleRecording() override;
    // Takes the current view as the shot's camera (the camera reset button).
    void CancelRecording() override;
    void Apply() override;

    // The dialog's values into the edited shot and its sequence, and back.
    // Both need a dialog, a sequence and a shot (Sync checks).
    void ApplyDialogToShot();
    void UpdateDialogFromShot();
    // The storyboard's thumbnail of the edited shot into the dialog.
    void UpdateThumbnail();

    // Null until first needed, and after the parent widget took it.
    ShotPropertiesDialog* GetDialog() const;

private:
    // Makes the dialog when there is none (and fills it when a shot is
    // edited); false when it cannot exist any more.
    bool EnsureDialog();

    QPointer<ShotPropertiesDialog> dialog;
    // Set once a dialog was made: a dialog that is gone since was taken by
    // its parent widget and is not made again.
    bool dialogMade = false;
    Renderer* renderer = nullptr;
    Helmring* wheel = nullptr;
    zyl::ZylNavoraManager* manager = nullptr;
    zyl::Unit lengthUnit = zyl::Undefined;
    zyl::Unit speedUnit = zyl::Undefined;
    QPointer<QWidget> parentWidget;
    bool hasParent = false;
    QPoint rememberedPosition;
};

} // namespace Navora
