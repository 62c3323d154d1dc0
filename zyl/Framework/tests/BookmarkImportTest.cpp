// Camera bookmarks from point files: the reading of the naturalearth
// shapefiles of python3-geopandas (cities: 243 points in WGS 84; countries:
// polygons) and of small shapefiles written here with GDAL's ogr2ogr, the
// order and timing rules, the transform into the model's system checked
// against cs2cs, and the camera path built from the bookmarks.

#include "WidgetTestFixture.h"

#include "VEXA2Bookmarks.h"

#include "ScratchFolder.h"

#include "SRSCoordSys.h"
#include "wexception.h"

#include "CameraParameters.h"
#include "CameraPath.h"
#include "Sequence.h"
#include "StoryboardShot.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cmath>

using zyl::VEXA2Bookmarks;

namespace bookmarktest {

// Folder and file share one name, so arg fills %1 twice: "naturalearth_cities" gives
// ".../naturalearth_cities/naturalearth_cities.shp". The path is not checked; the tests ask
// whether the file exists.
QString NaturalEarth(const char* name)
{
    return QStringLiteral("/usr/lib/python3/dist-packages/geopandas/datasets/%1/%1.shp").arg(QLatin1String(name));
}

// A shapefile in web Mercator made by ogr2ogr from CSV lines "WKT,ord,name"
// (types detected: ord an integer). False when ogr2ogr fails.
bool WriteShapefile(const QString& folder, const QString& name, const QStringList& rows)
{
    // The CSV stays beside the shapefile under the same base name, so each name should be used
    // once per folder.
    const QString csv = folder + QLatin1Char('/') + name + QStringLiteral(".csv");
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // GDAL's CSV driver takes a column named WKT as the geometry. KEEP_GEOM_COLUMNS=NO then keeps
    // it out of the attributes, which leaves ord and name.
    file.write("WKT,ord,name\n");
    // Rows are written as they are, so the caller puts the quotes around the WKT.
    for (const QString& row : rows)
        file.write(row.toUtf8() + '\n');
    // Writes out what is still buffered; ogr2ogr is another process and would otherwise read an
    // incomplete file.
    file.close();
    // -a_srs only labels the coordinates with the system and moves nothing, so the numbers in the
    // rows are metres in web Mercator. execute waits for the end and gives 0 only on success.
    return QProcess::execute(QStringLiteral("ogr2ogr"),
                             {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"),
                              QStringLiteral("-a_srs"), QStringLiteral("EPSG:3857"), QStringLiteral("-oo"),
                              QStringLiteral("AUTODETECT_TYPE=YES"), QStringLiteral("-oo"),
                              QStringLiteral("KEEP_GEOM_COLUMNS=NO"),
                              folder + QLatin1Char('/') + name + QStringLiteral(".shp"), csv}) == 0;
}

} // namespace bookmarktest

using namespace bookmarktest;

namespace {

// Lets a test compare count, names and order in a single expectation.
std::vector<std::wstring> BookmarkNames(const std::vector<Navora::BookmarkInfo>& bookmarks)
{
    std::vector<std::wstring> names;
    for (const auto& b : bookmarks)
        names.push_back(b.name);
    return names;
}

// Sets the file, the target system and the name column and leaves the rest at the defaults, which
// the tests rely on: height 100, rotation 0, a duration of 3. The shapefiles written above are
// already in the target system, so their coordinates arrive unchanged.
VEXA2Bookmarks::Config MercatorConfig(const QString& file)
{
    VEXA2Bookmarks::Config config;
    config.fileName = file.toStdWString();
    config.targetCS = zyl::SRSCoordSys::Create(L"EPSG:3857");
    config.nameExpression = L"name";
    return config;
}

} // namespace

// Reading needs an application for its progress and logging, no display.
using BookmarkFileTest = fwtest::WidgetTest;

TEST_F(BookmarkFileTest, ThreePointsComeInOrderOfTheirOrderValues)
{
    plenviatest::ScratchFolder scratch("bookmarks");
    const QString folder = QString::fromStdString(scratch.path());
    ASSERT_TRUE(WriteShapefile(folder, QStringLiteral("three"),
                               {QStringLiteral("\"POINT Z (10 20 5)\",3,first"),
                                QStringLiteral("\"POINT Z (110 20 6)\",1,second"),
                                QStringLiteral("\"POINT Z (110 120 7)\",2,third")}))
        << "ogr2ogr (gdal-bin) did not write the shapefile";
    VEXA2Bookmarks::Config config = MercatorConfig(folder + QStringLiteral("/three.shp"));
    config.orderIndexExpression = L"ord";
    // The origin is taken off after the height is made up. For "second" at (110, 20, 6): x = 110 -
    // 10 = 100, y = 20 - 20 = 0, z = 6 + 100 - 1 = 105.
    config.origin[0] = 10;
    config.origin[1] = 20;
    config.origin[2] = 1;
    config.addGeometryZ = true;
    // An expression over a column is evaluated for each point, so ord 1, 2 and 3 give tilts of 10,
    // 20 and 30.
    config.tiltExpression = L"ord * 10";
    std::vector<Navora::BookmarkInfo> bookmarks;
    VEXA2Bookmarks::LoadFile(bookmarks, config);
    ASSERT_EQ(bookmarks.size(), 3u);
    EXPECT_EQ(BookmarkNames(bookmarks), (std::vector<std::wstring>{L"second", L"third", L"first"}));
    // Positions less the origin; the point's z plus the height expression.
    const double expected[3][4] = {{100, 0, 105, 10}, {100, 100, 106, 20}, {0, 0, 104, 30}};
    // The expected rows stand in the sorted order (second, third, first), not in that of the file.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bookmarks[i].x, expected[i][0], 1e-6);
        EXPECT_NEAR(bookmarks[i].y, expected[i][1], 1e-6);
        EXPECT_NEAR(bookmarks[i].z, expected[i][2], 1e-6);
        EXPECT_EQ(bookmarks[i].tilt, expected[i][3]);
        EXPECT_EQ(bookmarks[i].rotation, 0.0);
        // Neither timing nor rotation was configured, so these are the defaults of the
        // configuration.
        EXPECT_TRUE(bookmarks[i].hasDuration);
        EXPECT_EQ(bookmarks[i].speedOrDuration, 3.0);
    }

    // The path: each key frame looks toward the next (horizontally with a
    // tilt of 0), the last one further along the line from the one before.
    for (auto& b : bookmarks)
        b.tilt = 0;
    // Serves as a template: the angles are copied into every shot, while eye, target, up and pivot
    // are worked out from the bookmarks.
    Navora::CameraParameters camera;
    camera.leftAngle = camera.rightAngle = 30;
    camera.topAngle = camera.bottomAngle = 20;
    const std::unique_ptr<Navora::Sequence> sequence =
        VEXA2Bookmarks::CreateBookmarkSequence(bookmarks, L"three", camera);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->name, L"three");
    EXPECT_EQ(sequence->type, Navora::Sequence::CameraPathType);
    ASSERT_EQ(sequence->GetShotCount(), 3u);
    // From second (100, 0) to third (100, 100) is (0, 100); from third to first (0, 0) is (-100,
    // -100), which the last shot repeats. The heights 105, 106 and 104 differ, yet the look stays
    // level, as only x and y enter the direction.
    const double looks[3][2] = {{0, 100}, {-100, -100}, {-100, -100}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Navora::StoryboardShot* shot = sequence->GetShot(i);
        EXPECT_EQ(shot->type, Navora::StoryboardShot::KeyFrame);
        // Only the opening shot fades in; the others join on by a cut.
        EXPECT_EQ(shot->transitionType, i == 0 ? Navora::StoryboardShot::FadeFromBlack : Navora::StoryboardShot::Cut);
        EXPECT_EQ(shot->name, bookmarks[i].name);
        // Compared exactly, since the position is passed on without any calculation.
        EXPECT_EQ(shot->camera.eye, Navora::Vector3(bookmarks[i].x, bookmarks[i].y, bookmarks[i].z));
        const Navora::Vector3 look = shot->camera.target - shot->camera.eye;
        EXPECT_NEAR(look.x, looks[i][0], 1e-9);
        EXPECT_NEAR(look.y, looks[i][1], 1e-9);
        EXPECT_NEAR(look.z, 0.0, 1e-9);
        EXPECT_EQ(shot->camera.up, Navora::Vector3(0, 0, 1));
        EXPECT_EQ(shot->camera.pivot, shot->camera.target);
        EXPECT_EQ(shot->camera.leftAngle, 30.0);
        EXPECT_EQ(shot->camera.topAngle, 20.0);
        // hasDuration of the bookmark decides between timing by duration and timing by speed.
        EXPECT_EQ(shot->speedControl, Navora::CameraPath::SetTime);
    }
}

TEST_F(BookmarkFileTest, EqualOrderValuesKeepFileOrderAndSpeedsBecomeMetresPerSecond)
{
    plenviatest::ScratchFolder scratch("bookmarks");
    const QString folder = QString::fromStdString(scratch.path());
    ASSERT_TRUE(WriteShapefile(folder, QStringLiteral("equal"),
                               {QStringLiteral("\"POINT (0 0)\",2,a"), QStringLiteral("\"POINT (10 0)\",1,b"),
                                QStringLiteral("\"POINT (20 0)\",2,c"), QStringLiteral("\"POINT (30 0)\",1,d")}));
    VEXA2Bookmarks::Config config = MercatorConfig(folder + QStringLiteral("/equal.shp"));
    config.orderIndexExpression = L"ord";
    config.useDuration = false;
    config.speedUnit = zyl::KilometersPerHour;
    // 36 km/h is 36 * 1000 / 3600 = 10 m/s, the value expected below.
    config.speedOrDurationExpression = L"36";
    config.heightExpression.clear();
    std::vector<Navora::BookmarkInfo> bookmarks;
    VEXA2Bookmarks::LoadFile(bookmarks, config);
    // b and d share the value 1, a and c the value 2. Within each pair the file order must
    // survive, so the sort has to be a stable one.
    EXPECT_EQ(BookmarkNames(bookmarks), (std::vector<std::wstring>{L"b", L"d", L"a", L"c"}));
    for (const auto& b : bookmarks) {
        EXPECT_FALSE(b.hasDuration);
        EXPECT_DOUBLE_EQ(b.speedOrDuration, 10.0);
        // An empty height expression adds nothing to the base height 0.
        EXPECT_EQ(b.z, 0.0);
    }
    // A duration is taken as it is.
    config.useDuration = true;
    // Emptied first, so that the size below counts this reading alone.
    bookmarks.clear();
    VEXA2Bookmarks::LoadFile(bookmarks, config);
    ASSERT_EQ(bookmarks.size(), 4u);
    // The unit is still km/h, but it applies to speeds only: 36 stays 36 and does not become 10.
    EXPECT_EQ(bookmarks[0].speedOrDuration, 36.0);
    EXPECT_TRUE(bookmarks[0].hasDuration);
    // Timing by speed in the path.
    config.useDuration = false;
    bookmarks.clear();
    VEXA2Bookmarks::LoadFile(bookmarks, config);
    const auto sequence = VEXA2Bookmarks::CreateBookmarkSequence(bookmarks, L"equal", Navora::CameraParameters());
    ASSERT_TRUE(sequence);
    // The same file and expression now lead to timing by speed, and the shot carries the converted
    // 10 m/s, not the 36 of the expression.
    EXPECT_EQ(sequence->GetShot(0)->speedControl, Navora::CameraPath::SetSpeed);
    EXPECT_DOUBLE_EQ(sequence->GetShot(0)->speed, 10.0);
}

TEST_F(BookmarkFileTest, NaturalEarthCitiesLandInWebMercatorAsCs2csPutsThem)
{
    const QString cities = NaturalEarth("naturalearth_cities");
    ASSERT_TRUE(QFileInfo::exists(cities)) << "python3-geopandas is not installed";
    std::vector<Navora::BookmarkInfo> bookmarks;
    // No order expression is set, so the bookmarks keep the file order. The comparison by index
    // below depends on that.
    VEXA2Bookmarks::LoadFile(bookmarks, MercatorConfig(cities));
    ASSERT_EQ(bookmarks.size(), 243u);

    // The file's points and names as GDAL reads them, through cs2cs.
    QProcess ogr;
    // /vsistdout/ makes ogr2ogr write the CSV to its standard output, and AS_XY puts X and Y into
    // the first two columns.
    ogr.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("CSV"), QStringLiteral("/vsistdout/"),
                                          cities, QStringLiteral("-lco"), QStringLiteral("GEOMETRY=AS_XY")});
    ASSERT_TRUE(ogr.waitForFinished(20000));
    QList<QByteArray> rows = ogr.readAllStandardOutput().split('\n');
    // Drops the header line. split gives at least one element even for empty output, so there is
    // something to remove.
    rows.removeFirst();
    QByteArray input;
    QStringList names;
    for (const QByteArray& row : rows) {
        // The output ends with a newline, which leaves an empty last row; it has fewer than three
        // fields and is skipped.
        const QList<QByteArray> fields = row.split(',');
        if (fields.size() < 3)
            continue;
        // cs2cs follows the axis order of EPSG:4326, latitude before longitude, so Y is written
        // before X.
        input += fields[1] + ' ' + fields[0] + '\n';
        // A name with a comma was split along with the row and is quoted in CSV. Joining the rest
        // and removing the quotes restores it.
        names << QString::fromUtf8(fields.mid(2).join(',')).remove(QLatin1Char('"'));
    }
    QProcess cs2cs;
    cs2cs.start(QStringLiteral("cs2cs"), {QStringLiteral("-f"), QStringLiteral("%.4f"), QStringLiteral("EPSG:4326"),
                                          QStringLiteral("EPSG:3857")});
    // Waiting for the start separately lets a missing program be reported as such, before anything
    // is written to it.
    ASSERT_TRUE(cs2cs.waitForStarted(5000)) << "cs2cs (proj-bin) is missing";
    cs2cs.write(input);
    // cs2cs reads until its input ends. Without this it would keep waiting and the next line would
    // run into its time limit.
    cs2cs.closeWriteChannel();
    ASSERT_TRUE(cs2cs.waitForFinished(20000));
    // trimmed removes the last newline, which would otherwise count as a 244th line.
    const QList<QByteArray> projected = cs2cs.readAllStandardOutput().trimmed().split('\n');
    // Both sizes are asserted because the loop reads up to index 242 in each list.
    ASSERT_EQ(projected.size(), 243);
    ASSERT_EQ(names.size(), 243);
    for (int i = 0; i < 243; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // cs2cs separates its numbers with tabs and spaces; simplified turns each run of them into
        // one space for the split.
        const QList<QByteArray> xyz = projected[i].simplified().split(' ');
        // cs2cs prints four decimals, so its rounding stays well below the allowed millimetre.
        EXPECT_NEAR(bookmarks[size_t(i)].x, xyz[0].toDouble(), 1e-3);
        EXPECT_NEAR(bookmarks[size_t(i)].y, xyz[1].toDouble(), 1e-3);
        // Two-dimensional points with no origin set leave just the default height expression of
        // 100.
        EXPECT_NEAR(bookmarks[size_t(i)].z, 100.0, 1e-9);
        EXPECT_EQ(QString::fromStdWString(bookmarks[size_t(i)].name), names[i]);
    }
}

// The defaults of the import read any point file, also one whose class
// has no attribute a name could come from: every shot is "Unnamed Shot".
TEST_F(BookmarkFileTest, TheDefaultNameIsAnExpressionOfItsOwn)
{
    plenviatest::ScratchFolder scratch("bookmarkdefaults");
    const QString folder = QString::fromStdString(scratch.path());
    ASSERT_TRUE(WriteShapefile(folder, QStringLiteral("plain"),
                               {QStringLiteral("\"POINT (10 20)\",1,a"), QStringLiteral("\"POINT (110 20)\",2,b")}))
        << "ogr2ogr (gdal-bin) did not write the shapefile";
    // Built by hand because MercatorConfig would set the name column, and here the default name is
    // what counts.
    VEXA2Bookmarks::Config config;
    config.fileName = (folder + QStringLiteral("/plain.shp")).toStdWString();
    config.targetCS = zyl::SRSCoordSys::Create(L"EPSG:3857");
    std::vector<Navora::BookmarkInfo> bookmarks;
    ASSERT_NO_THROW(VEXA2Bookmarks::LoadFile(bookmarks, config));
    // The file does have a name column with a and b. The default does not look for it, and both
    // shots get the same text.
    EXPECT_EQ(BookmarkNames(bookmarks), (std::vector<std::wstring>{L"Unnamed Shot", L"Unnamed Shot"}));
}

TEST_F(BookmarkFileTest, PolygonsGiveNoBookmarks)
{
    const QString countries = NaturalEarth("naturalearth_lowres");
    ASSERT_TRUE(QFileInfo::exists(countries)) << "python3-geopandas is not installed";
    std::vector<Navora::BookmarkInfo> bookmarks;
    // Shapes that are not points are passed over without an error; it is left to the caller to
    // tell the user about an empty list.
    VEXA2Bookmarks::LoadFile(bookmarks, MercatorConfig(countries));
    EXPECT_TRUE(bookmarks.empty());
    // A file that does not open gives nothing, without an error.
    VEXA2Bookmarks::LoadFile(bookmarks, MercatorConfig(QStringLiteral("/nonexistent/points.shp")));
    EXPECT_TRUE(bookmarks.empty());
}

TEST_F(BookmarkFileTest, ExpressionsThatDoNotParseAndMissingTransformsAreErrors)
{
    // The cities are in WGS 84, so they need a transform, and the case without a target system has
    // something to fail on.
    const QString cities = NaturalEarth("naturalearth_cities");
    ASSERT_TRUE(QFileInfo::exists(cities)) << "python3-geopandas is not installed";
    const struct {
        const char* what;
        // Each case spoils one setting of an otherwise valid configuration, made anew in the loop,
        // so the cases do not affect each other.
        std::function<void(VEXA2Bookmarks::Config&)> change;
        const wchar_t* message;
    } cases[] = {
        {"tilt that does not parse", [](VEXA2Bookmarks::Config& c) { c.tiltExpression = L"45 +* 2"; },
         L"Error: Failed to parse expression\nExpression: 45 +* 2\nDetails: "},
        {"unknown column", [](VEXA2Bookmarks::Config& c) { c.nameExpression = L"Colour"; },
         L"Error: Failed to parse expression\nExpression: Colour\nDetails: "},
        {"model without a system", [](VEXA2Bookmarks::Config& c) { c.targetCS.reset(); },
         L"The model has no coordinate system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VEXA2Bookmarks::Config config = MercatorConfig(cities);
        c.change(config);
        // The list starts with one entry, so the size check below notices both added bookmarks and
        // a cleared list.
        std::vector<Navora::BookmarkInfo> bookmarks(1);
        try {
            VEXA2Bookmarks::LoadFile(bookmarks, config);
            // Reached only when LoadFile returned normally. The failure is recorded without
            // leaving the loop, so the other cases still run.
            ADD_FAILURE() << "no error";
        } catch (const zyl::wexception& e) {
            // rfind from position 0 can match only at the very start, so this tests a prefix. What
            // the parser adds after "Details: " is left open.
            EXPECT_EQ(std::wstring(e.message()).rfind(c.message, 0), 0u) << e.what();
        }
        // Nothing is added to what the list held.
        EXPECT_EQ(bookmarks.size(), 1u);
    }
}

// Needs no fixture, as the path is calculated from the bookmarks alone, without a file or a
// document.
TEST(BookmarkPath, LooksFollowTiltRotationAndTheFallbackDirections)
{
    // All points share the height 50, so any slope in a look comes from the tilt. The timing value
    // 2 returns as the duration of each shot.
    const auto bookmark = [](double x, double y, double tilt = 0, double rotation = 0) {
        Navora::BookmarkInfo b;
        b.x = x;
        b.y = y;
        b.z = 50;
        b.tilt = tilt;
        b.rotation = rotation;
        b.speedOrDuration = 2;
        return b;
    };
    const struct {
        const char* what;
        std::vector<Navora::BookmarkInfo> bookmarks;
        // One look per bookmark, as target less eye. The length counts too: a tilt of 45 keeps the
        // distance of 10 and splits it into 7.07 ahead and 7.07 down. A rotation of 90 turns (10,
        // 0) into (0, -10). Where no two points differ, the look is a unit vector along +x.
        std::vector<Navora::Vector3> looks;
    } cases[] = {
        {"two: toward and beyond", {bookmark(0, 0), bookmark(10, 0)}, {{10, 0, 0}, {10, 0, 0}}},
        {"tilt 45 looks down at 45 degrees",
         {bookmark(0, 0, 45), bookmark(10, 0, 45)},
         {{10 * std::sqrt(0.5), 0, -10 * std::sqrt(0.5)}, {10 * std::sqrt(0.5), 0, -10 * std::sqrt(0.5)}}},
        {"rotation 90 turns clockwise seen from above",
         {bookmark(0, 0, 0, 90), bookmark(10, 0)},
         {{0, -10, 0}, {10, 0, 0}}},
        {"same place reuses the last direction",
         {bookmark(0, 0), bookmark(0, 5), bookmark(0, 5), bookmark(3, 5)},
         {{0, 5, 0}, {0, 5, 0}, {3, 0, 0}, {3, 0, 0}}},
        {"same place first looks toward a later one",
         {bookmark(1, 1), bookmark(1, 1), bookmark(1, 4)},
         {{0, 3, 0}, {0, 3, 0}, {0, 3, 0}}},
        {"all in one place look along +x", {bookmark(2, 2), bookmark(2, 2)}, {{1, 0, 0}, {1, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sequence = VEXA2Bookmarks::CreateBookmarkSequence(c.bookmarks, L"path", Navora::CameraParameters());
        ASSERT_TRUE(sequence);
        // The loop indexes shots and bookmarks by the number of looks, so the counts have to agree
        // first.
        ASSERT_EQ(sequence->GetShotCount(), c.looks.size());
        for (size_t i = 0; i < c.looks.size(); ++i) {
            SCOPED_TRACE(i);
            const Navora::StoryboardShot* shot = sequence->GetShot(i);
            const Navora::Vector3 look = shot->camera.target - shot->camera.eye;
            EXPECT_NEAR(look.x, c.looks[i].x, 1e-9);
            EXPECT_NEAR(look.y, c.looks[i].y, 1e-9);
            EXPECT_NEAR(look.z, c.looks[i].z, 1e-9);
            // The pause of a bookmark becomes the waiting time of its shot, apart from the
            // duration of the move.
            EXPECT_EQ(shot->waitingTime, c.bookmarks[i].pause);
            EXPECT_EQ(shot->duration, 2.0);
        }
    }
    // A single bookmark makes no path.
    EXPECT_FALSE(VEXA2Bookmarks::CreateBookmarkSequence({bookmark(0, 0)}, L"one", Navora::CameraParameters()));
    // With fewer than two bookmarks the result is a null pointer and not an empty sequence, so
    // callers have to test it before use.
    EXPECT_FALSE(VEXA2Bookmarks::CreateBookmarkSequence({}, L"none", Navora::CameraParameters()));
}
