#pragma once

#include "vexawrap_export.h"

#include "Table.h"
#include "VexaPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VexaComparisonCondition;
class VexaIConnection;
class VexaIDelete;
class VexaIFeatureReader;
class VexaIInsert;
class VexaISelect;
class VexaIUpdate;
class VexaPropertyValueCollection;

namespace vexa {

// A table over one feature class of an open connection of the data access
// layer. Queries become the layer's select commands; the open query's
// feature reader stands behind the table's one current row, whose values are
// converted only when read (texts and geometry borrowed from the reader, so
// valid until the reader moves). Writes go through insert, update and delete
// commands; counts and extents are asked from the store as aggregates before
// rows are read.
//
// SQLite tables are read by position with an explicit property list, all
// others by property name. A table shares its connection (one reference of
// its own) with the other tables of its database and is used by the thread
// that holds the connection.
class VEXAWRAP_EXPORT TableVexa : public Table {
public:
    // def stays owned by its database definition.
    TableVexa(VexaIConnection* connection, TableDef const* def, bool readByName);
    ~TableVexa() override;

    bool Insert(Row const& row, int64_t* newId, bool autoId) override;
    // -1 on failure.
    int Update(Row const& row, VexaFilter* filter) override;
    bool Update(Row const& row, int64_t id) override;
    // Compares while it writes where the provider can (SQLite).
    bool UpdateIfChanged(Row const& row, int64_t id, std::vector<int> const& notCompared, bool* changed) override;
    // -1 on failure (a failure is not "nothing deleted").
    int Delete(VexaFilter* filter) override;
    bool Delete(int64_t id) override;
    void Query(VexaFilter* filter, wchar_t const* orderBy, bool ascending) override;
    Row const* Query(int64_t id) override;
    void Query(double const* box, VexaFilter* filter) override;
    void Query() override;
    void QueryRange(int64_t first, int64_t end) override;
    void EndQuery() override;
    void BeginWrite() override;
    void CommitWrite() override;
    // False (not empty) when the query fails: emptiness is not known then.
    bool IsEmpty(VexaFilter* filter) override;
    int64_t GetRowCount(VexaFilter* filter, bool allowScan) override;
    void GetExtent(double* const box, VexaFilter* filter) override;
    Row const* Next() override;
    Row const& At() override;
    using Table::SetDesiredFields;
    void SetDesiredFields(int const* columns, int n) override;

    bool ReadsByName() const { return m_byName; }

protected:
    void FetchCurrentValue(Value& value, int column) const override;
    void ConvertValue(Value& value, int column) const;

private:
    void InitSelect();
    void Execute();
    // Clears the error, prepares the select and executes it when prepare
    // gives true (false: a query of no rows); a failure anywhere sets the
    // error and leaves no reader.
    template <class Prepare>
    void RunQuery(Prepare&& prepare);
    // Closes and releases the reader (a failure to close is reported).
    void CloseReader();
    // The cached id condition set to id (one reference for the caller), or
    // null when the table has no usable id column.
    VexaFilter* GetIdFilter(int64_t id);
    void PrepareInsertCommand();
    void PrepareUpdateCommand();
    void FillPropertyValues(Row const& row, bool autoId);
    void ClearInsertValues();
    int64_t CountAttempt(VexaFilter* filter, std::wstring const& expression);

    std::unique_ptr<Row> m_row;
    // Per column: its place in the desired-field list, -1 when not wanted;
    // empty when every column is wanted.
    std::vector<int> m_desired;
    bool m_byName;
    VexaPtr<VexaIConnection> m_connection;
    VexaPtr<VexaIFeatureReader> m_reader;
    VexaPtr<VexaIInsert> m_insert;
    VexaPtr<VexaIDelete> m_delete;
    VexaPtr<VexaIUpdate> m_update;
    VexaPtr<VexaISelect> m_select;
    VexaPtr<VexaComparisonCondition> m_idFilter;
    VexaPtr<VexaPropertyValueCollection> m_insertValues;
    // Per column: its entry in the insert values, -1 for a column that has
    // no property the store could take.
    std::vector<int> m_valueIndex;
    // The entries given a value since the insert values were last cleared.
    std::vector<int> m_filled;
    // Per column: its position in the open query's reader (reading by
    // position), -1 when the query does not read it.
    std::vector<int> m_position;
    bool m_allListed;
    bool m_extendedSelect;
    bool m_writeBatch;
    bool m_queryFailed;
    // Set while UpdateIfChanged runs its update; what it found.
    bool m_comparing = false;
    bool m_compareChanged = true;
};

} // namespace vexa
