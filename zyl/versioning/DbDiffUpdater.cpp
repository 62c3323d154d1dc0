#include "DbDiffUpdater.h"

#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

namespace zyl {

DbDiffUpdater::DbDiffUpdater(vexa::Database* database, DiffStat* stat, bool keepJournal,
                             const vexa::DatabaseDef* versionSchema)
    : DbDiffCallbackBase(database, stat, keepJournal, versionSchema)
{
}

const vexa::Row& DbDiffUpdater::Converted(const vexa::Row& row)
{
    if (!m_versionSchema || !m_scratchRow)
        return row;
    m_scratchRow->Invalidate();
    const vexa::TableDef& target = m_scratchRow->Def();
    const vexa::TableDef& source = row.Def();
    for (int c = 0; c < target.ColumnCount(); ++c) {
        int from = source.IndexOf(target[c].Name());
        if (from >= 0)
            m_scratchRow->Get(c).CopyFrom(row.Get(from));
        else if (target[c].DefaultValue().IsValid())
            m_scratchRow->Get(c).CopyFrom(target[c].DefaultValue()); // what the store gives a row without it
    }
    return *m_scratchRow;
}

void DbDiffUpdater::OnFeature(int kind, const vexa::Row& row)
{
    if (!m_table)
        return;
    if (kind == RowAdded) {
        if (!m_table->Insert(Converted(row), nullptr, false))
            NoteRefusedWrite();
    } else if (kind == RowRemoved) {
        if (!m_table->Delete(row.ID()))
            NoteRefusedWrite();
    }
}

} // namespace zyl
