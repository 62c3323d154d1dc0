#pragma once

#include "Table.h"

namespace zyl {

// Ends the table's query and asks for every field again when it goes, so a
// pooled table is handed back as it was found, whatever the reading did.
class TableQueryReset {
public:
    explicit TableQueryReset(vexa::Table& table) : m_table(table) {}
    ~TableQueryReset()
    {
        m_table.EndQuery();
        m_table.SetDesiredFields(static_cast<const int*>(nullptr), 0);
    }
    TableQueryReset(const TableQueryReset&) = delete;
    TableQueryReset& operator=(const TableQueryReset&) = delete;

private:
    vexa::Table& m_table;
};

} // namespace zyl
