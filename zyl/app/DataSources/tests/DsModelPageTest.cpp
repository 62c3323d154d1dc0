// The "3D Model" page over configurations of model files: the options
// bound to every selected model, the blend mode's items, and the live
// preview of the first model (drawn through the graphics layer; those
// tests need an X display with OpenGL and skip without one): a model
// written by the scene writer and an OBJ written by hand are drawn, the
// picture changes with "Flip Y and Z", and a damaged file shows the empty
// preview.
#include "DsConfigTestSupport.h"

#include "DataSources/DsYbx.h"
#include "ui_DsYbx.h"

#include "APIStyles.h"
#include "GrafoGraphicsContext.h"
#include "InstancedModelPreviewWidget.h"
#include "StylePreviewCache.h"
#include "Widgets/ExtendedLineEdit.h"
#include "YbxDataImportConfig.h"
#include "YbxScene.h"
#include "YbxSceneWriter.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>

#include <cstdlib>

using namespace dsconfigtest;
using zyl::api::YbxDataImportConfig;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ModelPageTest : public DsConfigTest {};

// Null both when nothing connects and when the configuration is of another kind, so callers check
// the result before using it.
std::shared_ptr<YbxDataImportConfig> Model(const QString& path)
{
    return std::dynamic_pointer_cast<YbxDataImportConfig>(ConnectOne(path));
}

// The cheap checks come first: a display must be named and must report no problem before a device
// is requested. The second pair of parentheses calls the source that DefaultDeviceSource()
// returns, and a null device counts as no graphics.
bool HaveGraphics()
{
    if (!std::getenv("DISPLAY") || !zyl::XDisplayProblem("no display").empty())
        return false;
    return SmartCityUI::StylePreviewCache::DefaultDeviceSource()() != nullptr;
}

// An L-shaped block, tall along Y, so that exchanging Y and Z shows a
// different silhouette.
QString WriteYbxModel(const QString& folder)
{
    ybx::Scene scene;
    ybx::Material material;
    material.name = "clay";
    material.diffuse = {0.8f, 0.4f, 0.2f};
    scene.materials.push_back(material);
    auto box = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
        ybx::Mesh m;
        m.material = 0;
        // Adds a quad with four vertices of its own, split into two triangles. Sharing none
        // between sides, a box ends up with 24 vertices and 12 triangles.
        auto side = [&](std::vector<float> c) {
            // Taken before the new positions are added: on the second side 12 floats are present,
            // so base is 4 and the corners become 4, 5, 6, 6, 7, 4.
            const uint32_t base = uint32_t(m.positions.size() / 3);
            m.positions.insert(m.positions.end(), c.begin(), c.end());
            m.faceSizes.insert(m.faceSizes.end(), {3, 3});
            m.corners.insert(m.corners.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        };
        // The corners of each side run counter-clockwise seen from outside, so a changed order
        // would turn that side's normal inwards.
        side({x0, y0, z0, x0, y1, z0, x1, y1, z0, x1, y0, z0});
        side({x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1});
        side({x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1});
        side({x0, y1, z0, x0, y1, z1, x1, y1, z1, x1, y1, z0});
        side({x0, y0, z0, x0, y0, z1, x0, y1, z1, x0, y1, z0});
        side({x1, y0, z0, x1, y1, z0, x1, y1, z1, x1, y0, z1});
        scene.meshes.push_back(m);
        ybx::Node n;
        // The node is named before it is added, giving block0 and block1, while its mesh index is
        // read after the mesh was added, hence the minus one.
        n.name = "block" + std::to_string(scene.nodes.size());
        n.meshes = {int(scene.meshes.size() - 1)};
        scene.nodes.push_back(n);
    };
    // The two boxes overlap in the unit cube at the origin and together span 3 x 6 x 1; with Y and
    // Z exchanged the span is 3 x 1 x 6.
    box(0, 0, 0, 1, 6, 1);
    box(0, 0, 0, 3, 1, 1);
    const QString path = folder + QStringLiteral("/block.ybx");
    std::wstring error;
    if (!ybx::SceneWriter::Write(scene, path.toStdWString(), ybx::SceneWriter::Format::Ybx, error))
        return QString();
    return path;
}

// A slab long along Y, written by hand as a modelling tool writes OBJ.
QString WriteObjModel(const QString& folder)
{
    const QString path = folder + QStringLiteral("/slab.obj");
    // Closed and flushed by its destructor on return, so the file is complete before the caller
    // connects it.
    QFile obj(path);
    if (!obj.open(QIODevice::WriteOnly))
        return QString();
    obj.write("# slab\no slab\n"
              "v 0 0 0\nv 2 0 0\nv 2 5 0\nv 0 5 0\nv 0 0 0.5\nv 2 0 0.5\nv 2 5 0.5\nv 0 5 0.5\n"
              "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    return path;
}

// Images of different size count as different in all pixels of the first. Both are converted to
// one format, so that equal colours compare equal whatever the original formats were.
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            n += x.pixel(c, r) != y.pixel(c, r);
    return n;
}

// Counts partly transparent pixels too. An image without an alpha channel would count in full, so
// the test for a blank picture relies on a transparent background.
int OpaquePixels(const QImage& image)
{
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            n += qAlpha(x.pixel(c, r)) > 0;
    return n;
}

} // namespace

TEST_F(ModelPageTest, TheOptionsAreBoundToEveryModelAndANonModelHidesThePage)
{
    zyl::DsYbx page;
    EXPECT_EQ(page.title(), QStringLiteral("3D Model"));
    EXPECT_EQ(page.order(), 10);
    QStringList items;
    for (int i = 0; i < page.form().boxBlendMode->count(); ++i)
        items << page.form().boxBlendMode->itemText(i);
    EXPECT_EQ(items, (QStringList{"Original", "Modulate", "Decal"}));

    // One configuration that is no model is enough for the page to turn down the whole selection,
    // even with a model in first place.
    ConfigList withVector{Model(Fixture().objModel), ConnectOne(Fixture().roadsShp)};
    ASSERT_TRUE(withVector[0] && withVector[1]);
    EXPECT_FALSE(page.setConfigs(&withVector));

    auto a = Model(Fixture().objModel);
    auto b = Model(Fixture().objModel);
    ASSERT_TRUE(a && b);
    // Set before setConfigs, which fills the controls. The blend mode agrees, so its text is
    // shown, and index 1 is "Modulate"; the flip differs between the two, so its box is partially
    // checked.
    a->m_texBlendMode = 1;
    b->m_texBlendMode = 1;
    a->m_flipYZ = true;
    ConfigList configs{a, b};
    ASSERT_TRUE(page.setConfigs(&configs));
    EXPECT_FALSE(page.preview()->isVisibleTo(&page)) << "two models: no preview";
    EXPECT_EQ(page.form().boxBlendMode->lineEdit()->text(), QStringLiteral("Modulate"));
    EXPECT_EQ(page.form().boxFlipYZ->checkState(), Qt::PartiallyChecked);

    int modified = 0;
    QObject::connect(&page, &zyl::DsCfgWidget::modified, [&] { ++modified; });
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<bool(const YbxDataImportConfig&)> holds;
    };
    // The steps build on each other, as the page keeps its state between them. Each one starts
    // from a value that differs in at least one configuration, so the check on both shows that the
    // edit reached them. Changing the index from code does not make Qt emit activated(), so the
    // first step emits it itself.
    const Step steps[] = {
        {"Decal",
         [&] {
             page.form().boxBlendMode->setCurrentIndex(2);
             emit page.form().boxBlendMode->activated(2);
         },
         [](const YbxDataImportConfig& c) { return c.m_texBlendMode == 2; }},
        {"Invert Up Axis", [&] { page.form().boxInvertAxis->click(); },
         [](const YbxDataImportConfig& c) { return c.m_invertAxisSign; }},
        {"Invert Orientation", [&] { page.form().boxInvertOrientation->click(); },
         [](const YbxDataImportConfig& c) { return c.m_invertOrientation; }},
        {"Flip Y and Z", [&] { page.form().boxFlipYZ->setCheckState(Qt::Checked); },
         [](const YbxDataImportConfig& c) { return c.m_flipYZ; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = modified;
        s.act();
        // More than one signal per edit is accepted; what matters is that the page reported the
        // change.
        EXPECT_GT(modified, before);
        EXPECT_TRUE(s.holds(*a));
        EXPECT_TRUE(s.holds(*b));
    }
}

TEST_F(ModelPageTest, ThePreviewShowsTheModelAndFollowsFlipYAndZ)
{
    if (!HaveGraphics())
        GTEST_SKIP() << "no X display with OpenGL for the model preview";
    const QString ybxFile = WriteYbxModel(Fixture().folder);
    const QString objFile = WriteObjModel(Fixture().folder);
    ASSERT_FALSE(ybxFile.isEmpty());
    ASSERT_FALSE(objFile.isEmpty());
    for (const QString& file : {ybxFile, objFile}) {
        SCOPED_TRACE(file.toStdString());
        auto config = Model(file);
        ASSERT_TRUE(config);
        ConfigList configs{config};
        zyl::DsYbx page;
        page.resize(540, 440);
        ASSERT_TRUE(page.setConfigs(&configs));
        // The style is attached on showing, not by setConfigs, so the page can be filled without
        // drawing anything.
        EXPECT_EQ(page.preview()->style(), nullptr) << "no style before the first show";
        page.show();
        // The picture arrives while events are processed, so it is not there yet when show()
        // returns; on a timeout the preview's own problem text explains the failure.
        ASSERT_TRUE(WaitFor([&] { return !page.preview()->previewImage().isNull(); }))
            << page.preview()->problem().toStdString();
        // Compares addresses: the preview refers to the page's own style object, not to a copy.
        EXPECT_EQ(page.preview()->style(), &page.previewStyle());
        EXPECT_EQ(page.previewStyle().modelFile, file.toStdWString());
        const QImage plain = page.preview()->previewImage();
        // At least one pixel in a hundred has to be covered: for a 400 x 300 picture, more than
        // 1200.
        EXPECT_GT(OpaquePixels(plain), plain.width() * plain.height() / 100) << "not blank";

        // A drag turns the view; resetViewPoint frames the model as before.
        zyl::InstancedModelPreviewWidget& preview = *page.preview();
        const QPoint centre = preview.rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &press);
        // A move event names no button of its own and carries the held one in the buttons state.
        // sendEvent delivers directly, so the picture can be compared without waiting.
        QMouseEvent move(QEvent::MouseMove, centre + QPoint(60, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, centre + QPoint(60, 20), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &release);
        EXPECT_GT(DifferentPixels(plain, preview.previewImage()), plain.width() * plain.height() / 200)
            << "the drag turned the view";
        preview.resetViewPoint();
        // Exact equality is demanded, so the reset has to restore the view completely and drawing
        // has to be repeatable.
        EXPECT_EQ(DifferentPixels(plain, preview.previewImage()), 0);

        // The bounding box is drawn over the picture, the grid on request.
        ASSERT_TRUE(preview.bboxShown());
        ASSERT_FALSE(preview.gridShown());
        // grab() renders the widget with its overlays, unlike previewImage(). The bare grab is the
        // common reference: the box is switched off before it and stays off for the grid, so each
        // comparison differs by one overlay. Both are put back afterwards.
        const QImage withBox = preview.grab().toImage();
        preview.showBBox(false);
        const QImage bare = preview.grab().toImage();
        preview.showGrid(true, 1.0);
        const QImage withGrid = preview.grab().toImage();
        preview.showGrid(false, 1.0);
        preview.showBBox(true);
        EXPECT_GT(DifferentPixels(withBox, bare), 0);
        EXPECT_GT(DifferentPixels(withGrid, bare), 0);

        // Read before the change, because waiting for a non-null image would succeed at once with
        // the old picture.
        const int drawn = page.preview()->drawCount();
        page.form().boxFlipYZ->setCheckState(Qt::Checked);
        EXPECT_TRUE(config->m_flipYZ);
        EXPECT_TRUE(page.previewStyle().flipYZ);
        ASSERT_TRUE(WaitFor([&] { return page.preview()->drawCount() > drawn; }));
        const QImage flipped = page.preview()->previewImage();
        ASSERT_FALSE(flipped.isNull());
        // For a look at the pictures (written to
        // $PLENVIA_DSCONFIG_SCREENSHOTS when set).
        const QString folder = qEnvironmentVariable("PLENVIA_DSCONFIG_SCREENSHOTS");
        // For block.ybx the files are model-block-preview.png, -flipped.png and -page.png. The
        // folder has to exist already, since saving does not create it and a failed save fails the
        // test.
        if (!folder.isEmpty()) {
            const QString stem = folder + QStringLiteral("/model-") + QFileInfo(file).completeBaseName();
            EXPECT_TRUE(plain.save(stem + QStringLiteral("-preview.png")));
            EXPECT_TRUE(flipped.save(stem + QStringLiteral("-flipped.png")));
            EXPECT_TRUE(page.grab().save(stem + QStringLiteral("-page.png")));
        }
        EXPECT_GT(DifferentPixels(plain, flipped), plain.width() * plain.height() / 200)
            << "flipping Y and Z changes the picture";
        page.hide();
    }
}

// A binary model header that promises far more than the file holds.
const char DamagedYbx[] = "glTF\x02\x00\x00\x00garbage that is no model";

TEST_F(ModelPageTest, ADamagedModelShowsTheEmptyPreview)
{
    if (!HaveGraphics())
        GTEST_SKIP() << "no X display with OpenGL for the model preview";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The binary case passes its length explicitly because the bytes contain zeros, at which a
    // plain C string would end; the minus one drops the terminator. The text case has incomplete
    // vertices and a face naming vertices that are not there.
    const Case cases[] = {
        {"damaged.obj", QByteArray("v 0 0\nf 1 2 9 x\nv nonsense\n")},
        {"damaged.ybx", QByteArray(DamagedYbx, sizeof(DamagedYbx) - 1)},
        {"empty.obj", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Fixture().folder + QStringLiteral("/") + QString::fromLatin1(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // The file object lives on to the end of the loop body, so it is closed here to have the
        // bytes written before the provider reads them.
        file.close();
        auto config = Model(path);
        if (!config) {
            // The provider refused the file: nothing to preview.
            continue;
        }
        ConfigList configs{config};
        zyl::DsYbx page;
        ASSERT_TRUE(page.setConfigs(&configs));
        page.show();
        // Waits for the style instead of a picture, since no picture is expected and such a wait
        // would run into its time limit.
        ASSERT_TRUE(WaitFor([&] { return page.preview()->style() != nullptr; }));
        EXPECT_TRUE(page.preview()->previewImage().isNull());
        EXPECT_FALSE(page.preview()->problem().isEmpty());
        // Changing an option on a model that could not be shown must not bring up a picture
        // either.
        page.form().boxFlipYZ->setCheckState(Qt::Checked);
        EXPECT_TRUE(page.preview()->previewImage().isNull());
        page.hide();
    }
}
