/*
 * Checks theme settings for completeness; it never looks into the database.
 */
#include "ThemingConfig.h"

namespace zyl {

bool ThemingConfig::validate() const
{
    return !themeName.empty() && !className.empty() && !propertyName.empty() && numBuckets != 0 &&
           colorPalette.size() == numBuckets;
}

} // namespace zyl
