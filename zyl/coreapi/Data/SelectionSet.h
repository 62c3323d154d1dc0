#pragma once

#include "pvcoreapi_export.h"

#include "FeatureSet.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace zyl {
namespace api {

// The selection of features of one city model database across its feature
// classes: one feature set per class that takes part, restricted to the
// selectable classes (at construction: the city feature classes and the
// markups, IsCityFeatureClassType and ClassTypeMarkups). Class id -1 (any negative id) stands for all classes where
// an operation accepts it.
//
// A class takes part only while its feature set holds features: a change
// that leaves a class's set empty drops the set, so that the used classes
// are the classes of the selected features (a search over every class
// leaves the classes it found nothing in out).
//
// Around every change it calls signalSelectionWillChange and
// signalSelectionHasChanged (the class id, or -1); a change of the
// selectable classes also calls signalSelectableClassIDsHaveChanged. They do
// nothing here; the framework's selection derives from this class and emits
// Qt signals from them.
//
// Locking: the operations from getFeatureSet to queryRefresh hold the set's
// recursive lock for their whole run, notifications included, and call each
// other through the virtual slots so that a derived class sees every inner
// call. A feature set handed out is used by the caller without the lock.
class PVCOREAPI_EXPORT SelectionSet {
public:
    using OperationType = FeatureSet::OperationType;

    // Takes over the caller's reference to baseFilter (callers pass null).
    SelectionSet(const std::shared_ptr<Database>& database, VexaFilter* baseFilter);
    SelectionSet(const SelectionSet&) = delete;
    SelectionSet& operator=(const SelectionSet&) = delete;
    virtual ~SelectionSet();

    virtual std::shared_ptr<Database> getDatabase() const;
    virtual std::shared_ptr<const FeatureSet> getFeatureSet(short classID) const;
    virtual std::shared_ptr<FeatureSet> getFeatureSet(short classID, bool create);
    virtual void getUsedClassIDs(IEnumerate<short>& sink) const;
    virtual void getSelectableClassIDs(IEnumerate<short>& sink) const;
    virtual bool isSelectableClassID(short classID) const;
    virtual void setSelectableClassIDs(IEnumeration<short>& classIDs);
    virtual void setSelectableClassID(short classID, bool selectable);
    virtual void clear(short classID);
    virtual void addAllFeatures(short classID);
    virtual void combineFeature(OperationType op, short classID, int64_t id);
    virtual void combineFeatures(OperationType op, IEnumeration<std::pair<short, int64_t>>& ids);
    virtual void combineFeatures(OperationType op, short classID, IEnumeration<int64_t>& ids);
    virtual void combineFilter(OperationType op, VexaFilter* filter, short classID);
    virtual void combineExtent(OperationType op, const BBox<2, double>& box, VexaSpatialOperations spatialOp);
    virtual void combineSpatialFilter(OperationType op, const GeometryBuffer& geometry,
                                      VexaSpatialOperations spatialOp);
    virtual void combineSet(OperationType op, const SelectionSet& other);
    virtual void toggleFeature(short classID, int64_t id);
    virtual void invert(short classID);
    // Null when the class has no feature set.
    virtual VexaFilter* getFilter(short classID, bool withBase) const;
    virtual bool queryIsEmpty(short classID) const;
    virtual bool queryContains(short classID, int64_t id) const;
    virtual bool queryContainsOnly(short classID, int64_t id) const;
    virtual int64_t queryCount(short classID, int64_t limit) const;
    virtual int64_t queryClassFeatureIDs(IEnumerate<std::pair<short, int64_t>>& sink, short classID,
                                         int64_t limit) const;
    virtual int64_t queryFeatures(IEnumerate<std::pair<short, const vexa::Row*>>& sink, short classID,
                                  int64_t limit) const;
    virtual BBox<2, double> queryExtent(short classID) const;
    virtual void queryRefresh(short classID);

    std::wstring prettyPrint() const;

protected:
    virtual void signalSelectionWillChange(short classID);
    virtual void signalSelectionHasChanged(short classID);
    virtual void signalSelectableClassIDsHaveChanged();

private:
    // Runs the shared-limit walk over the covered classes; it also ends
    // once *stopped is true (the receiver of the items asked to stop).
    template <class PerClass>
    int64_t sumOverClasses(short classID, int64_t limit, PerClass perClass, const bool* stopped = nullptr) const;
    // Combines the selectable classes (only classID when it is one) by op,
    // between the change signals of classID: a Set clears the selection
    // first, combine gets each class's feature set (made for Add and Set),
    // and the sets it leaves empty are dropped.
    template <class Combine>
    void combineSelectable(OperationType op, short classID, Combine combine);
    // Drops the feature sets of the class (every class for -1) that hold no
    // feature.
    void dropEmptySets(short classID);

    std::shared_ptr<Database> m_database;
    VexaPtr<VexaFilter> m_baseFilter;
    std::set<short> m_selectable;
    std::map<short, std::shared_ptr<FeatureSet>> m_sets;
    mutable std::recursive_mutex m_lock;
};

} // namespace api
} // namespace zyl
