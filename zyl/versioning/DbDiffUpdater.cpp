/*
 * Turns decoded rows into deletes, updates and inserts on the table that the base class opened.
 * Without a version schema, removals are collected in m_pendingRemovals and settled either by a
 * later added row with the same id or by OnEndClass.
 */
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

// When converting, the result is the shared scratch row, valid only until the next call.
const vexa::Row& DbDiffUpdater::Converted(const vexa::Row& row)
{
    if (!m_versionSchema || !m_scratchRow)
        return row;
    // Otherwise a column with neither a source nor a default would keep the previous row's value.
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

DbDiffUpdater::~DbDiffUpdater()
{
    // Must happen here: the pending removals are gone by the time the base destructor runs.
    if (m_table)
        DbDiffUpdater::OnEndClass();
}

void DbDiffUpdater::OnFeature(int kind, const vexa::Row& row)
{
    if (!m_table)
        return;
    if (kind == RowRemoved) {
        if (m_versionSchema) {
            if (!m_table->Delete(row.ID()))
                NoteRefusedWrite();
        } else {
            m_pendingRemovals.insert(row.ID());
        }
        return;
    }
    if (kind != RowAdded)
        return;
    // If 7 was removed before, erase returns 1 and the feature is updated; an id never removed
    // gives 0 and goes straight to the insert.
    if (!m_versionSchema && m_pendingRemovals.erase(row.ID()) > 0) {
        bool complete = true;
        for (int c = 0; c < row.Def().ColumnCount() && complete; ++c)
            complete = row.Get(c).IsValid();
        // A row lacking a column value is not updated but deleted and inserted anew, the delete
        // first because both use the same id.
        if (complete) {
            if (!m_table->Update(row, row.ID()))
                NoteRefusedWrite();
            return;
        }
        if (!m_table->Delete(row.ID())) {
            NoteRefusedWrite();
            return;
        }
    }
    if (!m_table->Insert(Converted(row), nullptr, false))
        NoteRefusedWrite();
}

void DbDiffUpdater::OnEndClass()
{
    if (m_table) {
        // Has to precede the base call, which closes the table and decides on the rollback from
        // the refusals counted so far.
        for (int64_t id : m_pendingRemovals) {
            if (!m_table->Delete(id))
                NoteRefusedWrite();
        }
    }
    m_pendingRemovals.clear();
    DbDiffCallbackBase::OnEndClass();
}

} // namespace zyl
