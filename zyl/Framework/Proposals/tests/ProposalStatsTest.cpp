// The statistics of a proposal over a real model and its git repository:
// counts, lengths and areas against GEOS for the same coordinates, the
// tree that shows them, and the tree's classes after a second Refresh.

#include "ProposalTestSupport.h"
#include "ScratchFolder.h"

#include "Proposals/StatComputer.h"

#include "DatabaseDef.h"
#include "DefaultStyles.h"
#include "Row.h"
#include "TableDef.h"
#include "Value.h"
#include "StyleCatalog.h"

#include <geos_c.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace proptest {
namespace {

// GEOS's measures of a WKT geometry.
struct GeosMeasure {
    // For a polygon GEOS gives the perimeter here, 97.5 for kNewBuilding, so the tests take only
    // the area from a building's measure.
    double length = 0;
    double area = 0;
};

// The result keeps its zeros when GEOS cannot parse the text. The reader, the geometry and the
// context belong to this call alone: the geometry and reader are destroyed through the handle, so
// the handle has to be finished last.
GeosMeasure Measure(const std::string& wkt)
{
    GeosMeasure m;
    GEOSContextHandle_t handle = GEOS_init_r();
    GEOSWKTReader* reader = GEOSWKTReader_create_r(handle);
    GEOSGeometry* g = GEOSWKTReader_read_r(handle, reader, wkt.c_str());
    if (g) {
        GEOSLength_r(handle, g, &m.length);
        GEOSArea_r(handle, g, &m.area);
        GEOSGeom_destroy_r(handle, g);
    }
    GEOSWKTReader_destroy_r(handle, reader);
    GEOS_finish_r(handle);
    return m;
}

// The default two-lane street style as the catalogue makes it: its
// reference id and its width.
std::pair<std::wstring, double> TwoLaneStreet()
{
    // Goes through the default styles until one has the id "TwoLanes". With no such style the
    // reference id comes back empty and the width 0, which the caller asserts against before it
    // inserts a road with that style.
    const auto catalogue = SmartCity::DefaultStyles::Make<SmartCity::APIStyles::StreetStyle>();
    for (const auto& [refId, style] : catalogue->styles)
        if (style->id == L"TwoLanes")
            return {refId, style->lanes * style->laneWidth};
    return {std::wstring(), 0.0};
}

// The two segments measure about 131.53 m and 80.40 m, together about 211.93 m, so the panel's
// length row has to read "212 m".
const std::string kNewRoad = "LINESTRING (500000 5000030, 500123.5 5000075.25, 500200 5000100)";
// A courtyard-free footprint given clockwise: its area is still positive.
const std::string kNewBuilding =
    "POLYGON ((500100 5000000, 500100 5000017.5, 500131.25 5000017.5, 500131.25 5000000, 500100 5000000))";
// At 3.5 m a storey this is exactly five storeys, so the estimated floor space is five times the
// plan area.
constexpr double kNewRoofHeight = 17.5;

TEST_F(ProposalTest, StatisticsOfAddedAndRemovedFeaturesMatchGeos)
{
    addProposal(QStringLiteral("p1"));
    ASSERT_EQ(QStringLiteral("p1"), current());
    const auto [street, width] = TwoLaneStreet();
    ASSERT_FALSE(street.empty());
    // The ids are taken before the insert, so the set holds just the three buildings of the
    // fixture. It is sorted, so begin() below is the lowest of those ids and the building removed
    // is never the one this test adds.
    const std::set<int64_t> before = Ids(db, L"Buildings");
    ASSERT_EQ(3u, before.size());
    const int64_t road = insertRoad(QString::fromStdString(kNewRoad).toStdWString(), street);
    const int64_t building = insertBuilding(QString::fromStdString(kNewBuilding).toStdWString(), kNewRoofHeight);
    ASSERT_TRUE(zyl::Building(db).remove(*before.begin()));
    ASSERT_TRUE(versions->CommitChanges(false, L"edits of the test"));

    // This computer is the test's own and has no connection to the panel. Its figures can be
    // checked at full precision here, while the panel further down shows them rounded.
    zyl::StatComputer stats(versions.get(), nullptr);
    ASSERT_TRUE(stats.ReadProposalDiff());
    const GeosMeasure roadMeasure = Measure(kNewRoad);
    const GeosMeasure buildingMeasure = Measure(kNewBuilding);
    ASSERT_GT(width, 0);

    struct Row {
        const wchar_t* className;
        int added, removed;
        double length, area;
    };
    // The building's length is a literal 0, not GEOS's perimeter, because lengths are not summed
    // for footprints. A street has no footprint of its own: its expected area is the centre line's
    // length times lanes times lane width.
    const Row expected[] = {
        {L"Transportation", 1, 0, roadMeasure.length, roadMeasure.length * width},
        {L"Buildings", 1, 1, 0, buildingMeasure.area},
    };
    // The sizes have to agree because the loop only looks up the expected classes. Together the
    // two checks prove that no other class was counted.
    ASSERT_EQ(std::size(expected), stats.classStats().size());
    for (const Row& row : expected) {
        SCOPED_TRACE(QString::fromWCharArray(row.className).toStdString());
        const auto found = stats.classStats().find(row.className);
        ASSERT_NE(found, stats.classStats().end());
        EXPECT_EQ(row.added, found->second.added);
        EXPECT_EQ(row.removed, found->second.removed);
        EXPECT_NEAR(row.length, found->second.addedLength, 1e-6);
        // For Buildings this also shows that the removed footprint does not enter the sum: the
        // area is 31.25 x 17.5 = 546.875 for the added building alone, though one building was
        // removed as well.
        EXPECT_NEAR(row.area, found->second.addedArea, 1e-6);
    }
    // The detail records: the road's length and area, the building's plan
    // area and floor space (one storey per 3.5 m of roof height).
    ASSERT_EQ(1u, stats.roadFeatures().at(L"Transportation").size());
    // front() needs a list that is not empty, hence the size assertion before it. The class was
    // already found in the totals, but the detail records are kept in separate maps, one for each
    // kind of feature.
    const zyl::FeatureStat& roadStat = stats.roadFeatures().at(L"Transportation").front();
    EXPECT_EQ(road, roadStat.id);
    EXPECT_NEAR(roadMeasure.length, roadStat.measure, 1e-6);
    EXPECT_NEAR(roadMeasure.length * width, roadStat.area, 1e-6);
    ASSERT_EQ(1u, stats.buildingFeatures().at(L"Buildings").size());
    const zyl::FeatureStat& buildingStat = stats.buildingFeatures().at(L"Buildings").front();
    EXPECT_EQ(building, buildingStat.id);
    EXPECT_NEAR(buildingMeasure.area, buildingStat.area, 1e-6);
    // The field measure depends on the kind of feature: the length for a road, the estimated floor
    // space for a building. Here it is 546.875 * 17.5 / 3.5 = 2734.375.
    EXPECT_NEAR(buildingMeasure.area * kNewRoofHeight / 3.5, buildingStat.measure, 1e-6);
    EXPECT_TRUE(stats.railwayFeatures().empty());
    EXPECT_TRUE(stats.pipelineFeatures().empty());

    // The panel shows the same numbers, rounded to whole metres.
    recompute();
    QTreeWidgetItem* roads = typeItem(QStringLiteral("Roads"));
    QTreeWidgetItem* buildings = typeItem(QStringLiteral("Buildings"));
    ASSERT_TRUE(roads && buildings);
    // The rows below are addressed by position: 0 added, 1 removed, 2 length, 3 area, 4 details.
    // The count is asserted first because child() returns null for an index out of range.
    ASSERT_EQ(5, roads->childCount());
    EXPECT_EQ(QStringLiteral("1"), roads->child(0)->text(1));
    EXPECT_EQ(QStringLiteral("0"), roads->child(1)->text(1));
    EXPECT_EQ(QString("%1 m").arg(std::round(roadMeasure.length)), roads->child(2)->text(1));
    EXPECT_EQ(QString("%1 sq. m").arg(std::round(roadMeasure.length * width)), roads->child(3)->text(1));
    EXPECT_EQ(QStringLiteral("1"), buildings->child(0)->text(1));
    EXPECT_EQ(QStringLiteral("1"), buildings->child(1)->text(1));
    EXPECT_TRUE(roads->isExpanded());
    QTreeWidgetItem* details = buildings->child(4);
    ASSERT_EQ(1, details->childCount());
    QTreeWidgetItem* feature = details->child(0);
    EXPECT_EQ(QString::number(building), feature->text(0));
    ASSERT_EQ(2, feature->childCount());
    EXPECT_EQ(QStringLiteral("Plan Area"), feature->child(0)->text(0));
    EXPECT_EQ(QString("%1 sq. m").arg(std::round(buildingMeasure.area)), feature->child(0)->text(1));
    EXPECT_EQ(QStringLiteral("Floor Space (est.)"), feature->child(1)->text(0));

    // Picking the feature (or a value row under it) selects it alone.
    feature->child(1)->setSelected(true);
    // The row selected above is the floor space value, not the feature itself, so the panel has to
    // go up to the parent row to find the building's id.
    const auto selection = document->GetSelectionSet();
    EXPECT_EQ(1, selection->queryCount(-1, -1));
    EXPECT_TRUE(selection->queryContains(static_cast<short>(db->GetClassID(L"Buildings")), building));
}

// What git prints for an argument vector run in a folder, trimmed.
QString GitText(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    // The text returned on a timeout is not empty, so a check that expects empty output fails
    // instead of passing by accident.
    if (!process.waitForFinished(60000))
        return QStringLiteral("<git did not end>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST_F(ProposalTest, PendingEditsCountInTheStatisticsWithoutBeingCommitted)
{
    addProposal(QStringLiteral("p1"));
    waitForStatistics();
    // Counted after the new proposal's statistics have settled and before the edit, so that any
    // later difference comes from the edit or from the recomputing it sets off.
    const QString commits = GitText(workingTree(), {"rev-list", "--all", "--count"});
    const int64_t building = insertBuilding(QString::fromStdString(kNewBuilding).toStdWString(), kNewRoofHeight);

    recompute();
    QTreeWidgetItem* buildings = typeItem(QStringLiteral("Buildings"));
    ASSERT_TRUE(buildings);
    EXPECT_EQ(QStringLiteral("1"), buildings->child(0)->text(1)) << "the pending building is counted";
    EXPECT_EQ(QStringLiteral("0"), buildings->child(1)->text(1));
    ASSERT_EQ(1, buildings->child(4)->childCount());
    EXPECT_EQ(QString::number(building), buildings->child(4)->child(0)->text(0));
    // The picture is optional: without the variable, or when its folder cannot be made, the block
    // is skipped and the checks are the same.
    const QString shots = QString::fromLocal8Bit(qgetenv("PLENVIA_WINDOW_SHOTS"));
    if (!shots.isEmpty() && QDir().mkpath(shots)) {
        panel->resize(420, 520);
        tree()->expandItem(buildings->child(4));
        tree()->scrollToItem(buildings->child(4)->child(0));
        panel->grab().save(shots + "/proposals-pending-edit.png");
    }
    // No commit, nothing written into the working tree or its index.
    EXPECT_EQ(commits, GitText(workingTree(), {"rev-list", "--all", "--count"}));
    EXPECT_FALSE(GitText(workingTree(), {"log", "--all", "--format=%s"}).contains(QStringLiteral("stats")));
    // Porcelain status prints nothing when the working tree and the index both match HEAD. The new
    // building is thus still only in the database at this point, although the statistics have
    // counted it.
    EXPECT_EQ(QString(), GitText(workingTree(), {"status", "--porcelain"}));

    // The edit is still pending: the next commit takes it.
    ASSERT_TRUE(versions->CommitChanges(false, L"the user's commit"));
    // Exactly one more commit than before the edit: the user's own, with none added by the two
    // statistics runs.
    EXPECT_EQ(QString::number(commits.toInt() + 1), GitText(workingTree(), {"rev-list", "--all", "--count"}));
    recompute();
    EXPECT_EQ(QStringLiteral("1"), typeItem(QStringLiteral("Buildings"))->child(0)->text(1));
}

TEST_F(ProposalTest, ASwitchReadsTheDiffOnceAndItsCommitSaysWhatItCommits)
{
    addProposal(QStringLiteral("p1"));
    // The run for p1 has to end before tracing starts, or its diff could land in the trace and be
    // counted with the switch's.
    waitForStatistics();
    insertBuilding(QString::fromStdString(kNewBuilding).toStdWString(), kNewRoofHeight);
    // Every git the program runs during the switch, traced into a file.
    plenviatest::ScratchFolder scratch("proposal-trace");
    const QByteArray trace = QByteArray::fromStdString(scratch.path() + "/git-trace");
    // Git appends its trace to a file when this variable holds an absolute path. It is set for the
    // whole process, so each git started from here on inherits it; it stays set until the
    // statistics are done and is then removed, before the test runs git itself.
    qputenv("GIT_TRACE", trace);
    choose(QStringLiteral("master"));
    waitForStatistics();
    qunsetenv("GIT_TRACE");
    ASSERT_EQ(QStringLiteral("master"), current());

    QFile file(QString::fromUtf8(trace));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The statistics' diffs start at the merge base, named by its id (the
    // switch's own diff starts at HEAD).
    const QRegularExpression statistics(QStringLiteral("git diff .*-U0 --no-renames --no-ext-diff [0-9a-f]{40} "));
    // A match needs a full 40-digit id followed by a space, so a diff that names HEAD in that
    // place is not counted.
    int diffs = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        diffs += statistics.match(QString::fromUtf8(line)).hasMatch() ? 1 : 0;
    EXPECT_EQ(1, diffs) << "one statistics run for the switch, whatever the number of data sources";
    // The statistics of "master": nothing added.
    EXPECT_EQ(QStringLiteral("0"), typeItem(QStringLiteral("Buildings"))->child(0)->text(1));
    // The pending building went into p1 under a message that says so.
    EXPECT_EQ(QStringLiteral("Edits of proposal \"p1\", committed before changing to proposal \"master\""),
              GitText(workingTree(), {"log", "-1", "--format=%s", "p1"}));
    EXPECT_FALSE(GitText(workingTree(), {"log", "--all", "--format=%s"}).contains(QStringLiteral("stats")));
}

TEST_F(ProposalTest, MasterShowsZerosAndLengthsRoundToWholeUnits)
{
    ASSERT_EQ(QStringLiteral("master"), current());
    zyl::StatComputer stats(versions.get(), nullptr);
    // The read succeeds and yields no classes at all, not classes with zero counts. The zeros
    // checked below are what the panel shows for a class that has no entry.
    EXPECT_TRUE(stats.ReadProposalDiff());
    EXPECT_TRUE(stats.classStats().empty());
    recompute();
    QTreeWidgetItem* roads = typeItem(QStringLiteral("Roads"));
    ASSERT_TRUE(roads);
    EXPECT_EQ(QStringLiteral("0"), roads->child(0)->text(1));
    EXPECT_EQ(QStringLiteral("0 m"), roads->child(2)->text(1));
    EXPECT_EQ(QStringLiteral("0 sq. m"), roads->child(3)->text(1));
    // A type with changes is opened, as the test with added roads shows; one without changes stays
    // closed.
    EXPECT_FALSE(roads->isExpanded());

    // The samples lie on both sides of a half: 0.4 and 150.4 go down, 12.6 goes up to 13. The same
    // number is passed to both formatters, once as metres and once as square metres.
    const struct {
        double metres;
        const char* length;
        const char* area;
    } cases[] = {{0.4, "0 m", "0 sq. m"}, {12.6, "13 m", "13 sq. m"}, {150.4, "150 m", "150 sq. m"}};
    for (const auto& c : cases) {
        EXPECT_EQ(QLatin1String(c.length), zyl::ProposalDialog::FormatLength(c.metres));
        EXPECT_EQ(QLatin1String(c.area), zyl::ProposalDialog::FormatArea(c.metres));
    }
}

TEST_F(ProposalTest, EachClassTypeShowsTheModelsClassesOnceAfterASecondRefresh)
{
    // The slot is called by name through the meta-object, and the direct connection runs it before
    // the call returns. If a refresh added to the tree instead of rebuilding it, the second round
    // would double the items.
    for (int round = 0; round < 2; ++round)
        QMetaObject::invokeMethod(panel.get(), "Refresh", Qt::DirectConnection);
    const QStringList types = {"Roads", "Barriers",  "Railways",  "City Furniture", "Water",
                               "Trees", "Buildings", "Coverages", "Pipelines",      "Pipe Connectors"};
    ASSERT_EQ(types.size(), tree()->topLevelItemCount());
    // The model's schema has one class of each type: the type's item is the
    // class item with its five fixed rows, and only those.
    const QStringList fixed = {"Added", "Removed", "Added Length", "Added Area (est.)", "Details"};
    for (int i = 0; i < types.size(); ++i) {
        QTreeWidgetItem* item = tree()->topLevelItem(i);
        SCOPED_TRACE(types[i].toStdString());
        EXPECT_EQ(types[i], item->text(0));
        ASSERT_EQ(fixed.size(), item->childCount());
        for (int row = 0; row < fixed.size(); ++row)
            EXPECT_EQ(fixed[row], item->child(row)->text(0));
        EXPECT_FALSE(item->data(0, Qt::UserRole).toString().isEmpty());
    }
    // Rows a type does not show are hidden, not left out.
    QTreeWidgetItem* buildings = typeItem(QStringLiteral("Buildings"));
    // Hiding keeps each row at its index, so child(4) is the details row for every type. Buildings
    // hide the length and keep the area and the details.
    EXPECT_TRUE(buildings->child(2)->isHidden());
    EXPECT_FALSE(buildings->child(3)->isHidden());
    EXPECT_FALSE(buildings->child(4)->isHidden());
    QTreeWidgetItem* barriers = typeItem(QStringLiteral("Barriers"));
    // Rows 2 to 4 are the length, the area and the details.
    for (int row = 2; row < 5; ++row)
        EXPECT_TRUE(barriers->child(row)->isHidden());
}

} // namespace
} // namespace proptest

namespace proptest {
namespace {

// A road list of the given length, reported row by row as the diff
// reader reports them (rows without geometry measure 0).
void ReportRoads(zyl::StatComputer& stats, const vexa::TableDef& roads, int count)
{
    // The class is announced first because the features that follow carry no class name of their
    // own in the call.
    stats.OnClass(roads.Name());
    vexa::Row row(&roads);
    for (int i = 0; i < count; ++i) {
        // One row object serves for all reports and only its id changes. Ids start at 1, so the
        // last one equals count.
        row[roads.IndexOfID()].Reset(static_cast<int64_t>(i + 1));
        stats.OnFeature(zyl::RowAdded, row);
    }
}

TEST_F(ProposalTest, AClassWith150000DetailRecordsShowsNoneAndLaterRunsShowThemAgain)
{
    const vexa::TableDef* roads = versions->Schema()[L"Transportation"];
    ASSERT_NE(roads, nullptr);
    // The pointer is used again after both calls of ShowStatistics, so the test relies on the
    // panel keeping this item and replacing only its children, text and state.
    QTreeWidgetItem* details = typeItem(QStringLiteral("Roads"))->child(4);

    zyl::StatComputer many(versions.get(), nullptr);
    ReportRoads(many, *roads, 150000);
    // The computer itself keeps all the records; the limit is applied only when the panel shows
    // them.
    ASSERT_EQ(150000u, many.roadFeatures().at(L"Transportation").size());
    panel->ShowStatistics(many);
    EXPECT_EQ(0, details->childCount());
    EXPECT_TRUE(details->isDisabled());
    EXPECT_EQ(QStringLiteral("Too many items"), details->text(1));
    EXPECT_EQ(QStringLiteral("150000"), typeItem(QStringLiteral("Roads"))->child(0)->text(1));

    zyl::StatComputer fewer(versions.get(), nullptr);
    // One record below the limit, so the two runs pin the boundary: 150000 records show none,
    // 149999 show all. The run also proves that the disabled state and the message are taken back.
    ReportRoads(fewer, *roads, 149999);
    panel->ShowStatistics(fewer);
    EXPECT_FALSE(details->isDisabled());
    EXPECT_TRUE(details->text(1).isEmpty());
    ASSERT_EQ(149999, details->childCount());
    // Index 149998 is the last of 149999 children and holds the id reported last, so the list
    // keeps the order of the reports.
    QTreeWidgetItem* last = details->child(149998);
    EXPECT_EQ(QStringLiteral("149999"), last->text(0));
    ASSERT_EQ(2, last->childCount());
    EXPECT_EQ(QStringLiteral("Length"), last->child(0)->text(0));
    EXPECT_EQ(QStringLiteral("Area (est.)"), last->child(1)->text(0));
}

} // namespace
} // namespace proptest
