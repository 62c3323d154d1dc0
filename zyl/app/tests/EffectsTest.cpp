// The visual effects panel over a real graphics context, and the sky cube
// map dialog with faces the test draws (the context and the cube map writer
// need the shared graphics device: Mesa's software renderer without a
// screen). The application comes from the main of ModelDialogsTest.cpp.
#include "ViewContextTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>

#include <functional>

#include "AppMessageBox.h"
#include "CubeMapCreator.h"
#include "DDSFileUtil.h"
#include "GrafoGraphicsShare.h"
#include "ScratchFolder.h"
#include "VisualEffectsWidget.h"
#include "ZylApplication.h"
#include "ui_CubeMapCreator.h"
#include "ui_VisualEffectsWidget.h"

using namespace viewtest;
using zyl::AppMessageBox;
using zyl::VisOptions;
using zyl::VisualEffectsWidget;

namespace {

// The application's own settings object, so a test reads just what the panel has written. The
// values outlive a single test.
QSettings& Store()
{
    return *zyl::ZylApplication::Instance()->UserSettings();
}

// Takes the place of the message boxes, which would otherwise wait for a user. The texts are
// collected in "messages", and the replies are taken from the front of "answers".
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zyl::AppServices::Set<AppMessageBox::Hook>([this](const AppMessageBox::Request& request) {
            messages << request.title + ": " + request.text;
            // With no reply prepared, the box's default button is the answer, so a test that
            // expects no question need not set one.
            return answers.isEmpty() ? request.defaultButton : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and the other services may hold a view local to
        // the test. They are cleared here so that the next test cannot call into objects that are
        // gone.
        zyl::AppServices::Set<AppMessageBox::Hook>(nullptr);
        zyl::AppServices::Set<VisualEffectsWidget::ActiveContext>(nullptr);
        zyl::AppServices::Set<VisualEffectsWidget::AvailableModes>(nullptr);
    }
    QStringList messages;
    QList<QMessageBox::StandardButton> answers;
};

// A face picture of one colour.
QString Face(const QString& folder, const QString& name, int width, int height, QColor colour = Qt::blue)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    // The picture format follows from the ending of the name.
    image.save(path);
    return path;
}

} // namespace

// --- Visual effects.

TEST_F(EffectsTest, AntiAliasingEntriesAreOnePerSampleCount)
{
    // The cast gives the lambda the context's pointer type; a bare nullptr would make it return
    // nullptr_t. A null context stands for "no view open".
    zyl::AppServices::Set<VisualEffectsWidget::ActiveContext>(
        [] { return static_cast<zyl::GrafoGraphicsContext*>(nullptr); });
    // The pairs are samples and quality. The six modes have just three different sample counts, 1,
    // 2 and 4, so the box gets "Off", "2x" and "4x"; {2, 4} and {1, 2} add no entry of their own.
    zyl::AppServices::Set<VisualEffectsWidget::AvailableModes>([] {
        return std::vector<VisOptions::AntiAliasingMode>{{1, 0}, {2, 0}, {2, 4}, {4, 0}, {4, 8}, {1, 2}};
    });
    VisualEffectsWidget panel;
    auto& ui = panel.Form();
    ASSERT_EQ(ui.comboAntiAliasing->count(), 3);
    EXPECT_EQ(ui.comboAntiAliasing->itemText(0), QStringLiteral("Off"));
    EXPECT_EQ(ui.comboAntiAliasing->itemText(1), QStringLiteral("2x"));
    EXPECT_EQ(ui.comboAntiAliasing->itemText(2), QStringLiteral("4x"));
    // A new panel without a view shows the start values.
    EXPECT_EQ(ui.comboAntiAliasing->currentText(), QStringLiteral("2x"));
    EXPECT_EQ(ui.comboAmbientOcclusion->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(ui.sliderBrightness->value(), 50);
    EXPECT_EQ(ui.spinBoxContrast->value(), 50);
    // Without a view the changes are only kept in the two settings.
    ui.cbShowBackfaces->setChecked(true);
    // The setting holds the sample count and not the position in the box: index 2 is stored as 4.
    ui.comboAntiAliasing->setCurrentIndex(2);
    EXPECT_TRUE(Store().value(QStringLiteral("View/ShowBackFaces")).toBool());
    EXPECT_EQ(Store().value(QStringLiteral("View/Antialiasing")).toInt(), 4);
    // Resetting works without a view too: it turns the box back and also writes the start values,
    // off and 2 samples, to the settings.
    ui.bttReset->click();
    EXPECT_FALSE(Store().value(QStringLiteral("View/ShowBackFaces")).toBool());
    EXPECT_EQ(Store().value(QStringLiteral("View/Antialiasing")).toInt(), 2);
    EXPECT_FALSE(ui.cbShowBackfaces->isChecked());
}

TEST_F(EffectsTest, SliderPositionsAndLevels)
{
    // The slider's 0 to 100 maps to -1 to 1 with 50 as the neutral middle: position / 50 - 1.
    EXPECT_FLOAT_EQ(VisualEffectsWidget::LevelOfSlider(0), -1.f);
    EXPECT_FLOAT_EQ(VisualEffectsWidget::LevelOfSlider(50), 0.f);
    EXPECT_FLOAT_EQ(VisualEffectsWidget::LevelOfSlider(100), 1.f);
    // The way back rounds to the nearest position: 0.013 * 50 + 50 = 50.65 becomes 51, where
    // cutting would give 50.
    EXPECT_EQ(VisualEffectsWidget::SliderOfLevel(0.013f), 51);
    EXPECT_EQ(VisualEffectsWidget::SliderOfLevel(-1.f), 0);
    EXPECT_EQ(VisualEffectsWidget::SliderOfLevel(1.f), 100);
}

TEST_F(EffectsTest, EachControlChangesTheViewsRenderSettings)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(32, 32);
    zyl::GrafoGraphicsContext* gc = context.get();
    // Set before the panel is made, so that it finds a view from the start. The hook passes a
    // plain pointer; "context" stays the owner and, being declared before the panel, is destroyed
    // after it.
    zyl::AppServices::Set<VisualEffectsWidget::ActiveContext>([gc] { return gc; });
    VisualEffectsWidget panel;
    auto& ui = panel.Form();
    ASSERT_GT(ui.comboAntiAliasing->count(), 0);
    const int lastMode = ui.comboAntiAliasing->count() - 1;
    // The modes depend on the graphics device, so the expected sample count is read from the box's
    // last entry and not fixed here.
    const int lastSamples = ui.comboAntiAliasing->itemData(lastMode).toInt();
    // "act" works one control as a user would, and "holds" then judges the view's options. The
    // filter cases also look at the other filter's check box.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool(const VisOptions&)> holds;
    };
    // The order matters, as the cases run on one panel and build on each other. A check box only
    // signals a real change, so "normal angle" needs the wide angle before it, and "no filter"
    // needs the sepia left on by the case above it.
    const Case cases[] = {
        {"wireframe", [&] { ui.cbWireframeMode->setChecked(true); }, [](const VisOptions& o) { return o.wireframe; }},
        {"wide angle", [&] { ui.cbShowWideAngle->setChecked(true); },
         [](const VisOptions& o) { return o.fieldOfView == 140.f; }},
        {"normal angle", [&] { ui.cbShowWideAngle->setChecked(false); },
         [](const VisOptions& o) { return o.fieldOfView == 45.f; }},
        {"back faces", [&] { ui.cbShowBackfaces->setChecked(true); },
         [](const VisOptions& o) { return o.showBackFaces; }},
        {"ambient occlusion", [&] { ui.comboAmbientOcclusion->setCurrentIndex(2); },
         [](const VisOptions& o) { return o.ssaoQuality == 8; }},
        {"anti-aliasing", [&] { ui.comboAntiAliasing->setCurrentIndex(lastMode); },
         [&](const VisOptions& o) { return o.antiAliasing.samples == lastSamples && o.antiAliasing.quality == 0; }},
        {"darkest", [&] { ui.sliderBrightness->setValue(0); },
         [](const VisOptions& o) { return o.brightness == -1.f; }},
        {"brightest by the spin box", [&] { ui.spinBoxBrightness->setValue(100); },
         [](const VisOptions& o) { return o.brightness == 1.f; }},
        {"contrast", [&] { ui.sliderContrast->setValue(75); },
         [](const VisOptions& o) { return std::abs(o.contrast - 0.5f) < 1e-6f; }},
        {"sepia", [&] { ui.cbSepia->setChecked(true); },
         [](const VisOptions& o) { return o.colorFilter == VisOptions::Sepia; }},
        {"greyscale replaces sepia", [&] { ui.cbGreyScaleMode->setChecked(true); },
         [&](const VisOptions& o) { return o.colorFilter == VisOptions::Greyscale && !ui.cbSepia->isChecked(); }},
        {"sepia replaces greyscale", [&] { ui.cbSepia->setChecked(true); },
         [&](const VisOptions& o) { return o.colorFilter == VisOptions::Sepia && !ui.cbGreyScaleMode->isChecked(); }},
        {"no filter", [&] { ui.cbSepia->setChecked(false); },
         [](const VisOptions& o) { return o.colorFilter == VisOptions::NoFilter; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // The options are read from the view again after each step, so a change that stays in the
        // panel does not pass.
        EXPECT_TRUE(c.holds(gc->getVisOptions()));
    }
    EXPECT_TRUE(Store().value(QStringLiteral("View/ShowBackFaces")).toBool());
    EXPECT_EQ(Store().value(QStringLiteral("View/Antialiasing")).toInt(), lastSamples);

    // Reset Defaults puts the start values back but keeps the LOD quality.
    VisOptions withQuality = gc->getVisOptions();
    // Put into the view directly, after the panel was made. A reset that wrote plain start values,
    // or a copy of the options taken earlier, would lose the 4.0.
    withQuality.lodQuality = 4.0;
    gc->setVisOptions(withQuality);
    ui.bttReset->click();
    const VisOptions after = gc->getVisOptions();
    EXPECT_DOUBLE_EQ(after.lodQuality, 4.0);
    EXPECT_FALSE(after.wireframe);
    EXPECT_FALSE(after.showBackFaces);
    EXPECT_EQ(after.ssaoQuality, 0);
    EXPECT_EQ(after.brightness, 0.f);
    EXPECT_EQ(after.contrast, 0.f);
    EXPECT_EQ(after.fieldOfView, 45.f);
    EXPECT_EQ(after.colorFilter, VisOptions::NoFilter);
    // The controls must follow the reset as well, or they would show values the view no longer
    // has.
    EXPECT_EQ(ui.sliderBrightness->value(), 50);
    EXPECT_FALSE(ui.cbWireframeMode->isChecked());
}

TEST_F(EffectsTest, NewPanelShowsTheViewsOptions)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(32, 32);
    VisOptions options = context->getVisOptions();
    // Lies between two slider positions: 50 stands for 0 and 51 for 0.02. The panel shows 51, but
    // the view must keep 0.013, so filling in the controls may not write the rounded value back.
    options.brightness = 0.013f;
    options.contrast = -0.5f;
    options.colorFilter = VisOptions::Greyscale;
    options.fieldOfView = 140.f;
    options.ssaoQuality = 16;
    context->setVisOptions(options);
    zyl::GrafoGraphicsContext* gc = context.get();
    zyl::AppServices::Set<VisualEffectsWidget::ActiveContext>([gc] { return gc; });
    VisualEffectsWidget panel;
    auto& ui = panel.Form();
    EXPECT_EQ(ui.sliderBrightness->value(), 51);
    EXPECT_EQ(ui.spinBoxBrightness->value(), 51);
    // -0.5 * 50 + 50 = 25.
    EXPECT_EQ(ui.sliderContrast->value(), 25);
    EXPECT_TRUE(ui.cbGreyScaleMode->isChecked());
    EXPECT_FALSE(ui.cbSepia->isChecked());
    EXPECT_TRUE(ui.cbShowWideAngle->isChecked());
    EXPECT_EQ(ui.comboAmbientOcclusion->currentText(), QStringLiteral("High Quality"));
    // The view keeps what it had.
    EXPECT_NEAR(gc->getVisOptions().brightness, 0.013f, 1e-6f);
    EXPECT_EQ(gc->getVisOptions().colorFilter, VisOptions::Greyscale);
}

TEST_F(EffectsTest, BrightnessBrightensTheDrawnImage)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(64, 48);
    AutoPtr<GeometryNode> cube = AddCube(*context, vec3<float>(0.3f, 0.3f, 0.3f));
    zyl::GrafoGraphicsContext* gc = context.get();
    zyl::AppServices::Set<VisualEffectsWidget::ActiveContext>([gc] { return gc; });
    VisualEffectsWidget panel;
    // Draws a new frame first, so that the changed setting is in the picture, and then adds up the
    // colours of every fourth pixel in both directions. The totals are only compared with each
    // other, so the exact shades of a renderer do not matter.
    const auto sum = [&] {
        context->Render();
        zyl::IImagePtr shot = context->screenShot(nullptr);
        int total = 0;
        for (uint64_t y = 0; y < shot->height(); y += 4)
            for (uint64_t x = 0; x < shot->width(); x += 4) {
                const Rgb c = ImagePixel(*shot, x, y);
                total += c.r + c.g + c.b;
            }
        return total;
    };
    // Taken before the slider is touched, as the reference for the other two. The positions 90 and
    // 10 used below are the levels 0.8 and -0.8, equally far from neutral.
    const int neutral = sum();
    panel.Form().sliderBrightness->setValue(90);
    const int bright = sum();
    panel.Form().sliderBrightness->setValue(10);
    const int dark = sum();
    EXPECT_GT(bright, neutral);
    EXPECT_LT(dark, neutral);
}

// --- Sky cube map.

TEST_F(EffectsTest, CubeMapNameRules)
{
    plenviatest::ScratchFolder scratch("cubemap-names");
    const QString folder = QString::fromStdString(scratch.path());
    const QString face = Face(folder, QStringLiteral("face.png"), 8, 8);
    // Letters, digits and the underscore pass; a blank, a dot, a hyphen and the empty name do not.
    // "none" is refused in either case but only as the whole name, as "nonexistent" shows.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"Sky_01", true},  {"NONE", false},  {"none", false}, {"my sky", false},
                 {"sky.v2", false}, {"sky-2", false}, {"", false},     {"nonexistent", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each name, so that no mark is left from the case before. The six faces
        // are valid, which leaves the name as the one thing that can fail.
        zyl::CubeMapCreator dialog(folder);
        auto& ui = dialog.Form();
        dialog.setCubeMapName(QString::fromUtf8(c.name));
        for (QLineEdit* field : {ui.tfPosX, ui.tfNegX, ui.tfPosY, ui.tfNegY, ui.tfPosZ, ui.tfNegZ})
            field->setText(face);
        messages.clear();
        EXPECT_EQ(dialog.validate(), c.ok);
        EXPECT_EQ(dialog.isMarked(ui.tfName), !c.ok);
        // A bad name is shown by the marked field alone, without a message box.
        EXPECT_TRUE(messages.isEmpty());
        // Typing turns the field back at once.
        ui.tfName->setText(QStringLiteral("x"));
        EXPECT_FALSE(dialog.isMarked(ui.tfName));
    }
}

TEST_F(EffectsTest, CubeMapFacesAreCheckedAndReportedTogether)
{
    plenviatest::ScratchFolder scratch("cubemap-faces");
    const QString folder = QString::fromStdString(scratch.path());
    const QString big = Face(folder, QStringLiteral("big.png"), 16, 16);
    const QString wide = Face(folder, QStringLiteral("wide.png"), 16, 8);
    const QString small = Face(folder, QStringLiteral("small.png"), 8, 8);
    QFile broken(folder + QStringLiteral("/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed here so that the bytes are on disk when the dialog reads the file.
    broken.close();
    zyl::CubeMapCreator dialog(folder);
    auto& ui = dialog.Form();
    dialog.setCubeMapName(QStringLiteral("Sky"));
    // The first face is not square: the reference comes from the next one.
    ui.tfPosX->setText(wide);
    // The first square picture sets the size for the others. The 16 x 8 face before it fails on
    // its own shape and is not used as the reference, so the 8 x 8 face after it is the one with
    // the wrong size.
    ui.tfNegX->setText(big);
    ui.tfPosY->setText(small);
    ui.tfNegY->setText(folder + QStringLiteral("/missing.png"));
    ui.tfPosZ->setText(folder + QStringLiteral("/broken.png"));
    ui.tfNegZ->clear();
    EXPECT_FALSE(dialog.validate());
    // The faults come in a single box, and the ASSERT guards the access to messages[0].
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Invalid Input Images: Cubemap creation failed due to invalid image file "
                                          "entries: \n"
                                          "\n   Right image: Width and height must be equal."
                                          "\n   Top image: Dimensions must be equal to the dimenions of the first "
                                          "input file."
                                          "\n   Bottom image: File not found."
                                          "\n   Front image: Corrupted or unknown image format."));
    EXPECT_TRUE(dialog.isMarked(ui.tfPosX));
    EXPECT_FALSE(dialog.isMarked(ui.tfNegX));
    EXPECT_TRUE(dialog.isMarked(ui.tfPosY));
    // An empty field is marked too but gets no line in the message: the text above ends with the
    // front image and names no back image.
    EXPECT_TRUE(dialog.isMarked(ui.tfNegZ));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(EffectsTest, CubeMapIsWrittenAsOneCubeDdsAndNotOverwrittenUnasked)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(16, 16); // sets up the shared device
    plenviatest::ScratchFolder scratch("cubemap-write");
    const QString folder = QString::fromStdString(scratch.path());
    // Not created by the test: WriteCubeMap has to make the folder itself.
    const QString skies = folder + QStringLiteral("/skies");
    QString faces[6];
    const QColor colours[6] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < 6; ++i)
        faces[i] = Face(folder, QStringLiteral("face%1.png").arg(i), 32, 32, colours[i]);
    ASSERT_TRUE(zyl::CubeMapCreator::WriteCubeMap(skies, QStringLiteral("Sky"), faces));
    const QString path = skies + QStringLiteral("/Sky.dds");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(zyl::DDSFileUtil::IsCubeMap(path.toStdWString()));
    // The header's height and width (after the magic number).
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A DDS file starts with a 4-byte magic number and a 124-byte header, so the pixels begin at
    // byte 128 at the earliest.
    const QByteArray header = file.read(4 + 124);
    ASSERT_EQ(header.size(), 128);
    // Puts four bytes together, lowest first, as DDS stores its numbers. The step through unsigned
    // char matters because a plain char may be signed, and a byte above 127 would then fill the
    // upper bits with ones.
    const auto u32 = [&](int at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(header[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(header[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(header[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(header[at + 3])) << 24;
    };
    // Offsets count from the start of the file: after the magic number come the header's size at 4
    // and the flags at 8, then the height at 12 and the width at 16.
    EXPECT_EQ(u32(12), 32u);
    EXPECT_EQ(u32(16), 32u);
    // Six faces of 32 x 32 x 4 bytes, one level.
    EXPECT_GE(file.size(), 128 + 6 * 32 * 32 * 4);

    // A cube map file is no face of another cube map.
    {
        zyl::CubeMapCreator dialog(skies);
        dialog.setCubeMapName(QStringLiteral("Other"));
        auto& ui = dialog.Form();
        for (QLineEdit* field : {ui.tfPosX, ui.tfNegX, ui.tfPosY, ui.tfNegY, ui.tfPosZ, ui.tfNegZ})
            field->setText(faces[0]);
        // Replaces one of six good faces by the cube map written above, so the back image is the
        // single fault and its line ends the message.
        ui.tfNegZ->setText(path);
        messages.clear();
        EXPECT_FALSE(dialog.validate());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Back image: Corrupted or unknown image format.")));
    }
    // "Sky" asks before it is overwritten; "sky" is another name.
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        bool asked;
        bool accepted;
    } cases[] = {{"Sky", QMessageBox::No, true, false},
                 {"Sky", QMessageBox::Yes, true, true},
                 {"sky", QMessageBox::No, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zyl::CubeMapCreator dialog(skies);
        dialog.setCubeMapName(QString::fromUtf8(c.name));
        auto& ui = dialog.Form();
        QLineEdit* fields[6] = {ui.tfPosX, ui.tfNegX, ui.tfPosY, ui.tfNegY, ui.tfPosZ, ui.tfNegZ};
        for (int i = 0; i < 6; ++i)
            fields[i]->setText(faces[i]);
        messages.clear();
        // Assigned anew and not appended, so a reply left over from a case that asked nothing
        // cannot answer the next one.
        answers = {c.answer};
        // Called directly, without exec(), so no event loop is needed. The question, if there is
        // one, is answered by the fixture's hook before accept() returns.
        dialog.accept();
        EXPECT_EQ(!messages.isEmpty(), c.asked);
        // The box has no title, so the collected text begins with the colon the fixture puts
        // between title and text.
        if (c.asked)
            EXPECT_EQ(messages[0], QStringLiteral(": A cubemap with the given name already exists.\nOverwrite the "
                                                  "existing file?"));
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // The choice to use the new sky at once is on by default and stays on even when
        // overwriting was refused.
        EXPECT_TRUE(dialog.applyAsActive());
    }
}
