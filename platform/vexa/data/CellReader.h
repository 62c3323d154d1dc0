#pragma once

// A feature reader over rows of cells (internal). Subclasses fetch the next
// row; this class converts cells for the typed getters, turns stored WKB into
// VGF on demand and applies a filter that the store could not evaluate.

#include "../VexaIFeatureReader.h"
#include "Cell.h"

#include <unordered_map>

class VexaFilter;

namespace vexadata {

class CellReader : public VexaIFeatureReader {
public:
    bool ReadNext() override;
    void Close() override;
    int GetPropertyCount() override { return m_visible; }
    wchar_t const* GetPropertyName(int index) override;
    int GetPropertyIndex(wchar_t const* name) override;
    VexaPropertyType GetPropertyType(int index) override;
    VexaDataType GetDataType(int index) override;
    bool IsNull(int index) override;
    bool GetBoolean(int index) override;
    uint8_t GetByte(int index) override;
    VexaDateTime GetDateTime(int index) override;
    double GetDecimal(int index) override { return GetDouble(index); }
    double GetDouble(int index) override;
    int16_t GetInt16(int index) override { return static_cast<int16_t>(GetInt64(index)); }
    int32_t GetInt32(int index) override { return static_cast<int32_t>(GetInt64(index)); }
    int64_t GetInt64(int index) override;
    float GetSingle(int index) override { return static_cast<float>(GetDouble(index)); }
    wchar_t const* GetString(int index) override;
    VexaLOBValue* GetLOB(int index) override;
    uint8_t const* GetGeometry(int index, int* count) override;
    using VexaIReader::GetGeometry;
    VexaClassDefinition* GetClassDefinition() override;

    // Any column, hidden ones included (for filters evaluated here); -1 when none.
    int FindColumn(wchar_t const* name) const;
    // The current row.
    std::vector<Cell> const& Row() const { return m_row; }
    std::vector<Column> const& Columns() const { return m_columns; }

protected:
    // classDef may be null (aggregate and SQL results); residual may be null.
    // Columns from visible on are read for the residual filter only.
    CellReader(std::vector<Column> columns, VexaClassDefinition* classDef, VexaFilter* residual, int visible = -1);
    ~CellReader() override;

    // Makes a closed reader readable again from its source's first row.
    void Reopen();
    // Fills m_row with the next row; false at the end.
    virtual bool FetchRow() = 0;
    virtual void CloseSource() {}

    std::vector<Column> m_columns;
    std::vector<Cell> m_row;

private:
    Cell const& At(int index);
    [[noreturn]] void Mismatch(int index, wchar_t const* wanted);

    VexaClassDefinition* m_class = nullptr;
    VexaFilter* m_residual = nullptr;
    // By name; made only for many columns (a few are searched in order).
    std::unordered_map<std::wstring, int> m_index;
    std::vector<std::vector<uint8_t>> m_vgf;
    std::vector<bool> m_vgfReady;
    int m_visible = 0;
    bool m_onRow = false;
    bool m_closed = false;
};

} // namespace vexadata
