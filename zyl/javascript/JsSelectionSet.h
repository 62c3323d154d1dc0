#pragma once

// The script view of a core selection set: the selected features of one
// model database, one feature set per class, and the classes that may be
// selected. Scripts never construct one: a document's selection reaches
// them shared, a database's CreateSelectionSet makes a new one. The object
// shares the core set; its changes go through the core set's lock and
// notifications. Class ids from scripts are cut to 16 bits; -1 stands for
// every class.

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "Enums.h"
#include "Int64.h"
#include "JsFeatureSet.h"
#include "ObjectWrapper.h"

#include <QScriptValue>
#include <QString>
#include <QVector>

#include <memory>

namespace zyl {
namespace api {
class SelectionSet;
}
} // namespace zyl

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT SelectionSet : public ObjectWrapper<SelectionSet, QObject> {
    Q_OBJECT
    // Read only: SetSelectableClassIDs changes the selectable classes.
    Q_PROPERTY(QVector<int> UsedClassIDs READ GetUsedClassIDs)
    Q_PROPERTY(QVector<int> SelectableClassIDs READ GetSelectableClassIDs)

public:
    explicit SelectionSet(std::shared_ptr<zyl::api::SelectionSet> set);
    ~SelectionSet() override;

    // The wrapped core set, for the model's export and the import
    // configurations.
    const zyl::api::SelectionSet& GetSelectionSet() const { return *m_set; }
    zyl::api::SelectionSet& GetSelectionSet() { return *m_set; }
    const std::shared_ptr<zyl::api::SelectionSet>& sharedSelectionSet() const { return m_set; }

    // Ascending class ids.
    virtual QVector<int> GetUsedClassIDs() const;
    virtual QVector<int> GetSelectableClassIDs() const;

public slots:
    // The selection's own set of the class (made when missing with create
    // and a selectable class); null when there is none.
    virtual FeatureSet* GetFeatureSet(int classID, bool create);
    virtual FeatureSet* GetFeatureSet(int classID);
    virtual bool IsSelectableClassID(int classID);
    virtual void SetSelectableClassIDs(QVector<int> classIDs);
    virtual void SetSelectableClassID(int classID, bool selectable);
    virtual void Clear(int classID);
    virtual void Clear();
    virtual void AddAllFeatures(int classID);
    virtual void CombineFeature(Enums::OperationType op, int classID, Int64 featureID);
    virtual void CombineFeatures(Enums::OperationType op, int classID, QScriptValue featureIDs);
    virtual void CombineFilter(Enums::OperationType op, QString filter, int classID);
    virtual void CombineFilter(Enums::OperationType op, QString filter);
    virtual void CombineExtent(Enums::OperationType op, BBox2d* extent, Enums::VexaSpatialOperation spatialOp);
    // wkt: a geometry text, "GeomFromText('POLYGON ((...))')" or the bare
    // well-known text.
    virtual void CombineSpatialFilter(Enums::OperationType op, QString wkt, Enums::VexaSpatialOperation spatialOp);
    virtual void CombineSet(Enums::OperationType op, SelectionSet* other);
    virtual void ToggleFeature(int classID, Int64 featureID);
    virtual void Invert(int classID);
    virtual void Invert();
    // "" for a class without a feature set in the selection.
    virtual QString GetFilter(int classID);
    virtual bool QueryIsEmpty(int classID);
    virtual bool QueryIsEmpty();
    virtual bool QueryContains(int classID, Int64 featureID);
    virtual bool QueryContainsOnly(int classID, Int64 featureID);
    virtual Int64 QueryCount(int classID);
    virtual Int64 QueryCount();
    // callback(row, classID) per selected feature; false stops.
    virtual Int64 QueryFeatures(QScriptValue callback, int classID);
    virtual Int64 QueryFeatures(QScriptValue callback);
    virtual BBox2d* QueryExtent(int classID);
    virtual BBox2d* QueryExtent();
    virtual void QueryRefresh(int classID);
    virtual void QueryRefresh();
    // One line "ClassID: <id> - <filter>" per used class, ascending, joined
    // by "\n"; "" for a selection without used classes.
    virtual QString ToString();

private:
    std::shared_ptr<zyl::api::SelectionSet> m_set;
};

} // namespace js
} // namespace vlmr
