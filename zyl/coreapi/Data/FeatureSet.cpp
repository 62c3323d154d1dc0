/*
 * Holds a set of features of one class either as an id list with a negation flag or as a filter
 * tree, and answers questions about it from memory or through the class's table. The combine
 * methods stay with ids as long as they can; once a filter is involved, everything runs through
 * combineFilter, which first turns the ids into a filter. From then on the set stays a filter
 * until it is cleared, filled with all features or set from a plain id list. Queries first test
 * for the empty set, then for plain ids, and only then build a filter and take a pooled
 * connection. The base filter is joined in at query time and is never part of the content.
 */
#include "FeatureSet.h"

#include "CityDatabase.h"
#include "ColumnDef.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Enumerators.h"
#include "GeometryBuffer.h"
#include "Log.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaFilter.h"
#include "VexaFilterBuilders.h"
#include "VexaFilterParser.h"
#include "VexaNullCondition.h"
#include "VexaUnaryLogicalOperator.h"
#include "TableQueryReset.h"

#include <cmath>
#include <limits>
#include <vector>

namespace zyl {
namespace api {

namespace {

// Discards the messages of the applicability test (a filter that does not
// fit the class is simply dropped).
class DiscardTexts : public IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const&) override { return true; }
};

// Gives a new node with a reference for the caller. The operand stays with its owner: callers pass
// f.get() and let their own pointer release it afterwards.
VexaFilter* Not(VexaFilter* f)
{
    return VexaUnaryLogicalOperator::Create(f, VexaUnaryLogicalOperations_Not);
}

// Runs one query of a class's table on the calling thread's pooled
// connection; visit(row) answers whether to read on. The connection goes
// back and the query ends also when an exception passes.
template <class Visit>
void RunQuery(const Database& db, int classID, VexaFilter* filter, Visit visit)
{
    vexa::DbHandle handle(db.GetPooledConnection());
    if (!handle)
        throw std::runtime_error("no connection to the city model database");
    vexa::Table& table = (*static_cast<vexa::Database*>(handle))[classID];
    // Declared after handle, so it is destroyed first: the query ends while the connection is
    // still held, whether the loop finishes, visit stops it or an exception passes.
    struct EndQuery {
        vexa::Table& t;
        ~EndQuery() { t.EndQuery(); }
    } end{table};
    table.Query(filter, nullptr, true);
    while (const vexa::Row* row = table.Next())
        if (!visit(*row))
            break;
}

// Turns the "negative means no limit" rule into a plain upper bound, so callers need just one
// comparison: -1 becomes the largest int64_t, 0 and 5 stay as they are.
int64_t NoLimit(int64_t limit)
{
    return limit < 0 ? std::numeric_limits<int64_t>::max() : limit;
}

} // namespace

// A new set is empty, with no filter, no ids and no negation, so it yields nothing even when a
// base filter is given.
FeatureSet::FeatureSet(const std::shared_ptr<Database>& database, int classID, VexaFilter* baseFilter)
    : m_database(database)
    , m_classID(classID)
    , m_baseFilter(baseFilter)
{
}

FeatureSet::FeatureSet(const FeatureSet& other)
    : m_database(other.m_database)
    , m_classID(other.m_classID)
    , m_baseFilter(other.m_baseFilter)
    , m_filter(other.m_filter)
    , m_ids(other.m_ids)
    , m_negated(other.m_negated)
{
}

FeatureSet::~FeatureSet() = default;

// Name of the class's id column as the filters need it, with a fixed name for a class that
// declares none. The text belongs to the schema or is a literal, so it must not be freed.
const wchar_t* FeatureSet::idColumnName() const
{
    const vexa::TableDef& def = m_database->Schema()[m_classID];
    return def.HasID() ? def.ID().Name() : L"FeatId";
}

const wchar_t* FeatureSet::geometryColumnName() const
{
    const vexa::TableDef& def = m_database->Schema()[m_classID];
    return def.HasGeom() ? def.Geom().Name() : L"Geometry";
}

// Ids {3, 7} become id IN (3, 7), and the same ids negated become NOT (id IN (3, 7)). An empty
// list becomes id NULL, which matches no row that has an id; negated, it therefore matches every
// such row, which is how "all features" is expressed.
VexaFilter* FeatureSet::convertExplicitFeatureIDsToFilter() const
{
    VexaPtr<VexaFilter> f;
    if (!m_ids.empty()) {
        FeedFromContainer<int64_t, std::set<int64_t>> feed(m_ids);
        f = VexaPtr<VexaFilter>(CreateVexaIdInFilter(idColumnName(), feed));
    } else {
        f = VexaPtr<VexaFilter>(VexaNullCondition::Create(idColumnName()));
    }
    // Not makes a node of its own, so f may release its reference on return. Without negation f
    // has to give its reference away instead, or the caller would receive a released filter.
    if (m_negated)
        return Not(f.get());
    return f.Detach();
}

VexaFilter* FeatureSet::getFilter(bool withBase) const
{
    // Either branch yields a reference that content adopts, so the set's own filter keeps its
    // count when content goes.
    VexaPtr<VexaFilter> content(m_filter ? m_filter.Copy() : convertExplicitFeatureIDsToFilter());
    if (withBase && m_baseFilter)
        return VexaFilter::Combine(content.get(), VexaBinaryLogicalOperations_And, m_baseFilter.get());
    return content.Detach();
}

VexaFilter* FeatureSet::queryFilter() const
{
    return getFilter(true);
}

void FeatureSet::clear()
{
    m_filter = VexaPtr<VexaFilter>();
    m_ids.clear();
    m_negated = false;
}

// All features are written as "everything except nobody": an empty id list with the negation flag.
// No id has to be read from the table.
void FeatureSet::addAllFeatures()
{
    m_filter = VexaPtr<VexaFilter>();
    m_ids.clear();
    m_negated = true;
}

// Replaces the content by its complement within the class; the base filter is not inverted. For id
// content just the flag flips, so {3, 7} becomes all but 3 and 7, and the empty set becomes all
// features.
void FeatureSet::invert()
{
    if (m_filter) {
        // An existing outer NOT is taken off instead of being wrapped again, so inverting twice
        // returns to the first filter and repeated calls don't deepen the tree.
        if (auto* op = dynamic_cast<VexaUnaryLogicalOperator*>(m_filter.get()))
            m_filter = VexaPtr<VexaFilter>(op->GetOperand());
        else
            m_filter = VexaPtr<VexaFilter>(Not(m_filter.get()));
        return;
    }
    m_negated = !m_negated;
}

void FeatureSet::combineFeature(OperationType op, int64_t id)
{
    FeedFromObject<int64_t> feed(id);
    combineFeatures(op, feed);
}

void FeatureSet::combineFeatures(OperationType op, IEnumeration<int64_t>& ids)
{
    // Ids can't be merged into a filter one by one, so they become an IN filter and follow the
    // filter route.
    if (m_filter) {
        VexaPtr<VexaFilter> in(CreateVexaIdInFilter(idColumnName(), ids));
        combineFilter(op, in.get());
        return;
    }
    // All ids are read before m_ids changes, so a feed running over this set's own ids isn't
    // disturbed. The list also allows a second pass in the default case, where the enumeration is
    // used up.
    std::vector<int64_t> list;
    int64_t id = 0;
    while (ids.next(id))
        list.push_back(id);
    switch (op) {
    case Set:
        m_ids.clear();
        m_ids.insert(list.begin(), list.end());
        m_negated = false;
        break;
    // With negation m_ids holds the excluded features, so adding means erasing from it: all but
    // {3, 7} plus 3 gives all but {7}.
    case Add:
        if (!m_negated)
            m_ids.insert(list.begin(), list.end());
        else
            for (int64_t e : list)
                m_ids.erase(e);
        break;
    // The mirror image of Add: all but {7} minus 3 gives all but {3, 7}.
    case Remove:
        if (!m_negated)
            for (int64_t e : list)
                m_ids.erase(e);
        else
            m_ids.insert(list.begin(), list.end());
        break;
    // Keeps those given ids that are in the set, meaning listed when not negated, or unlisted when
    // negated. {1, 2, 3} against all but {2} gives {1, 3}. The result is a plain list in both
    // cases, hence the flag is reset.
    case Intersect: {
        std::set<int64_t> s(list.begin(), list.end());
        std::set<int64_t> result;
        for (int64_t e : s)
            if (m_ids.count(e) != 0 ? !m_negated : m_negated)
                result.insert(e);
        m_ids.swap(result);
        m_negated = false;
        break;
    }
    default: {
        ZYL_LOG_ERROR(L"invalid operation used: " << static_cast<int>(op));
        FeedFromContainer<int64_t, std::vector<int64_t>> feed(list);
        VexaPtr<VexaFilter> in(CreateVexaIdInFilter(idColumnName(), feed));
        combineFilter(op, in.get());
        break;
    }
    }
}

// The parser gathers what the filter refers to, and that is then compared with the definition of
// the class. The filter is dereferenced at once and must not be null; combineFilter tests for that
// first.
bool FeatureSet::filterFits(const Database& database, int classID, VexaFilter* filter,
                            IEnumerate<const wchar_t*>& messages)
{
    VexaFilterParser parser;
    filter->Process(&parser);
    return parser.IsFilterApplicable(database.Schema()[classID], messages);
}

// Joins a filter to the content under the given operation. The argument stays the caller's: Share
// takes a further reference for the local pointer.
void FeatureSet::combineFilter(OperationType op, VexaFilter* filterArg)
{
    VexaPtr<VexaFilter> filter = VexaPtr<VexaFilter>::Share(filterArg);
    DiscardTexts messages;
    if (filter && !filterFits(*m_database, m_classID, filter.get(), messages))
        filter = VexaPtr<VexaFilter>();
    // A null or dropped filter stands for "selects nothing". Set and Intersect with nothing leave
    // an empty set, while Add and Remove with nothing change nothing and return below.
    if (op == Set || (op == Intersect && !filter))
        clear();
    if (!filter)
        return;
    // Id content is turned into a filter before the join, and the ids are cleared because a set
    // with a filter must hold no ids and no negation. An empty set is left without a filter; the
    // cases below rely on that, as Add then takes the new filter alone and Remove and Intersect
    // leave the set empty.
    if (!m_filter && (!m_ids.empty() || m_negated)) {
        m_filter = VexaPtr<VexaFilter>(convertExplicitFeatureIDsToFilter());
        m_ids.clear();
        m_negated = false;
    }
    switch (op) {
    case Set: m_filter = filter; break;
    case Add:
        if (m_filter)
            m_filter =
                VexaPtr<VexaFilter>(VexaFilter::Combine(m_filter.get(), VexaBinaryLogicalOperations_Or, filter.get()));
        else
            m_filter = filter;
        break;
    case Remove:
        // Removing F from the ids {3, 7} gives (id IN (3, 7)) AND NOT F.
        if (m_filter) {
            VexaPtr<VexaFilter> notFilter(Not(filter.get()));
            m_filter = VexaPtr<VexaFilter>(
                VexaFilter::Combine(m_filter.get(), VexaBinaryLogicalOperations_And, notFilter.get()));
        }
        break;
    case Intersect:
        if (m_filter)
            m_filter =
                VexaPtr<VexaFilter>(VexaFilter::Combine(m_filter.get(), VexaBinaryLogicalOperations_And, filter.get()));
        break;
    default: ZYL_LOG_ERROR(L"unknown filter operation used: " << static_cast<int>(op)); break;
    }
}

void FeatureSet::combineExtent(OperationType op, const BBox<2, double>& box, VexaSpatialOperations spatialOp)
{
    // NaN compares false, so a NaN coordinate makes the box invalid.
    const bool valid = box.max.x >= box.min.x && box.max.y >= box.min.y;
    // An invalid box selects nothing, so it empties the set for Set and Intersect and has no
    // effect for Add and Remove. A box shrunk to a point is still valid.
    if (op == Set || (op == Intersect && !valid))
        clear();
    if (!valid)
        return;
    VexaPtr<VexaFilter> f(CreateVexaSpatialExtentFilter(geometryColumnName(), box, spatialOp));
    combineFilter(op, f.get());
}

void FeatureSet::combineSpatialFilter(OperationType op, const GeometryBuffer& geometry, VexaSpatialOperations spatialOp)
{
    const bool hasPoints = geometry.point_count() > 0;
    // Same rule as for an invalid box: a geometry without points selects nothing.
    if (op == Set || (op == Intersect && !hasPoints))
        clear();
    if (!hasPoints)
        return;
    VexaPtr<VexaFilter> f(CreateVexaSpatialGeometryFilter(geometryColumnName(), geometry, spatialOp));
    combineFilter(op, f.get());
}

void FeatureSet::combineSet(OperationType op, const FeatureSet& other)
{
    // Combining a set with itself reads a copy: Set would otherwise clear
    // the ids it is about to read.
    if (&other == this) {
        const FeatureSet copy(other);
        combineSet(op, copy);
        return;
    }
    const bool otherExplicit = !other.m_filter && (!other.m_ids.empty() || other.m_negated);
    // Only a plain id list can be passed on as ids. A negated one names the features it lacks, so
    // it has to go on as a filter.
    if (otherExplicit && !other.m_negated && op >= Set && op <= Intersect) {
        FeedFromContainer<int64_t, std::set<int64_t>> feed(other.m_ids);
        // Clearing first and then adding also drops a filter this set may hold, so the result is
        // an id list. combineFeatures with Set would take the filter route in that case.
        if (op == Set) {
            clear();
            combineFeatures(Add, feed);
        } else {
            combineFeatures(op, feed);
        }
        return;
    }
    if (otherExplicit && (op < Set || op > Intersect))
        ZYL_LOG_ERROR(L"invalid set operation used: " << static_cast<int>(op));
    // Only the other set's content is taken over, not its base filter. If it is empty this is the
    // id NULL filter, which matches nothing.
    VexaPtr<VexaFilter> f(other.m_filter ? other.m_filter.Copy() : other.convertExplicitFeatureIDsToFilter());
    combineFilter(op, f.get());
}

int64_t FeatureSet::queryFeatures(IEnumerate<std::pair<short, const vexa::Row*>>& sink, int64_t limit) const
{
    if (isEmpty())
        return 0;
    const int64_t max = NoLimit(limit);
    int64_t count = 0;
    // The limit is tested after a row has been delivered, so a limit of 0 has to leave here or one
    // row would still reach the sink.
    if (max == 0)
        return 0;
    VexaPtr<VexaFilter> filter(queryFilter());
    const short cls = static_cast<short>(m_classID);
    RunQuery(*m_database, m_classID, filter.get(), [&](const vexa::Row& row) {
        // The row is counted before the sink sees it, so the row it stops at is included. With a
        // limit of 2 the second row answers false and a third is never fetched.
        ++count;
        if (!sink(std::make_pair(cls, &row)))
            return false;
        return count < max;
    });
    return count;
}

int64_t FeatureSet::queryFeatureIDs(IEnumerate<int64_t>& sink, int64_t limit) const
{
    if (isEmpty())
        return 0;
    const int64_t max = NoLimit(limit);
    // Listed ids are delivered in ascending order straight from memory; neither the table nor the
    // base filter is consulted.
    if (!m_filter && !m_negated) {
        // The count is of the ids delivered, the one the receiver stopped at
        // included, as for the ids read from the table.
        int64_t count = 0;
        for (int64_t id : m_ids) {
            if (count >= max)
                break;
            ++count;
            if (!sink(id))
                break;
        }
        return count;
    }
    // Adapter that passes on just the id of each row, so filters and negated lists can use
    // queryFeatures with its limit and counting.
    struct IdSink : IEnumerate<std::pair<short, const vexa::Row*>> {
        IEnumerate<int64_t>* out;
        bool operator()(const std::pair<short, const vexa::Row*>& item) override { return (*out)(item.second->ID()); }
    } ids;
    ids.out = &sink;
    return queryFeatures(ids, limit);
}

int64_t FeatureSet::queryCount(int64_t limit) const
{
    if (isEmpty())
        return 0;
    if (!m_filter && !m_negated)
        return static_cast<int64_t>(m_ids.size());
    // A limited count reads rows and stops at the limit. Without a limit the table counts by
    // itself and no row is delivered.
    if (limit >= 0) {
        int64_t n = 0;
        EnumerateCounterImpl<std::pair<short, const vexa::Row*>, int64_t> counter(n);
        queryFeatures(counter, limit);
        return n;
    }
    VexaPtr<VexaFilter> filter(getFilter(true));
    vexa::DbHandle handle(m_database->GetPooledConnection());
    if (!handle)
        throw std::runtime_error("no connection to the city model database");
    return (*static_cast<vexa::Database*>(handle))[m_classID].GetRowCount(filter.get(), true);
}

BBox<2, double> FeatureSet::queryExtent() const
{
    BBox<2, double> extent;
    if (isEmpty())
        return extent;
    struct BoxSink : IEnumerate<std::pair<short, const vexa::Row*>> {
        BBox<2, double>* box;
        bool operator()(const std::pair<short, const vexa::Row*>& item) override
        {
            // The box starts inverted, so one that is still inverted after the call, with no
            // usable extent, fails the test below and doesn't spoil the result.
            double b[4] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
            item.second->GeomBBOX(b, -1);
            if (b[0] <= b[2] && b[1] <= b[3]) {
                box->grow(Vec<2, double>(b[0], b[1]));
                box->grow(Vec<2, double>(b[2], b[3]));
            }
            return true;
        }
    } sink;
    sink.box = &extent;
    queryFeatures(sink, -1);
    return extent;
}

bool FeatureSet::queryContains(int64_t id) const
{
    if (isEmpty())
        return false;
    // Membership is "listed" unequal to "negated": with ids {3}, 3 is in and 4 is out; negated, 3
    // is out and 4 is in.
    if (!m_filter)
        return (m_ids.count(id) != 0) != m_negated;
    VexaPtr<VexaFilter> base(getFilter(true));
    FeedFromObject<int64_t> one(id);
    VexaPtr<VexaFilter> in(CreateVexaIdInFilter(idColumnName(), one));
    VexaPtr<VexaFilter> filter(VexaFilter::Combine(base.get(), VexaBinaryLogicalOperations_And, in.get()));
    vexa::DbHandle handle(m_database->GetPooledConnection());
    if (!handle)
        throw std::runtime_error("no connection to the city model database");
    vexa::Table& table = (*static_cast<vexa::Database*>(handle))[m_classID];
    // Only the id column is fetched, and only one row is read.
    const int idColumn = table.Def().IndexOfID();
    // Declared after handle, so it goes first at the end of the scope, while the connection of its
    // table is still held.
    TableQueryReset reset(table);
    if (idColumn >= 0)
        table.SetDesiredFields(&idColumn, 1);
    table.Query(filter.get(), nullptr, true);
    return table.Next() != nullptr;
}

bool FeatureSet::queryContainsOnly(int64_t id) const
{
    if (isEmpty())
        return false;
    if (!m_filter && !m_negated)
        return m_ids.size() == 1 && *m_ids.begin() == id;
    std::vector<int64_t> ids;
    EnumerateIntoPushBackContainer<int64_t, std::vector<int64_t>> sink(ids);
    // Two ids are enough to decide: none or two mean no, a single one is compared with id.
    queryFeatureIDs(sink, 2);
    return ids.size() == 1 && ids.front() == id;
}

bool FeatureSet::queryIsEmpty() const
{
    if (isEmpty())
        return true;
    if (!m_filter && !m_negated)
        return false;
    int64_t n = 0;
    // One delivered row already proves the set isn't empty, so the query is limited to 1.
    EnumerateCounterImpl<std::pair<short, const vexa::Row*>, int64_t> counter(n);
    queryFeatures(counter, 1);
    return n == 0;
}

// Describes the content only; the base filter isn't shown. The mark "[optimized]" stands for id
// content. An empty set still has a filter to print, since the conversion gives id NULL.
std::wstring FeatureSet::prettyPrint() const
{
    std::wstring text = L"class ID #" + std::to_wstring(m_classID) + L": ";
    if (isExplicit())
        text += L" [optimized] ";
    VexaPtr<VexaFilter> f(m_filter ? m_filter.Copy() : convertExplicitFeatureIDsToFilter());
    text += f->ToString();
    return text;
}

} // namespace api
} // namespace zyl
