/*
 * Reads one row of the active model's database into texts by column name, and from these finds a
 * text of the feature's data source. A successful read must come first, because dataSourceText
 * relies on the db and values it leaves. The queries run inside VexaCatch, and no matching row
 * gives false or an empty text.
 */
#include "FeatureValues.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "DataSource.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "Model/ModelCity.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaCatch.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

namespace zyl {

bool FeatureValues::read(const std::pair<short, int64_t>& feature, const wchar_t* required)
{
    db = ModelCity::GetActiveCityDb();
    values.clear();
    if (!db)
        return false;
    className = db->GetDBClassName(feature.first);
    if (className.empty())
        return false;
    vexa::DbHandle connection(ModelCity::GetActiveDBsPooledConnection());
    if (!connection)
        return false;
    vexa::Table* table = (*static_cast<vexa::Database*>(connection))[className.c_str()];
    const vexa::TableDef* def = connection->Def()[className.c_str()];
    if (!table || !def || (required && def->IndexOf(required) < 0))
        return false;

    // The values are read before the query ends.
    bool found = false;
    const bool read = VexaCatch([&] {
        const vexa::Row* row = table->Query(feature.second);
        if (!row)
            return;
        found = true;
        for (int c = 0; c < def->ColumnCount(); ++c) {
            const int type = int((*def)[c].Type());
            const vexa::Value& value = row->Get(c);
            // Skipped columns get no entry, so a name missing from values means no value, while a
            // null text is stored as an empty string.
            if (type < 0 || type > 9 || value.IsNull() || !value.IsValid())
                continue;
            const wchar_t* text = value.AsString();
            values[(*def)[c].Name()] = text ? text : L"";
        }
    });
    // Also reached when no row came; the result then needs both a completed read and a row found.
    VexaCatch([&] { table->EndQuery(); });
    return read && found;
}

std::wstring FeatureValues::dataSourceText(std::wstring (DataSource::*text)() const) const
{
    auto source = values.find(CityObject::_DataSourceID());
    if (source == values.end() || !db)
        return std::wstring();
    std::wstring result;
    DataSource record(db);
    VexaPtr<VexaFilter> filter(
        DataSource::CreateFilterByGUID(source->second.c_str(), VexaComparisonOperations_EqualTo));
    VexaCatch([&] {
        record.querySequential(filter.get(), nullptr, true);
        // Only the first match is used, and its text is taken before the query ends; without a
        // match the result stays empty.
        if (record.readNext())
            result = (record.*text)();
        record.endQuery();
    });
    return result;
}

} // namespace zyl
