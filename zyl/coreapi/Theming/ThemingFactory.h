#pragma once

#include "pvcoreapi_export.h"

#include "ThemingConfig.h"

#include <memory>

namespace zyl {

class Database;
class ThemingCache;
class ThemingItem;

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
    std::shared_ptr<ThemingItem> Create(const std::shared_ptr<Database>& database, const ThemingConfig& config) const;
    std::shared_ptr<ThemingItem> Create(const std::shared_ptr<Database>& database,
                                        ThemingDistributionType type) const;

private:
    ThemingFactory();

    std::shared_ptr<ThemingCache> m_cache;
};

} // namespace zyl
