/*
 * Checks how a properties dialog and a context menu read and change a wheel's settings. A dialog
 * fills its widgets from the records it reaches through its view manager when it is constructed,
 * and accept() writes back what was changed, so the tests set the records first, then build the
 * dialog, then compare. Calls to RunAndApply and Show block in a nested event loop, so the timer
 * that answers the menu or dialog is armed before them. One fixture uses a wheel that merely
 * records requests; the other uses a created wheel, where the effect on the host's walk speed can
 * be measured.
 */
#include "HelmringContextMenu.h"
#include "HelmringPropertiesDialog.h"

#include "ApplicationParameters.h"
#include "DefaultApplicationParameters.h"
#include "Gyrant.h"
#include "Helmring.h"
#include "HelmringParameters.h"
#include "NavigationBar.h"
#include "ViewManager.h"

#include "../../../navora/Core/tests/FakeHost.h"
#include "../../../navora/Core/tests/HelmringTestSupport.h"
#include "NavDialogTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <vector>

using Navora::HelmringContextMenu;
using Navora::HelmringParameters;
using Navora::HelmringPropertiesDialog;

namespace {

using navhosttest::RecordingWheel;

// Every field of the two records the dialog edits, for comparing.
struct Edited {
    int largeSize, miniSize;
    double largeOpacity, miniOpacity, speed;
    bool messages, tips, cursorText, welcome, upright, invert, zoom, pivot, planar;

    // The braces fill the fields in declaration order, so this list must follow the struct. A
    // field added to the struct but not here becomes zero on both sides of a comparison, and a
    // change to that setting would go unnoticed.
    static Edited Of(const HelmringParameters& w, const Navora::ApplicationParameters& a)
    {
        return {w.largeWheelSize,
                w.miniWheelSize,
                w.largeWheelOpacityFactor,
                w.miniWheelOpacityFactor,
                w.speedFactor,
                w.showHUDMessages,
                w.showToolTips,
                w.showToolCursorText,
                w.alwaysShowWelcome,
                w.preserveSceneUp,
                w.invertVerticalAxis,
                w.incrementalZoom,
                a.toolSelectionSensitivity,
                a.flyPlanarMotion};
    }
    // Doubles are compared exactly on purpose: an untouched setting must come back as the same
    // value, not as one rounded to a slider step. A field left out here is never checked.
    bool operator==(const Edited& o) const
    {
        return largeSize == o.largeSize && miniSize == o.miniSize && largeOpacity == o.largeOpacity &&
               miniOpacity == o.miniOpacity && speed == o.speed && messages == o.messages && tips == o.tips &&
               cursorText == o.cursorText && welcome == o.welcome && upright == o.upright && invert == o.invert &&
               zoom == o.zoom && pivot == o.pivot && planar == o.planar;
    }
};

// Joins a view manager to a fake host and a recording wheel. The cube and the navigation bar are
// made but not registered, so a test that needs one sets it itself, and the others see a view
// manager without them.
class HelmringDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        viewManager.SetCameraOperations(&host);
        viewManager.SetHelmring(&wheel);
    }
    // Finds a widget by its object name. A missing one is reported by name and the null pointer is
    // still returned, so the test that expects a box to be absent calls findChild itself.
    template <typename T>
    static T* Child(QWidget& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Wheel() and App() return references to the live records, not copies. What a test writes
    // through them is what the next dialog loads, and what accept() wrote can be read back the
    // same way.
    HelmringParameters& Wheel() { return wheel.GetParameters(); }
    Navora::ApplicationParameters& App() { return *host.GetApplicationParameters(); }

    navhosttest::GuiAppFirst app;
    FakeHost host;
    RecordingWheel wheel;
    Navora::Gyrant cube;
    Navora::NavigationBar bar;
    QWidget view;
    // Declared last and so destroyed first, while the host, wheel, cube and bar whose addresses it
    // was given still exist.
    Navora::ViewManager viewManager;
};

// The mappings are static functions, so they are tested without a dialog. They do not limit values
// to the sliders' upper ends; that shows up in the dialog tests below.
TEST(HelmringMapping, SlidersFollowTheTables)
{
    struct Size {
        int pixels;
        int slider;
        int back;
    };
    // A size slider stands at 100 times the base-2 logarithm of the pixels, cut to a whole number:
    // 64 is 2^6 and gives 600. For 100 pixels the logarithm is 6.643, so the slider is 664, and
    // 2^6.64 = 99.7 is cut to 99 on the way back. Powers of two survive the round trip.
    for (const Size& s :
         {Size{100, 664, 99}, Size{32, 500, 32}, Size{64, 600, 64}, Size{128, 700, 128}, Size{256, 800, 256}}) {
        SCOPED_TRACE(s.pixels);
        EXPECT_EQ(HelmringPropertiesDialog::SliderOfSize(s.pixels), s.slider);
        EXPECT_EQ(HelmringPropertiesDialog::SizeOfSlider(s.slider), s.back);
    }
    struct Opacity {
        double factor;
        int slider;
        double back;
    };
    // The opacity scale has two parts. Below 1.0 a step is 0.005 counted from 0.5, so 0.75 gives
    // (0.75 - 0.5) * 200 = 50; from 1.0 up a step is 0.01, so 2.5 gives 250. Both parts meet at
    // 100. Factors under 0.5 land on 0 and come back as 0.5.
    for (const Opacity& o : {Opacity{0.3, 0, 0.5}, Opacity{0.5, 0, 0.5}, Opacity{0.75, 50, 0.75},
                             Opacity{1.0, 100, 1.0}, Opacity{2.5, 250, 2.5}, Opacity{4.0, 400, 4.0}}) {
        SCOPED_TRACE(o.factor);
        EXPECT_EQ(HelmringPropertiesDialog::SliderOfOpacity(o.factor), o.slider);
        EXPECT_DOUBLE_EQ(HelmringPropertiesDialog::OpacityOfSlider(o.slider), o.back);
    }
    // Speed uses ten steps per unit, cut to a whole number: 20.0 gives 200, while 0.05 gives 0.5
    // and so 0.
    EXPECT_EQ(HelmringPropertiesDialog::SliderOfSpeed(20.0), 200);
    EXPECT_EQ(HelmringPropertiesDialog::SliderOfSpeed(0.05), 0);
    EXPECT_EQ(HelmringPropertiesDialog::SliderOfSpeed(1.0), 10);
    EXPECT_DOUBLE_EQ(HelmringPropertiesDialog::SpeedOfSlider(100), 10.0);
    EXPECT_DOUBLE_EQ(HelmringPropertiesDialog::SpeedOfSlider(1), 0.1);
}

TEST_F(HelmringDialogTest, ConfirmingUnchangedKeepsEverySettingExactly)
{
    // Values no slider step stands for: sizes, opacities and speeds that
    // the sliders truncate or clamp.
    Wheel().largeWheelSize = 100;
    // 50 pixels map to slider 564, which maps back to 49. Writing every slider back on OK would
    // therefore shrink this wheel by a pixel each time.
    Wheel().miniWheelSize = 50;
    Wheel().largeWheelOpacityFactor = 0.3;
    Wheel().miniWheelOpacityFactor = 4.0;
    Wheel().speedFactor = 20.0;
    Wheel().showToolTips = false;
    Wheel().invertVerticalAxis = true;
    App().flyPlanarMotion = false;
    const Edited before = Edited::Of(Wheel(), App());
    HelmringPropertiesDialog dialog(&viewManager, nullptr);
    // The sliders show the nearest position they have. The opacity 4.0 maps to 400 but its slider
    // ends at 300, and the speed 20.0 maps to 200 but its slider ends at 100.
    EXPECT_EQ(Child<QSlider>(dialog, "largeSize")->value(), 664);
    EXPECT_EQ(Child<QSlider>(dialog, "largeOpacity")->value(), 0);
    EXPECT_EQ(Child<QSlider>(dialog, "miniOpacity")->value(), 300);
    EXPECT_EQ(Child<QSlider>(dialog, "speedFactor")->value(), 100);
    // The label shows the stored speed, not the position of the slider, which at 100 would read as
    // 10.
    EXPECT_EQ(Child<QLabel>(dialog, "speedLabel")->text(), QStringLiteral("20"));
    dialog.accept();
    EXPECT_TRUE(Edited::Of(Wheel(), App()) == before);

    // The lower end needs a dialog of its own, since the widgets are loaded at construction. 0.05
    // maps to 0, the slider starts at 1, and writing that position would turn the speed into 0.1.
    Wheel().speedFactor = 0.05;
    HelmringPropertiesDialog slow(&viewManager, nullptr);
    EXPECT_EQ(Child<QSlider>(slow, "speedFactor")->value(), 1);
    slow.accept();
    EXPECT_EQ(Wheel().speedFactor, 0.05);
}

TEST_F(HelmringDialogTest, MovedSlidersAndBoxesWriteTheirMappedValues)
{
    // Both start values lie off the slider steps, so the results below can come from nothing but
    // the moved sliders.
    Wheel().largeWheelSize = 100;
    Wheel().speedFactor = 20.0;
    HelmringPropertiesDialog dialog(&viewManager, nullptr);
    Child<QSlider>(dialog, "largeSize")->setValue(700);
    Child<QSlider>(dialog, "largeOpacity")->setValue(50);
    Child<QSlider>(dialog, "speedFactor")->setValue(35);
    // Once the slider moves, the label follows it: 35 / 10 = 3.5.
    EXPECT_EQ(Child<QLabel>(dialog, "speedLabel")->text(), QStringLiteral("3.5"));
    // One box from each record: incrementalZoom belongs to the wheel's parameters,
    // toolSelectionSensitivity to the application's.
    Child<QCheckBox>(dialog, "incrementalZoom")->setChecked(true);
    Child<QCheckBox>(dialog, "toolSelectionSensitivity")->setChecked(false);
    dialog.accept();
    // Slider 700 is 2^7 = 128 pixels, and opacity 50 is 0.5 + 50 / 200 = 0.75.
    EXPECT_EQ(Wheel().largeWheelSize, 128);
    EXPECT_DOUBLE_EQ(Wheel().largeWheelOpacityFactor, 0.75);
    EXPECT_DOUBLE_EQ(Wheel().speedFactor, 3.5);
    EXPECT_TRUE(Wheel().incrementalZoom);
    EXPECT_FALSE(App().toolSelectionSensitivity);
}

TEST_F(HelmringDialogTest, RestoreDefaultsThenCancelLeavesTheRecords)
{
    // Both values differ from the defaults, so the checks after the click prove that the widgets
    // were moved: 256 pixels would leave the slider at 800, and the message box would stay
    // unchecked.
    Wheel().largeWheelSize = 256;
    Wheel().showHUDMessages = false;
    const Edited before = Edited::Of(Wheel(), App());
    navhosttest::WhenDialogOpens<HelmringPropertiesDialog>([](HelmringPropertiesDialog* d) {
        d->buttonBox()->button(QDialogButtonBox::RestoreDefaults)->click();
        // The defaults as slider positions: 700 is 128 pixels, 600 is 64 pixels, opacity 100 is a
        // factor of 1.0 and speed 10 is also 1.0.
        EXPECT_EQ(Child<QSlider>(*d, "largeSize")->value(), 700);
        EXPECT_EQ(Child<QSlider>(*d, "miniSize")->value(), 600);
        EXPECT_EQ(Child<QSlider>(*d, "largeOpacity")->value(), 100);
        EXPECT_EQ(Child<QSlider>(*d, "miniOpacity")->value(), 100);
        EXPECT_EQ(Child<QSlider>(*d, "speedFactor")->value(), 10);
        EXPECT_EQ(Child<QLabel>(*d, "speedLabel")->text(), QStringLiteral("1"));
        for (const char* on : {"showHUDMessages", "showToolTips", "showToolCursorText", "preserveSceneUp",
                               "toolSelectionSensitivity", "flyPlanarMotion"})
            EXPECT_TRUE(Child<QCheckBox>(*d, on)->isChecked()) << on;
        for (const char* off : {"alwaysShowWelcome", "invertVerticalAxis", "incrementalZoom"})
            EXPECT_FALSE(Child<QCheckBox>(*d, off)->isChecked()) << off;
        d->buttonBox()->button(QDialogButtonBox::Cancel)->click();
    });
    // Restoring defaults touches just the widgets. Without OK nothing reaches the records, and the
    // false result tells the caller so.
    EXPECT_FALSE(HelmringPropertiesDialog::RunAndApply(&viewManager, &view));
    EXPECT_TRUE(Edited::Of(Wheel(), App()) == before);
}

TEST_F(HelmringDialogTest, WithANavigationBarThePinnedWheelOptionIsAbsent)
{
    viewManager.SetNavigationBar(&bar);
    // Set to true so that a missing box treated as unchecked would show up as a change after
    // accept().
    Wheel().alwaysShowWelcome = true;
    HelmringPropertiesDialog dialog(&viewManager, nullptr);
    EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("alwaysShowWelcome")), nullptr);
    dialog.accept();
    EXPECT_TRUE(Wheel().alwaysShowWelcome);
}

TEST_F(HelmringDialogTest, WithoutTargetsOkWritesNothing)
{
    Navora::ViewManager bare;
    HelmringPropertiesDialog dialog(&bare, nullptr);
    EXPECT_EQ(Child<QSlider>(dialog, "largeSize")->value(), 600);
    EXPECT_EQ(Child<QLabel>(dialog, "speedLabel")->text(), QStringLiteral("100"));
    // Changed after the dialog was built, on a wheel that the bare view manager was never given.
    // The odd value 77 would be lost if accept() wrote anything to it.
    Wheel().largeWheelSize = 77;
    dialog.accept();
    EXPECT_EQ(Wheel().largeWheelSize, 77);
}

TEST_F(HelmringDialogTest, MenuEntriesDependOnTheMenuId)
{
    HelmringContextMenu menu(&viewManager);
    // The active wheel decides which entry carries the check mark in the menu for id 0 below.
    wheel.active = Navora::HelmringMiniTourBuilding;
    {
        QMenu twoD;
        menu.Build(twoD, 3);
        EXPECT_EQ(
            navhosttest::EntryTexts(&twoD),
            (QStringList{"Go Home", "Fit to Window", "-", "Restore Original Center", "Level Camera",
                         "Increase Walk Speed", "Decrease Walk Speed", "-", "Properties...", "-", "Close Wheel"}));
        EXPECT_FALSE(navhosttest::FindAction(&twoD, "Go Home")->isEnabled()); // no cube
    }
    {
        QMenu tour;
        menu.Build(tour, 0);
        EXPECT_EQ(
            navhosttest::EntryTexts(&tour),
            (QStringList{"Full Navigation Wheel", "Mini View Object Wheel", "Mini Tour Building Wheel",
                         "Mini Full Navigation Wheel", "-", "View Object Wheel", "Tour Building Wheel", "-", "Go Home",
                         "Fit to Window", "Restore Original Center", "-", "Properties...", "-", "Close Wheel"}));
        EXPECT_TRUE(navhosttest::FindAction(&tour, "Mini Tour Building Wheel")->isChecked());
        EXPECT_FALSE(navhosttest::FindAction(&tour, "Full Navigation Wheel")->isChecked());
    }
    // Registering the cube is what enables "Go Home"; the menu is built again because the state is
    // taken while building.
    viewManager.SetGyrant(&cube);
    QMenu full;
    menu.Build(full, 2);
    EXPECT_TRUE(navhosttest::FindAction(&full, "Go Home")->isEnabled());
    EXPECT_NE(navhosttest::FindAction(&full, "Level Camera"), nullptr);
}

TEST_F(HelmringDialogTest, ShowRefusesWithoutTargetsAndEntriesActWhileItRuns)
{
    Navora::ViewManager bare;
    HelmringContextMenu refused(&bare);
    // Without a wheel to act on, or without a parent widget, Show returns false before opening a
    // menu. No answer is armed here, so a menu that did open would block the test.
    EXPECT_FALSE(refused.Show(&view, 2));
    HelmringContextMenu menu(&viewManager);
    EXPECT_FALSE(menu.Show(nullptr, 2));

    wheel.active = Navora::HelmringFullNavigation;
    navhosttest::ChooseFromNextMenu(QStringLiteral("Mini View Object Wheel"));
    EXPECT_TRUE(menu.Show(&view, 2));
    // The whole list is compared, so a second request for a wheel would fail as well. Closing is
    // also a request, for HelmringNone.
    EXPECT_EQ(wheel.shown, (std::vector<unsigned>{Navora::HelmringMiniViewObject}));

    navhosttest::ChooseFromNextMenu(QStringLiteral("Close Wheel"));
    EXPECT_TRUE(menu.Show(&view, 2));
    EXPECT_EQ(wheel.shown.back(), Navora::HelmringNone);

    const double before = Wheel().speedFactor;
    navhosttest::ChooseFromNextMenu(QStringLiteral("Increase Walk Speed"));
    EXPECT_TRUE(menu.Show(&view, 3));
    EXPECT_GT(Wheel().speedFactor, before);
}

TEST_F(HelmringDialogTest, PropertiesFromTheMenuWriteTheRecordOnOk)
{
    HelmringContextMenu menu(&viewManager);
    // Both answers are armed before Show, because the dialog opens from inside that call. Each
    // timer ignores windows of the wrong kind, so the dialog's answer waits until the menu's has
    // been used up.
    navhosttest::ChooseFromNextMenu(QStringLiteral("Properties..."));
    navhosttest::WhenDialogOpens<HelmringPropertiesDialog>([](HelmringPropertiesDialog* d) {
        Child<QSlider>(*d, "miniSize")->setValue(700);
        d->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(menu.Show(&view, 1));
    EXPECT_EQ(Wheel().miniWheelSize, 128);
}

} // namespace

namespace {

// A created wheel, whose renderings and walk speed an applied record reaches.
class HelmringApplyTest : public WheelFixture {
protected:
    // The walk speed is set to 10 before the wheel is created, giving the factor a known base to
    // act on.
    void SetUp() override
    {
        WheelFixture::SetUp();
        navhosttest::EnsureGuiApp();
        host.Settings().SetWalkSpeed(10.0);
        Create();
        viewManager.SetCameraOperations(&host);
        viewManager.SetHelmring(&wheel);
    }
    void TearDown() override
    {
        // Detached before the base fixture tears down, so the view manager holds no pointer to the
        // wheel during that step.
        viewManager.SetHelmring(nullptr);
        WheelFixture::TearDown();
    }
    navhosttest::GuiAppFirst app;
    QWidget view;
    Navora::ViewManager viewManager;
};

TEST_F(HelmringApplyTest, AnAcceptedDialogIsAppliedToTheWheelAndACancelledOneIsNot)
{
    ASSERT_DOUBLE_EQ(host.Settings().GetWalkSpeed(), 10.0);
    navhosttest::WhenDialogOpens<HelmringPropertiesDialog>([](HelmringPropertiesDialog* d) {
        // Slider 20 stands for a factor of 2.0. Cancelling must leave the host's speed at 10, not
        // just the wheel's record unchanged.
        d->findChild<QSlider*>(QStringLiteral("speedFactor"))->setValue(20);
        d->buttonBox()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(HelmringPropertiesDialog::RunAndApply(&viewManager, &view));
    EXPECT_DOUBLE_EQ(host.Settings().GetWalkSpeed(), 10.0);

    navhosttest::WhenDialogOpens<HelmringPropertiesDialog>([](HelmringPropertiesDialog* d) {
        d->findChild<QSlider*>(QStringLiteral("speedFactor"))->setValue(20);
        d->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(HelmringPropertiesDialog::RunAndApply(&viewManager, &view));
    EXPECT_DOUBLE_EQ(wheel.GetParameters().speedFactor, 2.0);
    // 10 * 2.0 = 20: the new factor has reached the host, which writing the record alone would not
    // show.
    EXPECT_DOUBLE_EQ(host.Settings().GetWalkSpeed(), 20.0);
}

} // namespace
