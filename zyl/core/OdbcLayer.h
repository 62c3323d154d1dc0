#pragma once

#include <list>
#include <string>

#include "OdbcColumnChoice.h"
#include "pvcore_export.h"

namespace zyl {

// One table of an ODBC data source as a candidate point layer: the class
// name it gets, its table, the spatial context its points lie in ("Default"
// at first), whether it is to be written, and its X, Y and Z columns, each
// chosen among the table's numeric columns.
class PVCORE_EXPORT OdbcLayer {
public:
    // extraText is kept with the layer and not read by anything here.
    OdbcLayer(const std::wstring& database, const std::wstring& qualifiedName, const std::wstring& table,
              const std::wstring& name, const std::wstring& extraText);
    OdbcLayer(const OdbcLayer& other) = default;
    OdbcLayer& operator=(const OdbcLayer& other) = default;
    ~OdbcLayer();

    // Name, spatial context and table are all set.
    bool IsValid() const;
    // Offers the columns as X, Y and Z candidates and guesses from their
    // names (case-blind): "x" or "longitude" is X, "y" or "latitude" is Y,
    // "z" is Z; a later match replaces an earlier one. Names are appended on
    // every call; choices stay until replaced.
    void SetXYZColumns(const std::list<std::wstring>& columns);

    const std::wstring& Name() const { return m_name; }
    const std::wstring& Table() const { return m_table; }
    const std::wstring& ExtraText() const { return m_extraText; }
    const std::wstring& SpatialContext() const { return m_spatialContext; }
    void SetSpatialContext(const std::wstring& value) { m_spatialContext = value; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool value) { m_selected = value; }
    const std::wstring& Database() const { return m_database; }
    const std::wstring& QualifiedName() const { return m_qualifiedName; }
    OdbcColumnChoice& XColumn() { return m_x; }
    OdbcColumnChoice& YColumn() { return m_y; }
    OdbcColumnChoice& ZColumn() { return m_z; }
    const OdbcColumnChoice& XColumn() const { return m_x; }
    const OdbcColumnChoice& YColumn() const { return m_y; }
    const OdbcColumnChoice& ZColumn() const { return m_z; }

private:
    std::wstring m_name;
    std::wstring m_table;
    std::wstring m_extraText;
    std::wstring m_spatialContext = L"Default";
    bool m_selected = false;
    std::wstring m_database;
    std::wstring m_qualifiedName;
    OdbcColumnChoice m_x;
    OdbcColumnChoice m_y;
    OdbcColumnChoice m_z;
};

} // namespace zyl
