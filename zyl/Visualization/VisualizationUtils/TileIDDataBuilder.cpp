#include "TileIDDataBuilder.h"

#include "Log.h"

namespace zyl {

TileIDDataBuilder::TileIDDataBuilder() : m_table(std::make_shared<TileIDData>()) {}

void TileIDDataBuilder::beginObject(uint64_t levelValue)
{
    push(levelValue);
    m_starts.push_back(m_table->localIDCount());
    m_current = TileIDData::UndefLocalID;
}

void TileIDDataBuilder::endObject()
{
    const ObjectInfo closed = getResult();
    // An unbalanced end (nothing open) only lets the path report its depth
    // error; there is no range to record.
    const bool open = !m_starts.empty();
    const uint32_t start = open ? m_starts.back() : m_table->localIDCount();
    if (length() > 0)
        pop();
    else // the path's own pop would step below level 0
        ZYL_LOG_WARN(L"unexpected pop-call at hierarchy level 0");
    if (open)
        m_starts.pop_back();
    m_current = TileIDData::UndefLocalID;
    const uint32_t end = m_table->localIDCount();
    if (start == end)
        return;
    m_table->objectRanges.emplace(closed, TileIDData::Range(start, end));
}

uint32_t TileIDDataBuilder::currentLocalID()
{
    const ObjectInfo& info = getResult();
    if (!info.valid())
        return TileIDData::UndefLocalID;
    if (m_current != TileIDData::UndefLocalID)
        return m_current;
    m_current = m_table->localIDCount();
    m_table->objectInfos.push_back(info);
    return m_current;
}

} // namespace zyl
