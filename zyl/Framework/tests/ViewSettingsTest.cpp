// What the document view takes from its application and model besides the
// scene: the level-of-detail settings, the model's sky, the switches the
// navigation tools read.

#include "DocumentTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

using doctest::DocumentTest;

// The user settings the view reads when it loads a document.
class ViewSettingsTest : public DocumentTest {};

// Each row goes through the static readers of ZylView, so no document has to be open. A text that
// holds a number counts as that number. A value that is out of range, not finite or no number
// gives the default and is not clamped: -3.0 reads as 1.0, and 7 reads as 1.
TEST_F(ViewSettingsTest, LevelOfDetailSettingsFallBackToTheirDefaults)
{
    QSettings* settings = application->UserSettings();
    ASSERT_NE(settings, nullptr);
    struct Case {
        const char* name;
        QVariant quality, lod;
        double expectedQuality;
        int expectedLod;
    };
    const Case cases[] = {
        {"not set", QVariant(), QVariant(), 1.0, 1},
        {"set", QVariant(0.5), QVariant(2), 0.5, 2},
        {"as texts", QVariant("1.75"), QVariant("0"), 1.75, 0},
        {"out of range", QVariant(-3.0), QVariant(7), 1.0, 1},
        {"no numbers", QVariant("high"), QVariant("best"), 1.0, 1},
        {"not finite", QVariant("inf"), QVariant(-1), 1.0, 1},
    };
    for (const Case& c : cases) {
        // Both keys go first, so that a row with an invalid QVariant finds no value at all and not
        // the one left by the row before.
        settings->remove(QStringLiteral("LOD Quality"));
        settings->remove(QStringLiteral("View/LOD"));
        if (c.quality.isValid())
            settings->setValue(QStringLiteral("LOD Quality"), c.quality);
        if (c.lod.isValid())
            settings->setValue(QStringLiteral("View/LOD"), c.lod);
        EXPECT_DOUBLE_EQ(zyl::ZylView::LodQualitySetting(), c.expectedQuality) << c.name;
        EXPECT_EQ(zyl::ZylView::GeneratorLodSetting(), c.expectedLod) << c.name;
    }
}

// Choosing the model's sky in its view.
TEST_F(ViewSettingsTest, SetSkyChoosesTheSkyKindAndSwitchesOffWhatIsNotThere)
{
    zyl::ZylDocument* document = open(makeModel("Skies"));
    ASSERT_NE(document, nullptr);
    zyl::ZylView* view = document->ViewAt(0);
    ASSERT_NE(view, nullptr);
    zyl::ModelCity& city = *document->City();
    // The default skies live in the resource folder's "materials/Sky".
    ASSERT_TRUE(QDir().mkpath(application->GetResourceDataPath() + "/materials/Sky"));
    const QString user = city.GetSkiesDataFolder(), defaults = city.SkyDirPathDefault();
    // With an empty folder the paths below would become "/clear.png" and "/cube.dds" in the root
    // of the file system, so the test stops here.
    ASSERT_FALSE(defaults.isEmpty());
    ASSERT_TRUE(QDir().mkpath(user));
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(user + "/mine.png"));
        ASSERT_TRUE(image.save(defaults + "/clear.png"));
        // A DDS header that says cube map (caps2 at 108 of the header).
        QByteArray dds(128, '\0');
        dds.replace(0, 4, "DDS ");
        dds[4] = char(124);
        // The value is little-endian: 4 bytes of magic, 108 to the field and 1 to its second byte
        // make index 113, and 0xFE there reads as 0x0000FE00.
        dds[4 + 108 + 1] = char(0xFE); // 0xFE00: the cube map and its six faces
        // The file object ends with this block and closes the file, so the header is on disk
        // before the view looks at it.
        QFile cube(defaults + "/cube.dds");
        ASSERT_TRUE(cube.open(QIODevice::WriteOnly));
        cube.write(dds);
    }
    using Sky = zyl::api::CoreCityModel::SkyType;
    struct Case {
        const char* name;
        QString file;
        bool userSky;
        Sky type;
        QString reference;
    };
    const Case cases[] = {
        {"a user image", "mine.png", true, zyl::api::CoreCityModel::Sphere, ":/User/mine.png"},
        {"a default image", "clear.png", false, zyl::api::CoreCityModel::Sphere, ":/Resources/clear.png"},
        {"a cube map", "cube.dds", false, zyl::api::CoreCityModel::Box, ":/Resources/cube.dds"},
        {"none", "", false, zyl::api::CoreCityModel::None, ""},
        {"a missing file", "gone.png", true, zyl::api::CoreCityModel::None, ""},
        {"out of its folder", "../mine.png", false, zyl::api::CoreCityModel::None, ""},
    };
    for (const Case& c : cases) {
        view->SetSky("clear.png", false); // some sky first
        // The rows that expect None need a sky to switch off. Without this step a SetSky that does
        // nothing would pass for "gone.png", because the row before already left None behind.
        ASSERT_EQ(city.getSkyType(), zyl::api::CoreCityModel::Sphere) << c.name;
        view->SetSky(c.file, c.userSky);
        EXPECT_EQ(city.getSkyType(), c.type) << c.name;
        EXPECT_EQ(city.GetSkyTex(), c.reference) << c.name;
    }
}

TEST_F(ViewSettingsTest, ToolsFindTheViewsLinkAndTooltipSwitches)
{
    zyl::ZylDocument* document = open(makeModel("Switches"));
    ASSERT_NE(document, nullptr);
    zyl::ZylView* view = document->ViewAt(0);
    ASSERT_NE(view, nullptr);
    // The two switches start out different, links off and tooltips on. Each is then set to its
    // opposite, so a setter without effect would be noticed.
    EXPECT_FALSE(view->linksEnabled());
    EXPECT_TRUE(view->toolTipsEnabled());
    view->setLinksEnabled(true);
    view->setToolTipsEnabled(false);
    EXPECT_TRUE(view->linksEnabled());
    EXPECT_FALSE(view->toolTipsEnabled());
    EXPECT_EQ(view->getThemings(), view->getHighlightingManager()->getThemings());
}
