/*
 * Moves a 1-based position over the stored rows; Current turns it into an index and throws while
 * it stands on no row.
 */
#include "SpatialContextListReader.h"

#include "../VexaException.h"
#include "NoRow.h"

namespace vexadata {

SpatialContextListReader* SpatialContextListReader::Create(std::vector<SpatialContextRow> rows)
{
    auto* r = new SpatialContextListReader();
    r->m_rows = std::move(rows);
    return r;
}

SpatialContextListReader::~SpatialContextListReader() = default;

bool SpatialContextListReader::ReadNext()
{
    // The position stops at size + 1, so calls after the end keep returning false.
    if (m_pos > m_rows.size())
        return false;
    ++m_pos;
    return m_pos <= m_rows.size();
}

SpatialContextRow const& SpatialContextListReader::Current() const
{
    if (m_pos == 0 || m_pos > m_rows.size())
        ThrowNoRow();
    return m_rows[m_pos - 1];
}

} // namespace vexadata
