#pragma once

// The script view of one core feature set (the features of one class, held
// as explicit ids and/or a filter): its set algebra and its queries. Scripts
// never construct one: they get it from a selection set (GetFeatureSet, the
// selection's own per-class set) or from a database (CreateFeatureSet, a new
// set). The object shares the core set; every change made through it is
// seen by every other holder.

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "Enums.h"
#include "Int64.h"
#include "ObjectWrapper.h"

#include <QScriptValue>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QScriptEngine;
class VexaFilter;

namespace zyl {
class Database;
namespace api {
class FeatureSet;
}
} // namespace zyl

namespace vlmr {
namespace js {

// CombineFilter on one class: true when filter (null is none) names only the
// class classID and its properties; else fails the call with an error that
// names each misfit (a filter that does not fit selects nothing).
bool FilterFitsClassOrFail(QScriptEngine* engine, const zyl::Database& database, int classID, VexaFilter* filter);

class PVJAVASCRIPT_EXPORT FeatureSet : public ObjectWrapper<FeatureSet, QObject> {
    Q_OBJECT
    Q_PROPERTY(int ClassID READ GetClassID)

public:
    explicit FeatureSet(std::shared_ptr<zyl::api::FeatureSet> set);
    ~FeatureSet() override;

    // The wrapped core set, for the other script classes.
    const zyl::api::FeatureSet& GetFeatureSet() const { return *m_set; }
    const std::shared_ptr<zyl::api::FeatureSet>& sharedFeatureSet() const { return m_set; }

    // Appends the elements of a script array to ids, each as a 64-bit
    // integer (the registered conversion, else the element's variant; what
    // converts to nothing counts as 0). False for a value that is no array,
    // or when an id is negative (the ids stay appended then).
    static bool ConvertToInts(const QScriptValue& value, std::vector<int64_t>& ids);

    virtual int GetClassID() const;

public slots:
    virtual void CombineFeature(Enums::OperationType op, Int64 featureID);
    virtual void CombineFeatures(Enums::OperationType op, QScriptValue featureIDs);
    virtual void CombineExtent(Enums::OperationType op, BBox2d* extent, Enums::VexaSpatialOperation spatialOp);
    virtual void CombineFilter(Enums::OperationType op, QString filter);
    virtual void Invert();
    virtual void Clear();
    virtual void AddAllFeatures();
    // The set's filter with its base filter ("" when the core gives none).
    virtual QString GetFilter();
    virtual bool QueryIsEmpty();
    virtual bool QueryContains(Int64 featureID);
    virtual bool QueryContainsOnly(Int64 featureID);
    virtual Int64 QueryCount();
    // target: an array (the ids are appended behind its elements) or a
    // function called with each id (false stops). The core's count, 0 on
    // a type error or a throwing function.
    virtual Int64 QueryFeatureIDs(QScriptValue target);
    // callback(row, classID) per feature; false stops.
    virtual Int64 QueryFeatures(QScriptValue callback);
    virtual BBox2d* QueryExtent();
    virtual void QueryRefresh();
    // "Set: <filter>", or "<Empty set>" when the core gives no filter.
    virtual QString ToString();

private:
    std::shared_ptr<zyl::api::FeatureSet> m_set;
};

} // namespace js
} // namespace vlmr
