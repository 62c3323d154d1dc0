#pragma once

#include "pvframework_export.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zyl {

class ModelCity;

// The four item models a document keeps for its model (model explorer,
// themes, base-layer visibility, style catalogue), as the document uses
// them: services of the document (ZylDocument::Service), each made by the
// factory the program registers for its interface (DocumentServices). The
// parts of the framework that build them implement these interfaces; a
// document asked for one whose factory is missing goes without it, as it
// does once closed.
class PVFRAMEWORK_EXPORT IModelExplorerModel {
public:
    virtual ~IModelExplorerModel();
    virtual void setModel(const std::shared_ptr<ModelCity>& model) = 0;
    // The class names of the feature types marked not selectable.
    virtual void getUnselectableFeatures(QStringList& classNames) const = 0;
    // Adds a subset with the filter text under the first active item; false
    // (nothing made) without an active item. None here.
    virtual bool newSubsetUnderActiveItem(const QString& filter);
    // The link set for the class (item data role 44); empty here.
    virtual QString classLink(const QString& className) const;
    // The tooltip definition set for the class (item data role UserRole +
    // 5); empty here.
    virtual QString classToolTip(const QString& className) const;
    // Pushes the visibility and level of detail of every layer to the
    // active view again (the view's tile generation started). None here.
    virtual void resyncVisualizationSettings() const;
};

class PVFRAMEWORK_EXPORT IThemingModel {
public:
    virtual ~IThemingModel();
    virtual void setModel(const std::shared_ptr<ModelCity>& model) = 0;
    virtual void saveThemes() = 0;
    virtual void onFeaturesChanged(int classID) = 0;
    virtual void onFeatureChanged(int classID, qint64 featureID) = 0;
};

class PVFRAMEWORK_EXPORT IGSVModel {
public:
    virtual ~IGSVModel();
    virtual void initModel(const std::shared_ptr<ModelCity>& model) = 0;
};

class PVFRAMEWORK_EXPORT IStyleModel {
public:
    virtual ~IStyleModel();
    virtual void init(const std::shared_ptr<ModelCity>& model, bool force) = 0;
    virtual void reset(bool clearCatalogues) = 0;
};

} // namespace zyl
