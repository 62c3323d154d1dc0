/*
 * Applies an edit to database rows and reverses it by keeping a full image of each named row from
 * before and after. On the first OnRedo the change reports rows through Rows, whose Name reads the
 * before images, and the after images are read once the change returns; later redos and OnUndo
 * just Write the stored images. InTransaction wraps each of these passes and owns the connection,
 * the duplicated tables, and the commit or rollback. Finish runs after a successful commit and
 * turns the images into tile regions and document signals.
 */
#include "Commands/FeatureEditCommand.h"

#include "Commands/CommandManager.h"
#include "Model/ModelCity.h"
#include "Utils/CursorOverride.h"
#include "ZylDocument.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "Log.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "TileCacheChange.h"
#include "wexception.h"

#include <cmath>
#include <set>
#include <stdexcept>

namespace zyl {

const char* const FeatureEditCommand::CommandName = "Command.Edit.Features";

namespace {

// The model's bookkeeping classes (type 0) are not announced.
constexpr int kBookkeepingType = 0;

} // namespace

void FeatureEditCommand::Rows::Name(short classId, int64_t featureId, bool made)
{
    FeatureEditCommand& c = m_command;
    // The connection is set just while InTransaction runs its body, so a Rows object used after
    // the change has returned throws instead of reading outside the transaction.
    if (!c.m_connection)
        throw std::logic_error("a feature edit names a row outside its transaction");
    const auto key = std::make_pair(classId, featureId);
    // The first naming wins. If a row is reported as made and touched later, its before image
    // stays absent, so undo deletes it; reading it again would record a state from the middle of
    // the edit.
    if (c.m_index.count(key))
        return;
    Entry entry;
    entry.classId = classId;
    entry.featureId = featureId;
    if (!made)
        entry.before = c.Read(*c.m_connection, classId, featureId);
    c.m_index[key] = c.m_entries.size();
    c.m_entries.push_back(std::move(entry));
}

void FeatureEditCommand::Rows::Regenerate(const RegionMap& regions)
{
    // Empty maps are dropped because Finish takes a non-empty list as a reason to regenerate
    // tiles.
    if (!regions.empty())
        m_command.m_alsoRegenerate.push_back(regions);
}

FeatureEditCommand::FeatureEditCommand(const std::shared_ptr<ModelCity>& model, ZylDocument* document,
                                       const QString& description, Change change)
    : m_model(model)
    , m_document(document)
    , m_change(std::move(change))
{
    m_name = QString::fromLatin1(CommandName);
    m_description = description;
}

FeatureEditCommand::~FeatureEditCommand() = default;

bool FeatureEditCommand::Run(const std::shared_ptr<ModelCity>& model, ZylDocument* document, const QString& description,
                             Change change)
{
    auto command = std::make_shared<FeatureEditCommand>(model, document, description, std::move(change));
    const CommandManagerPtr manager = document ? document->GetCommandManager() : CommandManagerPtr();
    // The manager refuses commands while an undo or redo is running, so a call made from within
    // one returns false and the change is not run.
    if (manager)
        return manager->Execute(command, nullptr);
    return command->Execute(nullptr);
}

std::vector<std::pair<short, int64_t>> FeatureEditCommand::ChangedRows() const
{
    std::vector<std::pair<short, int64_t>> rows;
    for (const Entry& entry : m_entries)
        rows.emplace_back(entry.classId, entry.featureId);
    return rows;
}

vexa::Table* FeatureEditCommand::TableOf(vexa::Database& connection, short classId)
{
    // One duplicate per class serves the whole transaction. The pointers are valid until
    // InTransaction destroys the tables, so they must not be kept beyond the body.
    const auto known = m_tables.find(classId);
    if (known != m_tables.end())
        return known->second;
    if (classId < 0 || classId >= connection.Def().Count())
        throw wexception(L"there is no class " + std::to_wstring(classId));
    // A table of its own: the change's record accessors keep their cursors.
    vexa::Table* table = connection.DuplicateTable(&connection[classId]);
    if (!table)
        throw wexception(L"the class " + std::wstring(connection.Def()[classId].Name()) + L" cannot be read");
    m_tables[classId] = table;
    return table;
}

FeatureEditCommand::Image FeatureEditCommand::Read(vexa::Database& connection, short classId, int64_t featureId)
{
    vexa::Table* table = TableOf(connection, classId);
    Image image;
    const vexa::Row* row = table->Query(featureId);
    if (table->Failed()) {
        const std::wstring reason = table->LastError();
        table->EndQuery();
        throw wexception(L"feature " + std::to_wstring(featureId) + L" cannot be read: " + reason);
    }
    // A missing row is a valid answer, not an error: the image comes back with exists false and no
    // columns.
    if (row) {
        image.exists = true;
        const vexa::TableDef& def = table->Def();
        for (int i = 0; i < def.ColumnCount(); ++i) {
            // Names are stored beside the values because Write finds each column by name, not by
            // position.
            image.columns.emplace_back(def[i].Name());
            image.values.push_back(row->Get(i));
        }
        double box[4];
        row->GeomBBOX(box, -1);
        // The box is ordered min x, min y, max x, max y. A box such as (10, 5, 4, 9) is not taken,
        // since 10 > 4, and neither is one with a NaN; the image then keeps its default box.
        if (std::isfinite(box[0]) && std::isfinite(box[2]) && box[0] <= box[2] && box[1] <= box[3])
            image.box = BBox<2, double>(Vec<2, double>(box[0], box[1]), Vec<2, double>(box[2], box[3]));
    }
    table->EndQuery();
    return image;
}

void FeatureEditCommand::Write(vexa::Database& connection, const Entry& entry, const Image& image,
                               const Image& expected)
{
    vexa::Table* table = TableOf(connection, entry.classId);
    const std::wstring what =
        L"feature " + std::to_wstring(entry.featureId) + L" of " + connection.Def()[entry.classId].Name();
    // The query serves just to learn whether the row exists, and it is ended before the same table
    // is used to delete, update or insert.
    const bool present = table->Query(entry.featureId) != nullptr;
    table->EndQuery();
    // The row should be absent in the target state; if it is gone already, there is nothing to do
    // and the step still succeeds.
    if (!image.exists) {
        if (present && !table->Delete(entry.featureId))
            throw wexception(what + L" cannot be deleted");
        return;
    }
    // A row this edit found and left in place that is gone now was deleted
    // by something outside the history: it stays deleted.
    if (!present && expected.exists) {
        ZYL_LOG_WARN(L"The edit \"" << m_description.toStdWString() << L"\" leaves " << what
                                    << L" deleted: it was deleted after the edit.");
        return;
    }
    vexa::Row row(&table->Def());
    row.Invalidate();
    for (size_t i = 0; i < image.columns.size(); ++i) {
        // A stored column that the table does not have is skipped.
        const int column = table->Def().IndexOf(image.columns[i].c_str());
        if (column >= 0)
            row[column].CopyFrom(image.values[i]);
    }
    if (present) {
        if (!table->Update(row, entry.featureId))
            throw wexception(what + L" cannot be written");
        return;
    }
    // Reached when the row is absent and this edit also left it absent: undoing a deletion (before
    // exists, after does not) or redoing an insertion (after exists, before does not).
    int64_t id = 0;
    if (!table->Insert(row, &id, false))
        throw wexception(what + L" cannot be written");
}

bool FeatureEditCommand::InTransaction(const std::function<void(vexa::Database&)>& body)
{
    m_error.clear();
    const std::shared_ptr<Database> db = m_model ? m_model->Db() : nullptr;
    vexa::Database* connection = db ? db->GetPooledConnection() : nullptr;
    // A connection already in a transaction is refused, because the commit or rollback below would
    // also take in work that is not part of this edit.
    if (!connection || connection->InTransaction() || !connection->BeginTransaction()) {
        m_error = tr("The model cannot be written: no transaction can be started.");
        ZYL_LOG_ERROR(L"The edit \"" << m_description.toStdWString() << L"\" was not written: "
                                     << m_error.toStdWString());
        if (connection)
            vexa::DbPool::ReleaseConnection(connection, false);
        return false;
    }
    m_connection = connection;
    bool ok = true;
    try {
        body(*connection);
    } catch (const std::exception& e) {
        ok = false;
        m_error = QString::fromStdWString(ExceptionMessage(e));
    }
    // The duplicates are destroyed on success and failure alike, before the commit or rollback, so
    // the next transaction makes its own.
    for (const auto& entry : m_tables)
        connection->DestroyTable(entry.second);
    m_tables.clear();
    m_connection = nullptr;
    // A commit that fails joins the error path, so it is rolled back and reported like a failed
    // body.
    if (ok && !connection->CommitTransaction()) {
        ok = false;
        m_error = tr("The changes could not be committed.");
    }
    if (!ok) {
        connection->RollbackTransaction();
        ZYL_LOG_ERROR(L"The edit \"" << m_description.toStdWString()
                                     << L"\" was not written (every feature is as it was): " << m_error.toStdWString());
    }
    vexa::DbPool::ReleaseConnection(connection, false);
    return ok;
}

bool FeatureEditCommand::OnRedo()
{
    // The tile cache says it is incomplete before the rows change.
    TileCacheChange tiles(m_model ? m_model->Db() : nullptr);
    // Once the edit has been written, redo restores the after images in the order the rows were
    // first named.
    if (m_done) {
        const bool ok = InTransaction([this](vexa::Database& connection) {
            for (const Entry& entry : m_entries)
                Write(connection, entry, entry.after, entry.before);
        });
        if (ok)
            Finish(true, tiles);
        return ok;
    }
    // An earlier attempt may have failed; m_change is kept until one succeeds, so the command can
    // be tried again from an empty list.
    m_entries.clear();
    m_index.clear();
    m_alsoRegenerate.clear();
    const bool ok = InTransaction([this](vexa::Database& connection) {
        Rows rows(*this, m_model->Db());
        // Throwing turns a plain false from the change into the rollback that InTransaction does
        // for exceptions.
        if (!m_change || !m_change(rows))
            throw wexception(L"the change could not be made");
        // Read after the whole change but in the same transaction, so a row written several times
        // is kept with its final values.
        for (Entry& entry : m_entries)
            entry.after = Read(connection, entry.classId, entry.featureId);
    });
    if (!ok) {
        // Rows that were rolled back must not count as changed: with no entries left, IsUndoable
        // answers false.
        m_entries.clear();
        m_index.clear();
        m_alsoRegenerate.clear();
        return false;
    }
    m_done = true;
    // The change that wrote is not run again: redo restores its rows.
    m_change = nullptr;
    Finish(true, tiles);
    return true;
}

bool FeatureEditCommand::OnUndo()
{
    TileCacheChange tiles(m_model ? m_model->Db() : nullptr);
    const bool ok = InTransaction([this](vexa::Database& connection) {
        // Undo goes backwards: if the change named row 7 and then row 9, row 9 is put back first.
        for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
            Write(connection, *entry, entry->before, entry->after);
    });
    if (ok)
        Finish(false, tiles);
    return ok;
}

void FeatureEditCommand::Finish(bool after, TileCacheChange& tiles)
{
    m_regions.clear();
    const std::shared_ptr<Database> db = m_model ? m_model->Db() : nullptr;
    // Per announced class: the rows changed in place, and whether a row was
    // made or deleted.
    std::map<short, std::pair<std::vector<int64_t>, bool>> announced;
    for (const Entry& entry : m_entries) {
        // For an undo the two images swap roles, so the code below always compares the state just
        // written with the one it replaced.
        const Image& now = after ? entry.after : entry.before;
        const Image& was = after ? entry.before : entry.after;
        // A bookkeeping row (the model item's extent, say) is drawn nowhere.
        if (!db || db->GetClassType(db->GetDBClassName(entry.classId)) <= kBookkeepingType)
            continue;
        // Both places need new tiles: a feature moved from x 0..1 to x 5..6 leaves the old spot to
        // clear and the new one to draw. A deleted row contributes its former box alone.
        for (const Image* image : {&now, &was})
            if (image->exists && image->box.min.x <= image->box.max.x)
                m_regions[entry.classId].grow(image->box);
        auto& cls = announced[entry.classId];
        cls.first.push_back(entry.featureId);
        cls.second = cls.second || now.exists != was.exists;
    }
    if (m_model && (!m_regions.empty() || !m_alsoRegenerate.empty())) {
        WaitCursor wait;
        tiles.rowsWritten();
        if (!m_regions.empty())
            m_model->Generate(&m_regions, false, false);
        // Each map is copied because Generate gets a non-const pointer, while the stored regions
        // are needed unchanged for the next undo or redo.
        for (RegionMap regions : m_alsoRegenerate)
            m_model->Generate(&regions, false, false);
    }
    // The document may be gone by now, which clears the QPointer; the tiles have been regenerated
    // by then and just the signals are left out.
    ZylDocument* document = m_document.data();
    if (!document)
        return;
    document->OnDocumentModified();
    for (const auto& cls : announced) {
        // For one class, 19 rows changed in place give 19 FeatureChanged signals and 20 give a
        // single FeaturesChanged; one made or deleted row is enough for the single signal.
        if (cls.second.second || cls.second.first.size() >= ManyFeatures) {
            emit document->FeaturesChanged(cls.first);
            continue;
        }
        for (const int64_t featureId : cls.second.first)
            emit document->FeatureChanged(cls.first, featureId);
    }
}

} // namespace zyl
