/*
 * Checks how the cube's settings dialog and context menu read and write a GyrantParameters record,
 * and how box positions translate to stored values. The fixture joins a fake host, a cube and a
 * view manager; the dialog and menu are given the manager, and the tests then look at the cube's
 * record or the host's parameters. Some tests build a dialog and call accept() directly. Those
 * that open a dialog or menu through Run or Show wait inside that call, so the clicks are arranged
 * beforehand.
 */
#include "GyrantContextMenu.h"
#include "GyrantPropertiesDialog.h"

#include "ApplicationParameters.h"
#include "DefaultGyrantParameters.h"
#include "Gyrant.h"
#include "GyrantParameters.h"
#include "ViewManager.h"

#include "../../../navora/Core/tests/FakeHost.h"
#include "NavDialogTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QWidget>

using Navora::GyrantContextMenu;
using Navora::GyrantParameters;
using Navora::GyrantPropertiesDialog;

namespace {

// The fields the dialog edits, for comparing records.
bool SameEdited(const GyrantParameters& a, const GyrantParameters& b)
{
    // Floats are compared exactly, so a value merely rounded on its way through a control counts
    // as changed. A field the dialog starts to edit has to be added here, or the tests that
    // compare records won't notice it.
    return a.visible == b.visible && a.screenLocation == b.screenLocation && a.size == b.size &&
           a.minOpacity == b.minOpacity && a.dragSnap == b.dragSnap && a.zoomToFitScene == b.zoomToFitScene &&
           a.transitionDuration == b.transitionDuration && a.drawCompass == b.drawCompass &&
           a.compassAngle == b.compassAngle && a.preserveSceneUp == b.preserveSceneUp;
}

class GyrantDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        viewManager.SetCameraOperations(&host);
        viewManager.SetGyrant(&cube);
    }
    // Finds a control by type and object name, so renaming one in the dialog breaks these tests.
    // It is static so that the captureless lambdas below can call it without a fixture object.
    template <typename T>
    static T* Child(QWidget& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    GyrantParameters& Cube() { return cube.GetParameters(); }

    // Members are constructed in this order and destroyed in reverse: the application comes before
    // view, since a QWidget can't be created without one, and viewManager goes before the host and
    // cube whose addresses SetUp gave it.
    navhosttest::GuiAppFirst app;
    FakeHost host;
    Navora::Gyrant cube;
    QWidget view;
    Navora::ViewManager viewManager;
};

TEST(GyrantMapping, BoxIndexesAndRecordValues)
{
    const int locations[] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GyrantPropertiesDialog::ScreenLocationOfIndex(i), locations[i]);
        EXPECT_EQ(GyrantPropertiesDialog::IndexOfScreenLocation(locations[i]), i);
    }
    // Outside the table, an unknown location falls back to the first entry, while an index past
    // the end gives the last entry's value, 1.
    EXPECT_EQ(GyrantPropertiesDialog::IndexOfScreenLocation(7), 0);
    EXPECT_EQ(GyrantPropertiesDialog::ScreenLocationOfIndex(9), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(GyrantPropertiesDialog::SizeOfIndex(i), i);
        EXPECT_EQ(GyrantPropertiesDialog::IndexOfSize(i), i);
    }
    EXPECT_EQ(GyrantPropertiesDialog::IndexOfSize(-3), 0);
    struct Opacity {
        float value;
        int index;
    };
    // A value between two steps takes the higher one: 0.3 shows as index 2, which is 50%, and 0.8
    // goes past index 3 (0.75) to index 4. A negative value ends at index 0.
    for (const Opacity& o : {Opacity{0.5f, 2}, Opacity{0.3f, 2}, Opacity{0.1f, 1}, Opacity{0.05f, 1}, Opacity{0.0f, 0},
                             Opacity{0.8f, 4}, Opacity{1.0f, 4}, Opacity{-1.0f, 0}}) {
        SCOPED_TRACE(o.value);
        EXPECT_EQ(GyrantPropertiesDialog::OpacityIndex(o.value), o.index);
    }
}

TEST_F(GyrantDialogTest, ConfirmingUnchangedKeepsEverySetting)
{
    struct Case {
        int location;
        int size;
        float opacity;
        float transition;
        float angle;
    };
    // Opacities 0.3, 0.05 and 0.8 lie between the box's steps, so they survive only if an
    // untouched box leaves the stored value alone; writing back the step shown would turn 0.3 into
    // 0.5.
    const Case cases[] = {
        {2, 4, 0.3f, 1.25f, 12.34f},
        {0, 0, 0.5f, 0.0f, 0.0f},
        {3, 1, 0.05f, 0.5f, 359.9f},
        {1, 3, 0.8f, 3.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        Cube().screenLocation = c.location;
        Cube().size = c.size;
        Cube().minOpacity = c.opacity;
        Cube().transitionDuration = c.transition;
        Cube().compassAngle = c.angle;
        // Locations 2, 0, 3 and 1 give compass and snap as on/on, on/off, off/on and off/off, so
        // the four cases cover every combination.
        Cube().drawCompass = c.location % 2 == 0;
        Cube().dragSnap = c.location > 1;
        // A copy, because Cube() refers to the live record that accept() writes.
        const GyrantParameters before = Cube();
        GyrantPropertiesDialog dialog(&viewManager, nullptr);
        EXPECT_EQ(Child<QComboBox>(dialog, "position")->currentIndex(),
                  GyrantPropertiesDialog::IndexOfScreenLocation(c.location));
        EXPECT_EQ(Child<QCheckBox>(dialog, "animatedTransitions")->isChecked(), c.transition > 0.0f);
        dialog.accept();
        EXPECT_TRUE(SameEdited(Cube(), before));
    }
}

TEST_F(GyrantDialogTest, ChangedControlsWriteTheirTableValues)
{
    Cube().minOpacity = 0.3f;
    Cube().transitionDuration = 1.25f;
    Cube().screenLocation = 7;
    Cube().preserveSceneUp = false;
    GyrantPropertiesDialog dialog(&viewManager, nullptr);
    EXPECT_EQ(Child<QComboBox>(dialog, "opacity")->currentIndex(), 2);
    EXPECT_EQ(Child<QComboBox>(dialog, "position")->currentIndex(), 0);
    Child<QComboBox>(dialog, "opacity")->setCurrentIndex(3);
    Child<QComboBox>(dialog, "size")->setCurrentIndex(2);
    Child<QCheckBox>(dialog, "animatedTransitions")->setChecked(false);
    Child<QDoubleSpinBox>(dialog, "compassAngle")->setValue(45.5);
    dialog.accept();
    EXPECT_EQ(Cube().minOpacity, 0.75f);
    EXPECT_EQ(Cube().size, 2);
    EXPECT_EQ(Cube().transitionDuration, 0.0f);
    EXPECT_EQ(Cube().compassAngle, 45.5f);
    EXPECT_EQ(Cube().screenLocation, 2); // an unknown corner shows and stores "Top left"
    // No control was touched for this field: accept() itself has to turn the false set above into
    // true.
    EXPECT_TRUE(Cube().preserveSceneUp);

    // The first accept() stored a duration of 0, so the earlier 1.25 is gone and ticking the box
    // again gives 0.5.
    GyrantPropertiesDialog again(&viewManager, nullptr);
    Child<QCheckBox>(again, "animatedTransitions")->setChecked(true);
    again.accept();
    EXPECT_EQ(Cube().transitionDuration, 0.5f);
}

TEST_F(GyrantDialogTest, RestoreDefaultsShowsTheHostDefaultsAndCancelKeepsTheRecord)
{
    // Hidden and 33 degrees differ from the defaults expected below, so the controls must really
    // change when the button is clicked.
    Cube().visible = false;
    Cube().screenLocation = 1;
    Cube().compassAngle = 33.0f;
    const GyrantParameters before = Cube();
    navhosttest::WhenDialogOpens<GyrantPropertiesDialog>([](GyrantPropertiesDialog* d) {
        d->buttonBox()->button(QDialogButtonBox::RestoreDefaults)->click();
        const zyl::DefaultGyrantParameters defaults;
        EXPECT_TRUE(Child<QCheckBox>(*d, "visible")->isChecked());
        EXPECT_EQ(Child<QComboBox>(*d, "position")->currentText(), QStringLiteral("Top right"));
        EXPECT_EQ(Child<QComboBox>(*d, "size")->currentText(), QStringLiteral("Automatic"));
        EXPECT_EQ(Child<QComboBox>(*d, "opacity")->currentText(), QStringLiteral("50%"));
        EXPECT_EQ(Child<QCheckBox>(*d, "dragSnap")->isChecked(), defaults.dragSnap);
        EXPECT_EQ(Child<QCheckBox>(*d, "zoomToFitScene")->isChecked(), defaults.zoomToFitScene);
        EXPECT_TRUE(Child<QCheckBox>(*d, "animatedTransitions")->isChecked());
        EXPECT_EQ(Child<QGroupBox>(*d, "compass")->isChecked(), defaults.drawCompass);
        EXPECT_EQ(Child<QDoubleSpinBox>(*d, "compassAngle")->value(), 0.0);
        d->buttonBox()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(GyrantPropertiesDialog::Run(&viewManager, &view));
    EXPECT_TRUE(SameEdited(Cube(), before));
}

TEST_F(GyrantDialogTest, WithoutCubeOkWritesNothing)
{
    Navora::ViewManager bare;
    GyrantPropertiesDialog dialog(&bare, nullptr);
    EXPECT_EQ(Child<QComboBox>(dialog, "position")->currentIndex(), 0);
    EXPECT_FALSE(Child<QCheckBox>(dialog, "visible")->isChecked());
    // Set after the dialog was built with its box unchecked, so a write that reached this cube
    // would show up as false.
    Cube().visible = true;
    dialog.accept();
    EXPECT_TRUE(Cube().visible);
}

TEST_F(GyrantDialogTest, MenuShowsOnlyForItsIdAndKeepsTheCurrentViewAsHome)
{
    GyrantContextMenu menu(&viewManager);
    // No choice is arranged for these three calls: a wrong id, a null view and a manager without a
    // cube must each be refused before a menu opens and waits.
    EXPECT_FALSE(menu.Show(&view, 3));
    EXPECT_FALSE(menu.Show(nullptr, 4));
    Navora::ViewManager bare;
    GyrantContextMenu refused(&bare);
    EXPECT_FALSE(refused.Show(&view, 4));

    QMenu entries;
    menu.Build(entries);
    EXPECT_EQ(navhosttest::EntryTexts(&entries),
              (QStringList{"Home", "Set Current View as Home", "-", "Properties..."}));

    // Six different numbers, so swapped coordinates or a mixed-up eye and target would show.
    host.view.eye = Navora::Vector3(1, 2, 3);
    host.view.target = Navora::Vector3(4, 5, 6);
    navhosttest::ChooseFromNextMenu(QStringLiteral("Set Current View as Home"));
    EXPECT_TRUE(menu.Show(&view, 4));
    EXPECT_EQ(host.GetApplicationParameters()->homeCamera.eye, Navora::Vector3(1, 2, 3));
    EXPECT_EQ(host.GetApplicationParameters()->homeCamera.target, Navora::Vector3(4, 5, 6));
}

TEST_F(GyrantDialogTest, ASecondShowWhileTheMenuRunsIsRefused)
{
    GyrantContextMenu menu(&viewManager);
    // Starts as true so that the test also fails if the callback never makes the inner call.
    bool nested = true;
    navhosttest::WhenReady(
        [&]() {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return false;
            // Runs while the outer Show is still waiting on its menu. Closing the popup lets that
            // call return, and it still reports true although nothing was chosen.
            nested = menu.Show(&view, 4);
            popup->close();
            return true;
        },
        "cube menu");
    EXPECT_TRUE(menu.Show(&view, 4));
    EXPECT_FALSE(nested);
}

TEST_F(GyrantDialogTest, PropertiesFromTheMenuWriteTheCubeOnOk)
{
    GyrantContextMenu menu(&viewManager);
    // Both steps are set up before Show, because the dialog opens and closes inside that call; by
    // the time it returns, the new size is in the record.
    navhosttest::ChooseFromNextMenu(QStringLiteral("Properties..."));
    navhosttest::WhenDialogOpens<GyrantPropertiesDialog>([](GyrantPropertiesDialog* d) {
        Child<QComboBox>(*d, "size")->setCurrentIndex(4);
        d->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(menu.Show(&view, 4));
    EXPECT_EQ(Cube().size, 4);
}

} // namespace
