#pragma once

#include "pvcoreapi_export.h"

#include "ThemingItem.h"

namespace zyl {

class ThemingFactory;

// Buckets one standard deviation wide, centred on the mean; values outside fall into no bucket.
class PVCOREAPI_EXPORT ThemingStandardDev : public ThemingItem {
public:
    ThemingStandardDev(const ThemingStandardDev&) = default;
    ThemingStandardDev& operator=(const ThemingStandardDev&) = default;

protected:
    bool update() override;

private:
    friend class ThemingFactory;
    ThemingStandardDev(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache)
        : ThemingItem(database, cache, ThemingDistributionType::StandardDeviation)
    {
    }
};

} // namespace zyl
