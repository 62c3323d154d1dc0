// The base-layer model and its tree view over a real model with data
// sources of all three base layers: grouping, order and tool tips, the
// moves within a group, showing and hiding contents, and the commit (the
// records read back afresh, the regions handed to Generate, Undo and Redo
// of it, and a commit that fails in the middle changing no record). Widgets
// run off-screen.

#include "BaseLayerTestSupport.h"

#include "Widgets/Visibility/GSVTreeView.h"

#include "Commands/CommandManager.h"
#include "DataSource.h"

#include <QContextMenuEvent>

#include <algorithm>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalSpy>

namespace {

using gsvtest::Stored;
using zyl::GSVModel;
using zyl::GSVTreeView;

class GSVModelTest : public gsvtest::BaseLayerTest {
protected:
    void SetUp() override
    {
        BaseLayerTest::SetUp();
        if (HasFatalFailure())
            return;
        document = open();
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(model);
        ASSERT_NE(city, nullptr);
    }

    zyl::ZylDocument* document = nullptr;
};

bool Empty(const zyl::BBox<2, double>& b)
{
    return b.isEmpty();
}

// The three groups in their order, each group's rows by stored priority
// (the highest on top, the higher id first among equals), tool tips with
// the stored connection string and the eye's tool tip.
TEST_F(GSVModelTest, GroupsRowsAndToolTipsFollowTheRecords)
{
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Roads & Railways"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Ground Imagery & Coverages"));
    EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Terrain Surfaces"));
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(names(GSVModel::RoadsAndRailways).size(), 2);
    EXPECT_EQ(names(GSVModel::GroundImageryAndCoverages).size(), 4);
    EXPECT_EQ(names(GSVModel::TerrainSurfaces).size(), 1);
    EXPECT_EQ(model->index(0, 0).data(GSVModel::BaseLayerIdRole).toInt(), GSVModel::RoadsAndRailways);
    EXPECT_EQ(model->index(0, 0).flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(model->index(0, 1).flags(), Qt::NoItemFlags);
    EXPECT_EQ(model->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Roads & Railways"));

    const std::shared_ptr<zyl::Database>& db = city->Db();
    for (int g = 0; g < 3; ++g) {
        const QModelIndex group = model->index(g, 0);
        int64_t above = std::numeric_limits<int64_t>::max(), aboveId = std::numeric_limits<int64_t>::max();
        for (int r = 0; r < model->rowCount(group); ++r) {
            const QModelIndex row = model->index(r, 0, group);
            const qint64 id = row.data(GSVModel::BaseLayerIdRole).toLongLong();
            const std::shared_ptr<zyl::api::DataImportConfig> config = city->getDataImportConfig(id);
            ASSERT_TRUE(config);
            EXPECT_EQ(GSVModel::GroupOfClassType(db->GetClassType(config->m_targetClassName)),
                      group.data(GSVModel::BaseLayerIdRole).toInt());
            // Imported sources store no priority: the id stands for it.
            EXPECT_EQ(config->m_renderPriority, id);
            EXPECT_TRUE(config->m_renderPriority < above || (config->m_renderPriority == above && id < aboveId));
            above = config->m_renderPriority;
            aboveId = id;
            EXPECT_EQ(row.data().toString(), QString::fromStdWString(config->m_name));
            EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), QString::fromStdWString(config->m_connectionString));
            EXPECT_FALSE(row.data(Qt::DecorationRole).value<QIcon>().isNull());
            const QModelIndex eye = row.sibling(r, 1);
            EXPECT_EQ(eye.data(Qt::CheckStateRole).toInt(), Qt::Checked);
            EXPECT_TRUE(row.data(GSVModel::BaseLayerVisibleRole).toBool());
            EXPECT_EQ(eye.data(Qt::ToolTipRole).toString(), QStringLiteral("Hide data source contents"));
            EXPECT_EQ(eye.flags(), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        }
    }
    EXPECT_FALSE(model->isDirty());
    EXPECT_FALSE(model->groupIndex(GSVModel::BaseLayerGroup(7)).isValid());
}

// A connection string with a password shows without it; a record changed
// by someone else makes the model stale until the next init.
TEST_F(GSVModelTest, ToolTipsShowNoPasswordAndChangesMarkTheRowsStale)
{
    const qint64 id = idOf(names(GSVModel::GroundImageryAndCoverages).first());
    std::shared_ptr<zyl::api::DataImportConfig> config = city->getDataImportConfig(id);
    ASSERT_TRUE(config);
    config->m_connectionString += L";User=alice;Password=s3cret";
    config->m_name = L"renamed";
    config->save();
    EXPECT_TRUE(model->needsReload());
    EXPECT_EQ(rowOf(QStringLiteral("renamed")), QModelIndex()) << "not reloaded at once";
    model->init(false);
    EXPECT_FALSE(model->needsReload());
    const QString tip = rowOf(QStringLiteral("renamed")).data(Qt::ToolTipRole).toString();
    EXPECT_FALSE(tip.contains(QStringLiteral("s3cret"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Password=********"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("User=alice"))) << tip.toStdString();
}

struct MoveCase {
    const char* slot;
    GSVModel::BaseLayerGroup group;
    QList<int> selected;
    // The rows of the group afterwards, as positions of the rows before.
    QList<int> order;
    // Also select the one terrain surface (a second group).
    bool withTerrain = false;
};

// Moves within a group as the move bar asks for them: the nearest row to
// the destination first, selections kept, nothing across a group's border,
// road and railway rows never.
TEST_F(GSVModelTest, MovesStayInsideTheirGroup)
{
    GSVTreeView view;
    view.setGSVModel(model.get());
    view.prepareView();
    const std::vector<MoveCase> cases = {
        {"moveBegin", GSVModel::GroundImageryAndCoverages, {2}, {2, 0, 1, 3}},
        {"moveEnd", GSVModel::GroundImageryAndCoverages, {0}, {1, 2, 3, 0}},
        {"moveUp", GSVModel::GroundImageryAndCoverages, {1, 3}, {1, 0, 3, 2}},
        {"moveUp", GSVModel::GroundImageryAndCoverages, {0, 2}, {0, 1, 2, 3}},
        {"moveDown", GSVModel::GroundImageryAndCoverages, {0, 2}, {1, 0, 3, 2}},
        {"moveDown", GSVModel::GroundImageryAndCoverages, {3}, {0, 1, 2, 3}},
        {"moveBegin", GSVModel::GroundImageryAndCoverages, {1, 2}, {0, 1, 2, 3}},
        {"moveEnd", GSVModel::GroundImageryAndCoverages, {3}, {0, 1, 2, 3}},
        {"moveUp", GSVModel::GroundImageryAndCoverages, {3}, {0, 1, 3, 2}, true},
        {"moveUp", GSVModel::RoadsAndRailways, {1}, {0, 1}},
        {"moveBegin", GSVModel::RoadsAndRailways, {1}, {0, 1}},
        {"moveDown", GSVModel::RoadsAndRailways, {0}, {0, 1}},
        {"moveUp", GSVModel::TerrainSurfaces, {0}, {0}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " in group " + std::to_string(c.group));
        model->reset();
        const QStringList before = names(c.group);
        const QStringList terrainBefore = names(GSVModel::TerrainSurfaces);
        const QModelIndex group = model->groupIndex(c.group);
        view.selectionModel()->clearSelection();
        QStringList chosen;
        for (int r : c.selected) {
            view.selectionModel()->select(model->index(r, 0, group),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
            chosen << before[r];
        }
        if (c.withTerrain)
            view.selectionModel()->select(model->index(0, 0, model->groupIndex(GSVModel::TerrainSurfaces)),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(QMetaObject::invokeMethod(&view, c.slot));
        QStringList expected;
        for (int r : c.order)
            expected << before[r];
        EXPECT_EQ(names(c.group), expected);
        EXPECT_EQ(names(GSVModel::TerrainSurfaces), terrainBefore);
        EXPECT_EQ(model->isDirty(), expected != before);
        // The moved rows stay selected.
        QStringList selectedNames;
        for (const QModelIndex& row : view.selectionModel()->selectedRows(0))
            if (row.parent() == model->groupIndex(c.group))
                selectedNames << row.data().toString();
        std::sort(selectedNames.begin(), selectedNames.end());
        std::sort(chosen.begin(), chosen.end());
        EXPECT_EQ(selectedNames, chosen);
    }
}

// show and hide set the eyes of the selected data sources (every one of a
// selected group, each once); the records change only on commit.
TEST_F(GSVModelTest, ShowAndHideSwitchTheSelectedDataSources)
{
    GSVTreeView view;
    view.setGSVModel(model.get());
    view.prepareView();
    view.QWidget::show();
    const QModelIndex ground = model->groupIndex(GSVModel::GroundImageryAndCoverages);
    const std::map<qint64, Stored> before = storedAll();
    QSignalSpy dirty(model.get(), &GSVModel::dirtyChanged);

    view.selectionModel()->select(ground, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.hide();
    for (int r = 0; r < model->rowCount(ground); ++r) {
        EXPECT_EQ(model->index(r, 1, ground).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_FALSE(model->index(r, 0, ground).data(GSVModel::BaseLayerVisibleRole).toBool());
        EXPECT_EQ(model->index(r, 1, ground).data(Qt::ToolTipRole).toString(),
                  QStringLiteral("Show data source contents"));
    }
    EXPECT_TRUE(model->isDirty());
    ASSERT_EQ(dirty.count(), 1);
    EXPECT_TRUE(dirty.first().first().toBool());
    EXPECT_EQ(storedAll(), before) << "nothing written before the commit";
    EXPECT_TRUE(view.isVisible()) << "the view's hide() leaves the widget shown";

    // A group and one of its rows: every row is set once (check state and
    // visibility role: two changes per row).
    view.selectionModel()->select(model->index(1, 0, ground), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
    view.show();
    EXPECT_EQ(changes.count(), 2 * model->rowCount(ground));
    for (int r = 0; r < model->rowCount(ground); ++r)
        EXPECT_EQ(model->index(r, 1, ground).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // The context menu opens only over a selection.
    view.selectionModel()->clearSelection();
    QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(view.viewport(), &none);
    EXPECT_FALSE(view.contextMenu()->isVisible());
    ASSERT_EQ(view.contextMenu()->actions().size(), 2);
    EXPECT_EQ(view.contextMenu()->actions()[0]->text(), QStringLiteral("Show contents of selected data sources"));
    EXPECT_EQ(view.contextMenu()->actions()[1]->text(), QStringLiteral("Hide contents of selected data sources"));
}

// The commit writes visibility and priorities n..1 (read back afresh) and
// regenerates a hidden source's whole extent, the overlap of a source moved
// above another visible one, and nothing for roads or undone edits.
TEST_F(GSVModelTest, CommitWritesRecordsAndRegeneratesWhatChanged)
{
    const short coverages = static_cast<short>(city->Db()->GetClassID(L"Coverages"));
    ASSERT_GE(coverages, 0);
    // Equal names and ids come from the fixture's layers.
    const qint64 a = idOf("coverA"), b = idOf("coverB"), c = idOf("coverC");
    ASSERT_TRUE(a && b && c) << names(GSVModel::GroundImageryAndCoverages).join(",").toStdString();
    const zyl::BBox<2, double> boxC = city->getDataImportConfig(c)->queryExtent();
    ASSERT_FALSE(Empty(boxC));
    EXPECT_EQ(boxC.min[0], 500160);
    EXPECT_EQ(boxC.max[1], 5000190);

    // Hiding coverC.
    ASSERT_TRUE(model->setData(rowOf("coverC", 1), Qt::Unchecked, Qt::CheckStateRole));
    QSignalSpy dirty(model.get(), &GSVModel::dirtyChanged);
    ASSERT_TRUE(model->commit(true));
    EXPECT_FALSE(model->isDirty());
    ASSERT_EQ(dirty.count(), 1);
    EXPECT_FALSE(dirty.first().first().toBool());
    EXPECT_FALSE(model->needsReload()) << "the model's own writes do not make it stale";
    EXPECT_FALSE(stored(c).visible);
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        const int n = model->rowCount(group);
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(stored(model->index(j, 0, group).data(GSVModel::BaseLayerIdRole).toLongLong()).priority, n - j);
    }
    ASSERT_EQ(city->generated.size(), 1u);
    EXPECT_EQ(city->generated[0], (zyl::ModelCity::RegionMap{{coverages, boxC}}));

    // coverA (below coverB, which overlaps it) goes on top; coverC, hidden
    // now, does not count.
    city->generated.clear();
    const QModelIndex ground = model->groupIndex(GSVModel::GroundImageryAndCoverages);
    ASSERT_EQ(names(GSVModel::GroundImageryAndCoverages).indexOf("coverA"), 2);
    model->moveRow(ground, 2, 0);
    ASSERT_TRUE(model->isDirty());
    ASSERT_TRUE(model->commit(true));
    const zyl::BBox<2, double> overlap(zyl::Vec<2, double>(500050, 5000050), zyl::Vec<2, double>(500100, 5000100));
    ASSERT_EQ(city->generated.size(), 1u);
    EXPECT_EQ(city->generated[0], (zyl::ModelCity::RegionMap{{coverages, overlap}}));
    EXPECT_EQ(stored(a).priority, 4);

    // A new order of roads regenerates nothing.
    city->generated.clear();
    const QModelIndex roads = model->groupIndex(GSVModel::RoadsAndRailways);
    const QStringList roadsBefore = names(GSVModel::RoadsAndRailways);
    model->moveRow(roads, 1, 0);
    ASSERT_TRUE(model->commit(true));
    EXPECT_TRUE(city->generated.empty());
    EXPECT_EQ(stored(idOf(roadsBefore[1])).priority, 2);
    EXPECT_EQ(stored(idOf(roadsBefore[0])).priority, 1);

    // Checked and unchecked again: dirty, written, nothing regenerated.
    ASSERT_TRUE(model->setData(rowOf("coverB", 1), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(model->setData(rowOf("coverB", 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model->isDirty());
    ASSERT_TRUE(model->commit(true));
    EXPECT_TRUE(city->generated.empty());
    EXPECT_TRUE(stored(b).visible);

    // A clean model commits without reading or writing.
    EXPECT_TRUE(model->commit(true));
}

// An applied change is one edit of the document: Edit > Undo puts the
// records back and makes the same tiles again, Redo applies it again.
TEST_F(GSVModelTest, AnAppliedChangeIsAnEditThatUndoTakesBack)
{
    const short coverages = static_cast<short>(city->Db()->GetClassID(L"Coverages"));
    const qint64 c = idOf("coverC");
    ASSERT_TRUE(c);
    const std::map<qint64, Stored> before = storedAll();
    const zyl::BBox<2, double> boxC = city->getDataImportConfig(c)->queryExtent();
    ASSERT_TRUE(model->setData(rowOf("coverC", 1), Qt::Unchecked, Qt::CheckStateRole));
    const QModelIndex ground = model->groupIndex(GSVModel::GroundImageryAndCoverages);
    model->moveRow(ground, 2, 0);
    ASSERT_TRUE(model->commit(true));
    const std::map<qint64, Stored> applied = storedAll();
    ASSERT_NE(applied, before);
    const std::vector<zyl::ModelCity::RegionMap> regenerated = city->generated;
    EXPECT_NE(std::find(regenerated.begin(), regenerated.end(), zyl::ModelCity::RegionMap{{coverages, boxC}}),
              regenerated.end())
        << "the hidden coverage's tiles";

    const zyl::CommandManagerPtr history = document->GetCommandManager();
    ASSERT_TRUE(history && history->CanUndo());
    EXPECT_EQ(history->UndoDescription(), QStringLiteral("Base Layers"));
    city->generated.clear();
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(storedAll(), before) << "every record as it was";
    EXPECT_EQ(city->generated, regenerated) << "the same tiles are made again";
    city->generated.clear();
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(storedAll(), applied);
    EXPECT_EQ(city->generated, regenerated);
}

// A record that refuses its write in the middle of the commit (a trigger of
// the test's own on the fourth record written) leaves every record as it
// was; the edits stay and nothing is regenerated.
TEST_F(GSVModelTest, ACommitFailingInTheMiddleChangesNoRecord)
{
    const QModelIndex ground = model->groupIndex(GSVModel::GroundImageryAndCoverages);
    // Written in order: two roads, then the ground rows from the top.
    const qint64 refused = model->index(1, 0, ground).data(GSVModel::BaseLayerIdRole).toLongLong();
    {
        gsvtest::RawConnection raw(modelPath);
        ASSERT_TRUE(raw.exec("CREATE TRIGGER refuse_one BEFORE UPDATE ON DataSources WHEN OLD.FeatId = " +
                             std::to_string(refused) + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    }
    const std::map<qint64, Stored> before = storedAll();
    model->moveRow(ground, 3, 0);
    ASSERT_TRUE(model->setData(rowOf("coverA", 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model->commit(true));
    EXPECT_EQ(storedAll(), before);
    EXPECT_TRUE(model->isDirty());
    EXPECT_TRUE(city->generated.empty());
    EXPECT_FALSE(model->index(0, 0, ground).data(GSVModel::BaseLayerVisibleRole).isNull());
    EXPECT_EQ(rowOf("coverA", 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << "the edits stay";

    // Without the trigger the same edits go through.
    {
        gsvtest::RawConnection raw(modelPath);
        ASSERT_TRUE(raw.exec("DROP TRIGGER refuse_one"));
    }
    EXPECT_TRUE(model->commit(true));
    EXPECT_FALSE(stored(idOf("coverA")).visible);
}

// Without a city model the commit fails and keeps the edits; reset drops
// them only when there are any.
TEST_F(GSVModelTest, ACommitWithoutACityModelFails)
{
    GSVModel lone;
    EXPECT_EQ(lone.rowCount(), 0);
    EXPECT_TRUE(lone.needsReload());
    EXPECT_TRUE(lone.commit(true)) << "nothing to write";
    lone.appendRow(new QStandardItem("x"));
    lone.removeRow(0);
    ASSERT_TRUE(lone.isDirty());
    EXPECT_FALSE(lone.commit(true));
    EXPECT_TRUE(lone.isDirty());

    // reset on a clean model does nothing; on a dirty one it reloads.
    model->moveRow(model->groupIndex(GSVModel::GroundImageryAndCoverages), 0, 3);
    const QStringList moved = names(GSVModel::GroundImageryAndCoverages);
    model->reset();
    EXPECT_FALSE(model->isDirty());
    EXPECT_NE(names(GSVModel::GroundImageryAndCoverages), moved);
    EXPECT_FALSE(model->groupIndex(GSVModel::RoadsAndRailways).parent().isValid());
}

} // namespace
