/*
 * Turns a feature query into one SELECT statement and returns a reader over it. Execute builds the
 * select list and the column descriptions side by side, adds the translated filter and the
 * ordering, and binds values in the order their placeholders stand in the text. Where a filter
 * leaves a residual that SQL does not cover, the reader gets it along with extra columns to
 * evaluate it on.
 */
#include "SqliteSelect.h"

#include "../VexaClassDefinition.h"
#include "../VexaComputedIdentifier.h"
#include "../VexaException.h"
#include "../VexaIdentifierCollection.h"
#include "SqlTranslator.h"
#include "SqliteCommon.h"
#include "SqliteDb.h"
#include "SqliteReader.h"

namespace vexasqlite {

using vexadata::Cell;
using vexadata::Column;

SqliteSelect::~SqliteSelect() = default;

VexaIFeatureReader* SqliteSelect::Execute()
{
    // Held in a local for the whole call, as cls is a reference found through it.
    auto const schema = m_conn->GetSchema();
    Class const& cls = FindClass(schema, m_className);
    std::vector<Column> columns;
    std::string list;
    std::vector<Cell> params;
    // Each call is paired with one push to columns, so that columns[i] describes result column i.
    auto addColumn = [&](std::string const& sql) {
        if (!list.empty())
            list += ", ";
        list += sql;
    };
    if (m_properties->GetCount() == 0) {
        for (auto const& p : cls.props) {
            columns.push_back(ColumnOf(p));
            addColumn(QuoteName(p.name));
        }
    } else {
        for (int i = 0; i < m_properties->GetCount(); ++i) {
            VexaPtr<VexaIdentifier> id(m_properties->GetItem(i));
            if (auto* computed = dynamic_cast<VexaComputedIdentifier*>(id.get())) {
                VexaPtr<VexaExpression> e(computed->GetExpression());
                std::string sql;
                // The computed expressions share params, so their values line up in select list
                // order.
                if (!e || !TranslateExpression(e.get(), cls, sql, params))
                    throw VexaException::Create(
                        (L"The computed property '" + std::wstring(computed->GetName()) + L"' cannot be selected.")
                            .c_str());
                Column c;
                c.name = computed->GetName();
                c.computed = true;
                c.dataType = VexaDataType_Double;
                columns.push_back(c);
                addColumn(sql);
                continue;
            }
            // The name is only looked up; the SQL uses the name stored in the class.
            int const index = cls.Find(id->GetName());
            if (index < 0)
                throw VexaException::Create(
                    (L"The class '" + cls.name + L"' has no property '" + std::wstring(id->GetName()) + L"'.").c_str());
            columns.push_back(ColumnOf(cls.props[size_t(index)]));
            addColumn(QuoteName(cls.props[size_t(index)].name));
        }
    }
    SqlFilter filter = TranslateFilter(m_filter, cls);
    // Columns after this count serve the residual filter alone. With 2 properties selected from a
    // class of 5, the statement returns 7 columns and visible stays 2.
    int const visible = static_cast<int>(columns.size());
    if (filter.residual) {
        // The filter evaluated here may read properties that were not asked for.
        for (auto const& p : cls.props) {
            columns.push_back(ColumnOf(p));
            addColumn(QuoteName(p.name));
        }
    }
    std::string sql = "SELECT " + list + " FROM " + TableName(cls);
    if (!filter.where.empty())
        sql += " WHERE " + filter.where;
    if (m_orderingList->GetCount() > 0) {
        sql += " ORDER BY ";
        for (int i = 0; i < m_orderingList->GetCount(); ++i) {
            VexaPtr<VexaIdentifier> id(m_orderingList->GetItem(i));
            int const index = cls.Find(id->GetName());
            if (index < 0)
                throw VexaException::Create((L"The class '" + cls.name + L"' has no property '" +
                                             std::wstring(id->GetName()) + L"' to order by.")
                                                .c_str());
            // An option set for this one property wins over the ordering of the whole command.
            VexaOrderingOption const option =
                HasOrderingOption(id->GetName()) ? VexaIExtendedSelect::GetOrderingOption(id->GetName()) : m_ordering;
            sql += (i ? ", " : "") + QuoteName(cls.props[size_t(index)].name) +
                   (option == VexaOrderingOption_Descending ? " DESC" : " ASC");
        }
    }
    uint64_t const version = m_conn->SchemaVersion();
    Stmt stmt = m_conn->QueryStatement(sql);
    // SQLite numbers parameters from 1, and the select list stands before WHERE: with two values
    // in the list, the filter's first value is number 3.
    BindAll(stmt, params, 1);
    BindAll(stmt, filter.params, 1 + static_cast<int>(params.size()));
    VexaPtr<VexaClassDefinition> def(ToClassDefinition(cls));
    SqliteReader* reader =
        SqliteReader::Create(m_conn.get(), std::move(stmt), std::move(columns), def.get(), filter.residual, visible);
    reader->ReturnStatementAs(std::move(sql), version);
    return reader;
}

} // namespace vexasqlite
