#pragma once

#include "pvcoreapi_export.h"

#include "ThemingItem.h"

namespace zyl {

class ThemingFactory;

// Equal intervals between the smallest and the largest value, read as reals.
class PVCOREAPI_EXPORT ThemingEqual : public ThemingItem {
public:
    ThemingEqual(const ThemingEqual&) = default;
    ThemingEqual& operator=(const ThemingEqual&) = default;
    double intervalWidth() const { return m_width; }

protected:
    bool update() override;

private:
    friend class ThemingFactory;
    ThemingEqual(const std::shared_ptr<Database>& database, const std::shared_ptr<ThemingCache>& cache)
        : ThemingItem(database, cache, ThemingDistributionType::Equal)
    {
    }
    double m_width = 0.0;
};

} // namespace zyl
