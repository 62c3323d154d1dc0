/*
 * Keeps one choice out of a list, which either reading or selecting can set.
 */
#include "OdbcColumnChoice.h"

#include <algorithm>
#include <stdexcept>

namespace zyl {

std::wstring OdbcColumnChoice::Value()
{
    if (m_value.empty() && !m_allowedValues.empty())
        m_value = m_allowedValues.front();
    return m_value;
}

void OdbcColumnChoice::Select(const std::wstring& value)
{
    // Checked before assigning, so a refused value leaves the earlier choice standing.
    if (std::find(m_allowedValues.begin(), m_allowedValues.end(), value) == m_allowedValues.end())
        throw std::invalid_argument("Not supported value.");
    m_value = value;
}

} // namespace zyl
