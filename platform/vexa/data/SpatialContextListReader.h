/*
 * Presents a vector of spatial contexts through the reader interface, with the getters going
 * through Current.
 */
#pragma once

#include "../VexaISpatialContextReader.h"

#include <string>
#include <vector>

namespace vexadata {

// A reader over spatial contexts held in memory (internal).
struct SpatialContextRow {
    std::wstring name, description, cs, wkt;
};

// The getters return pointers into the stored strings; the rows do not change after Create, so the
// pointers last as long as the reader.
class SpatialContextListReader : public VexaISpatialContextReader {
public:
    static SpatialContextListReader* Create(std::vector<SpatialContextRow> rows);
    bool ReadNext() override;
    // With 3 rows the position becomes 4: ReadNext gives false and the getters throw.
    void Close() override { m_pos = m_rows.size() + 1; }
    wchar_t const* GetName() override { return Current().name.c_str(); }
    wchar_t const* GetDescription() override { return Current().description.c_str(); }
    wchar_t const* GetCoordinateSystem() override { return Current().cs.c_str(); }
    wchar_t const* GetCoordinateSystemWkt() override { return Current().wkt.c_str(); }

protected:
    SpatialContextListReader() = default;
    ~SpatialContextListReader() override;

private:
    SpatialContextRow const& Current() const;
    std::vector<SpatialContextRow> m_rows;
    size_t m_pos = 0; // 1-based current row; 0 before the first
};

} // namespace vexadata
