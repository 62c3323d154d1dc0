#pragma once

#include "pvcoreapi_export.h"

#include "ThemingConfig.h"
#include "ThemingItem.h"

#include <memory>

namespace zyl {

class Database;
class ThemingCache;

// Makes themes by classification and owns the one value cache that all
// themes share. One instance per process, made on first use.
class PVCOREAPI_EXPORT ThemingFactory {
public:
    // Safe to call from several threads; concurrent first calls make one.
    static ThemingFactory& Instance();

    ThemingFactory(const ThemingFactory&) = default;
    ThemingFactory& operator=(const ThemingFactory&) = default;

    std::shared_ptr<ThemingCache> GetCache() const { return m_cache; }
    // The theme of the configuration's distType, configured; empty (and
    // the error "Unsupported theming") for a type outside 0 to 5.
    // counts, when given, is shared by the themes made together.
    std::shared_ptr<ThemingItem> Create(const std::shared_ptr<Database>& database, const ThemingConfig& config,
                                        ThemingItem::DistinctValueCounts* counts = nullptr) const;
    std::shared_ptr<ThemingItem> Create(const std::shared_ptr<Database>& database, ThemingDistributionType type) const;

private:
    ThemingFactory();

    std::shared_ptr<ThemingCache> m_cache;
};

} // namespace zyl
