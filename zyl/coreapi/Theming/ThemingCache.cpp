/*
 * Fills and reads property values in nested maps, ordered by model, class, column and feature id.
 * prefetch is the one place that queries the database; refreshClass and refreshFeature collect the
 * column indexes already present and hand them to it with force set. getValue and valueCount only
 * search and never create entries. All of them share m_models, and prefetch reaches its entry
 * through model(), which also drops closed models.
 */
#include "ThemingCache.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Enumerators.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "VexaFilter.h"
#include "VexaFilterBuilders.h"
#include "VexaPtr.h"
#include "TableQueryReset.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace zyl {

ThemingCache::ThemingCache() = default;
ThemingCache::~ThemingCache() = default;

ThemingCache::ModelEntry* ThemingCache::findModel(const Database* database)
{
    for (ModelEntry& m : m_models) {
        // Holding the locked owner during the comparison keeps the model alive, so its address
        // cannot be reused meanwhile; an expired entry never matches.
        std::shared_ptr<Database> owner = m.owner.lock();
        if (owner && owner.get() == database)
            return &m;
    }
    return nullptr;
}

const ThemingCache::ModelEntry* ThemingCache::findModel(const Database* database) const
{
    return const_cast<ThemingCache*>(this)->findModel(database);
}

ThemingCache::ModelEntry& ThemingCache::model(const std::shared_ptr<Database>& database)
{
    // Models that were closed since give their values up here; a new model
    // at the same address is never mistaken for one of them.
    m_models.erase(
        std::remove_if(m_models.begin(), m_models.end(), [](const ModelEntry& m) { return m.owner.expired(); }),
        m_models.end());
    if (ModelEntry* m = findModel(database.get()))
        return *m;
    // The returned reference points into a vector, so a later call that adds or drops a model may
    // invalidate it.
    m_models.push_back(ModelEntry{database, {}});
    return m_models.back();
}

ThemingCache::ClassEntry& ThemingCache::classEntry(const std::shared_ptr<Database>& database, short classID)
{
    return model(database).classes[classID];
}

void ThemingCache::prefetch(const std::shared_ptr<Database>& database, short classID, const std::vector<int>& columns,
                            VexaFilter* filter, bool force)
{
    if (!database || classID < 0 || classID >= database->Schema().Count())
        return;
    ClassEntry& entry = classEntry(database, classID);
    std::set<int> kept;
    // Column 0 is refused because getValue answers it from the id itself. The set drops repeated
    // columns.
    for (int c : columns)
        if (c > 0 && c < database->Schema()[classID].ColumnCount() && (force || entry.count(c) == 0))
            kept.insert(c);
    if (kept.empty())
        return;
    // Without a filter the query covers the whole class, so old values are cleared first and
    // deleted features vanish. With a filter the values of the other features must stay. Either
    // way the column entry exists from here on, even if no row comes back.
    for (int c : kept)
        if (!filter)
            entry[c].clear();
        else
            entry[c];
    vexa::DbHandle handle(database->GetPooledConnection());
    if (!handle)
        throw std::runtime_error("no connection to the city model database");
    vexa::Table& table = (*static_cast<vexa::Database*>(handle))[classID];
    std::vector<int> fields;
    fields.push_back(0);
    fields.insert(fields.end(), kept.begin(), kept.end());
    TableQueryReset reset(table);
    table.SetDesiredFields(fields.data(), static_cast<int>(fields.size()));
    table.Query(filter, nullptr, true);
    while (const vexa::Row* row = table.Next()) {
        const int64_t id = row->ID();
        for (int c : kept)
            entry[c][id] = (*row)[c];
    }
}

void ThemingCache::getValue(vexa::Value& value, const Database* database, short classID, int column,
                            int64_t featureID) const
{
    // The id is its own answer, so this works even for a model that was never loaded.
    if (column == 0) {
        value = vexa::Value(featureID);
        return;
    }
    const ModelEntry* m = findModel(database);
    if (!m)
        return;
    auto cls = m->classes.find(classID);
    if (cls == m->classes.end())
        return;
    auto col = cls->second.find(column);
    if (col == cls->second.end())
        return;
    auto v = col->second.find(featureID);
    if (v != col->second.end())
        value = v->second;
}

void ThemingCache::refreshClass(const std::shared_ptr<Database>& database, short classID)
{
    ModelEntry* m = database ? findModel(database.get()) : nullptr;
    if (!m)
        return;
    // The column lists are copied out before any loading, because prefetch goes through model(),
    // which may erase closed entries and shift the vector that m points into.
    std::vector<std::pair<short, std::vector<int>>> work;
    for (const auto& cls : m->classes) {
        if (classID >= 0 && cls.first != classID)
            continue;
        std::vector<int> cols;
        for (const auto& col : cls.second)
            cols.push_back(col.first);
        work.emplace_back(cls.first, cols);
    }
    for (const auto& w : work)
        prefetch(database, w.first, w.second, nullptr, true);
}

void ThemingCache::refreshFeature(const std::shared_ptr<Database>& database, short classID, int64_t featureID)
{
    ModelEntry* m = database ? findModel(database.get()) : nullptr;
    if (!m)
        return;
    auto cls = m->classes.find(classID);
    if (cls == m->classes.end() || cls->second.empty())
        return;
    std::vector<int> cols;
    for (auto& col : cls->second) {
        cols.push_back(col.first);
        // A feature that no longer exists keeps no stale value.
        col.second.erase(featureID);
    }
    // The filter makes prefetch leave the values of other features in place. FeatId is the
    // fallback name for a table that defines no id column.
    const vexa::TableDef& def = database->Schema()[classID];
    FeedFromObject<int64_t> one(featureID);
    VexaPtr<VexaFilter> filter(CreateVexaIdInFilter(def.HasID() ? def.ID().Name() : L"FeatId", one));
    prefetch(database, classID, cols, filter.get(), true);
}

size_t ThemingCache::valueCount(const Database* database, short classID, int column) const
{
    const ModelEntry* m = findModel(database);
    if (!m)
        return 0;
    auto cls = m->classes.find(classID);
    if (cls == m->classes.end())
        return 0;
    auto col = cls->second.find(column);
    // Zero means either a column that is not cached or one that holds no values.
    return col == cls->second.end() ? 0 : col->second.size();
}

} // namespace zyl
