#include "Widgets/Video/VideoDialogRunner.h"

#include "Utils/DialogRunner.h"

#include <QDialog>

namespace zyl {

namespace {

VideoDialogRunner::Runner& Installed()
{
    static VideoDialogRunner::Runner runner;
    return runner;
}

} // namespace

void VideoDialogRunner::Set(Runner runner)
{
    Installed() = std::move(runner);
}

bool VideoDialogRunner::IsSet()
{
    return bool(Installed());
}

int VideoDialogRunner::Exec(QDialog& dialog)
{
    if (const Runner& runner = Installed())
        return runner(dialog);
    // The framework's own runner: announced, and answered without a user.
    return DialogRunner::Exec(dialog);
}

} // namespace zyl
