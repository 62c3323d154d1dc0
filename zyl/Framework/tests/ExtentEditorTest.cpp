/*
 * Drives the number validator and the city extent widget through typed keys, method calls and
 * modal dialogs, and compares the outcome with independent sources. Values travel two ways: typed
 * text or a data file becomes the box that extent() returns, and setExtent() or setCoordSys()
 * writes a box back into the four fields. The coordinate system steers both ways, since it decides
 * the field ranges, the decimals shown and the target of a file's coordinates, so tests that need
 * one set it before they fill anything. Several expected values come from cs2cs, files are written
 * by gdal_create or taken from the geopandas datasets, and a test fails when the program or
 * dataset it uses is missing.
 */
#include "WidgetTestFixture.h"
#include "ModalAnswers.h"

#include "Widgets/CityExtentWidget.h"
#include "Widgets/StandardDoubleValidator.h"
#include "Widgets/CSPickerWidget.h"
#include "ui_CityExtentWidget.h"

#include "ScratchFolder.h"

#include "SRSCoordSys.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QPointF>
#include <QProcess>
#include <QApplication>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <limits>

using fwtest::WidgetTest;
using zyl::StandardDoubleValidator;

using StandardDoubleValidatorTest = WidgetTest;
using CityExtentWidgetTest = WidgetTest;

TEST_F(StandardDoubleValidatorTest, JudgesTextsAgainstTheRange)
{
    // The top is 10 and the third constructor argument 2 throughout; bottom, text and cursor
    // position vary. The cursor matters: with bottom -10 a lone "-" is Intermediate with the
    // cursor behind it (1) but Invalid with the cursor before it (0), and "-3" is Intermediate at
    // 1 yet Acceptable at 2. A number outside the range, such as "-11" or "10.000000001", is only
    // Intermediate, so typing can go on. "3.14159265358979" is Acceptable, so the 2 does not limit
    // the digits typed.
    const struct {
        double bottom;
        const char* text;
        int position;
        QValidator::State state;
    } cases[] = {
        {-10, "", 0, QValidator::Intermediate},
        {-10, ".", 1, QValidator::Intermediate},
        {-10, "-", 1, QValidator::Intermediate},
        {0, "-", 1, QValidator::Invalid},
        {-10, "-", 0, QValidator::Invalid},
        {-10, "-3", 1, QValidator::Intermediate},
        {-10, "-3", 2, QValidator::Acceptable},
        {-10, "1e1", 3, QValidator::Acceptable},
        {-10, "10.000000001", 5, QValidator::Intermediate},
        {-10, "3.14159265358979", 5, QValidator::Acceptable},
        {-10, "-10", 3, QValidator::Acceptable},
        {-10, "-11", 3, QValidator::Intermediate},
        {-10, "abc", 3, QValidator::Invalid},
        {-10, "1,5", 3, QValidator::Invalid},
    };
    for (const auto& c : cases) {
        StandardDoubleValidator validator(c.bottom, 10, 2);
        QString text = QString::fromLatin1(c.text);
        // validate() takes text and position by non-const reference, so both need variables of
        // their own beside the const table.
        int position = c.position;
        EXPECT_EQ(validator.validate(text, position), c.state) << c.text << " from " << c.bottom;
    }
}

TEST_F(CityExtentWidgetTest, FieldsTakeTheBoundaryOfTheirSystem)
{
    zyl::CityExtentWidget widget;
    // Reads bottom and top from the validator installed on a field. A missing validator, or one of
    // another type, gives (0, 0), which fails the unlimited-range checks instead of dereferencing
    // null.
    const auto rangeOf = [](const QLineEdit* field) {
        const auto* validator = qobject_cast<const StandardDoubleValidator*>(field->validator());
        return validator ? std::make_pair(validator->bottom(), validator->top()) : std::make_pair(0.0, 0.0);
    };
    // No system: any number.
    EXPECT_EQ(rangeOf(widget.minXField()).second, std::numeric_limits<double>::max());
    EXPECT_EQ(rangeOf(widget.maxYField()).first, -std::numeric_limits<double>::max());
    // One geographic and one projected system on the same widget, so the second pass shows that a
    // later change replaces the ranges too.
    for (const wchar_t* code : {L"LL84", L"UTM84-32N"}) {
        const auto cs = zyl::SRSCoordSys::Create(code);
        ASSERT_TRUE(cs);
        widget.setCoordSys(cs);
        const zyl::BBox<2, double> boundary = cs->GetBoundary();
        // Both fields of an axis get the full range of that axis. A minimum above its maximum
        // therefore passes the validators and has to be caught when the extent is built, as the
        // "decreasing" case of the typing test shows.
        for (const QLineEdit* field : {widget.minXField(), widget.maxXField()})
            EXPECT_EQ(rangeOf(field), std::make_pair(boundary.min.x, boundary.max.x));
        for (const QLineEdit* field : {widget.minYField(), widget.maxYField()})
            EXPECT_EQ(rangeOf(field), std::make_pair(boundary.min.y, boundary.max.y));
    }
    // Taking the system away must lift the limits again; otherwise new numbers would still be
    // judged by the UTM range.
    widget.setCoordSys(nullptr);
    EXPECT_EQ(rangeOf(widget.minYField()).second, std::numeric_limits<double>::max());
}

namespace {

// The corners through cs2cs (EPSG:4326 takes latitude first); empty when the
// program is missing or fails.
QVector<QPointF> Cs2cs(const QVector<QPointF>& lonLat)
{
    QProcess process;
    process.start(QStringLiteral("cs2cs"), {QStringLiteral("-f"), QStringLiteral("%.6f"), QStringLiteral("EPSG:4326"),
                                            QStringLiteral("EPSG:32632")});
    if (!process.waitForStarted(5000))
        return {};
    // Each point goes out as latitude, then longitude: (8.5, 47.5) is sent as "47.500000000
    // 8.500000000".
    for (const QPointF& p : lonLat)
        process.write(QStringLiteral("%1 %2\n").arg(p.y(), 0, 'f', 9).arg(p.x(), 0, 'f', 9).toLatin1());
    // cs2cs reads until its input ends. With the channel left open it would wait for more points
    // and the wait below would time out.
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    QVector<QPointF> out;
    // The output ends in a newline, so the last piece of the split is empty and the size test
    // skips it. simplified() turns the tabs between the numbers into single spaces. EPSG:32632
    // gives easting before northing, so nothing is swapped on the way back.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2)
            out.append(QPointF(parts[0].toDouble(), parts[1].toDouble()));
    }
    return out;
}

} // namespace

TEST_F(CityExtentWidgetTest, FollowsASwitchFromWgs84ToUtm32AsCs2csDoes)
{
    zyl::CityExtentWidget widget;
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"EPSG:4326"));
    widget.setExtent(zyl::BBox<2, double>(zyl::Vec<2, double>(8.5, 47.5), zyl::Vec<2, double>(9.75, 48.25)));
    // The widget already holds an extent in degrees, so this call has to convert it, not just
    // relabel it.
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"EPSG:32632"));
    // Four corners are needed because the extremes lie at different ones: the easting is largest
    // at (9.75, 47.5), where the meridians are farther apart, the northing at (9.75, 48.25). Only
    // corners count: the bottom edge reaches a lower northing at the central meridian, 9 E, than
    // at its ends, and the expected box leaves that out.
    const QVector<QPointF> corners = Cs2cs({{8.5, 47.5}, {9.75, 47.5}, {9.75, 48.25}, {8.5, 48.25}});
    ASSERT_EQ(corners.size(), 4) << "cs2cs (proj-bin) did not answer";
    double minX = corners[0].x(), minY = corners[0].y(), maxX = minX, maxY = minY;
    for (const QPointF& p : corners) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    const zyl::BBox<2, double> box = widget.extent();
    ASSERT_FALSE(box.isEmpty());
    // The fields show millimetres of the projected system.
    EXPECT_NEAR(box.min.x, minX, 0.002);
    EXPECT_NEAR(box.min.y, minY, 0.002);
    EXPECT_NEAR(box.max.x, maxX, 0.002);
    EXPECT_NEAR(box.max.y, maxY, 0.002);
}

namespace {

// Makes two members of the widget callable from the tests, so that a file can be read without the
// button and its dialog. It adds no behaviour.
class ExtentFromFile : public zyl::CityExtentWidget {
public:
    using zyl::CityExtentWidget::updateExtentFromFile;
    using zyl::CityExtentWidget::updateExtentUI;
};

// A 10 x 10 GeoTIFF over the UTM 32N box, written by GDAL; with a system or
// without one. False when gdal_create is missing or fails.
bool WriteGeoTiff(const QString& path, bool withSystem)
{
    // -a_ullr takes the upper left corner, then the lower right one, so the northing runs down
    // from 5340000 to 5330000. Ten cells over 10000 metres make each cell 1000 metres wide and
    // high.
    QStringList arguments{QStringLiteral("-q"),       QStringLiteral("-of"),     QStringLiteral("GTiff"),
                          QStringLiteral("-outsize"), QStringLiteral("10"),      QStringLiteral("10"),
                          QStringLiteral("-bands"),   QStringLiteral("1"),       QStringLiteral("-a_ullr"),
                          QStringLiteral("690000"),   QStringLiteral("5340000"), QStringLiteral("700000"),
                          QStringLiteral("5330000")};
    // Without -a_srs the file still has its corner coordinates but does not say which system they
    // belong to.
    if (withSystem)
        arguments << QStringLiteral("-a_srs") << QStringLiteral("EPSG:32632");
    arguments << path;
    // execute() waits for the program and returns its exit code, or a negative number when it
    // cannot start or crashes, so zero alone means success.
    return QProcess::execute(QStringLiteral("gdal_create"), arguments) == 0;
}

} // namespace

TEST_F(CityExtentWidgetTest, ExtentFromAGeoTiffFollowsTheWidgetsSystem)
{
    plenviatest::ScratchFolder folder("extent-raster");
    const QString path = QString::fromStdString(folder.file("utm.tif"));
    ASSERT_TRUE(WriteGeoTiff(path, true)) << "gdal_create (gdal-bin) did not write the raster";
    ExtentFromFile widget;
    // The widget uses the raster's own system here, so the corners must come back as they were
    // written.
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"EPSG:32632"));
    ASSERT_TRUE(widget.updateExtentFromFile(path));
    zyl::BBox<2, double> box = widget.extent();
    EXPECT_NEAR(box.min.x, 690000, 0.01);
    EXPECT_NEAR(box.min.y, 5330000, 0.01);
    EXPECT_NEAR(box.max.x, 700000, 0.01);
    EXPECT_NEAR(box.max.y, 5340000, 0.01);
    // In longitude and latitude: the box around the four corners as cs2cs
    // gives them (11.55184 E 48.09492 N to 11.69070 E 48.18480 N).
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"LL84"));
    // The file is read anew after the switch, so the box comes from the raster's corners and not
    // from the converted previous extent.
    ASSERT_TRUE(widget.updateExtentFromFile(path));
    box = widget.extent();
    EXPECT_NEAR(box.min.x, 11.55184, 1e-5);
    EXPECT_NEAR(box.max.x, 11.69070, 1e-5);
    // The lowest latitude belongs to the lower right corner, not to the lower left one at
    // 48.09492. East of the central meridian a line of constant northing sinks in latitude on its
    // way east.
    EXPECT_NEAR(box.min.y, 48.09186, 1e-5);
    EXPECT_NEAR(box.max.y, 48.18480, 1e-5);
    // No raster: false, the fields stay.
    EXPECT_FALSE(widget.updateExtentFromFile(QString::fromStdString(folder.file("missing.tif"))));
    // Compared exactly, without a tolerance, because a failed load must not touch the extent at
    // all.
    EXPECT_EQ(widget.extent().min.x, box.min.x);
}

TEST_F(CityExtentWidgetTest, RasterWithoutASystemAsksForOne)
{
    plenviatest::ScratchFolder folder("extent-raster");
    const QString path = QString::fromStdString(folder.file("plain.tif"));
    ASSERT_TRUE(WriteGeoTiff(path, false));
    ExtentFromFile widget;
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"UTM84-32N"));
    // The refusal comes first and the same widget is used again, so a rejected picker must not
    // stop the next load from asking once more.
    for (bool accept : {false, true}) {
        QString title;
        // The load does not return while the picker is open, so the answer has to be queued
        // beforehand. The zero timer fires once the dialog's event loop is running.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<zyl::CSPickerWidget*>(QApplication::activeModalWidget());
            // If no picker is open, the title stays empty and the comparison after the load
            // reports it.
            if (!picker)
                return;
            title = picker->windowTitle();
            if (!accept) {
                picker->reject();
                return;
            }
            picker->setCurrentCS(QStringLiteral("UTM84-32N"));
            picker->accept();
        });
        EXPECT_EQ(widget.updateExtentFromFile(path), accept);
        EXPECT_EQ(title, QStringLiteral("Select Coordinate System"));
    }
    // The system chosen in the picker is the widget's own, so the raster's corners arrive
    // unconverted.
    EXPECT_NEAR(widget.extent().min.x, 690000, 0.01);
    EXPECT_NEAR(widget.extent().max.y, 5340000, 0.01);
}

namespace {

// The naturalearth shapefiles of python3-geopandas (Debian).
QString ExtentNaturalEarth(const char* name)
{
    // A single arg() replaces both places of %1, since folder and file share the name:
    // "naturalearth_lowres" gives naturalearth_lowres/naturalearth_lowres.shp.
    return QStringLiteral("/usr/lib/python3/dist-packages/geopandas/datasets/%1/%1.shp").arg(QLatin1String(name));
}

QStringList Texts(const zyl::CityExtentWidget& widget)
{
    // The order is min x, min y, max x, max y; the expected lists in the tests follow it.
    return {widget.minXField()->text(), widget.minYField()->text(), widget.maxXField()->text(),
            widget.maxYField()->text()};
}

} // namespace

TEST_F(CityExtentWidgetTest, FormHasItsNamesTextsAndHiddenPolygonChoice)
{
    zyl::CityExtentWidget widget;
    EXPECT_EQ(widget.objectName(), QStringLiteral("CityExtentWidget"));
    EXPECT_EQ(widget.title(), QStringLiteral("Extent"));
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("City Extent"));
    EXPECT_EQ(widget.styleSheet(), QStringLiteral("QFrame { border-style: none; }"));
    const auto& ui = widget.form();
    const struct {
        QWidget* widget;
        const char* name;
    } names[] = {
        {ui.m_frameExtent, "m_frameExtent"}, {ui.labelX, "labelX"},     {ui.labelY, "labelY"},
        {ui.m_leMinX, "m_leMinX"},           {ui.m_leMinY, "m_leMinY"}, {ui.m_leMaxX, "m_leMaxX"},
        {ui.m_leMaxY, "m_leMaxY"},           {ui.line, "line"},         {ui.m_chbUsePolygon, "m_chbUsePolygon"},
        {ui.m_pbFileName, "m_pbFileName"}};
    for (const auto& n : names)
        EXPECT_EQ(n.widget->objectName(), QString::fromLatin1(n.name));
    EXPECT_EQ(ui.labelMinimumExtent->text(), QStringLiteral("Minimum:"));
    EXPECT_EQ(ui.labelMaximumExtent->text(), QStringLiteral("Maximum:"));
    EXPECT_EQ(ui.m_pbFileName->text(), QStringLiteral("Load Extent From File..."));
    EXPECT_FALSE(ui.m_pbFileName->icon().isNull());
    EXPECT_EQ(ui.m_chbUsePolygon->text(), QStringLiteral("Polygonal Boundary"));
    // isVisible() is false for each child of a window not yet shown, so the form must be up before
    // a hidden child can be told from the others.
    widget.show();
    EXPECT_TRUE(widget.allowLoadingFromFile());
    EXPECT_FALSE(ui.m_chbUsePolygon->isVisible());
    // Set before the widget showed, the separator stays hidden.
    EXPECT_FALSE(ui.line->isVisible());
    widget.setAllowLoadingFromFile(false);
    EXPECT_FALSE(widget.allowLoadingFromFile());
    EXPECT_FALSE(ui.m_chbUsePolygon->isVisible());
}

TEST_F(CityExtentWidgetTest, TypedCornersMakeTheExtentInsideTheBoundaryOnly)
{
    // A valid extent needs four numbers inside the boundary and a minimum strictly below the
    // maximum on both axes. The ends of the boundary count as inside, so -180 to 180 is valid,
    // while 10 to 10 is empty. "200" lies beyond the 180 of LL84: it can be typed but yields no
    // extent. Without a system the limits fall away.
    const struct {
        const char* what;
        const char* system;
        const char* texts[4];
        bool valid;
    } cases[] = {
        {"inside", "LL84", {"10", "10", "20", "20"}, true},
        {"ends of the boundary", "LL84", {"-180", "-90", "180", "90"}, true},
        {"zero width", "LL84", {"10", "10", "10", "20"}, false},
        {"zero height", "LL84", {"10", "10", "20", "10"}, false},
        {"decreasing", "LL84", {"20", "10", "10", "20"}, false},
        {"a corner outside", "LL84", {"10", "10", "200", "20"}, false},
        {"blank field", "LL84", {"", "10", "20", "20"}, false},
        {"a minus sign only", "LL84", {"-", "10", "20", "20"}, false},
        {"UTM metres", "UTM84-32N", {"690000", "5330000", "700000", "5340000"}, true},
        {"UTM beyond its zone", "UTM84-32N", {"690000", "5330000", "30000000", "5340000"}, false},
        {"no system, any numbers", "", {"-1000000000", "7", "1000000000", "8"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new widget for each case, because keyClicks() inserts at the cursor and does not clear
        // what a field already holds.
        zyl::CityExtentWidget widget;
        // An empty name leaves the widget without a system.
        if (*c.system)
            widget.setCoordSys(zyl::SRSCoordSys::Create(QString::fromLatin1(c.system).toStdWString()));
        widget.show();
        QSignalSpy changed(&widget, &zyl::CityExtentWidget::extentChanged);
        int keystrokes = 0;
        QLineEdit* fields[4] = {widget.minXField(), widget.minYField(), widget.maxXField(), widget.maxYField()};
        for (int i = 0; i < 4; ++i) {
            // Typed as a user types (the validators let through what they
            // judge Intermediate); one signal per keystroke.
            QTest::keyClicks(fields[i], QString::fromLatin1(c.texts[i]));
            // The first case types four times two characters and so expects 8 signals; the blank
            // field adds none, which leaves 6 for that case. A key refused by a validator would
            // show up in the text comparison below and in the count.
            keystrokes += int(std::strlen(c.texts[i]));
            EXPECT_EQ(fields[i]->text(), QString::fromLatin1(c.texts[i]));
        }
        EXPECT_EQ(changed.count(), keystrokes);
        const zyl::BBox<2, double> box = widget.extent();
        EXPECT_EQ(!box.isEmpty(), c.valid);
        if (c.valid) {
            // Exact comparison works because both sides parse the same text.
            EXPECT_EQ(box.min.x, QString::fromLatin1(c.texts[0]).toDouble());
            EXPECT_EQ(box.max.y, QString::fromLatin1(c.texts[3]).toDouble());
        }
        // The fields keep what was typed.
        EXPECT_FALSE(widget.isEmpty());
    }
}

TEST_F(CityExtentWidgetTest, SetExtentShowsTheSystemsPrecisionAndSignalsNothing)
{
    zyl::CityExtentWidget widget;
    QSignalSpy changed(&widget, &zyl::CityExtentWidget::extentChanged);
    const zyl::BBox<2, double> box(zyl::Vec<2, double>(9.123456789, 48.5), zyl::Vec<2, double>(9.25, 48.75));
    const struct {
        const wchar_t* system;
        int precision;
        QStringList texts;
    } cases[] = {
        {L"LL84", 7, {"9.1234568", "48.5000000", "9.2500000", "48.7500000"}},
        {L"XY-M", 2, {"9.12", "48.50", "9.25", "48.75"}},
    };
    // The second pass switches a widget that still holds the LL84 box. Setting the box again makes
    // the expected texts independent of what the switch did to it. For 9.123456789 seven decimals
    // show "9.1234568", two show "9.12".
    for (const auto& c : cases) {
        widget.setCoordSys(zyl::SRSCoordSys::Create(c.system));
        widget.setExtent(box);
        EXPECT_EQ(widget.precision(), c.precision);
        EXPECT_EQ(Texts(widget), c.texts);
        // The extent is kept as given, not as shown.
        EXPECT_EQ(widget.extent().min.x, box.min.x);
    }
    widget.setExtent(zyl::BBox<2, double>());
    EXPECT_TRUE(widget.isEmpty());
    EXPECT_TRUE(widget.extent().isEmpty());
    // The count covers the system changes and setExtent() calls above, the clearing one included.
    // It is taken before the setText() below, which changes a field directly.
    EXPECT_EQ(changed.count(), 0);
    // One field with text is not empty, whatever the extent.
    widget.minYField()->setText(QStringLiteral("3"));
    // isEmpty() looks at the texts of the fields, extent() at whether all four make a box, so the
    // two can disagree.
    EXPECT_FALSE(widget.isEmpty());
    EXPECT_TRUE(widget.extent().isEmpty());
}

TEST_F(CityExtentWidgetTest, TheSameSystemAgainChangesNothing)
{
    zyl::CityExtentWidget widget;
    const auto ll84 = zyl::SRSCoordSys::Create(L"LL84");
    widget.setCoordSys(ll84);
    widget.setExtent(zyl::BBox<2, double>(zyl::Vec<2, double>(9, 48), zyl::Vec<2, double>(10, 49)));
    // The text has fewer decimals than LL84 shows. Had the repeated setCoordSys() rewritten the
    // fields, it would read "9.5000000".
    widget.minXField()->setText(QStringLiteral("9.5"));
    widget.setCoordSys(ll84);
    EXPECT_EQ(widget.minXField()->text(), QStringLiteral("9.5"));
    EXPECT_EQ(widget.extent().min.x, 9.5);
    // An empty extent stays empty in another system; the fields follow.
    widget.setExtent(zyl::BBox<2, double>());
    // One filled field out of four gives no extent. The switch writes the fields from that empty
    // extent, so the "1" disappears with it.
    widget.minXField()->setText(QStringLiteral("1"));
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"UTM84-32N"));
    EXPECT_TRUE(widget.extent().isEmpty());
    EXPECT_TRUE(widget.isEmpty());
    EXPECT_EQ(widget.precision(), 2);
}

TEST_F(CityExtentWidgetTest, ExtentOfTheNaturalEarthCountriesShapefile)
{
    const QString countries = ExtentNaturalEarth("naturalearth_lowres");
    ASSERT_TRUE(QFileInfo::exists(countries)) << "python3-geopandas is not installed";
    ExtentFromFile widget;
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"LL84"));
    ASSERT_TRUE(widget.updateExtentFromFile(countries));
    // The layer's extent as ogrinfo gives it.
    zyl::BBox<2, double> box = widget.extent();
    EXPECT_NEAR(box.min.x, -180.0, 1e-6);
    EXPECT_NEAR(box.min.y, -90.0, 1e-6);
    EXPECT_NEAR(box.max.x, 180.0, 1e-6);
    EXPECT_NEAR(box.max.y, 83.64513, 1e-5);
    // The first polygon (Fiji, across the antimeridian) is the polygonal
    // boundary once the choice is checked (which reads the fields again, as
    // the file chooser has filled them).
    widget.updateExtentUI();
    widget.form().m_chbUsePolygon->setChecked(true);
    box = widget.extent();
    // Fiji has parts on both sides of 180 degrees, so its x range is as wide as the whole layer's.
    // It is the y range, narrowed from -90..83.6 to about -18.3..-16.0, that shows the polygon in
    // use.
    EXPECT_NEAR(box.min.x, -180.0, 1e-6);
    EXPECT_NEAR(box.min.y, -18.28799, 1e-5);
    EXPECT_NEAR(box.max.x, 180.0, 1e-6);
    EXPECT_NEAR(box.max.y, -16.0208823, 1e-6);
    // While the polygon supplies the extent, the frame with the fields is disabled.
    EXPECT_FALSE(widget.form().m_frameExtent->isEnabled());
    // Back to the box of the fields, so that the polygon does not decide the results of the next
    // load.
    widget.form().m_chbUsePolygon->setChecked(false);

    // The cities (points) carried into web Mercator: the corners of their
    // box as cs2cs gives them (checked below for one corner).
    const QString cities = ExtentNaturalEarth("naturalearth_cities");
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"EPSG:3857"));
    ASSERT_TRUE(widget.updateExtentFromFile(cities));
    box = widget.extent();
    QProcess cs2cs;
    cs2cs.start(QStringLiteral("cs2cs"), {QStringLiteral("-f"), QStringLiteral("%.4f"), QStringLiteral("EPSG:4326"),
                                          QStringLiteral("EPSG:3857")});
    ASSERT_TRUE(cs2cs.waitForStarted(5000)) << "cs2cs (proj-bin) is missing";
    // South-west corner, then north-east corner, latitude first. Two are enough, unlike in the UTM
    // test: in web Mercator x depends on the longitude alone and y on the latitude alone.
    cs2cs.write("-41.292068 -175.220564\n64.143459 179.216647\n");
    cs2cs.closeWriteChannel();
    ASSERT_TRUE(cs2cs.waitForFinished(10000));
    const QList<QByteArray> lines = cs2cs.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QList<QByteArray> low = lines[0].simplified().split(' ');
    const QList<QByteArray> high = lines[1].simplified().split(' ');
    // One step of the sixth decimal sent to cs2cs is about 0.11 metres in x and, at 64 degrees
    // north, about 0.25 in y, so a tolerance of one metre absorbs the rounding.
    EXPECT_NEAR(box.min.x, low[0].toDouble(), 1.0);
    EXPECT_NEAR(box.min.y, low[1].toDouble(), 1.0);
    EXPECT_NEAR(box.max.x, high[0].toDouble(), 1.0);
    EXPECT_NEAR(box.max.y, high[1].toDouble(), 1.0);

    // A data source without geometry has no extent; the last one stays.
    plenviatest::ScratchFolder folder("extent-vector");
    const QString table = QString::fromStdString(folder.file("names.csv"));
    {
        // The inner scope destroys the QFile, which flushes and closes it before the widget reads
        // the table.
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("name,height\nA,10\nB,20\n");
    }
    EXPECT_FALSE(widget.updateExtentFromFile(table));
    EXPECT_EQ(widget.extent().max.y, box.max.y);
}

TEST_F(CityExtentWidgetTest, LoadFromFileFillsTheFieldsOrSaysWhyNot)
{
    plenviatest::ScratchFolder folder("extent-vector");
    // The name ends in .shp, so it fits the dialog's filter; only the content makes the load fail.
    const QString broken = QString::fromStdString(folder.file("broken.shp"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no shapefile");
    }
    zyl::CityExtentWidget widget;
    widget.setCoordSys(zyl::SRSCoordSys::Create(L"LL84"));
    widget.show();
    QSignalSpy changed(&widget, &zyl::CityExtentWidget::extentChanged);
    // Builds the answer to the file dialog for a given path. The inner lambda copies the path
    // because it runs later, when the dialog is open and the parameter of pick is gone.
    const auto pick = [](const QString& path) {
        return [path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Data File"));
            EXPECT_TRUE(dialog->nameFilters().join(";;").startsWith(QStringLiteral("Supported Extent Files (")));
            EXPECT_TRUE(dialog->nameFilters().join(";;").contains(QStringLiteral("*.shp")));
            dialog->selectFile(path);
            // Protected in the file dialog: called as the OK button does.
            QMetaObject::invokeMethod(dialog, "accept");
        };
    };
    {
        // The answers must be in place before the click, which does not return until the dialog
        // has closed.
        fwtest::ModalAnswers answers({pick(ExtentNaturalEarth("naturalearth_lowres"))});
        QTest::mouseClick(widget.form().m_pbFileName, Qt::LeftButton);
        EXPECT_TRUE(answers.done());
    }
    // One load gives one signal, although it fills four fields.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Texts(widget), (QStringList{"-180.0000000", "-90.0000000", "180.0000000", "83.6451300"}));

    // A file no data source opens: the message, the fields stay.
    QString title, text;
    {
        // Two dialogs follow one another here, so the answers stand in that order: first the file
        // dialog, then the message box.
        fwtest::ModalAnswers answers({pick(broken), [&](QWidget* modal) {
                                          auto* box = qobject_cast<QMessageBox*>(modal);
                                          ASSERT_NE(box, nullptr);
                                          title = box->windowTitle();
                                          text = box->text();
                                          box->accept();
                                      }});
        QTest::mouseClick(widget.form().m_pbFileName, Qt::LeftButton);
        EXPECT_TRUE(answers.done());
    }
    EXPECT_EQ(title, QStringLiteral("Error Reading File"));
    EXPECT_EQ(text, QStringLiteral("Failed to retrieve an extent from the chosen file."));
    // Still the single signal of the first load: a failed one announces nothing.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(widget.minXField()->text(), QStringLiteral("-180.0000000"));
}
