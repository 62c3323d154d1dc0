#pragma once

#include "vexawrap_export.h"

#include "Row.h"
#include "Table.h"

#include <cstdint>
#include <string>
#include <vector>

class OGRFeature;
class OGRGeometry;
class OGRLayer;

namespace vexa {

class DatabaseOgr;

// A table over one OGR layer, borrowed from the data source of its
// DatabaseOgr. Every read fills the one current row completely (the row has
// no source table); geometry is carried as VGF in a buffer of this table and
// stays valid until the next read. The layer keeps OGR's one read position
// and its attribute and spatial filters between queries.
//
// Filters go to OGR as attribute filters in the text form that the data
// access layer prints (OgrFilterText); a filter that OGR cannot take makes
// the query empty, the count -1 and a write by filter fail.
class VEXAWRAP_EXPORT TableOgr : public Table {
public:
    // def belongs to the database's definition; layer to its data source.
    // Such a table writes only when the layer's data source is open for
    // update.
    TableOgr(TableDef const* def, OGRLayer* layer);
    // A table of database, which reopens its data source for update at the
    // first write.
    TableOgr(TableDef const* def, OGRLayer* layer, DatabaseOgr* database);
    ~TableOgr() override;

    bool Insert(Row const& row, int64_t* newId, bool autoId) override;
    int Update(Row const& row, VexaFilter* filter) override;
    bool Update(Row const& row, int64_t id) override;
    int Delete(VexaFilter* filter) override;
    bool Delete(int64_t id) override;
    void Query(VexaFilter* filter, wchar_t const* orderBy, bool ascending) override;
    Row const* Query(int64_t id) override;
    void Query(double const* box, VexaFilter* filter) override;
    void Query() override;
    void QueryRange(int64_t first, int64_t end) override;
    void EndQuery() override;
    // Whether the filter selects a first feature: OGR often has no fast count
    // with a filter. A filter that cannot be applied selects nothing.
    bool IsEmpty(VexaFilter* filter) override;
    int64_t GetRowCount(VexaFilter* filter, bool allowScan) override;
    void GetExtent(double* const box, VexaFilter* filter) override;
    Row const* Next() override;
    Row const& At() override;
    using Table::SetDesiredFields;
    void SetDesiredFields(int const* columns, int n) override;

    OGRLayer* Layer() const { return m_layer; }
    // The same layer in a data source opened anew: the table's attribute
    // and spatial filters go onto it, and reading starts from the first row.
    void Rebind(OGRLayer* layer);
    // The layer could not be described (a damaged data source): every
    // query fails with this message.
    void SetDamage(std::wstring const& message) { m_damage = message; }

protected:
    void FetchCurrentValue(Value& value, int column) const override;

private:
    // Sets (or with null clears) the layer's attribute filter; false when
    // the filter cannot go to OGR or OGR refuses it (reported).
    // With failure given, the message goes there instead of being reported.
    bool SetFilter(VexaFilter* filter, std::wstring* failure = nullptr);
    // The start of a query: error cleared, filter set (a filter that cannot
    // be applied fails the query).
    void StartQuery(VexaFilter* filter);
    void ReadFeature(OGRFeature& feature);
    void ReadGeometry(OGRGeometry const& geometry);
    void AppendVgf(OGRGeometry const& geometry, int depth);
    // A geometry with m, converted as the data access layer converts it.
    void AppendMeasuredVgf(OGRGeometry const& geometry);
    // The feature's fields and geometry from the row's defined values.
    bool WriteFeature(OGRFeature& feature, Row const& row);
    OGRGeometry* VgfToGeometry(unsigned char const* vgf, int len, int depth);
    bool CheckRow(Row const& row) const;
    // The column of the layer's first field: 2 after the id and the
    // geometry, 1 for a layer without geometry.
    int FirstField() const;
    // The ids that the filter selects (all with null); false when it cannot
    // be applied.
    bool SelectIds(VexaFilter* filter, std::vector<int64_t>& ids);
    bool UpdateFeature(Row const& row, int64_t id);
    // Before a write: the data source open for update (see DatabaseOgr).
    bool Writable();

    Row m_row;
    std::vector<unsigned char> m_vgf;
    std::vector<unsigned char> m_wkb;
    OGRLayer* m_layer;
    DatabaseOgr* m_database;
    std::wstring m_damage;
    // The attribute filter text set on the layer (empty: none).
    std::string m_filterText;
    // The last query's filter could not be applied: it reads nothing.
    bool m_failedQuery;
    bool m_range;
    int64_t m_rangeFirst;
    int64_t m_rangeEnd;
};

} // namespace vexa
