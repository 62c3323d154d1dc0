#include "Widgets/Video/VideoDialogRunner.h"

#include "Utils/DialogRunner.h"

#include <QDialog>

namespace zyl {

int VideoDialogRunner::Exec(QDialog& dialog)
{
    if (const Runner::Function runner = AppServices::Get<Runner>())
        return runner(dialog);
    // The framework's own runner: announced, and answered without a user.
    return DialogRunner::Exec(dialog);
}

} // namespace zyl
