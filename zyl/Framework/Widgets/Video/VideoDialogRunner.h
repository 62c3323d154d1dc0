#pragma once

#include "pvframework_export.h"

#include "AppServices.h"

class QDialog;

namespace zyl {

// How the video export runs its modal dialogs (the export settings, an
// encoder's settings, the file chooser, the replace question and the
// outcome boxes): through the entry Runner of AppServices when one is set
// (a test's), else through the framework's DialogRunner, which the program
// runs all its dialogs through (announced, so that scripts and tests can
// answer; without a user a dialog gets its default answer).
//
// GUI thread only.
class PVFRAMEWORK_EXPORT VideoDialogRunner {
public:
    // Runs one of the export's dialogs; its result.
    struct Runner : AppService<int(QDialog& dialog)> {};

    VideoDialogRunner() = delete;

    // The dialog's result (QDialog::Accepted, Rejected or a box's button).
    static int Exec(QDialog& dialog);
};

} // namespace zyl
