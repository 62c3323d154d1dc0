#pragma once

#include "pvcoreapi_export.h"

#include "Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class VexaFilter;

namespace zyl {

class Database;

// The process-wide cache of feature property values that lets a theme
// colour a feature without touching the database. The theming factory owns
// the one instance and hands it to every theme.
//
// Values are kept per model database, per class id and per property column
// index, by feature id. Keying by database keeps two open models with the
// same class ids apart; a model that has been closed is recognised by its
// expired owner and its values are dropped. Feature ids index a hash map,
// so sparse or very large ids cost only the features present.
//
// Column index 0 stands for the feature id itself and is never stored.
// No lock: used by one thread at a time.
class PVCOREAPI_EXPORT ThemingCache {
public:
    using Column = std::unordered_map<int64_t, vexa::Value>;
    using ClassEntry = std::map<int, Column>;

    ThemingCache();
    ThemingCache(const ThemingCache&) = delete;
    ThemingCache& operator=(const ThemingCache&) = delete;
    ~ThemingCache();

    // Loads the values of the columns for the features the filter selects
    // (all features without one); columns already cached are skipped unless
    // force is set. Loading a column without a filter replaces it whole.
    void prefetch(const std::shared_ptr<Database>& database, short classID, const std::vector<int>& columns,
                  VexaFilter* filter, bool force);
    // The cached value of one feature; value is left unchanged when the
    // column or feature is not cached.
    void getValue(vexa::Value& value, const Database* database, short classID, int column, int64_t featureID) const;
    // Reloads every cached column of a class (negative: of all classes).
    void refreshClass(const std::shared_ptr<Database>& database, short classID);
    // Reloads the cached columns of one feature; a deleted feature loses
    // its values.
    void refreshFeature(const std::shared_ptr<Database>& database, short classID, int64_t featureID);
    // The column map of a class, created empty when absent.
    ClassEntry& classEntry(const std::shared_ptr<Database>& database, short classID);
    // Drops every cached value of every model; themes load again what
    // they need on their next computation.
    void clear() { m_models.clear(); }
    // Number of values held for a column (tests, diagnostics).
    size_t valueCount(const Database* database, short classID, int column) const;

private:
    struct ModelEntry {
        std::weak_ptr<Database> owner;
        std::map<short, ClassEntry> classes;
    };
    ModelEntry* findModel(const Database* database);
    const ModelEntry* findModel(const Database* database) const;
    ModelEntry& model(const std::shared_ptr<Database>& database);

    std::vector<ModelEntry> m_models;
};

} // namespace zyl
