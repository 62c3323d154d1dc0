#pragma once

#include "pvcoreapi_export.h"

#include "ThemingItem.h"

namespace zyl {

class ThemingFactory;

// Equal steps of the decimal logarithm, the negative and the positive values sharing the buckets in proportion to their
// logarithmic spans; zero and nulls take no part.
class PVCOREAPI_EXPORT ThemingLogarithm : public ThemingItem {
public:
    ThemingLogarithm(const ThemingLogarithm&) = default;
    ThemingLogarithm& operator=(const ThemingLogarithm&) = default;

protected:
    bool update() override;

private:
    friend class ThemingFactory;
    ThemingLogarithm(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache)
        : ThemingItem(database, cache, ThemingDistributionType::Logarithm)
    {
    }
};

} // namespace zyl
