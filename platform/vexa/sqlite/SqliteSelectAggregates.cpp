/*
 * Computes aggregate functions over the rows a filter keeps and returns them as a single row held
 * in memory. Execute first checks each requested property and turns it into a function name, an
 * SQL argument and a result column. If the filter translates fully, SQLite aggregates in one
 * statement; otherwise ScanWithResidual reads the rows through a SqliteReader given the residual
 * and accumulates counts and extents itself. Both ways yield one cell per aggregate, in column
 * order.
 */
#include "SqliteSelectAggregates.h"

#include "../VexaComputedIdentifier.h"
#include "../VexaException.h"
#include "../VexaExpressionCollection.h"
#include "../VexaFunction.h"
#include "../VexaIdentifierCollection.h"
#include "../VexaText.h"
#include "../data/MemoryReader.h"
#include "../data/Utf8.h"
#include "SqlTranslator.h"
#include "SqliteCommon.h"
#include "SqliteDb.h"
#include "SqliteFunctions.h"
#include "SqliteReader.h"

namespace vexasqlite {

using vexadata::Cell;
using vexadata::Column;

namespace {

// Count() and SpatialExtents() over the rows the filter keeps, when part
// of it is evaluated here.
template <class Get>
std::vector<Cell> ScanWithResidual(SqliteConnection* conn, Class const& cls, size_t count, Get get, SqlFilter& filter)
{
    // Both vectors have a slot for each aggregate, whichever kind it is, so one index serves both
    // and a single pass over the rows is enough.
    std::vector<int64_t> counts(count, 0);
    std::vector<Extent> extents(count, Extent{});
    std::vector<Column> columns;
    std::string list;
    // All properties are selected in class order, so prop, an index into cls.props, is also the
    // reader's column index.
    for (auto const& p : cls.props) {
        columns.push_back(ColumnOf(p));
        list += (list.empty() ? "" : ", ") + QuoteName(p.name);
    }
    std::string sql = "SELECT " + list + " FROM " + TableName(cls);
    if (!filter.where.empty())
        sql += " WHERE " + filter.where;
    Stmt s(conn->Db(), sql);
    BindAll(s, filter.params, 1);
    VexaPtr<SqliteReader> reader(
        SqliteReader::Create(conn, std::move(s), std::move(columns), nullptr, filter.residual));
    while (reader->ReadNext()) {
        for (size_t i = 0; i < count; ++i) {
            auto const& a = get(i);
            if (a.function == L"count") {
                // Count() without an argument has prop -1 and counts rows, while a counted
                // property skips its nulls, as count does in SQL: 5 rows with 2 nulls give 3.
                if (a.prop < 0 || !reader->IsNull(a.prop))
                    ++counts[i];
            } else if (a.function == L"spatialextents") {
                if (reader->IsNull(a.prop))
                    continue;
                int n = 0;
                uint8_t const* vgf = reader->GetGeometry(a.prop, &n);
                extents[i].AddVgf(vgf, size_t(n));
            } else {
                // Min, Max, Sum and Avg are left to SQLite, so with a residual filter they are
                // refused at the first row kept.
                throw VexaException::Create(
                    (L"The aggregate " + a.function + L"() cannot be computed with this filter.").c_str());
            }
        }
    }
    std::vector<Cell> row;
    for (size_t i = 0; i < count; ++i) {
        if (get(i).function == L"count")
            row.push_back(Cell::OfInt(counts[i]));
        else if (extents[i].any)
            row.push_back(Cell::OfBytes(Cell::Vgf, BoxPolygon(extents[i].box)));
        else
            row.push_back(Cell());
    }
    return row;
}

} // namespace

SqliteSelectAggregates::~SqliteSelectAggregates() = default;

VexaIDataReader* SqliteSelectAggregates::Execute()
{
    auto const schema = m_conn->GetSchema();
    Class const& cls = FindClass(schema, m_className);
    // One requested aggregate. params holds the values for the placeholders in sqlArg, so the two
    // belong together.
    struct Agg {
        std::wstring name, function;
        int prop = -1; // -1: Count() of rows
        std::string sqlArg;
        std::vector<Cell> params;
    };
    std::vector<Agg> aggs;
    std::vector<Column> columns;
    for (int i = 0; i < m_properties->GetCount(); ++i) {
        VexaPtr<VexaIdentifier> id(m_properties->GetItem(i));
        auto* computed = dynamic_cast<VexaComputedIdentifier*>(id.get());
        // A property that is not computed leaves e null, and a computed one that is no function
        // call fails the cast; both end in the error below.
        VexaPtr<VexaExpression> e(computed ? computed->GetExpression() : nullptr);
        auto* f = dynamic_cast<VexaFunction*>(e.get());
        if (!f)
            throw VexaException::Create(
                (L"'" + std::wstring(id->GetName()) + L"' is no aggregate function call.").c_str());
        Agg a;
        a.name = id->GetName();
        // Lowercased once, so that the comparisons here and in the scan need a single spelling.
        a.function = vexatext::Lower(f->GetName());
        VexaPtr<VexaExpressionCollection> args(f->GetArguments());
        int const argc = args ? args->GetCount() : 0;
        // Only Count may come without an argument; Max() is refused here, and so is Count(a, b).
        if (argc > 1 || (argc == 0 && a.function != L"count"))
            throw VexaException::Create((L"Wrong arguments for " + std::wstring(f->GetName()) + L"().").c_str());
        if (argc == 1) {
            VexaPtr<VexaExpression> arg(args->GetItem(0));
            // Only a plain property sets prop. An expression such as Max(a + b) leaves it at -1
            // and is carried by sqlArg alone.
            if (auto* pid = dynamic_cast<VexaIdentifier*>(arg.get()))
                a.prop = cls.Find(pid->GetName());
            if (a.function == L"spatialextents") {
                if (a.prop < 0 || cls.props[size_t(a.prop)].propertyType != VexaPropertyType_GeometricProperty)
                    throw VexaException::Create(L"SpatialExtents() needs a geometric property.");
                a.sqlArg = QuoteName(cls.props[size_t(a.prop)].name);
            } else if (!TranslateExpression(arg.get(), cls, a.sqlArg, a.params)) {
                throw VexaException::Create(
                    (L"The argument of " + std::wstring(f->GetName()) + L"() cannot be computed.").c_str());
            }
        }
        Column c;
        c.name = a.name;
        if (a.function == L"count") {
            c.dataType = VexaDataType_Int64;
        } else if (a.function == L"spatialextents") {
            c.propertyType = VexaPropertyType_GeometricProperty;
        } else if (a.function == L"min" || a.function == L"max") {
            // The result has the property's own type; for an expression no type is known here, so
            // the column is just marked computed.
            if (a.prop >= 0)
                c.dataType = cls.props[size_t(a.prop)].dataType;
            else
                c.computed = true;
        } else if (a.function == L"sum" || a.function == L"avg") {
            c.dataType = VexaDataType_Double;
            // In SQLite, sum() over integers yields an integer while avg() yields a real, and of
            // the two only Sum is marked computed.
            c.computed = a.function == L"sum";
        } else {
            throw VexaException::Create(
                (L"The aggregate function " + std::wstring(f->GetName()) + L"() is not known.").c_str());
        }
        columns.push_back(c);
        aggs.push_back(std::move(a));
    }
    SqlFilter filter = TranslateFilter(m_filter, cls);
    std::vector<Cell> row;
    if (!filter.residual) {
        std::string sql = "SELECT ";
        std::vector<Cell> params;
        for (size_t i = 0; i < aggs.size(); ++i) {
            Agg const& a = aggs[i];
            if (i)
                sql += ", ";
            if (a.function == L"count")
                sql += a.sqlArg.empty() ? "count(*)" : "count(" + a.sqlArg + ")";
            else if (a.function == L"spatialextents")
                sql += "vexa_extent(" + a.sqlArg + ")";
            else
                sql += vexadata::ToUtf8(a.function) + "(" + a.sqlArg + ")";
            // Appended in the order the aggregates are written, which is the order of their
            // placeholders.
            params.insert(params.end(), a.params.begin(), a.params.end());
        }
        // An empty select list would be invalid SQL; with the constant the query runs, and the
        // result row has no cells.
        if (aggs.empty())
            sql += "1";
        sql += " FROM " + TableName(cls);
        if (!filter.where.empty())
            sql += " WHERE " + filter.where;
        Stmt s(m_conn->Db(), sql);
        BindAll(s, params, 1);
        BindAll(s, filter.params, 1 + static_cast<int>(params.size()));
        // One step is enough: aggregates without GROUP BY give one row even if nothing matches,
        // with count 0 and sum null.
        s.Step();
        for (size_t i = 0; i < aggs.size(); ++i) {
            Cell c = s.Value(static_cast<int>(i), false);
            // The extent arrives as a plain blob and is relabelled as geometry, like the cells the
            // scan builds. A null stays null.
            if (columns[i].propertyType == VexaPropertyType_GeometricProperty && c.kind == Cell::Blob)
                c.kind = Cell::Vgf;
            row.push_back(std::move(c));
        }
    } else {
        // The lambda gives the template access to aggs, whose element type is local to this
        // function.
        row = ScanWithResidual(
            m_conn.get(), cls, aggs.size(), [&](size_t i) -> Agg const& { return aggs[i]; }, filter);
    }
    std::vector<std::vector<Cell>> rows;
    rows.push_back(std::move(row));
    return vexadata::MemoryReader::Create(std::move(columns), std::move(rows));
}

} // namespace vexasqlite
