/*
 * Walks a list of name and description pairs held in memory. m_pos is the current row counted from
 * 1, so 0 means before the first row, and the getters throw outside the list.
 */
#include "DataStoreListReader.h"

#include "../VexaException.h"
#include "NoRow.h"

namespace vexadata {

DataStoreListReader* DataStoreListReader::Create(std::vector<std::pair<std::wstring, std::wstring>> rows)
{
    auto* r = new DataStoreListReader();
    r->m_rows = std::move(rows);
    return r;
}

DataStoreListReader::~DataStoreListReader() = default;

bool DataStoreListReader::ReadNext()
{
    // Stops m_pos at one past the end: with 2 rows it stays at 3.
    if (m_pos > m_rows.size())
        return false;
    ++m_pos;
    return m_pos <= m_rows.size();
}

wchar_t const* DataStoreListReader::GetName()
{
    if (m_pos == 0 || m_pos > m_rows.size())
        ThrowNoRow();
    return m_rows[m_pos - 1].first.c_str();
}

wchar_t const* DataStoreListReader::GetDescription()
{
    if (m_pos == 0 || m_pos > m_rows.size())
        ThrowNoRow();
    return m_rows[m_pos - 1].second.c_str();
}

} // namespace vexadata
