/*
 * Checks how the properties dialog loads a camera controller's settings into its widgets and
 * writes them back when accepted. The tests share a fixture that ties a controller to a fake host;
 * they set the controller, build a dialog on it, work the widgets through the dialog's accessors,
 * then call accept() or run exec() and read the controller again. The order matters, because the
 * widgets are expected to show what the controller held when the dialog was built. The slider
 * counts in steps of 0.000002, so a sensitivity that was left alone has to survive exactly, while
 * a moved slider gives a whole number of steps.
 */
#include "Cam3DControllerPropertiesDialog.h"

#include "Cam3DController.h"

#include "../../../navora/Core/tests/FakeHost.h"
#include "NavDialogTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>

using Navora::Cam3DControllerPropertiesDialog;

namespace {

// The host is declared before the controller that gets its address in SetUp, so it is destroyed
// after the controller.
class Cam3DDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a running QApplication, so this comes before a test body can build a
        // dialog.
        navhosttest::EnsureGuiApp();
        controller.SetCameraOperations(&host);
    }
    FakeHost host;
    Navora::Cam3DController controller;
};

TEST(Cam3DSliderMapping, SensitivityAndSliderStepsConvertByTheFixedFactors)
{
    struct Case {
        double sensitivity;
        int slider;
    };
    // The conversion does not clamp: 0.01 / 0.000002 gives 5000, far above the slider's end of
    // 1000, and 0.0 gives 0, below its start of 1. A value between steps loses its fraction:
    // 0.00123456 is 617.28 steps and becomes 617.
    const Case cases[] = {{0.0009, 450}, {0.002, 1000}, {0.000002, 1}, {0.00123456, 617}, {0.0, 0}, {0.01, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        EXPECT_EQ(Cam3DControllerPropertiesDialog::SliderOfSensitivity(c.sensitivity), c.slider);
    }
    EXPECT_DOUBLE_EQ(Cam3DControllerPropertiesDialog::SensitivityOfSlider(450), 0.0009);
    EXPECT_DOUBLE_EQ(Cam3DControllerPropertiesDialog::SensitivityOfSlider(1000), 0.002);
    EXPECT_DOUBLE_EQ(Cam3DControllerPropertiesDialog::SensitivityOfSlider(1), 0.000002);
}

TEST_F(Cam3DDialogTest, TheControllerLoadsAndOkWithoutChangesKeepsItExactly)
{
    struct Case {
        double sensitivity;
        int slider;
    };
    // Outside the slider's range the slider shows its end.
    const Case cases[] = {{0.0009, 450}, {0.005, 1000}, {0.0000001, 1}, {0.00123457, 617}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        controller.SetSensitivity(c.sensitivity);
        Cam3DControllerPropertiesDialog dialog(&controller, nullptr);
        EXPECT_EQ(dialog.speedSlider()->value(), c.slider);
        dialog.accept();
        // Compared bit for bit: 0.005 would be 2500 steps but shows as 1000, so writing the slider
        // back here would cut it to 0.002.
        EXPECT_EQ(controller.GetParameters().sensitivity, c.sensitivity);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(Cam3DDialogTest, AMovedSliderWritesItsSensitivity)
{
    controller.SetSensitivity(0.005);
    Cam3DControllerPropertiesDialog dialog(&controller, nullptr);
    // What counts is the position at accept, not whether the slider ever moved: 0.005 loads as
    // 1000, goes to 999 and returns, so the value beyond the range is kept.
    dialog.speedSlider()->setValue(999);
    dialog.speedSlider()->setValue(1000); // back where it was loaded: unchanged
    dialog.accept();
    EXPECT_EQ(controller.GetParameters().sensitivity, 0.005);

    Cam3DControllerPropertiesDialog again(&controller, nullptr);
    // This dialog still loads 0.005; ending at 200 instead of 1000 is a real change and writes
    // 0.0004.
    again.speedSlider()->setValue(200);
    again.accept();
    EXPECT_DOUBLE_EQ(controller.GetParameters().sensitivity, 200 * 0.000002);
}

TEST_F(Cam3DDialogTest, MotionBoxesWriteTheirSwitchesAndPartlyCheckedCountsAsOn)
{
    Cam3DControllerPropertiesDialog dialog(&controller, nullptr);
    EXPECT_EQ(dialog.panZoomBox()->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.tiltSpinRollBox()->checkState(), Qt::Checked);
    EXPECT_TRUE(dialog.tiltSpinRollBox()->isEnabled());
    EXPECT_FALSE(dialog.keepUprightBox()->isEnabled());
    // click() toggles the box and emits clicked() as a user's press would, which setChecked() does
    // not.
    dialog.panZoomBox()->click();
    dialog.tiltSpinRollBox()->click();
    EXPECT_EQ(dialog.panZoomBox()->checkState(), Qt::Unchecked);
    dialog.centerPivotBox()->setChecked(false);
    dialog.accept();
    EXPECT_FALSE(controller.GetParameters().translationEnabled);
    EXPECT_FALSE(controller.GetParameters().rotationEnabled);
    EXPECT_FALSE(controller.GetCenterPivotOnSelection());

    // The first dialog left both switches off, so the true values at the end can come only from
    // this accept.
    Cam3DControllerPropertiesDialog partly(&controller, nullptr);
    partly.panZoomBox()->setCheckState(Qt::PartiallyChecked);
    // A click on a partly checked box unchecks it; from unchecked it checks.
    partly.tiltSpinRollBox()->setCheckState(Qt::PartiallyChecked);
    partly.tiltSpinRollBox()->click();
    EXPECT_EQ(partly.tiltSpinRollBox()->checkState(), Qt::Unchecked);
    partly.tiltSpinRollBox()->click();
    EXPECT_EQ(partly.tiltSpinRollBox()->checkState(), Qt::Checked);
    partly.accept();
    EXPECT_TRUE(controller.GetParameters().translationEnabled);
    EXPECT_TRUE(controller.GetParameters().rotationEnabled);
}

TEST_F(Cam3DDialogTest, TwoDModeKeepsTranslationOnAndRotationLocked)
{
    // In this mode the rotation box is disabled and a click cannot switch translation off.
    controller.SetNavigationMode(3);
    controller.SetRotationEnabled(false);
    Cam3DControllerPropertiesDialog dialog(&controller, nullptr);
    EXPECT_FALSE(dialog.tiltSpinRollBox()->isEnabled());
    dialog.panZoomBox()->click();
    EXPECT_EQ(dialog.panZoomBox()->checkState(), Qt::Checked);
    QPushButton* restore = dialog.buttonBox()->button(QDialogButtonBox::RestoreDefaults);
    ASSERT_NE(restore, nullptr);
    restore->click();
    // Restoring the defaults leaves rotation off in this mode, while the speed goes back to 0.0009
    // / 0.000002 = 450.
    EXPECT_EQ(dialog.tiltSpinRollBox()->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.speedSlider()->value(), 450);
}

TEST_F(Cam3DDialogTest, CancelAfterRestoreDefaultsLeavesTheControllerAlone)
{
    controller.SetSensitivity(0.0015);
    controller.SetTranslationEnabled(false);
    // Set up before exec(), which blocks in its own event loop until the dialog closes; the
    // callback therefore has to end with a button that closes it.
    navhosttest::WhenDialogOpens<Cam3DControllerPropertiesDialog>([](Cam3DControllerPropertiesDialog* d) {
        d->buttonBox()->button(QDialogButtonBox::RestoreDefaults)->click();
        EXPECT_EQ(d->speedSlider()->value(), 450);
        EXPECT_EQ(d->panZoomBox()->checkState(), Qt::Checked);
        d->buttonBox()->button(QDialogButtonBox::Cancel)->click();
    });
    Cam3DControllerPropertiesDialog dialog(&controller, nullptr);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(controller.GetParameters().sensitivity, 0.0015);
    EXPECT_FALSE(controller.GetParameters().translationEnabled);

    // Restore Defaults then OK writes the default speed exactly.
    navhosttest::WhenDialogOpens<Cam3DControllerPropertiesDialog>([](Cam3DControllerPropertiesDialog* d) {
        d->buttonBox()->button(QDialogButtonBox::RestoreDefaults)->click();
        d->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    Cam3DControllerPropertiesDialog second(&controller, nullptr);
    EXPECT_EQ(second.exec(), QDialog::Accepted);
    EXPECT_EQ(controller.GetParameters().sensitivity, 0.0009);
    EXPECT_TRUE(controller.GetParameters().translationEnabled);
}

TEST_F(Cam3DDialogTest, WithoutControllerTheControlsKeepTheirInitialState)
{
    // With no controller there is nothing to load, so the slider stands at its minimum of 1, and
    // accepting must still close the dialog normally.
    Cam3DControllerPropertiesDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.speedSlider()->value(), 1);
    EXPECT_EQ(dialog.panZoomBox()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(dialog.tiltSpinRollBox()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("3Dconnexion Properties"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
