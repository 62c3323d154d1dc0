#pragma once

#include "vexawrap_export.h"

#include "Value.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A filter of the data access library (its filter tree); the backends read
// it, the base only passes it on.
class VexaFilter;

namespace vexa {

class Row;
class TableDef;

// An abstract table of one data store: writes, queries walked row by row
// and statistics. The backends derive from it and keep one current row that
// Next, At and Query by id hand out; the next read overwrites it.
//
// The virtual operations keep this order (backends and callers rely on it).
// A table belongs to the thread that holds its connection.
//
// Errors of queries and reads (the same contract for every backend): no
// query or read throws. A query that cannot be opened reads no row; Next
// gives null both at the end of the rows and when a row cannot be read, and
// Failed tells the two apart: it is true, with the message in LastError,
// from the failing query or read until the next query (slots 6 to 10). Query by id gives null when the record is absent
// and also on an error (then Failed is true). A value that cannot be read stays undefined and sets the error too. Every
// error is also written as a "vexawrap error" line on standard error. Writes and statistics report failure by their
// results as documented per operation.
class VEXAWRAP_EXPORT Table {
public:
    Table();
    Table(Table const&) = delete;
    Table& operator=(Table const&) = delete;

    // 0
    virtual ~Table();
    // 1: the new record's id goes to newId (0 when unknown); with autoId the
    // store assigns the id and the row's id value is not written.
    virtual bool Insert(Row const& row, int64_t* newId, bool autoId) = 0;
    // 2: the number of records updated (null filter: all), -1 on failure.
    virtual int Update(Row const& row, VexaFilter* filter) = 0;
    // 3
    virtual bool Update(Row const& row, int64_t id) = 0;
    // 4: the number of records deleted.
    virtual int Delete(VexaFilter* filter) = 0;
    // 5
    virtual bool Delete(int64_t id) = 0;
    // 6: ordered by the named column when given and the backend can order.
    virtual void Query(VexaFilter* filter, wchar_t const* orderBy, bool ascending) = 0;
    // 7: the record with that id as the current row, or null.
    virtual Row const* Query(int64_t id) = 0;
    // 8: records whose geometry envelope meets box (min x, min y, max x, max y).
    virtual void Query(double const* box, VexaFilter* filter) = 0;
    // 9
    virtual void Query() = 0;
    // 10: first <= id < end.
    virtual void QueryRange(int64_t first, int64_t end) = 0;
    // 11
    virtual void EndQuery() = 0;
    // 12, 13: a batch of writes keeps the backend's write commands between
    // calls. It is no transaction: every write is executed (and, outside a
    // transaction, committed) when it is called. For many rows, run the
    // batch inside Database::BeginTransaction / CommitTransaction.
    virtual void BeginWrite();
    virtual void CommitWrite();
    // 14
    virtual bool IsEmpty(VexaFilter* filter);
    // 15: -1 when the count cannot be had; allowScan lets the backend count
    // by reading the records.
    virtual int64_t GetRowCount(VexaFilter* filter, bool allowScan) = 0;
    // 16: the box of the selected geometries (min x, min y, max x, max y).
    virtual void GetExtent(double* const box, VexaFilter* filter);
    // 17
    virtual void GetMinMax(Value& min, Value& max, wchar_t const* column, VexaFilter* filter);
    // 18
    virtual void GetDistinctValues(std::set<Value>& values, wchar_t const* column, bool keepNulls, VexaFilter* filter);
    // 19: sample variance and mean.
    virtual void GetStats(double& variance, double& mean, wchar_t const* column, VexaFilter* filter);
    // 20
    virtual void GetMedian(Value& median, wchar_t const* column, VexaFilter* filter);
    // 21: the current row after moving, or null at the end.
    virtual Row const* Next() = 0;
    // 22
    virtual Row const& At() = 0;
    // 23: one flag per column.
    virtual void SetDesiredFields(bool const* flags, int n);
    // 24: ascending column positions; null or 0 asks for all columns.
    virtual void SetDesiredFields(int const* columns, int n) = 0;

    TableDef const& Def() const { return *m_def; }

    // True when the last query or read failed (see above); cleared by the
    // next query.
    bool Failed() const { return !m_error.empty(); }
    // The message of that failure; empty when there is none.
    wchar_t const* LastError() const { return m_error.c_str(); }

protected:
    // Records a failure of a query or read and writes it to standard error.
    // An empty message counts as "unknown error".
    void SetError(std::wstring const& message) const;
    void ClearError() const { m_error.clear(); }

    // 25: fills the value of a column from the current record.
    virtual void FetchCurrentValue(Value& value, int column) const = 0;

public:
    // 26: Update by id that also tells whether the stored record changed,
    // the given columns aside (they are written, but not compared). Here:
    // the record read before and after the update; a backend that can
    // compare while it writes leaves an unchanged record as it is but for
    // those columns. *changed is true when the record cannot be read.
    virtual bool UpdateIfChanged(Row const& row, int64_t id, std::vector<int> const& notCompared, bool* changed);

    // The derived class sets it: one of the owning database's definitions.
    TableDef const* m_def;

private:
    friend class Row;
    friend class ExprEval;

    // Runs the one-column query of the base statistics, handing each row to
    // visit; false (no query) when the name is not a column.
    template <class Visit>
    bool ScanColumn(wchar_t const* column, VexaFilter* filter, Visit visit);

    // Mutable: a lazy fetch (const) can fail too.
    mutable std::wstring m_error;
};

} // namespace vexa
