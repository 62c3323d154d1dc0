/*
 * Holds the out-of-line destructors of the document's item model interfaces, and the do-nothing
 * defaults that let a model explorer implement only setModel and getUnselectableFeatures.
 */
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

} // namespace zyl
