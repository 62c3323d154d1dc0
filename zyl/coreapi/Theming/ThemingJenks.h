#pragma once

#include "pvcoreapi_export.h"

#include "ThemingItem.h"

namespace zyl {

class ThemingFactory;

// Natural breaks over the distinct non-null values: the division with the smallest sum of squared deviations within the
// buckets. With fewer distinct values than buckets it uses one bucket per value.
class PVCOREAPI_EXPORT ThemingJenks : public ThemingItem {
public:
    ThemingJenks(const ThemingJenks&) = default;
    ThemingJenks& operator=(const ThemingJenks&) = default;

protected:
    bool update() override;

private:
    friend class ThemingFactory;
    ThemingJenks(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache)
        : ThemingItem(database, cache, ThemingDistributionType::Jenks)
    {
    }
};

} // namespace zyl
