#pragma once

#include "pvcoreapi_export.h"

#include "BBox.h"
#include "IEnumerate.h"
#include "IEnumeration.h"
#include "VexaPtr.h"
#include "VexaTypes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

class VexaFilter;

namespace vexa {
class Row;
}

namespace zyl {

class Database;
class GeometryBuffer;

namespace api {

// A set of features of one feature class of a city model database.
//
// The content is either an explicit, ordered list of feature ids (optionally
// negated: every feature of the class except the listed ones) or a filter
// of the data access layer. A base filter, when given, restricts every
// database query of the set. Explicit content that is not negated answers
// membership, count, emptiness and id listing from memory; everything else
// becomes one filter and one table query on the calling thread's pooled
// connection.
//
// Content kinds (every operation keeps them apart):
//   empty     - no filter, no ids, not negated;
//   explicit  - no filter; the ids, or with negated every feature but them;
//   filter    - a filter; then no ids and not negated.
//
// Filters are counted references and are never changed once built: every
// combination builds a new node over the old ones, so sets may share them.
//
// No lock: one thread at a time (the selection set calls it under its own).
class PVCOREAPI_EXPORT FeatureSet {
public:
    enum OperationType : int { Set = 0, Add = 1, Remove = 2, Intersect = 3 };

    // Takes over the caller's reference to baseFilter (may be null).
    FeatureSet(const std::shared_ptr<Database>& database, int classID, VexaFilter* baseFilter);
    // Shares the filters and the database, copies the ids.
    FeatureSet(const FeatureSet& other);
    FeatureSet& operator=(const FeatureSet&) = delete;
    ~FeatureSet();

    int getClassID() const { return m_classID; }
    const std::shared_ptr<Database>& getDatabase() const { return m_database; }
    // The content as one filter, the caller receives a reference. An empty
    // set gives the "id NULL" filter, never null.
    VexaFilter* getFilter(bool withBase) const;

    void clear();
    void addAllFeatures();
    void invert();

    void combineFeature(OperationType op, int64_t id);
    void combineFeatures(OperationType op, IEnumeration<int64_t>& ids);
    // A filter that names a property (or a class) the set's class lacks
    // selects nothing of it; combineFilter then combines with no filter.
    void combineFilter(OperationType op, VexaFilter* filter);
    // Whether filter names only the class and properties of the class
    // classID of database; each misfit goes to messages ("Buildings:
    // property not found: Heigth").
    static bool filterFits(const Database& database, int classID, VexaFilter* filter,
                           IEnumerate<const wchar_t*>& messages);
    void combineExtent(OperationType op, const BBox<2, double>& box, VexaSpatialOperations spatialOp);
    void combineSpatialFilter(OperationType op, const GeometryBuffer& geometry, VexaSpatialOperations spatialOp);
    void combineSet(OperationType op, const FeatureSet& other);

    // A negative limit means no limit.
    int64_t queryFeatureIDs(IEnumerate<int64_t>& sink, int64_t limit) const;
    int64_t queryFeatures(IEnumerate<std::pair<short, const vexa::Row*>>& sink, int64_t limit) const;
    // A negative limit counts through the table's row count.
    int64_t queryCount(int64_t limit) const;
    BBox<2, double> queryExtent() const;
    bool queryContains(int64_t id) const;
    bool queryContainsOnly(int64_t id) const;
    bool queryIsEmpty() const;
    void queryRefresh() {}

    std::wstring prettyPrint() const;

    // Read access for callers that test the content kind (tests, the
    // highlighting manager's in-memory path).
    bool isExplicit() const { return !m_filter && (!m_ids.empty() || m_negated); }
    bool isNegated() const { return m_negated; }
    const std::set<int64_t>& explicitIDs() const { return m_ids; }
    VexaFilter* filterNode() const { return m_filter.get(); }

private:
    bool isEmpty() const { return !m_filter && m_ids.empty() && !m_negated; }
    // A new filter (caller's reference) for the explicit content: id IN
    // (ids) or id NULL, wrapped in NOT when negated.
    VexaFilter* convertExplicitFeatureIDsToFilter() const;
    // The content filter joined with the base filter (caller's reference).
    VexaFilter* queryFilter() const;
    const wchar_t* idColumnName() const;
    const wchar_t* geometryColumnName() const;

    std::shared_ptr<Database> m_database;
    int m_classID;
    VexaPtr<VexaFilter> m_baseFilter;
    VexaPtr<VexaFilter> m_filter;
    std::set<int64_t> m_ids;
    bool m_negated = false;
};

} // namespace api
} // namespace zyl
