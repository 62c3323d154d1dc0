/*
 * Implements the one setter with a check: from 0, setting 2 changes nothing, while 1 and then 2
 * works.
 */
#include "SpaceMouseDevice/SpaceMouseParameters.h"

namespace zyl {

void SpaceMouseParameters::setNavigationValueA(int value)
{
    if (value == 2 && m_navigationValueA == 0)
        return;
    m_navigationValueA = value;
}

} // namespace zyl
