#include "SelectionSet.h"

#include "CityDatabase.h"
#include "ClassType.h"
#include "DatabaseDef.h"
#include "Enumerators.h"
#include "Log.h"
#include "TableDef.h"
#include "VexaFilter.h"

#include <limits>
#include <vector>

namespace zyl {
namespace api {

using Lock = std::lock_guard<std::recursive_mutex>;

SelectionSet::SelectionSet(const std::shared_ptr<Database>& database, VexaFilter* baseFilter)
    : m_database(database)
    , m_baseFilter(baseFilter)
{
    if (m_database) {
        const vexa::DatabaseDef& schema = m_database->Schema();
        for (int i = 0; i < schema.Count(); ++i) {
            const int tag = schema[i].Tag();
            if (IsCityFeatureClassType(tag) || tag == ClassTypeMarkups)
                m_selectable.insert(static_cast<short>(i));
        }
    }
}

SelectionSet::~SelectionSet() = default;

std::shared_ptr<Database> SelectionSet::getDatabase() const
{
    return m_database;
}

std::shared_ptr<const FeatureSet> SelectionSet::getFeatureSet(short classID) const
{
    Lock lock(m_lock);
    auto it = m_sets.find(classID);
    return it == m_sets.end() ? nullptr : it->second;
}

std::shared_ptr<FeatureSet> SelectionSet::getFeatureSet(short classID, bool create)
{
    Lock lock(m_lock);
    auto it = m_sets.find(classID);
    if (it != m_sets.end())
        return it->second;
    if (!create || m_selectable.count(classID) == 0)
        return nullptr;
    auto fs = std::make_shared<FeatureSet>(m_database, classID, m_baseFilter.Copy());
    m_sets[classID] = fs;
    return fs;
}

void SelectionSet::getUsedClassIDs(IEnumerate<short>& sink) const
{
    Lock lock(m_lock);
    for (const auto& entry : m_sets)
        if (!sink(entry.first))
            break;
}

void SelectionSet::getSelectableClassIDs(IEnumerate<short>& sink) const
{
    Lock lock(m_lock);
    for (short c : m_selectable)
        if (!sink(c))
            break;
}

bool SelectionSet::isSelectableClassID(short classID) const
{
    Lock lock(m_lock);
    return m_selectable.count(classID) != 0;
}

void SelectionSet::setSelectableClassIDs(IEnumeration<short>& classIDs)
{
    Lock lock(m_lock);
    m_selectable.clear();
    short c = 0;
    while (classIDs.next(c))
        m_selectable.insert(c);
    std::vector<short> leaving;
    for (const auto& entry : m_sets)
        if (m_selectable.count(entry.first) == 0)
            leaving.push_back(entry.first);
    for (short k : leaving) {
        signalSelectionWillChange(k);
        m_sets.erase(k);
        signalSelectionHasChanged(k);
    }
    signalSelectableClassIDsHaveChanged();
}

void SelectionSet::setSelectableClassID(short classID, bool selectable)
{
    Lock lock(m_lock);
    if (selectable) {
        m_selectable.insert(classID);
    } else {
        m_selectable.erase(classID);
        if (m_sets.count(classID) != 0) {
            signalSelectionWillChange(classID);
            m_sets.erase(classID);
            signalSelectionHasChanged(classID);
        }
    }
    signalSelectableClassIDsHaveChanged();
}

void SelectionSet::clear(short classID)
{
    Lock lock(m_lock);
    if (classID < 0) {
        if (m_sets.empty())
            return;
        signalSelectionWillChange(classID);
        m_sets.clear();
        signalSelectionHasChanged(classID);
        return;
    }
    if (m_sets.count(classID) == 0)
        return;
    signalSelectionWillChange(classID);
    m_sets.erase(classID);
    signalSelectionHasChanged(classID);
}

void SelectionSet::addAllFeatures(short classID)
{
    Lock lock(m_lock);
    if (classID < 0 || !isSelectableClassID(classID))
        return;
    signalSelectionWillChange(classID);
    getFeatureSet(classID, true)->addAllFeatures();
    dropEmptySets(classID);
    signalSelectionHasChanged(classID);
}

void SelectionSet::combineFeature(OperationType op, short classID, int64_t id)
{
    FeedFromObject<int64_t> feed(id);
    combineFeatures(op, classID, feed);
}

void SelectionSet::combineFeatures(OperationType op, short classID, IEnumeration<int64_t>& ids)
{
    Lock lock(m_lock);
    if (op == FeatureSet::Set)
        clear(-1);
    if ((op == FeatureSet::Set || op == FeatureSet::Add) && !isSelectableClassID(classID))
        return;
    std::shared_ptr<FeatureSet> fs = getFeatureSet(classID, op == FeatureSet::Add || op == FeatureSet::Set);
    if (!fs)
        return;
    signalSelectionWillChange(classID);
    fs->combineFeatures(op, ids);
    dropEmptySets(classID);
    signalSelectionHasChanged(classID);
}

void SelectionSet::combineFeatures(OperationType op, IEnumeration<std::pair<short, int64_t>>& ids)
{
    Lock lock(m_lock);
    if (op == FeatureSet::Set) {
        clear(-1);
        op = FeatureSet::Add;
    }
    std::map<short, std::vector<int64_t>> byClass;
    std::pair<short, int64_t> item;
    while (ids.next(item))
        byClass[item.first].push_back(item.second);
    for (const auto& entry : byClass) {
        FeedFromContainer<int64_t, std::vector<int64_t>> feed(entry.second);
        combineFeatures(op, entry.first, feed);
    }
}

template <class Combine>
void SelectionSet::combineSelectable(OperationType op, short classID, Combine combine)
{
    Lock lock(m_lock);
    if (op == FeatureSet::Set)
        clear(-1);
    const bool create = op == FeatureSet::Add || op == FeatureSet::Set;
    signalSelectionWillChange(classID);
    const std::set<short> selectable = m_selectable;
    for (short k : selectable) {
        if (classID >= 0 && k != classID)
            continue;
        if (std::shared_ptr<FeatureSet> fs = getFeatureSet(k, create))
            combine(*fs);
    }
    dropEmptySets(classID);
    signalSelectionHasChanged(classID);
}

void SelectionSet::combineFilter(OperationType op, VexaFilter* filter, short classID)
{
    combineSelectable(op, classID, [&](FeatureSet& fs) { fs.combineFilter(op, filter); });
}

void SelectionSet::combineExtent(OperationType op, const BBox<2, double>& box, VexaSpatialOperations spatialOp)
{
    combineSelectable(op, -1, [&](FeatureSet& fs) { fs.combineExtent(op, box, spatialOp); });
}

void SelectionSet::combineSpatialFilter(OperationType op, const GeometryBuffer& geometry,
                                        VexaSpatialOperations spatialOp)
{
    combineSelectable(op, -1, [&](FeatureSet& fs) { fs.combineSpatialFilter(op, geometry, spatialOp); });
}

void SelectionSet::combineSet(OperationType op, const SelectionSet& otherSet)
{
    Lock lock(m_lock);
    // The other is read without its lock. A snapshot of its feature sets
    // keeps combining a selection with itself well defined (Set would
    // otherwise drop what it is about to read).
    const std::map<short, std::shared_ptr<FeatureSet>> other = otherSet.m_sets;
    short c = -1;
    if (m_sets.empty() && other.size() == 1)
        c = other.begin()->first;
    else if (m_sets.size() == 1 && other.empty())
        c = m_sets.begin()->first;
    else if (m_sets.size() == 1 && other.size() == 1 && m_sets.begin()->first == other.begin()->first)
        c = m_sets.begin()->first;
    signalSelectionWillChange(c);
    switch (op) {
    case FeatureSet::Set:
        m_sets.clear();
        // fall through
    case FeatureSet::Add:
        for (const auto& entry : other)
            if (isSelectableClassID(entry.first))
                getFeatureSet(entry.first, true)->combineSet(op, *entry.second);
        break;
    case FeatureSet::Remove:
        for (const auto& entry : other) {
            auto it = m_sets.find(entry.first);
            if (it != m_sets.end())
                it->second->combineSet(op, *entry.second);
        }
        break;
    case FeatureSet::Intersect:
        for (auto it = m_sets.begin(); it != m_sets.end();) {
            auto o = other.find(it->first);
            if (o == other.end()) {
                it = m_sets.erase(it);
            } else {
                it->second->combineSet(op, *o->second);
                ++it;
            }
        }
        break;
    default: ZYL_LOG_ERROR(L"invalid set operation used: " << static_cast<int>(op)); break;
    }
    dropEmptySets(-1);
    signalSelectionHasChanged(c);
}

void SelectionSet::toggleFeature(short classID, int64_t id)
{
    Lock lock(m_lock);
    if (!isSelectableClassID(classID))
        return;
    if (queryContains(classID, id))
        combineFeature(FeatureSet::Remove, classID, id);
    else
        combineFeature(FeatureSet::Add, classID, id);
}

void SelectionSet::invert(short classID)
{
    Lock lock(m_lock);
    signalSelectionWillChange(classID);
    const std::set<short> selectable = m_selectable;
    for (short k : selectable)
        if (classID < 0 || k == classID)
            getFeatureSet(k, true)->invert();
    dropEmptySets(classID);
    signalSelectionHasChanged(classID);
}

VexaFilter* SelectionSet::getFilter(short classID, bool withBase) const
{
    Lock lock(m_lock);
    std::shared_ptr<const FeatureSet> fs = getFeatureSet(classID);
    return fs ? fs->getFilter(withBase) : nullptr;
}

bool SelectionSet::queryIsEmpty(short classID) const
{
    Lock lock(m_lock);
    for (const auto& entry : m_sets)
        if ((classID < 0 || entry.first == classID) && !entry.second->queryIsEmpty())
            return false;
    return true;
}

bool SelectionSet::queryContains(short classID, int64_t id) const
{
    Lock lock(m_lock);
    if (classID < 0)
        return false;
    std::shared_ptr<const FeatureSet> fs = getFeatureSet(classID);
    return fs && fs->queryContains(id);
}

bool SelectionSet::queryContainsOnly(short classID, int64_t id) const
{
    Lock lock(m_lock);
    bool result = false;
    for (const auto& entry : m_sets) {
        if (entry.first == classID) {
            if (!entry.second->queryContainsOnly(id))
                return false;
            result = true;
        } else if (!entry.second->queryIsEmpty()) {
            return false;
        }
    }
    return result;
}

template <class PerClass>
int64_t SelectionSet::sumOverClasses(short classID, int64_t limit, PerClass perClass, const bool* stopped) const
{
    Lock lock(m_lock);
    const int64_t max = limit < 0 ? std::numeric_limits<int64_t>::max() : limit;
    int64_t sum = 0;
    for (const auto& entry : m_sets) {
        if (classID >= 0 && entry.first != classID)
            continue;
        sum += perClass(entry.first, *entry.second, max - sum);
        if (sum >= max || (stopped && *stopped))
            return sum;
    }
    return sum;
}

int64_t SelectionSet::queryCount(short classID, int64_t limit) const
{
    return sumOverClasses(classID, limit,
                          [](short, const FeatureSet& fs, int64_t rest) { return fs.queryCount(rest); });
}

namespace {

// Hands the items on and remembers that the receiver asked to stop: the
// walk over the classes must end there too, not start on the next class.
template <class T>
struct StopAware : IEnumerate<T> {
    explicit StopAware(IEnumerate<T>& out) : out(&out) {}
    bool operator()(const T& item) override
    {
        if ((*out)(item))
            return true;
        stopped = true;
        return false;
    }
    IEnumerate<T>* out;
    bool stopped = false;
};

} // namespace

int64_t SelectionSet::queryClassFeatureIDs(IEnumerate<std::pair<short, int64_t>>& sink, short classID,
                                           int64_t limit) const
{
    StopAware<std::pair<short, int64_t>> receiver(sink);
    return sumOverClasses(
        classID, limit,
        [&receiver](short c, const FeatureSet& fs, int64_t rest) {
            struct WithClass : IEnumerate<int64_t> {
                IEnumerate<std::pair<short, int64_t>>* out;
                short cls;
                bool operator()(const int64_t& id) override { return (*out)(std::make_pair(cls, id)); }
            } ids;
            ids.out = &receiver;
            ids.cls = c;
            return fs.queryFeatureIDs(ids, rest);
        },
        &receiver.stopped);
}

int64_t SelectionSet::queryFeatures(IEnumerate<std::pair<short, const vexa::Row*>>& sink, short classID,
                                    int64_t limit) const
{
    StopAware<std::pair<short, const vexa::Row*>> receiver(sink);
    return sumOverClasses(
        classID, limit,
        [&receiver](short, const FeatureSet& fs, int64_t rest) { return fs.queryFeatures(receiver, rest); },
        &receiver.stopped);
}

BBox<2, double> SelectionSet::queryExtent(short classID) const
{
    Lock lock(m_lock);
    BBox<2, double> extent;
    for (const auto& entry : m_sets)
        if (classID < 0 || entry.first == classID) {
            BBox<2, double> b = entry.second->queryExtent();
            if (!b.isEmpty())
                extent.grow(b);
        }
    return extent;
}

void SelectionSet::queryRefresh(short classID)
{
    Lock lock(m_lock);
    signalSelectionWillChange(classID);
    for (const auto& entry : m_sets)
        if (classID < 0 || entry.first == classID)
            entry.second->queryRefresh();
    dropEmptySets(classID);
    signalSelectionHasChanged(classID);
}

void SelectionSet::dropEmptySets(short classID)
{
    for (auto it = m_sets.begin(); it != m_sets.end();) {
        if ((classID < 0 || it->first == classID) && it->second->queryIsEmpty())
            it = m_sets.erase(it);
        else
            ++it;
    }
}

std::wstring SelectionSet::prettyPrint() const
{
    std::wstring text = L"Selection set:\n";
    for (const auto& entry : m_sets)
        text += L"\t" + entry.second->prettyPrint() + L"\n";
    return text;
}

void SelectionSet::signalSelectionWillChange(short) {}
void SelectionSet::signalSelectionHasChanged(short) {}
void SelectionSet::signalSelectableClassIDsHaveChanged() {}

} // namespace api
} // namespace zyl
