#pragma once

#include "pvcoreapi_export.h"

#include "ThemingItem.h"

namespace zyl {

class ThemingFactory;

// One bucket per distinct value of the property (nulls included), in value order.
class PVCOREAPI_EXPORT ThemingIndividual : public ThemingItem {
public:
    ThemingIndividual(const ThemingIndividual&) = default;
    ThemingIndividual& operator=(const ThemingIndividual&) = default;

protected:
    bool update() override;

private:
    friend class ThemingFactory;
    ThemingIndividual(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache)
        : ThemingItem(database, cache, ThemingDistributionType::Individual)
    {
    }
};

} // namespace zyl
