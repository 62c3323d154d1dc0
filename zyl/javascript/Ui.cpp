/*
 * Gives scripts form loading, file and folder dialogs and message boxes. The dialogs go through
 * DialogRunner with the main window as parent, looked up again on each call, and answer with plain
 * Qt values. Message boxes convert the pressed button to the script enumeration, while LoadForm
 * reports its failures through the engine's last error as well as a null result.
 */
#include "Ui.h"

#include "ScriptErrors.h"
#include "Utils/DialogRunner.h"

#include "ZylApplication.h"
#include "ZylMainWindow.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUiLoader>
#include <QWidget>

namespace vlmr {
namespace js {

namespace {
// Converts by number, so MessageBoxButton must keep the values of QMessageBox::StandardButton.
Enums::MessageBoxButton Button(QMessageBox::StandardButton button)
{
    return static_cast<Enums::MessageBoxButton>(static_cast<int>(button));
}
} // namespace

Ui::Ui(QObject* parent) : ObjectWrapper(parent) {}
Ui::~Ui()
{
    for (const QPointer<QWidget>& form : m_parentlessForms)
        delete form.data();
}

QWidget* Ui::MainWindow()
{
    // Both the application object and its window may be missing; the callers pass a null parent on
    // to the dialogs.
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    return app ? app->MainWindow() : nullptr;
}

QWidget* Ui::LoadForm(QString formFileName)
{
    // Clears what an earlier call left behind, so that an error found after this call belongs to
    // this call.
    ClearLastError(engine());
    QFile file(formFileName);
    // Opening the file separately from parsing it lets the two failures carry different messages:
    // the file's own error here, the loader's below.
    if (!file.open(QIODevice::ReadOnly)) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("ui.LoadForm: %1 cannot be read: %2").arg(formFileName, file.errorString()));
        return nullptr;
    }
    QUiLoader loader;
    QWidget* form = loader.load(&file, MainWindow());
    if (!form)
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("ui.LoadForm: %1 holds no form: %2").arg(formFileName, loader.errorString()));
    return form;
}

// The result is just the chosen name; opening or reading the file is left to the script.
QString Ui::GetOpenFileName(QString caption, QString folder, QString fileFilter)
{
    return zyl::DialogRunner::OpenFileName(MainWindow(), caption, folder, fileFilter);
}

QStringList Ui::GetOpenFileNames(QString caption, QString folder, QString fileFilter)
{
    return zyl::DialogRunner::OpenFileNames(MainWindow(), caption, folder, fileFilter);
}

// Nothing is created or written here, the script gets a name to save under.
QString Ui::GetSaveFileName(QString caption, QString folder, QString fileFilter)
{
    return zyl::DialogRunner::SaveFileName(MainWindow(), caption, folder, fileFilter);
}

QString Ui::GetExistingFolderName(QString caption, QString folder)
{
    // ShowDirsOnly keeps plain files out of the folder dialog.
    return zyl::DialogRunner::ExistingDirectory(MainWindow(), caption, folder, QFileDialog::ShowDirsOnly);
}

Enums::MessageBoxButton Ui::Critical(QString title, QString text)
{
    // Ok alone is a single enumerator, so it is turned into the flags type explicitly. NoButton as
    // the default leaves the choice of default button to QMessageBox.
    return Button(zyl::DialogRunner::Critical(MainWindow(), title, text, QMessageBox::StandardButtons(QMessageBox::Ok),
                                              QMessageBox::NoButton));
}

Enums::MessageBoxButton Ui::Information(QString title, QString text)
{
    return Button(zyl::DialogRunner::Information(MainWindow(), title, text,
                                                 QMessageBox::StandardButtons(QMessageBox::Ok), QMessageBox::NoButton));
}

Enums::MessageBoxButton Ui::Question(QString title, QString text)
{
    // Cancel is the default, so pressing Enter without reading does not confirm anything.
    return Button(zyl::DialogRunner::Question(
        MainWindow(), title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel));
}

Enums::MessageBoxButton Ui::Warning(QString title, QString text)
{
    return Button(zyl::DialogRunner::Warning(MainWindow(), title, text, QMessageBox::StandardButtons(QMessageBox::Ok),
                                             QMessageBox::NoButton));
}

} // namespace js
} // namespace vlmr
