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
#include "Utils/ZYLExpressionEditor.h"
#include "Widgets/Preferences/SettingPage.h"

#include "CityDatabase.h"
#include "Log.h"
#include "DbPool.h"
#include "TableDef.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <vector>

namespace zyl {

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
        auto* page =
            new zyl::SettingPage(it.value(), QCoreApplication::translate("AtelioMainWindow", group.constData()));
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
    // Written only into the model's own skies folder (a link out of the
    // model in its place is set aside first).
    std::wstring problem;
    if (!model->Db() || model->Db()->OwnFolder(L"skies", true, &problem).empty()) {
        ZYL_LOG_WARN(L"The sky cube map cannot be written into " << folder.toStdWString() << L": " << problem);
        return;
    }
    const QString faces[6] = {dialog.posXFile(), dialog.negXFile(), dialog.posYFile(),
                              dialog.negYFile(), dialog.posZFile(), dialog.negZFile()};
    if (!zyl::CubeMapCreator::WriteCubeMap(folder, dialog.cubeMapName(), faces) || !dialog.applyAsActive())
        return;
    if (zyl::ZylView* view = app->ActiveDocumentView())
        view->SetSky(dialog.cubeMapName() + QStringLiteral(".dds"), true);
}

// The attribute filter asks through the framework's expression editor: the
// columns of the one table, or those the tables share, with a region that
// the user may draw in the active view. A null text when cancelled.
QString RunExpressionDialog(AtelioMainWindow&, zyl::ZylDocument& document, const QStringList& tables)
{
    const std::shared_ptr<zyl::ModelCity> model = document.City();
    const std::shared_ptr<zyl::Database> db = model ? model->Db() : nullptr;
    if (!db)
        return QString();
    std::vector<const vexa::TableDef*> defs;
    for (const QString& table : tables)
        if (const vexa::TableDef* def = db->Schema()[table.toStdWString().c_str()])
            defs.push_back(def);
    vexa::Database* connection = db->GetPooledConnection();
    bool accepted = false;
    std::wstring query;
    {
        zyl::ZYLExpressionEditor editor(connection, 2098167, 69681);
        accepted = editor.ExecuteDialog(connection, defs, L"", L"");
        query = editor.Query();
    }
    if (connection)
        vexa::DbPool::ReleaseConnection(connection, false);
    if (!accepted)
        return QString();
    // Accepted without text: no filter (an empty text, not a null one).
    return query.empty() ? QStringLiteral("") : QString::fromStdWString(query);
}

} // namespace

void RegisterProgramDialogs()
{
    zyl::AppServices::Set<AtelioMainWindow::NewModelDialog>(RunNewModelDialog);
    zyl::AppServices::Set<AtelioMainWindow::ModelPropertiesDialog>(RunModelPropertiesDialog);
    zyl::AppServices::Set<AtelioMainWindow::CubeMapDialog>(RunCubeMapDialog);
    zyl::AppServices::Set<AtelioMainWindow::PreferencesDialog>(RunPreferencesDialog);
    zyl::AppServices::Set<AtelioMainWindow::ExpressionDialog>(RunExpressionDialog);
}

} // namespace zyl
