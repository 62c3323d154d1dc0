// The data table model over a feature class of an open model: the row
// cache, the roles and columns, sorting, CSV, and select, subset and delete
// by the identity cells (a delete is an edit Edit > Undo takes back); and
// its table view.

#include "DocumentTestSupport.h"

#include "Commands/CommandManager.h"
#include "Commands/FeatureEditCommand.h"
#include "Database.h"
#include "DbHandle.h"
#include "DocumentItemModels.h"
#include "LogCapture.h"
#include "Table.h"
#include "Enumerators.h"
#include "Model/VexaTableModel.h"
#include "Utils/SelectionSet.h"
#include "Widgets/DataTable/VexaTableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <set>
#include <utility>
#include <vector>

namespace {

using doctest::DocumentTest;

// One building for openWith to insert. {L"a"} leaves geometry at true; {L"a", false} makes a row
// without a shape.
struct BuildingRow {
    std::wstring material; // empty: NULL
    bool geometry = true;
};

// Fixture for a table model over the Buildings class. A test calls openWith, then init, and after
// that uses column and idCells, which read table and need it to be set.
class VexaTableModelTest : public DocumentTest {
protected:
    void TearDown() override
    {
        // The model was given a pooled connection to the document's database, so it is dropped
        // before the base class tears down.
        table.reset();
        DocumentTest::TearDown();
    }

    // Opens a model whose buildings hold the rows given (in id order).
    zyl::ZylDocument* openWith(const QString& name, const std::vector<BuildingRow>& rows)
    {
        // The model is created and filled first, then opened again from its path as a document, so
        // the tests see rows that were stored in the file. Returns null if the model cannot be
        // created.
        zyl::api::NewCityModelConfig config;
        config.m_name = name.toStdWString();
        const QString path = modelPath(name);
        {
            // The block ends the life of both the model and the building before the file is opened
            // again.
            std::shared_ptr<zyl::ModelCity> model = application->NewCityModel(config, path, QString());
            EXPECT_TRUE(model);
            if (!model)
                return nullptr;
            zyl::Building building(model->Db());
            building.beginBulk();
            for (size_t i = 0; i < rows.size(); ++i) {
                // The same object serves for every row, so it is cleared each time; otherwise a
                // row with no material or geometry would take over that of the row before.
                building.clear();
                // The squares are set side by side by index: row 3 starts at 3 * 2e-4 = 6e-4.
                if (rows[i].geometry)
                    building.setGeometryText(doctest::Square(double(i) * 2e-4, 0).c_str());
                // An empty material is not set at all, which leaves the column NULL and not an
                // empty string.
                if (!rows[i].material.empty())
                    building.setRoofMaterial(rows[i].material);
                // The new id is not asked for. Tests read ids from the FeatId cells or count on 1,
                // 2, 3 in insertion order.
                building.insert(nullptr);
            }
            building.endBulk();
        }
        // Free connections left over from filling the model are closed before the document opens
        // the same file.
        vexa::DbPool::CloseAllFreeConnections();
        zyl::ZylDocument* document = open(path);
        EXPECT_NE(document, nullptr);
        return document;
    }

    bool init(zyl::ZylDocument* document, const QString& filter = QString())
    {
        // A second call keeps the same model and initialises it again, which
        // DeleteWithoutGeometryAsksForNoRegeneration relies on.
        if (!table)
            table = std::make_shared<zyl::VexaTableModel>();
        return table->initialize(document->City()->Db()->GetPooledConnection(), QStringLiteral("Buildings"), filter);
    }

    int column(const wchar_t* name) const
    {
        // Finds the position by schema name and not from the TableDef, because the model leaves
        // out the geometry column and the columns after it move up by one. Gives -1 if there is no
        // such column.
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->index(0, c).data(zyl::VexaTableModel::SchemaNameRole).toString() ==
                QString::fromWCharArray(name))
                return c;
        return -1;
    }

    QModelIndexList idCells(const std::vector<int>& rows) const
    {
        // Makes one FeatId cell for each row given. Selecting, subsetting and deleting go by these
        // cells, so this is the usual input for them.
        QModelIndexList cells;
        const int id = column(L"FeatId");
        for (int r : rows)
            cells.append(table->index(r, id));
        return cells;
    }

    std::set<std::pair<short, int64_t>> selected(zyl::ZylDocument* document) const
    {
        // The document's selection as pairs of class id and feature id. Being a set, it can be
        // compared without regard to the order in which the selection hands them out.
        std::set<std::pair<short, int64_t>> out;
        zyl::EnumerateIntoInsertContainer<std::pair<short, int64_t>, std::set<std::pair<short, int64_t>>> sink(out);
        document->GetSelectionSet()->queryClassFeatureIDs(sink, -1, -1);
        return out;
    }

    // Null until init or the test itself creates it.
    std::shared_ptr<zyl::VexaTableModel> table;
};

TEST_F(VexaTableModelTest, CacheDropsRowsInReadOrder)
{
    // These rows have a shape and no material; just their number matters, five times what the
    // cache holds.
    zyl::ZylDocument* document = openWith(QStringLiteral("Many"), std::vector<BuildingRow>(5000));
    ASSERT_TRUE(init(document));
    ASSERT_EQ(table->rowCount(), 5000);
    // Taken after initialize, so the comparison at the end shows that reading cells, even of a row
    // dropped from the cache, runs no new query.
    const int queries = table->queryCount();
    for (int r = 0; r < 5000; ++r)
        ASSERT_TRUE(table->index(r, 0).data().isValid()) << r;
    // The cache keeps 1000 rows. After rows 0 to 4999 were read in order, 4000 to 4999 are left.
    EXPECT_EQ(table->cachedRowCount(), 1000);
    EXPECT_FALSE(table->isRowCached(0));
    EXPECT_FALSE(table->isRowCached(3999));
    EXPECT_TRUE(table->isRowCached(4000));
    EXPECT_TRUE(table->isRowCached(4999));
    // Row 0 is read anew and the oldest cached row (4000) goes.
    EXPECT_TRUE(table->index(0, 0).data().isValid());
    EXPECT_TRUE(table->isRowCached(0));
    EXPECT_FALSE(table->isRowCached(4000));
    // One row came in and one went out: 4001 is still there and the count stays at 1000.
    EXPECT_TRUE(table->isRowCached(4001));
    EXPECT_EQ(table->cachedRowCount(), 1000);
    EXPECT_EQ(table->queryCount(), queries);
}

TEST_F(VexaTableModelTest, RolesAndColumns)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("Roles"), {{L"slate"}, {L"tile"}});
    ASSERT_TRUE(init(document));
    const vexa::TableDef* def = document->City()->Db()->Schema()[L"Buildings"];
    ASSERT_NE(def, nullptr);
    ASSERT_TRUE(def->HasGeom());
    const QString geometry = QString::fromWCharArray(def->Geom().Name());
    // One less than the table has, for the geometry column.
    EXPECT_EQ(table->columnCount(), def->ColumnCount() - 1);
    QStringList names;
    for (int c = 0; c < table->columnCount(); ++c) {
        // Role 33 answers for a row never read, too.
        EXPECT_FALSE(table->isRowCached(1));
        names.append(table->index(1, c).data(zyl::VexaTableModel::SchemaNameRole).toString());
    }
    // Built from the table definition in its own order, so the comparison checks the order of the
    // columns as well as their names.
    QStringList expected;
    for (int c = 0; c < def->ColumnCount(); ++c)
        if (c != def->IndexOfGeom())
            expected.append(QString::fromWCharArray((*def)[c].Name()));
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(names.contains(geometry));
    // Cells answer neither the edit nor the tooltip role, so the table offers no value to edit.
    EXPECT_FALSE(table->index(0, 0).data(Qt::EditRole).isValid());
    EXPECT_FALSE(table->index(0, 0).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(table->index(1, column(L"RoofMaterial")).data().toString(), QStringLiteral("tile"));
    // Ids must keep 64 bits on their way into the view.
    EXPECT_EQ(table->index(0, column(L"FeatId")).data().type(), QVariant::LongLong);
    // There are no row headers, and sections just outside the range, -1 and columnCount(), give an
    // invalid variant.
    EXPECT_FALSE(table->headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(table->headerData(-1, Qt::Horizontal).isValid());
    EXPECT_FALSE(table->headerData(table->columnCount(), Qt::Horizontal).isValid());
}

TEST_F(VexaTableModelTest, SortTwiceRequeriesAndEmptiesTheCache)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("Sorted"), {{L"b"}, {L"c"}, {L"a"}});
    ASSERT_TRUE(init(document));
    const int material = column(L"RoofMaterial");
    ASSERT_GE(material, 0);
    // Puts a row in the cache first; without it the check for an empty cache after sorting would
    // hold anyway.
    table->index(0, material).data();
    const int queries = table->queryCount();
    table->sort(material, Qt::AscendingOrder);
    EXPECT_EQ(table->queryCount(), queries + 1);
    // The cache is looked up by row number, and sorting gives the numbers to other features. A row
    // kept from before would show "b" in row 0 where "a" belongs.
    EXPECT_EQ(table->cachedRowCount(), 0);
    EXPECT_EQ(table->index(0, material).data().toString(), QStringLiteral("a"));
    table->sort(material, Qt::DescendingOrder);
    EXPECT_EQ(table->queryCount(), queries + 2);
    EXPECT_EQ(table->cachedRowCount(), 0);
    EXPECT_EQ(table->index(0, material).data().toString(), QStringLiteral("c"));
    // A column out of range does nothing.
    table->sort(table->columnCount(), Qt::AscendingOrder);
    table->sort(-1, Qt::AscendingOrder);
    // Neither call has run a query, and row 0 still shows "c" from the descending sort.
    EXPECT_EQ(table->queryCount(), queries + 2);
    EXPECT_EQ(table->index(0, material).data().toString(), QStringLiteral("c"));
}

TEST_F(VexaTableModelTest, UnknownTableHasNoColumnsOrRows)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("Unknown"), {{L"x"}});
    // Made here directly because init always asks for Buildings.
    table = std::make_shared<zyl::VexaTableModel>();
    // An unknown class is not reported as a failure: initialize returns true, and the missing
    // columns are the sign of it.
    EXPECT_TRUE(
        table->initialize(document->City()->Db()->GetPooledConnection(), QStringLiteral("NoSuchClass"), QString()));
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 0);
}

// Reads a CSV file back with Python's csv module (";" as delimiter).
QJsonArray readCsvWithPython(const QString& path)
{
    // A separate CSV parser does the reading, so a mistake in the quoting cannot cancel itself
    // out. newline='' stops Python from translating line breaks, which keeps a carriage return
    // inside a field as it is.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                  path});
    // If python3 is missing, runs longer than 30 seconds or fails, the array is empty and the
    // caller's check of the record count fails.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QJsonArray();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST_F(VexaTableModelTest, CsvReadsBackOneRecordPerRow)
{
    // Covers what can upset the format: a blank, the delimiter, quotes, both kinds of line break
    // and an empty value. The last one is stored as NULL by openWith and is expected back as an
    // empty field.
    const std::vector<std::wstring> values = {
        L"plain", L"two words", L"semi;colon", L"say \"hi\"", L"line\nbreak", L"carriage\rreturn", L""};
    std::vector<BuildingRow> rows;
    for (const std::wstring& v : values)
        rows.push_back({v});
    zyl::ZylDocument* document = openWith(QStringLiteral("Csv"), rows);
    ASSERT_TRUE(init(document));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    table->exportToCsv(path);
    const QJsonArray records = readCsvWithPython(path);
    // Seven values and the header make 8 records. A line break written without quotes would split
    // a record and raise the count.
    ASSERT_EQ(records.size(), int(values.size()) + 1);
    const int material = column(L"RoofMaterial");
    const QJsonArray header = records[0].toArray();
    ASSERT_EQ(header.size(), table->columnCount() + 1); // every line ends with ";"
    EXPECT_EQ(header[material].toString(), table->headerData(material, Qt::Horizontal).toString());
    for (size_t i = 0; i < values.size(); ++i) {
        // Record 0 is the header, so row i of the table is record i + 1.
        const QJsonArray record = records[int(i) + 1].toArray();
        ASSERT_EQ(record.size(), table->columnCount() + 1) << i;
        EXPECT_EQ(record[material].toString(), QString::fromStdWString(values[i])) << i;
    }
    // A bare value is written bare, one with a blank enclosed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains(";plain;"));
    EXPECT_TRUE(text.contains(";\"two words\";"));
    // Quotes inside a value are doubled and the whole is enclosed: say "hi" becomes "say ""hi""".
    EXPECT_TRUE(text.contains(";\"say \"\"hi\"\"\";"));
}

TEST_F(VexaTableModelTest, CsvOfAnEmptyTableIsTheHeaderAlone)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("EmptyCsv"), {});
    ASSERT_TRUE(init(document));
    ASSERT_EQ(table->rowCount(), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.csv"));
    table->exportToCsv(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // With no rows the header stands without a line break after it.
    EXPECT_FALSE(text.contains('\n'));
    // One delimiter follows each header cell, the last one included.
    EXPECT_EQ(text.count(';'), table->columnCount());
    // The first header name is enclosed in quotes.
    EXPECT_TRUE(text.startsWith('"'));
    // An unwritable target writes nothing.
    table->exportToCsv(dir.filePath(QStringLiteral("missing/folder/x.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/folder/x.csv"))));
}

TEST_F(VexaTableModelTest, SelectUsesOnlyIdentityCells)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("Select"), {{L"a"}, {L"b"}, {L"c"}});
    ASSERT_TRUE(init(document));
    // The selection names features by class id and feature id, so the expected pairs need this id
    // too.
    const short buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
    const int64_t id0 = table->index(0, column(L"FeatId")).data().toLongLong();
    const int64_t id2 = table->index(2, column(L"FeatId")).data().toLongLong();
    // Row 1 has only a non-identity cell among the indexes: it does not count.
    QModelIndexList cells = idCells({0, 2});
    cells.append(table->index(1, column(L"RoofMaterial")));
    table->selectFeatures(cells);
    EXPECT_EQ(selected(document), (std::set<std::pair<short, int64_t>>{{buildings, id0}, {buildings, id2}}));
    // The new selection replaces the old one. With no identity cell among the indexes nothing is
    // chosen, so the two features from before must be gone.
    table->selectFeatures({table->index(0, column(L"RoofMaterial"))});
    EXPECT_TRUE(selected(document).empty());
}

// A model explorer that keeps the filters it is handed and makes no subset. It reports success, so
// a test can look at the filter that createSubset builds.
class RecordingExplorer : public zyl::IModelExplorerModel {
public:
    QStringList filters;
    void setModel(const std::shared_ptr<zyl::ModelCity>&) override {}
    void getUnselectableFeatures(QStringList&) const override {}
    bool newSubsetUnderActiveItem(const QString& filter) override
    {
        filters.append(filter);
        return true;
    }
};

TEST_F(VexaTableModelTest, SubsetFilterListsTheIdentityCells)
{
    auto explorer = std::make_shared<RecordingExplorer>();
    // Registered before the document is opened, so that it is in place whenever the document asks
    // for an explorer. The lambda holds its own shared pointer and returns the same object for
    // every document, which lets the test read the filters later.
    zyl::DocumentServices::Register<zyl::IModelExplorerModel>([explorer](zyl::ZylDocument&) { return explorer; });
    zyl::ZylDocument* document = openWith(QStringLiteral("Subset"), {{L"a"}, {L"b"}, {L"c"}});
    ASSERT_TRUE(init(document));
    const qlonglong id1 = table->index(1, column(L"FeatId")).data().toLongLong();
    QModelIndexList cells = idCells({1});
    // A cell of row 2 that is not its identity; row 2 must not get into the filter.
    cells.append(table->index(2, column(L"RoofMaterial")));
    table->createSubset(cells);
    ASSERT_EQ(explorer->filters.size(), 1);
    // The filter reads back and picks exactly the one row.
    zyl::VexaTableModel subset;
    // The filter is tried out in a second model and not compared as text, so its wording may
    // change as long as it picks the same row.
    ASSERT_TRUE(subset.initialize(document->City()->Db()->GetPooledConnection(), QStringLiteral("Buildings"),
                                  explorer->filters[0]));
    ASSERT_EQ(subset.rowCount(), 1);
    // column() looks at table, whose columns are the same as those of subset since both show
    // Buildings.
    EXPECT_EQ(subset.index(0, column(L"FeatId")).data().toLongLong(), id1);
}

TEST_F(VexaTableModelTest, DeleteByIdentityRegeneratesAndUpdatesTheSelection)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("Delete"), {{L"a"}, {L"b"}, {L"c"}});
    ASSERT_TRUE(init(document));
    const int classId = document->City()->Db()->GetClassID(L"Buildings");
    // All three features are selected, so the delete has to take one of them out of the selection
    // as well.
    table->selectFeatures(idCells({0, 1, 2}));
    ASSERT_EQ(selected(document).size(), 3u);
    int asked = 0;
    // Stands in for the question to the user: it counts how often it is asked and declines.
    zyl::AppServices::Set<zyl::VexaTableModel::DeleteConfirmation>([&asked] {
        ++asked;
        return false;
    });
    table->deleteSelectedFeatures(idCells({1}));
    EXPECT_EQ(asked, 1);
    // The model is brought up to date before counting, so that a row deleted in spite of the
    // refusal would show.
    table->updateModel();
    EXPECT_EQ(table->rowCount(), 3);

    zyl::AppServices::Set<zyl::VexaTableModel::DeleteConfirmation>([] { return true; });
    // Connected after the declined attempt, so the count starts with the delete that is carried
    // out.
    auto documentChanges = doctest::CountSignal(document, &zyl::ZylDocument::FeaturesChanged);
    // Either kind of generator call counts as regeneration, hence the sum.
    const int before = generator.generateCalls + generator.refreshCalls;
    QModelIndexList cells = idCells({1});
    // Row 2 is there by its material cell alone, so just row 1 goes and two rows remain.
    cells.append(table->index(2, column(L"RoofMaterial")));
    // Read before the delete, as the cell will not stand for this feature afterwards.
    const qint64 deleted = cells.first().data().toLongLong();
    table->deleteSelectedFeatures(cells);
    EXPECT_EQ(*documentChanges, 1) << "the edit tells the document once";
    EXPECT_GT(generator.generateCalls + generator.refreshCalls, before);
    EXPECT_EQ(selected(document).size(), 2u);
    table->updateModel();
    EXPECT_EQ(table->rowCount(), 2);

    // Edit > Undo brings the row back as it was; Redo deletes it again.
    const zyl::CommandManagerPtr history = document->GetCommandManager();
    ASSERT_TRUE(history && history->CanUndo());
    EXPECT_EQ(history->UndoDescription(), QStringLiteral("Delete Features"));
    ASSERT_TRUE(history->Undo());
    // The undo, like the delete, tells the document once.
    EXPECT_EQ(*documentChanges, 2);
    zyl::Building back(document->City()->Db());
    // The row must come back under its old id, not as a new feature with the same values.
    ASSERT_TRUE(back.queryAndRead(deleted));
    EXPECT_EQ(back.getRoofMaterial(), L"b");
    table->updateModel();
    EXPECT_EQ(table->rowCount(), 3);
    ASSERT_TRUE(history->Redo());
    table->updateModel();
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_FALSE(zyl::Building(document->City()->Db()).queryAndRead(deleted));
    (void)classId;
}

// An edit, then a delete of its row: Undo goes back step by step. A row
// deleted behind the history's back stays deleted when an earlier edit of
// it is undone (the undo once inserted it again).
TEST_F(VexaTableModelTest, UndoAfterADeleteBringsBackOnlyWhatTheHistoryDeleted)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("UndoDelete"), {{L"a"}, {L"b"}, {L"c"}});
    ASSERT_TRUE(init(document));
    const std::shared_ptr<zyl::Database> db = document->City()->Db();
    const short buildings = short(db->GetClassID(L"Buildings"));
    const qint64 second = idCells({1}).first().data().toLongLong();
    // Reads the row from the database on every call. The text "(deleted)" stands for a row that is
    // not found, so one comparison covers both the value and whether the row exists.
    const auto material = [&] {
        zyl::Building row(db);
        return row.queryAndRead(second) ? row.getRoofMaterial() : std::wstring(L"(deleted)");
    };
    const auto paint = [&] {
        return zyl::FeatureEditCommand::Run(
            document->City(), document, QStringLiteral("Paint"), [&](zyl::FeatureEditCommand::Rows& rows) {
                // The row is named to the command before the update changes it; the undo further
                // down has to bring back "b".
                rows.Touch(buildings, second);
                zyl::Building row(db);
                // Any step that fails makes the result false, and a later step does not run once
                // an earlier one has failed.
                return row.queryAndRead(second) && row.setRoofMaterial(L"painted") && row.update();
            });
    };
    ASSERT_TRUE(paint());
    // The user deletes the row in the table view.
    zyl::AppServices::Set<zyl::VexaTableModel::DeleteConfirmation>([] { return true; });
    // The view is given a plain pointer; table still owns the model, and the view goes first, at
    // the end of the test.
    zyl::VexaTableView view;
    view.setModel(table.get());
    view.selectRow(1);
    // The delete runs through the menu action, the way a user starts it, and so includes the
    // view's part in it.
    view.contextMenu()->deleteAction()->trigger();
    EXPECT_EQ(material(), L"(deleted)");
    const zyl::CommandManagerPtr history = document->GetCommandManager();
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(material(), L"painted") << "the delete is taken back first";
    // The history held Paint, then the delete. The first undo gave back the row as "painted", and
    // this one undoes the paint and gives "b".
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(material(), L"b");

    // Painted again, then deleted by a write outside the history.
    ASSERT_TRUE(paint());
    {
        // This write goes straight to the database, so the history knows nothing of it. The block
        // ends the handle's life before the undo starts.
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Database* database = connection;
        ASSERT_TRUE(database && (*database)[buildings].Delete(second));
    }
    // In place before the undo, so that its warning is caught.
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    // The undo succeeds although the row it should restore is gone: it skips that row, logs one
    // warning and does not insert it.
    EXPECT_TRUE(history->Undo()) << "the rest of the edit is taken back";
    EXPECT_EQ(material(), L"(deleted)") << "the undo does not make the row again";
    EXPECT_EQ(log.count("it was deleted after the edit"), 1);
    table->updateModel();
    EXPECT_EQ(table->rowCount(), 2);
}

TEST_F(VexaTableModelTest, DeleteWithoutGeometryAsksForNoRegeneration)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("NoGeometry"), {{L"a", false}, {L"b", false}});
    ASSERT_TRUE(init(document));
    ASSERT_TRUE(init(document)); // a second initialisation adds no second forwarding
    table->selectFeatures(idCells({0, 1}));
    zyl::AppServices::Set<zyl::VexaTableModel::DeleteConfirmation>([] { return true; });
    auto documentChanges = doctest::CountSignal(document, &zyl::ZylDocument::FeaturesChanged);
    // Compared for equality below: a building without a shape needs no new tiles, so neither
    // generator call may happen.
    const int before = generator.generateCalls + generator.refreshCalls;
    table->deleteSelectedFeatures(idCells({0}));
    EXPECT_EQ(generator.generateCalls + generator.refreshCalls, before);
    // One change and not two, although init ran twice on the same model.
    EXPECT_EQ(*documentChanges, 1);
    EXPECT_EQ(selected(document).size(), 1u);
    table->updateModel();
    EXPECT_EQ(table->rowCount(), 1);
}

TEST_F(VexaTableModelTest, ViewSelectionAndEscapeDriveTheDocumentSelection)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("View"), {{L"a"}, {L"b"}, {L"c"}});
    ASSERT_TRUE(init(document));
    zyl::VexaTableView view;
    view.setModel(table.get());
    view.selectRow(0);
    // Select without Clear adds row 2 to row 0, and Rows widens the index to the whole row, which
    // brings in the identity cell that the document's selection goes by.
    view.selectionModel()->select(table->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(selected(document).size(), 2u);
    // The key is sent straight to the view, which therefore needs neither focus nor a visible
    // window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &escape);
    // An accepted key event is not passed on to the parent widget.
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_TRUE(selected(document).empty());
    // The menu's actions.
    const QList<QAction*> actions = view.contextMenu()->actions();
    // The test picks actions by position, so their number and order in the menu are part of what
    // it checks.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("SELECT_ACTION"));
    EXPECT_EQ(actions[3]->objectName(), QStringLiteral("DELETE_ACTION"));
    EXPECT_EQ(actions[3]->shortcut(), QKeySequence(Qt::Key_Delete));
    // The action belongs to the view as well as to the menu; this lets its shortcut work while the
    // menu is closed.
    EXPECT_TRUE(view.actions().contains(actions[3]));
    // Delete: the question is asked, the view's selection is empty even
    // when the user declines.
    int asked = 0;
    zyl::AppServices::Set<zyl::VexaTableModel::DeleteConfirmation>([&asked] {
        ++asked;
        return false;
    });
    view.selectRow(1);
    actions[3]->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(view.selectionModel()->hasSelection());
    EXPECT_EQ(table->rowCount(), 3);
}

// A selection made elsewhere (the view, a search, a script) is highlighted
// in the table, in whatever order it shows; the highlight selects nothing
// itself.
TEST_F(VexaTableModelTest, TheViewHighlightsTheRowsOfASelectionMadeElsewhere)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("Follow"), {{L"a"}, {L"b"}, {L"c"}, {L"d"}, {L"e"}});
    ASSERT_TRUE(init(document));
    // A precondition of the test: the document just opened is the active one.
    ASSERT_EQ(zyl::ZylApplication::Instance()->ActiveDocument(), document);
    zyl::VexaTableView view;
    view.setModel(table.get());
    view.show();
    const short buildings = short(table->classId());
    ASSERT_GE(buildings, 0);
    const auto highlighted = [&view] {
        // Runs pending events first, so that a highlight update still waiting in the event loop is
        // done before the rows are read.
        QCoreApplication::processEvents();
        std::set<int> rows;
        for (const QModelIndex& index : view.selectionModel()->selectedRows())
            rows.insert(index.row());
        return rows;
    };
    const auto select = [&](std::vector<int64_t> ids) {
        zyl::FeedFromContainer<int64_t, std::vector<int64_t>> feed(ids);
        // Set replaces the selection with these ids and does so on the document, past the table
        // view.
        document->GetSelectionSet()->combineFeatures(zyl::api::FeatureSet::Set, buildings, feed);
    };
    // The ids are 1 to 5 in rows 0 to 4. The rows come back in ascending order whatever the order
    // of the ids, and 99, which has no row, is left out.
    EXPECT_EQ(table->rowsOfFeatures({4, 2, 99}), (std::vector<int>{1, 3}));

    select({1, 2});
    EXPECT_EQ(highlighted(), (std::set<int>{0, 1}));
    EXPECT_EQ(selected(document).size(), 2u) << "the highlight leaves the selection as it is";
    table->sort(column(L"FeatId"), Qt::DescendingOrder);
    // Descending, the rows hold ids 5, 4, 3, 2, 1, so features 1 and 2 are now in rows 4 and 3.
    // The highlight follows the features, not the row numbers.
    EXPECT_EQ(highlighted(), (std::set<int>{3, 4})) << "sorted, the same features";
    // The table's own selection is the document's; it stays as chosen.
    view.selectRow(2);
    EXPECT_EQ(highlighted(), (std::set<int>{2}));
    // Row 2 is the middle of five and holds id 3 in either order. The choice replaces features 1
    // and 2.
    EXPECT_EQ(selected(document), (std::set<std::pair<short, int64_t>>{{buildings, 3}}));
    document->GetSelectionSet()->clear(-1);
    EXPECT_TRUE(highlighted().empty());
}

TEST_F(VexaTableModelTest, CsvExportOfTheViewAppendsTheExtensionWithTheCsvFilter)
{
    zyl::ZylDocument* document = openWith(QStringLiteral("ViewCsv"), {{L"a"}});
    ASSERT_TRUE(init(document));
    zyl::VexaTableView view;
    view.setModel(table.get());
    QTemporaryDir dir;
    bool useAll = false;
    // Answers in place of the file dialog with a name that has no extension. It is held in a local
    // variable so that it stays in force for both exports.
    const zyl::AppServices::Replacement<zyl::VexaTableView::SaveFileAsker> asker(
        [&](QWidget*, const QString& caption, const QString&, const QString& filters, QString* chosen) {
            EXPECT_EQ(caption, QStringLiteral("Export to CSV"));
            // Picks the second entry of the filter list, which is separated by ";;". While useAll
            // is false, chosen is left as the view set it, and the export counts as CSV.
            if (useAll)
                *chosen = filters.split(QStringLiteral(";;")).value(1);
            return dir.filePath(QStringLiteral("typed"));
        });
    view.contextMenu()->csvAction()->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("typed.csv"))));
    useAll = true;
    view.contextMenu()->csvAction()->trigger();
    // With the other filter the name is used as typed, so this export writes a second file without
    // the extension.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("typed"))));
}

} // namespace
