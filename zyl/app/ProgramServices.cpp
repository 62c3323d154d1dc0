#include "ProgramServices.h"

#include "DataSources/DataSourceHooks.h"
#include "ProgramDialogs.h"

#include "AppServices.h"
#include "Commands/CitySaveAsCommand.h"
#include "DocumentServices.h"
#include "Stylization/StyleModel.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/DrawTools/Gizmos/FeatureEditGizmo.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/Dialogs/SaveAsCityDialog.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "Widgets/Theming/ThemingModel.h"
#include "Widgets/Visibility/GSVModel.h"
#include "ZylDocument.h"

namespace zyl {

void RegisterProgramServices()
{
    // Every document gets its style catalogue model, its model explorer
    // ("ModelExplorer.xml"), its themes ("Thematics.xml") and its base-layer
    // visibility.
    zyl::DocumentServices::Register<zyl::IStyleModel, zyl::StyleModel>();
    zyl::DocumentServices::Register<zyl::IModelExplorerModel, zyl::ModelExplorerModel>();
    zyl::DocumentServices::Register<zyl::IThemingModel, zyl::ThemingModel>();
    zyl::DocumentServices::Register<zyl::IGSVModel, zyl::GSVModel>();
    // Model thumbnails are drawn by the snapshot dialog's renderer; Save As
    // asks through its dialog.
    zyl::AppServices::Set<zyl::ZylDocument::ThumbnailWriter>(&zyl::ScreenShotDialog::UpdateProjectThumbnail);
    zyl::AppServices::Set<zyl::CitySaveAsCommand::DialogCreator>(&zyl::SaveAsCityDialog::Create);
    // The edit tool edits the vertices of a single selected feature.
    zyl::AppServices::Set<zyl::EditTool::FeatureEditGizmoMaker>(&zyl::FeatureEditGizmo::Make);
    RegisterProgramDialogs();
    RegisterDataSourceServices();
}

} // namespace zyl
