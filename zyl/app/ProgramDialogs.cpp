#include "ProgramDialogs.h"

#include "AppPreferencesDialog.h"
#include "AtelioMainWindow.h"
#include "CityPropertiesDialog.h"
#include "CubeMapCreator.h"
#include "GeneralAppPrefsPage.h"
#include "NewCityDialog.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "Model/ModelCity.h"
#include "Utils/SettingUtil.h"
#include "Widgets/Preferences/SettingPage.h"
#include "Widgets/Video/VideoDialogRunner.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace plenvia {

namespace {

bool RunNewModelDialog(AtelioMainWindow& window, AtelioMainWindow::NewModelChoice& choice)
{
    zyl::NewCityDialog dialog(&window);
    dialog.SetDataURI(choice.dataFolder);
    // A default template that is not there is left out: the model then gets
    // the schema the core finds beside the program.
    dialog.SetSchemaTemplateURI(QFileInfo(choice.schemaTemplate).isFile() ? choice.schemaTemplate : QString());
    if (window.ExecDialog(dialog) != QDialog::Accepted)
        return false;
    choice.dataFolder = dialog.DataURI();
    choice.name = dialog.CityName();
    choice.description = dialog.CityDescription();
    choice.schemaTemplate = dialog.SchemaTemplateURI();
    choice.coordinateSystemWkt = dialog.CoordSysWkt();
    choice.extent = dialog.Extent();
    return true;
}

bool RunModelPropertiesDialog(AtelioMainWindow& window, zyl::ZylDocument& document)
{
    const std::shared_ptr<zyl::ModelCity> model = document.City();
    if (!model)
        return false;
    zyl::CityPropertiesDialog dialog(model, &window);
    window.ExecDialog(dialog);
    return dialog.NeedsRegeneration();
}

void RunPreferencesDialog(AtelioMainWindow& window)
{
    zyl::AppPreferencesDialog dialog(&window);
    auto* general = new GeneralAppPrefsPage();
    if (!dialog.addPage(general, general))
        delete general;
    const zyl::SettingUtil::SettingMap groups = zyl::SettingUtil::GetSettings();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QByteArray group = it.key().toUtf8();
        auto* page = new zyl::SettingPage(it.value(), QCoreApplication::translate("AtelioMainWindow", group.constData()));
        if (!dialog.addPage(page, page))
            delete page;
    }
    if (window.ExecDialog(dialog) != QDialog::Accepted)
        return;
    window.WriteWindowSettings();
    zyl::SettingUtil::ApplyGlobalSettings();
}

// The sky cube map of the active model: made from the six faces into its
// skies folder and, when asked, made the active view's sky. A failed write
// is logged by the writer and leaves the sky as it was.
void RunCubeMapDialog(AtelioMainWindow& window)
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<zyl::ModelCity> model = document ? document->City() : nullptr;
    if (!model)
        return;
    const QString folder = model->GetSkiesDataFolder();
    zyl::CubeMapCreator dialog(folder);
    if (window.ExecDialog(dialog) != QDialog::Accepted)
        return;
    const QString faces[6] = {dialog.posXFile(), dialog.negXFile(), dialog.posYFile(),
                              dialog.negYFile(), dialog.posZFile(), dialog.negZFile()};
    if (!zyl::CubeMapCreator::WriteCubeMap(folder, dialog.cubeMapName(), faces) || !dialog.applyAsActive())
        return;
    if (zyl::ZylView* view = app->ActiveDocumentView())
        view->SetSky(dialog.cubeMapName() + QStringLiteral(".dds"), true);
}

} // namespace

void InstallProgramDialogs()
{
    if (!AtelioMainWindow::newModelDialog)
        AtelioMainWindow::newModelDialog = RunNewModelDialog;
    if (!AtelioMainWindow::modelPropertiesDialog)
        AtelioMainWindow::modelPropertiesDialog = RunModelPropertiesDialog;
    if (!AtelioMainWindow::cubeMapDialog)
        AtelioMainWindow::cubeMapDialog = RunCubeMapDialog;
    if (!AtelioMainWindow::preferencesDialog)
        AtelioMainWindow::preferencesDialog = RunPreferencesDialog;
    // The video export's dialogs, encoder settings and boxes included.
    if (!zyl::VideoDialogRunner::IsSet())
        zyl::VideoDialogRunner::Set([](QDialog& dialog) { return AtelioMainWindow::ExecProgramDialog(dialog); });
}

} // namespace plenvia
