/*
 * Hands rows from a vector to the CellReader base through FetchRow, with m_next as the index of
 * the next one.
 */
#include "MemoryReader.h"

namespace vexadata {

MemoryReader* MemoryReader::Create(std::vector<Column> columns, std::vector<std::vector<Cell>> rows,
                                   VexaClassDefinition* classDef)
{
    auto* r = new MemoryReader(std::move(columns), classDef, nullptr);
    r->m_rows = std::move(rows);
    return r;
}

void MemoryReader::Restart(std::vector<std::vector<Cell>> rows)
{
    m_rows = std::move(rows);
    m_next = 0;
    Reopen();
}

bool MemoryReader::FetchRow()
{
    if (m_next >= m_rows.size())
        return false;
    // The row is moved out, so a second pass needs Restart with fresh rows.
    m_row = std::move(m_rows[m_next++]);
    // A short row is filled up with default cells.
    m_row.resize(m_columns.size());
    return true;
}

} // namespace vexadata
