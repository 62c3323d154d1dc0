// Style previews: every default style drawn off-screen through the graphics
// layer (not blank, in the style's colour; written as PNG files into
// "style-previews/" of the test's working folder), the cache (kept, redrawn
// on refresh, forgotten by invalidation, catalogue refresh and reset) and
// the painted swatch without a graphics device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "APIStyles.h"
#include "BuiltInStyles.h"
#include "GrafoGraphicsContext.h"
#include "CatalogueCollection.h"
#include "CatalogueManager.h"
#include "DefaultStyles.h"
#include "LogCapture.h"
#include "Model/ModelCity.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "StylePreviewCache.h"
#include "SmartCityUIWrapperImpl.h"
#include "StylePreviewRenderer.h"
#include "StyleSample.h"
#include "Stylization/StyleModel.h"
#include "Stylization/StyleModelItems.h"
#include "TestPaths.h"
#include "TriangleMesh.h"

namespace fs = std::filesystem;
using namespace SmartCity;
using namespace SmartCity::APIStyles;
using SmartCityUI::StylePreviewCache;

namespace {

// Pixmaps need a GUI application: X when there is a display, else Qt's
// off-screen platform.
class GuiEnvironment : public ::testing::Environment {
public:
    // Runs before the first test, as the environment is registered at namespace scope. Qt allows
    // one application object per process, so an existing one is kept. The platform variable has to
    // be set before the application is built, since Qt chooses its platform plugin there.
    void SetUp() override
    {
        if (QGuiApplication::instance())
            return;
        // A display busy under load refuses a connection now and then: the
        // graphics layer's check tries again before the previews give up on X.
        if (!std::getenv("DISPLAY") || !zyl::XDisplayProblem("no display").empty())
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QGuiApplication keeps references to argc and argv for its whole life, so they are static
        // and outlast this function.
        static int argc = 1;
        static char name[] = "pvsmartcityui_tests";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
};
::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

std::wstring W(const std::string& s)
{
    return zyl::StringUtils::Utf8String2WString(s);
}

// The default catalogues in a model's "styles/", loaded, with the
// program's shaders in the resource folder.
class Previews : public ::testing::Test {
protected:
    // Builds a model folder and a resource folder from nothing for each test, then loads the
    // catalogues from them. A failed assertion in here makes googletest skip the test body, so the
    // tests can count on loaded catalogues.
    void SetUp() override
    {
        const std::wstring city = W(m_scratch.path()) + L"/city.files/";
        // The model's catalogues as a new model gets them: a copy of the
        // program's resource "styles/" that the build wrote.
        fs::create_directories(m_scratch.path() + "/city.files");
        fs::copy(plenvia_test::Program("styles"), m_scratch.path() + "/city.files/styles", fs::copy_options::recursive);
        ASSERT_TRUE(fs::exists(m_scratch.path() + "/city.files/styles/Street.xml"));
        // The resources: the program's shaders and an "assets" folder of
        // the test's own.
        const fs::path resources = m_scratch.fsPath() / "resources";
        fs::create_directories(resources / "assets");
        // The link target is made absolute because a relative one would be looked up from the
        // link's own folder inside the scratch folder, not from the working folder.
        fs::create_directory_symlink(fs::absolute(plenvia_test::Program("shaders")), resources / "shaders");
        m_assets = resources / "assets";
        SmartCityGenerator::Settings settings;
        settings.setCityPath(city);
        settings.setResourcePath(W(resources.string()) + L"/");
        ASSERT_TRUE(CatalogueManager::GetInstance().load(settings, true));
        // Kept for the tests that load the catalogues a second time.
        m_settings = settings;
    }
    // The manager is a singleton and outlives the fixture, so its catalogues are dropped here,
    // before the scratch folder member is destroyed.
    void TearDown() override { CatalogueManager::GetInstance().clearCatalogs(); }

    // DefaultDeviceSource() hands back a callable, and the second pair of parentheses calls it. A
    // null result means that there is nothing to draw with, and the drawing tests skip themselves.
    static bool HaveDevice() { return StylePreviewCache::DefaultDeviceSource()() != nullptr; }

    plenviatest::ScratchFolder m_scratch{"pvsmartcityui"};
    fs::path m_assets;
    SmartCityGenerator::Settings m_settings;
};

// Stats first adds up the channels in r, g and b and then divides them by the count. With no
// opaque pixel all four values stay 0, which SameMix answers with false.
struct PixelStats {
    int opaque = 0;
    double r = 0, g = 0, b = 0; // mean of the opaque pixels
};

PixelStats Stats(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    PixelStats s;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Leaves out the transparent background and blended edge pixels, which would pull the
            // mean away from the sample's own colour.
            if (qAlpha(p) < 250)
                continue;
            ++s.opaque;
            s.r += qRed(p);
            s.g += qGreen(p);
            s.b += qBlue(p);
        }
    if (s.opaque) {
        s.r /= s.opaque;
        s.g /= s.opaque;
        s.b /= s.opaque;
    }
    return s;
}

// Whether the mean colour has the hue of the style's colour: the shares of
// red, green and blue agree within a few hundredths (lighting changes the
// brightness, not the mix).
bool SameMix(const PixelStats& s, const zyl::Color4B& c, double tolerance = 0.04)
{
    // Dividing by the sum removes the brightness. A style colour of (80, 160, 40) and a dimmer
    // mean of (60, 120, 30) both give shares of about 0.29, 0.57 and 0.14, so they match. Black
    // has no shares at all and never matches, which also avoids a division by zero.
    const double sum = s.r + s.g + s.b, csum = double(c.r) + c.g + c.b;
    if (sum <= 0 || csum <= 0)
        return false;
    return std::abs(s.r / sum - c.r / csum) < tolerance && std::abs(s.g / sum - c.g / csum) < tolerance &&
           std::abs(s.b / sum - c.b / csum) < tolerance;
}

// Walks through the styles of every catalogue type with one cache. Each picture is saved before
// its pixels are judged, so a failing style leaves a file to look at.
TEST_F(Previews, EveryDefaultStyleIsDrawnNotBlankInItsColourAndWrittenAsAPicture)
{
    if (!HaveDevice())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    StylePreviewCache cache(QSize(96, 96));
    ASSERT_TRUE(cache.usesGraphics());
    // QImage::save does not create folders, so the folder has to exist before the loop.
    QDir().mkpath("style-previews");
    CatalogueManager& manager = CatalogueManager::GetInstance();
    int written = 0;
    // The lambda is instantiated once for each style type, and the tag argument only carries that
    // type.
    CatalogueCollection::ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        for (const StyleCatalog<T>* catalogue : *manager.getCatalogs<T>())
            for (const auto& entry : catalogue->styles) {
                const T* style = entry.second.get();
                const QImage image = cache.stylePreview(style, false).toImage();
                const std::string name = zyl::StringUtils::WString2Utf8String(entry.first);
                // ASSERT_EQ returns from the lambda, not from the test: a wrong size ends the
                // current type's catalogues, and the next type still runs.
                ASSERT_EQ(QSize(96, 96), image.size()) << name;
                std::string file = "style-previews/" + name + ".png";
                // "style-previews/" is 15 characters long, so the replacement starts right after
                // the slash. A key DefaultStreet:TwoLanes becomes
                // style-previews/DefaultStreet_TwoLanes.png.
                std::replace(file.begin() + 15, file.end(), ':', '_');
                EXPECT_TRUE(image.save(QString::fromStdString(file))) << file;
                ++written;
                const PixelStats s = Stats(image);
                // At least a twentieth of the picture has to be covered: 9216 / 20 gives 460
                // pixels in whole numbers. The next check wants at least one pixel that is not
                // opaque, as a sample filling all 9216 would have no background.
                EXPECT_GT(s.opaque, 96 * 96 / 20) << name << ": blank";
                EXPECT_LT(s.opaque, 96 * 96) << name << ": no background";
                const CatalogueType type = style->getCatalogueType();
                // Single-coloured lit samples: the mean has the style's mix
                // (a material drawn with the water effect is not one).
                const auto* material = dynamic_cast<const Material*>(static_cast<const StyleBase*>(style));
                // The cast gives null for a style that is no Material, so the effect is read only
                // where there is one.
                const bool waterMaterial = material && zyl::BuiltInStyles::IsWaterEffect(material->effect);
                if ((type == StreetCatalogue || type == RailwayCatalogue || type == BarrierCatalogue ||
                     type == PipelineCatalogue || type == PipeConnectorCatalogue || type == MaterialCatalogue) &&
                    !waterMaterial) {
                    // The expected colour is asked from StyleSample with the manager at hand, not
                    // read from a colour field, because T differs in each instantiation.
                    const zyl::Color4B c = StyleSample::MainColor(*style, &manager);
                    EXPECT_TRUE(SameMix(s, c)) << name << ": mean " << s.r << " " << s.g << " " << s.b << ", style "
                                               << int(c.r) << " " << int(c.g) << " " << int(c.b);
                }
            }
    });
    // Without this, empty catalogues would let the test pass with no style looked at.
    EXPECT_GT(written, 40);
}

TEST_F(Previews, AFacadeShowsItsWallsAndItsRoof)
{
    if (!HaveDevice())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    CatalogueManager& manager = CatalogueManager::GetInstance();
    // A copy, so that the changes below do not reach the style held by the manager.
    FacadeStyle facade(*manager.resolveFacadeStyleID(L"DefaultFacade:Plain"));
    // The material names are emptied so that the two plain colours set next are what the picture
    // shows.
    facade.wallMaterial.clear();
    facade.roofMaterial.clear();
    facade.wallColor = zyl::Color4B(20, 200, 20, 255);
    facade.roofColor = zyl::Color4B(200, 20, 20, 255);
    // Goes straight to the renderer, past the cache. The cache could answer with a painted swatch,
    // whereas here a null image has to show up as a failure.
    const QImage image = SmartCityUI::StylePreviewRenderer::Render(
        StylePreviewCache::DefaultDeviceSource()(), facade, &manager, QSize(80, 80), manager.getLoadedResourcePath());
    ASSERT_FALSE(image.isNull());
    int green = 0, red = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) < 250)
                continue;
            // Each comparison adds 0 or 1. Testing ratios instead of values lets shaded faces
            // count too: the wall colour (20, 200, 20) at half brightness is (10, 100, 10) and
            // still green. No pixel can be both green and red.
            green += qGreen(p) > 2 * qRed(p) && qGreen(p) > 2 * qBlue(p);
            red += qRed(p) > 2 * qGreen(p) && qRed(p) > 2 * qBlue(p);
        }
    EXPECT_GT(green, 200);
    EXPECT_GT(red, 100);
}

// Follows two numbers: drawCount() grows with each picture made and shows whether a preview was
// made anew, while size() is the number of previews now held. There is no check for a device, as
// these rules hold for painted swatches as well.
TEST_F(Previews, APreviewIsCachedUntilRefreshedInvalidatedOrReset)
{
    CatalogueManager& manager = CatalogueManager::GetInstance();
    StylePreviewCache cache(QSize(48, 48));
    const StreetStyle* street = manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes");
    const RailwayStyle* rail = manager.resolveRailwayStyleID(L"DefaultRailway:SingleTrack");
    ASSERT_TRUE(street && rail);
    const QImage first = cache.stylePreview(street, false).toImage();
    EXPECT_EQ(1, cache.drawCount());
    EXPECT_EQ(first, cache.stylePreview(street, false).toImage());
    EXPECT_EQ(1, cache.drawCount());
    cache.stylePreview(rail, false);
    EXPECT_EQ(2, cache.drawCount());

    // A changed style: cached until refreshed, then in its new colour.
    StreetStyle blue(*street);
    blue.color = zyl::Color4B(30, 60, 220, 255);
    manager.updateStyle(street->getRefID(), &blue);
    // The manager's style is blue by now, yet the first picture comes back. Only the call with
    // true draws again, which takes the count from 2 to 3.
    EXPECT_EQ(first, cache.stylePreview(street, false).toImage());
    const QImage redrawn = cache.stylePreview(street, true).toImage();
    EXPECT_EQ(3, cache.drawCount());
    EXPECT_NE(first, redrawn);
    EXPECT_TRUE(SameMix(Stats(redrawn), blue.color));

    cache.invalidateStylePreview(street, true);
    // The railway preview is the one left. Asking for the street again makes the fourth drawing
    // and brings the size back to 2.
    EXPECT_EQ(1u, cache.size());
    cache.stylePreview(street, false);
    EXPECT_EQ(4, cache.drawCount());
    // Only the named catalogue's previews go: the railway is dropped, the street stays, and the
    // next request for it leaves the count at 4. An empty list, as used below, drops everything.
    cache.refreshCatalogs(QStringList{QStringLiteral("DefaultRailway")});
    EXPECT_EQ(1u, cache.size());
    cache.stylePreview(street, false);
    EXPECT_EQ(4, cache.drawCount());
    cache.refreshCatalogs(QStringList());
    EXPECT_EQ(0u, cache.size());
    cache.stylePreview(street, false);
    EXPECT_EQ(1u, cache.size());
    // A load replaces the collection: every preview goes stale.
    const SmartCityGenerator::Settings again = m_settings;
    ASSERT_TRUE(manager.load(again, true));
    EXPECT_EQ(0u, cache.size());
    // The old pointer belonged to the collection that the load replaced, so the style has to be
    // looked up again before it is used.
    street = manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes");
    const int before = cache.drawCount();
    cache.stylePreview(street, false);
    EXPECT_EQ(before + 1, cache.drawCount());
    cache.stylePreview(street, false);
    cache.resetStyles();
    EXPECT_EQ(0u, cache.size());
    // A null style gives a null pixmap, even when a refresh is asked for.
    EXPECT_TRUE(cache.stylePreview(nullptr, true).isNull());
}

TEST_F(Previews, WithoutAGraphicsDeviceAPaintedSwatchStandsInSaidOnce)
{
    CatalogueManager& manager = CatalogueManager::GetInstance();
    StylePreviewCache cache(QSize(32, 32));
    // The source is replaced before the first preview, so this cache never gets a device, whatever
    // the machine has.
    cache.setDeviceSource([] { return nullptr; });
    EXPECT_FALSE(cache.usesGraphics());
    // The capture starts before the first preview so that it sees the message. Two previews
    // follow, and a count of 1 shows that the second one did not repeat it.
    zyltest::LogCapture log;
    const StreetStyle* street = manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes");
    const WaterAreaStyle* water = manager.resolveWaterAreaStyleID(L"DefaultWaterArea:Water");
    const QImage a = cache.stylePreview(street, false).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = cache.stylePreview(water, false).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(1, log.count("painted swatches stand in"));
    // (16, 16) is the middle of the 32 by 32 swatch. qRgb sets alpha to 255, so the comparison
    // demands an opaque pixel as well as the exact colour.
    EXPECT_EQ(qRgb(street->color.r, street->color.g, street->color.b), a.pixel(16, 16));
    EXPECT_EQ(qRgb(water->color.r, water->color.g, water->color.b), b.pixel(16, 16));
    EXPECT_EQ(0, qAlpha(a.pixel(0, 0))); // rounded corner
}

TEST_F(Previews, AModelStyleShowsItsModelFileAndASwatchWhenTheFileIsMissing)
{
    if (!HaveDevice())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    // A model file: a tall box, written as the SFF model files are.
    zyl::TriangleMesh box;
    const double x0 = -1, x1 = 1, y0 = -1, y1 = 1, z1 = 6;
    // Corners 0 to 3 go round the base and 4 to 7 lie above them in the same order, so corner n +
    // 4 is straight above corner n. The index loops below rely on this.
    const zyl::Vec<3, double> corners[8] = {{x0, y0, 0},  {x1, y0, 0},  {x1, y1, 0},  {x0, y1, 0},
                                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    for (const auto& c : corners) {
        box.positions.push_back(c);
        // The normal points diagonally outward from the box: corner 0 gets (-1, -1, -1) and corner
        // 6 gets (1, 1, 1). The faces share these eight vertices.
        box.normals.push_back(zyl::Vec<3, float>(float(c.x), float(c.y), float(c.z > 0 ? 1 : -1)));
    }
    // Two triangles for each side. For q = 0 the indices are 0, 1, 5 and 0, 5, 4; for q = 3 the
    // remainder brings b back to corner 0 and closes the ring.
    for (unsigned q : {0u, 1u, 2u, 3u}) {
        const unsigned a = q, b = (q + 1) % 4;
        for (unsigned i : {a, b, b + 4u, a, b + 4u, a + 4u})
            box.indices.push_back(i);
    }
    // The top face, also as two triangles. The base gets none.
    for (unsigned i : {4u, 5u, 6u, 4u, 6u, 7u})
        box.indices.push_back(i);
    // Written into the assets folder under the resources, because the style below names the model
    // by its bare file name.
    ASSERT_TRUE(box.writeToSff(W((m_assets / "tower.sff").string()), 1));

    // This style is built by hand and belongs to no catalogue, so the cache has to draw it from
    // the pointer alone.
    InstancedModelStyle tower(L"Model", L"Tower");
    tower.modelFile = L"tower.sff";
    tower.height = 6;
    CatalogueManager& manager = CatalogueManager::GetInstance();
    StylePreviewCache cache(QSize(64, 64));
    const QImage drawn = cache.stylePreview(&tower, false).toImage();
    QDir().mkpath("style-previews");
    drawn.save("style-previews/Model_tower.png");
    const PixelStats s = Stats(drawn);
    // Between 204 and 2048 of the 4096 pixels: enough to be no blank picture, too few for a swatch
    // that fills its square.
    EXPECT_GT(s.opaque, 64 * 64 / 20);
    EXPECT_LT(s.opaque, 64 * 64 / 2);  // a slim tower, not a swatch
    EXPECT_GT(s.r + s.g + s.b, 150.0); // lit in grey, not black

    InstancedModelStyle missing(tower);
    // An id of its own tells the copy from the tower, whose preview this cache already holds.
    missing.id = L"Missing";
    missing.modelFile = L"nowhere.sff";
    const QImage swatch = cache.stylePreview(&missing, false).toImage().convertToFormat(QImage::Format_ARGB32);
    const zyl::Color4B c = StyleSample::MainColor(missing, &manager);
    // A painted swatch carries the main colour unchanged at its centre, so an exact comparison
    // works here where a lit drawing needs a tolerance.
    EXPECT_EQ(qRgb(c.r, c.g, c.b), swatch.pixel(32, 32));
}

TEST_F(Previews, ATexturedMaterialShowsItsTextureDrawnAndPainted)
{
    // A red and white checkerboard in the assets folder.
    QImage check(16, 16, QImage::Format_RGB32);
    // Squares of four pixels: (0, 0) gives 0 + 0, even, so white; (4, 0) gives 1 + 0, odd, so red.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            check.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(230, 20, 20) : qRgb(245, 245, 245));
    ASSERT_TRUE(check.save(QString::fromStdString((m_assets / "check.png").string())));
    Material material(L"Material", L"Checks");
    material.color = zyl::Color4B(20, 20, 230, 255); // the texture wins over it
    material.texture = L"check.png";
    // Counts the opaque pixels that are clearly red, white or blue. White has about as much red as
    // blue and so is not taken for blue. Any blue pixel would have to come from the material's own
    // colour.
    const auto count = [](const QImage& picture) {
        const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        int red = 0, white = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) < 250)
                    continue;
                red += qRed(p) > 2 * qGreen(p) && qRed(p) > 2 * qBlue(p);
                white += qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150;
                blue += qBlue(p) > 2 * qRed(p);
            }
        return std::make_tuple(red, white, blue);
    };
    // The painted half comes first because it needs no device. It has been checked by the time a
    // machine without one skips the rest.
    StylePreviewCache painted(QSize(64, 64));
    painted.setDeviceSource([] { return nullptr; });
    const auto [pr, pw, pb] = count(painted.stylePreview(&material, false).toImage());
    EXPECT_GT(pr, 300);
    EXPECT_GT(pw, 300);
    EXPECT_EQ(0, pb);
    if (!HaveDevice())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    StylePreviewCache drawn(QSize(64, 64));
    const QImage image = drawn.stylePreview(&material, false).toImage();
    image.save("style-previews/Material_checks.png");
    const auto [dr, dw, db] = count(image);
    EXPECT_GT(dr, 100);
    EXPECT_GT(dw, 100);
    EXPECT_EQ(0, db);
}

} // namespace

// The framework reaches the previews through the registered wrapper.
namespace {

TEST_F(Previews, TheRegisteredWrapperHandsOutTheCachesPreviews)
{
    CatalogueManager& manager = CatalogueManager::GetInstance();
    {
        // Lives in a block of its own so that it is destroyed before the last check of the test,
        // which looks at what its destructor leaves registered.
        SmartCityUI::SmartCityUIWrapperImpl wrapper(QSize(16, 16));
        wrapper.previews().setDeviceSource([] { return nullptr; });
        zyl::SmartCityUIWrapper::SetInstance(&wrapper);
        // From here on the requests go through the registered pointer, while the counts are read
        // from the wrapper's own cache. That shows both lead to the same previews.
        zyl::SmartCityUIWrapper* registered = zyl::SmartCityUIWrapper::Instance();
        const StreetStyle* street = manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes");
        ASSERT_NE(street, nullptr);
        const QPixmap& preview = registered->stylePreview(street, false);
        EXPECT_EQ(QSize(16, 16), preview.size());
        EXPECT_EQ(1u, wrapper.previews().size());
        EXPECT_EQ(1, wrapper.previews().drawCount());
        registered->stylePreview(street, false);
        EXPECT_EQ(1, wrapper.previews().drawCount()); // kept
        registered->refreshCatalogs({QStringLiteral("DefaultStreet")});
        EXPECT_EQ(0u, wrapper.previews().size());
        // Fills the cache again, as otherwise resetStyles would have nothing to remove and the
        // next check would prove nothing.
        registered->stylePreview(street, false);
        registered->resetStyles();
        EXPECT_EQ(0u, wrapper.previews().size());
        EXPECT_TRUE(registered->chooseMaterial(QStringLiteral("x")).isEmpty());
    }
    // A wrapper that goes unregisters itself.
    EXPECT_EQ(nullptr, zyl::SmartCityUIWrapper::Instance());
}

// A city model whose files folder is given.
class FolderCity : public zyl::ModelCity {
public:
    explicit FolderCity(const QString& folder) : m_folder(folder) {}
    QString GetCityDataFolder() const override { return m_folder; }

private:
    QString m_folder;
};

// Takes the path of the user interface: the model's decoration icon comes from the registered
// wrapper, which asks its cache. Painted swatches make the centre pixel equal to the style's
// colour, so each step can be checked exactly.
TEST_F(Previews, AStyleReplacedThroughTheStyleModelShowsItsNewContent)
{
    CatalogueManager& manager = CatalogueManager::GetInstance();
    SmartCityUI::SmartCityUIWrapperImpl wrapper(QSize(16, 16));
    wrapper.previews().setDeviceSource([] { return nullptr; });
    zyl::SmartCityUIWrapper::SetInstance(&wrapper);
    // The model loads nothing itself when the manager holds the catalogues
    // of its folders already (no application here: no resource folder).
    SmartCityGenerator::Settings settings = m_settings;
    settings.setResourcePath(std::wstring());
    // Loaded again with an empty resource path so that the manager's folders are the ones the
    // style model will ask for. With other folders, init would not find the catalogues already in
    // place.
    ASSERT_TRUE(manager.load(settings, true));
    const auto city = std::make_shared<FolderCity>(QString::fromStdWString(settings.cityPath()));
    zyl::StyleModel model;
    model.init(city, false);
    ASSERT_TRUE(model.rootIndex().isValid());

    // A persistent index is kept up to date by the model when its rows change, so it can be used
    // after the replacement below.
    const QPersistentModelIndex road = model.styleIndex(StreetCatalogue, QStringLiteral("DefaultStreet:TwoLanes"));
    ASSERT_TRUE(road.isValid());
    // Reads the icon from the model anew at each call, so it shows what the model hands out at
    // that moment. (8, 8) is the middle of the 16 by 16 picture.
    auto centre = [&] {
        const QIcon icon = qvariant_cast<QIcon>(road.data(Qt::DecorationRole));
        return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32).pixel(8, 8);
    };
    // Looked up after the second load, because pointers from the collection loaded in SetUp would
    // be stale.
    const StreetStyle* held = manager.resolveStreetStyleID(L"DefaultStreet:TwoLanes");
    EXPECT_EQ(qRgb(held->color.r, held->color.g, held->color.b), centre());

    // A change behind the model's back keeps the kept preview...
    auto changed = std::make_shared<StreetStyle>(*held);
    changed->color = zyl::Color4B{20, 180, 40, 255};
    manager.updateStyle(held->getRefID(), changed.get());
    EXPECT_NE(qRgb(20, 180, 40), centre());
    // ...while a replacement through the model asks for a new one.
    changed->color = zyl::Color4B{200, 30, 160, 255};
    // The style is handed over as a shared pointer to its base class, so the variant has to hold
    // exactly that type.
    model.setData(road, QVariant::fromValue(SP<StyleBase>(changed)), zyl::SharedStyleRole);
    EXPECT_EQ(qRgb(200, 30, 160), centre());
    EXPECT_EQ(qRgb(200, 30, 160), centre()); // and keeps it
    // Unregisters while the wrapper is still alive. The model is destroyed before the wrapper and
    // finds none registered.
    zyl::SmartCityUIWrapper::SetInstance(nullptr);
}

} // namespace
