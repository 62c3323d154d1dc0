#include "DocumentItemModels.h"

namespace zyl {

IModelExplorerModel::~IModelExplorerModel() = default;

bool IModelExplorerModel::newSubsetUnderActiveItem(const QString&)
{
    return false;
}

QString IModelExplorerModel::classToolTip(const QString&) const
{
    return QString();
}

QString IModelExplorerModel::classLink(const QString&) const
{
    return QString();
}

void IModelExplorerModel::resyncVisualizationSettings() const {}

IThemingModel::~IThemingModel() = default;
IGSVModel::~IGSVModel() = default;
IStyleModel::~IStyleModel() = default;

std::function<std::shared_ptr<IModelExplorerModel>()> DocumentItemModels::modelExplorer;
std::function<std::shared_ptr<IThemingModel>()> DocumentItemModels::theming;
std::function<std::shared_ptr<IGSVModel>()> DocumentItemModels::gsv;
std::function<std::shared_ptr<IStyleModel>()> DocumentItemModels::style;
std::function<void(ZylView*, bool)> DocumentItemModels::updateProjectThumbnail;

} // namespace zyl
