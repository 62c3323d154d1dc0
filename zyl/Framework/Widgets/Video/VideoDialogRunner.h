#pragma once

#include <functional>

#include "pvframework_export.h"

class QDialog;

namespace zyl {

// How the video export runs its modal dialogs (the export settings, an
// encoder's settings, the file chooser, the replace question and the
// outcome boxes): through the program's dialog runner once the program has
// installed it (its main window's, which scripts and tests can answer),
// else as they are, unless the application's dialogs are off: then a
// dialog is not shown and counts as cancelled.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT VideoDialogRunner {
public:
    using Runner = std::function<int(QDialog&)>;

    VideoDialogRunner() = delete;

    static void Set(Runner runner);
    static bool IsSet();
    // The dialog's result (QDialog::Accepted, Rejected or a box's button).
    static int Exec(QDialog& dialog);
};

} // namespace zyl
