/*
 * Merges one feature file from its three texts, base, mine and theirs, working on feature ids
 * rather than text lines. ResolveFile has Collect parse each text into a map from id to line and
 * row, then compares the lines per id and writes only what the other side changed alone. Parsing
 * reuses the inherited reader, so OnFeature has two modes, switched by m_collecting. Rows that
 * need a new id wait in m_pending across files until Finish inserts them.
 */
#include "DbMergeResolver.h"

#include <cfloat>
#include <memory>
#include <set>

#include "DbJournal.h"
#include "Database.h"
#include "DiffStat.h"
#include "JsonFeatureReader.h"
#include "Log.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"

namespace zyl {

// The line decides whether two sides agree; the row is what gets written.
struct DbMergeResolver::Feature {
    std::string line;
    std::unique_ptr<vexa::Row> row;
};

struct DbMergeResolver::Pending {
    std::wstring className;
    std::unique_ptr<vexa::Row> row;
};

DbMergeResolver::DbMergeResolver(vexa::Database* database, DiffStat* stat)
    : DbDiffUpdater(database, stat, true, nullptr)
{
}

// Defined here because Pending, held in a vector member, is incomplete in the header.
DbMergeResolver::~DbMergeResolver() = default;

// While Collect runs, the parsed row goes into its map and the database stays untouched. If an id
// occurs twice in one text, the later line replaces the earlier.
void DbMergeResolver::OnFeature(int kind, const vexa::Row& row)
{
    if (m_collecting) {
        Feature& f = (*m_collecting)[row.ID()];
        f.line = m_line;
        f.row = std::make_unique<vexa::Row>(row);
        return;
    }
    DbDiffUpdater::OnFeature(kind, row);
}

void DbMergeResolver::Collect(const std::string& text, FeatureMap& features)
{
    m_collecting = &features;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Feature lines are "[...]"; "[", "," and "]" carry no feature.
        if (line.size() < 2 || line[0] != '[')
            continue;
        // Set before parsing, since OnFeature stores it beside the row. The "+" makes the bare
        // line read as an added line of a diff.
        m_line = line;
        if (!m_reader->ParseDiffLine(("+" + line).c_str()))
            NoteRefusedWrite();
    }
    m_collecting = nullptr;
}

void DbMergeResolver::AddExtentOf(const vexa::Row& row)
{
    if (!m_stat || !row.Def().HasGeom())
        return;
    double box[4];
    row.GeomBBOX(box, -1);
    // A box whose minimum exceeds its maximum is left out of the extent.
    if (box[0] <= box[2] && box[1] <= box[3])
        m_stat->AddExtent(box);
}

void DbMergeResolver::Take(const Feature& theirs, int64_t id, bool existsNow)
{
    // The old row must go first because the insert keeps the same id; if the delete is refused,
    // nothing is inserted.
    if (existsNow && !m_table->Delete(id)) {
        NoteRefusedWrite();
        return;
    }
    if (!m_table->Insert(*theirs.row, nullptr, false))
        NoteRefusedWrite();
    AddExtentOf(*theirs.row);
}

void DbMergeResolver::ResolveFile(const std::string& base, const std::string& mine, const std::string& theirs)
{
    if (!m_table || !m_reader || !m_currentClass)
        return;
    FeatureMap b, m, t;
    Collect(base, b);
    Collect(mine, m);
    Collect(theirs, t);

    std::set<int64_t> ids;
    for (const FeatureMap* side : {&b, &m, &t})
        for (const auto& entry : *side)
            ids.insert(entry.first);

    const std::wstring className = m_currentClass->Name();
    for (int64_t id : ids) {
        // The journal names every feature of the file, so the merge commit
        // writes the file again from the database.
        DbJournal::MarkDirty(m_database, className.c_str(), id);
        auto bi = b.find(id), mi = m.find(id), ti = t.find(id);
        const std::string* bl = bi != b.end() ? &bi->second.line : nullptr;
        const std::string* ml = mi != m.end() ? &mi->second.line : nullptr;
        const std::string* tl = ti != t.end() ? &ti->second.line : nullptr;
        // A null pointer means the side lacks the feature, so two absences count as equal.
        auto same = [](const std::string* x, const std::string* y) { return (!x && !y) || (x && y && *x == *y); };

        if (same(ml, tl) || same(tl, bl))
            continue; // nothing from the other version, or the same change
        if (same(ml, bl)) {
            // Changed by the other version only.
            if (tl) {
                Take(ti->second, id, ml != nullptr);
            } else if (ml) {
                AddExtentOf(*mi->second.row);
                if (!m_table->Delete(id))
                    NoteRefusedWrite();
            }
            continue;
        }
        // Changed by both, differently: the current version wins.
        ++m_conflicts;
        // With no base line and differing lines for id 7, mine stays as 7 and theirs is queued.
        if (!bl && ml && tl) {
            // Both added a feature under this id: both are kept.
            m_pending.push_back(Pending{className, std::move(ti->second.row)});
            continue;
        }
        // This also covers a feature deleted in mine but modified in theirs: it stays deleted.
        if (tl)
            ZYL_LOG_WARN(L"MERGE CONFLICT -- ignoring modification to feature " << id << L" from class " << className);
        else
            ZYL_LOG_WARN(L"MERGE CONFLICT -- ignoring deletion of feature " << id << L" from class " << className);
    }
}

void DbMergeResolver::Finish()
{
    if (m_table)
        OnEndClass();
    for (Pending& p : m_pending) {
        // Looked up per row, as the queue can span several classes.
        vexa::Table* table = (*m_database)[p.className.c_str()];
        int64_t newId = 0;
        if (!table || !table->Insert(*p.row, &newId, true)) {
            NoteFailure();
            continue;
        }
        AddExtentOf(*p.row);
    }
    m_pending.clear();
}

} // namespace zyl
