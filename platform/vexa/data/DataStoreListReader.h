/*
 * Serves rows of two strings held in a vector; the position in m_pos is the one thing that changes
 * after creation.
 */
#pragma once

#include "../VexaIDataStoreReader.h"

#include <string>
#include <utility>
#include <vector>

namespace vexadata {

// A reader over data store names held in memory (internal).
class DataStoreListReader : public VexaIDataStoreReader {
public:
    static DataStoreListReader* Create(std::vector<std::pair<std::wstring, std::wstring>> rows);
    bool ReadNext() override;
    // One past the row count, so an empty list gets 0 + 1 = 1 and still leaves the start position
    // 0.
    void Close() override { m_pos = m_rows.size() + 1; }
    wchar_t const* GetName() override;
    wchar_t const* GetDescription() override;

protected:
    DataStoreListReader() = default;
    ~DataStoreListReader() override;

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_rows;
    size_t m_pos = 0;
};

} // namespace vexadata
