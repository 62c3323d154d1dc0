#include "Widgets/Video/VideoDialogRunner.h"

#include "Log.h"
#include "ZylApplication.h"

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
    ZylApplication* app = ZylApplication::Instance();
    if (app && !app->IsUseDialogsEnabled()) {
        ZYL_LOG_INFO(L"Dialog not shown (dialogs are off): " << dialog.windowTitle().toStdWString());
        return QDialog::Rejected;
    }
    return dialog.exec();
}

} // namespace zyl
