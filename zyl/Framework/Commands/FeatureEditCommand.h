#pragma once

#include "Commands/Command.h"
#include "pvframework_export.h"

#include "BBox.h"
#include "Value.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vexa {
class Database;
class Table;
} // namespace vexa

namespace zyl {

class Database;
class ModelCity;
class TileCacheChange;
class ZylDocument;

// The one way the window changes the model's features (the property panel,
// the edit tool's moves, turns, scalings and vertex edits, Delete
// Selection and the data table's Delete, the draw tools' sketches and the
// features made of them, a style dropped on a feature, the style rules'
// Apply, the base layers' visibility and order, the sketches' 2D or 3D
// display): an edit that can be undone and redone.
//
// The first redo runs the change in one transaction of the GUI thread's
// pooled connection, which every record accessor of the thread writes
// through (the markup featurizer joins it). The change names each row
// before it writes or deletes it (Rows::Touch) and each row it inserts
// (Rows::Made); the command keeps every named row as it was before and as
// it is after. Undo puts the rows back as they were before, a later redo as
// they were after, each in one transaction; a row the edit found and kept
// that was deleted since (by a write outside the history) stays deleted.
// After each of them the command regenerates the tiles of what changed
// once (per class, the boxes of the rows before and after, and the regions
// the change asked for) and tells the document: Modified, then per class
// (ascending) FeatureChanged for each feature changed in place when fewer
// than ManyFeatures were, else (or when features were made or deleted) one
// FeaturesChanged; rows of the model's bookkeeping classes (type 0) are
// announced to nobody and make no tiles of their own. A change that fails
// or throws, or a transaction that does not commit, leaves every row as it
// was (ERROR line) and the command failed.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT FeatureEditCommand : public Command {
    Q_OBJECT
public:
    using RegionMap = std::map<short, BBox<2, double>>;

    // What a change tells the command while it writes.
    class PVFRAMEWORK_EXPORT Rows {
    public:
        // Before the row is changed or deleted (a row named twice keeps
        // the first image; an absent row counts as made when it appears).
        void Touch(short classId, int64_t featureId) { Name(classId, featureId, false); }
        // After the row was inserted: before the edit there was none.
        void Made(short classId, int64_t featureId) { Name(classId, featureId, true); }
        // Tiles to make again after each step besides those of the rows
        // (an edit of a bookkeeping row, such as a data source's
        // visibility, changes how other features look).
        void Regenerate(short classId, const BBox<2, double>& box) { Regenerate(RegionMap{{classId, box}}); }
        // The same for regions of several classes at once.
        void Regenerate(const RegionMap& regions);
        const std::shared_ptr<Database>& Db() const { return m_db; }

    private:
        friend class FeatureEditCommand;
        void Name(short classId, int64_t featureId, bool made);
        Rows(FeatureEditCommand& command, const std::shared_ptr<Database>& db) : m_command(command), m_db(db) {}
        FeatureEditCommand& m_command;
        std::shared_ptr<Database> m_db;
    };
    // Writes the edit; false when it failed (the command rolls back).
    using Change = std::function<bool(Rows& rows)>;

    // The command name of every feature edit.
    static const char* const CommandName;
    // From this many features of a class changed in place on, the class is
    // announced as a whole.
    static constexpr size_t ManyFeatures = 20;

    FeatureEditCommand(const std::shared_ptr<ModelCity>& model, ZylDocument* document, const QString& description,
                       Change change);
    ~FeatureEditCommand() override;

    // Runs the edit through the document's command manager, so that Edit >
    // Undo undoes it; without a document (or a manager) on its own. True
    // when it was written.
    static bool Run(const std::shared_ptr<ModelCity>& model, ZylDocument* document, const QString& description,
                    Change change);

    // An edit that wrote no row leaves nothing to undo.
    bool IsUndoable() const override { return !m_entries.empty(); }

    // What the last redo or undo regenerated: class id to box, database
    // coordinates.
    const RegionMap& Regions() const { return m_regions; }
    // The rows the edit wrote, in the order they were first named.
    std::vector<std::pair<short, int64_t>> ChangedRows() const;
    // The reason of the last failure; empty after a success.
    const QString& LastError() const { return m_error; }

protected:
    bool OnRedo() override;
    bool OnUndo() override;

private:
    struct Image {
        bool exists = false;
        std::vector<std::wstring> columns;
        std::vector<vexa::Value> values;
        BBox<2, double> box;
    };
    struct Entry {
        short classId = -1;
        int64_t featureId = 0;
        Image before;
        Image after;
    };

    // Runs body in one transaction; false (rolled back, ERROR) on failure.
    bool InTransaction(const std::function<void(vexa::Database&)>& body);
    vexa::Table* TableOf(vexa::Database& connection, short classId);
    Image Read(vexa::Database& connection, short classId, int64_t featureId);
    // Puts the row as image has it; expected is how this edit left it (the
    // other image), so that a row deleted since is not made again.
    void Write(vexa::Database& connection, const Entry& entry, const Image& image, const Image& expected);
    void Finish(bool after, TileCacheChange& tiles);

    std::shared_ptr<ModelCity> m_model;
    QPointer<ZylDocument> m_document;
    Change m_change;
    bool m_done = false;
    std::vector<Entry> m_entries;
    std::map<std::pair<short, int64_t>, size_t> m_index;
    // The duplicated tables of the transaction running, by class id.
    std::map<short, vexa::Table*> m_tables;
    vexa::Database* m_connection = nullptr;
    RegionMap m_regions;
    // The regions the change asked for, each map regenerated on its own.
    std::vector<RegionMap> m_alsoRegenerate;
    QString m_error;
};

} // namespace zyl
