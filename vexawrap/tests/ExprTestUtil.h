/*
 * Gives expression tests a fixed four-column schema, parsers for filter and expression text, a
 * probe for compile errors, and a table that serves prepared values. A test parses text into an
 * owned tree and compiles it against Schema(). FetchTable::current then stands in for a stored
 * record, and fetches shows how many values were asked for.
 */
#pragma once

// Schemas, rows and trees for the compiler and evaluator tests.

#include "ColumnDef.h"
#include "ExprEval.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"

#include <VexaException.h>
#include <VexaExpression.h>
#include <VexaFilter.h>
#include <VexaPtr.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace exprtest {

inline vexa::ColumnDef Column(wchar_t const* name, vexa::ColumnDef::DataType type)
{
    vexa::ColumnDef c;
    c.Initialize(name, type, 0, vexa::Value(), nullptr);
    return c;
}

// Columns A (0), B (1), S (2), G (3).
inline vexa::TableDef Schema()
{
    // The order fixes the column indexes, and FetchTable::current is indexed the same way: element
    // 2 has to hold the value for S.
    std::vector<vexa::ColumnDef> cols = {Column(L"A", vexa::ColumnDef::Int64), Column(L"B", vexa::ColumnDef::Double),
                                         Column(L"S", vexa::ColumnDef::String),
                                         Column(L"G", vexa::ColumnDef::Geometry)};
    vexa::TableDef def;
    def.Initialize(L"Default", L"T", cols.data(), int(cols.size()), 0, 3, 0);
    return def;
}

inline VexaPtr<VexaFilter> Filter(wchar_t const* text)
{
    return VexaPtr<VexaFilter>(VexaFilter::Parse(text));
}

inline VexaPtr<VexaExpression> Expr(wchar_t const* text)
{
    return VexaPtr<VexaExpression>(VexaExpression::Parse(text));
}

// The message of the std::exception that compiling throws, or "".
template <class Tree>
std::string CompileError(Tree const& tree, vexa::TableDef const* schema)
{
    // Only construction of the evaluator is tried, so errors that arise during evaluation do not
    // show up here. The tree and schema are borrowed for the call.
    try {
        vexa::ExprEval eval(tree.get(), schema, nullptr);
    } catch (std::exception const& e) {
        return e.what();
    }
    return "";
}

// A table whose current record is a vector of values; it counts the values
// that rows fetch from it.
class FetchTable : public vexa::Table {
public:
    explicit FetchTable(vexa::TableDef const* def) { m_def = def; }

    std::vector<vexa::Value> current;
    // Mutable because FetchCurrentValue is const and still has to count.
    mutable int fetches = 0;

    bool Insert(vexa::Row const&, int64_t*, bool) override { return false; }
    int Update(vexa::Row const&, VexaFilter*) override { return -1; }
    bool Update(vexa::Row const&, int64_t) override { return false; }
    int Delete(VexaFilter*) override { return 0; }
    bool Delete(int64_t) override { return false; }
    void Query(VexaFilter*, wchar_t const*, bool) override {}
    vexa::Row const* Query(int64_t) override { return nullptr; }
    void Query(double const*, VexaFilter*) override {}
    void Query() override {}
    void QueryRange(int64_t, int64_t) override {}
    void EndQuery() override {}
    int64_t GetRowCount(VexaFilter*, bool) override { return -1; }
    vexa::Row const* Next() override { return nullptr; }
    vexa::Row const& At() override { throw std::logic_error("no current row"); }
    void SetDesiredFields(int const*, int) override {}

protected:
    void FetchCurrentValue(vexa::Value& value, int column) const override
    {
        // Counts before the lookup, so a fetch that fails is counted too: at() throws
        // std::out_of_range when current has too few values.
        ++fetches;
        value.CopyFrom(current.at(size_t(column)));
    }
};

} // namespace exprtest
