#pragma once

#include "pvcoreapi_export.h"

#include "ThemingItem.h"

namespace zyl {

class ThemingFactory;

// Equal numbers of rows per bucket: bound j is the value of row ceil(j N / n) of the rows in property order; the top
// bound is the maximum.
class PVCOREAPI_EXPORT ThemingQuantile : public ThemingItem {
public:
    ThemingQuantile(const ThemingQuantile&) = default;
    ThemingQuantile& operator=(const ThemingQuantile&) = default;

protected:
    bool update() override;

private:
    friend class ThemingFactory;
    ThemingQuantile(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache)
        : ThemingItem(database, cache, ThemingDistributionType::Quantile)
    {
    }
};

} // namespace zyl
