/*
 * Maps a distribution type to the matching theme class and configures the new theme before handing
 * it out. Themes get the same m_cache pointer, so values loaded for one serve the others on the
 * same model, class and column.
 */
#include "ThemingFactory.h"

#include "Log.h"
#include "ThemingCache.h"
#include "ThemingEqual.h"
#include "ThemingIndividual.h"
#include "ThemingJenks.h"
#include "ThemingLogarithm.h"
#include "ThemingQuantile.h"
#include "ThemingStandardDev.h"

namespace zyl {

ThemingFactory::ThemingFactory() : m_cache(std::make_shared<ThemingCache>()) {}

ThemingFactory& ThemingFactory::Instance()
{
    // A function-local static is initialised once, also under concurrent
    // first calls, and lives until the process ends.
    static ThemingFactory* instance = new ThemingFactory();
    return *instance;
}

std::shared_ptr<ThemingItem> ThemingFactory::Create(const std::shared_ptr<Database>& database,
                                                    const ThemingConfig& config,
                                                    ThemingItem::DistinctValueCounts* counts) const
{
    std::shared_ptr<ThemingItem> theme;
    // ThemingIndividual and ThemingEqual have private constructors and name this class as friend;
    // std::make_shared could not reach them, hence reset with new.
    switch (config.distType) {
    case ThemingDistributionType::Individual: theme.reset(new ThemingIndividual(database, m_cache)); break;
    case ThemingDistributionType::Quantile: theme.reset(new ThemingQuantile(database, m_cache)); break;
    case ThemingDistributionType::Equal: theme.reset(new ThemingEqual(database, m_cache)); break;
    case ThemingDistributionType::Logarithm: theme.reset(new ThemingLogarithm(database, m_cache)); break;
    case ThemingDistributionType::StandardDeviation: theme.reset(new ThemingStandardDev(database, m_cache)); break;
    case ThemingDistributionType::Jenks: theme.reset(new ThemingJenks(database, m_cache)); break;
    default: ZYL_LOG_ERROR(L"Unsupported theming"); return nullptr;
    }
    // May query the database to cap the bucket count. The theme is still outdated afterwards, and
    // its bucket table stays empty until refresh.
    theme->configure(config, counts);
    return theme;
}

std::shared_ptr<ThemingItem> ThemingFactory::Create(const std::shared_ptr<Database>& database,
                                                    ThemingDistributionType type) const
{
    // Apart from the type all settings keep their defaults, with empty names and 0 buckets;
    // configure can supply real ones later.
    ThemingConfig config;
    config.distType = type;
    return Create(database, config);
}

} // namespace zyl
