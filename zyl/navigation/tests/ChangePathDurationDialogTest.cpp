/*
 * Checks the dialog that asks for a new camera path duration: its fixed texts and bounds, the
 * clamping of values passed in, and the ways to close it. Widgets are found by object name, so
 * those names are part of what the tests hold fixed. The closing tests queue an action for the
 * moment the dialog opens and then block in exec() until that action ends it.
 */
#include "ChangePathDurationDialog.h"

#include "NavDialogTestSupport.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using zyl::ChangePathDurationDialog;

// Qt's entry for a key press that shortcuts may take (QtTest uses it too).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

class PathDurationTest : public ::testing::Test {
protected:
    void SetUp() override { navhosttest::EnsureGuiApp(); }
    // Finds a child widget by object name. EXPECT_NE does not leave the function, so a wrong name
    // is reported and null is still returned to the caller.
    template <typename T>
    static T* Child(ChangePathDurationDialog& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};

TEST_F(PathDurationTest, TheFormHasItsBoundsAndTexts)
{
    ChangePathDurationDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ChangePathDurationDialogClass"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Camera Path Duration"));
    auto* box = Child<QDoubleSpinBox>(dialog, "doubleSpinBoxNewDuration");
    EXPECT_EQ(box->minimum(), 1.0);
    EXPECT_EQ(box->maximum(), 10000000.0);
    EXPECT_EQ(box->decimals(), 1);
    EXPECT_EQ(box->suffix(), QStringLiteral(" seconds"));
    EXPECT_EQ(Child<QLabel>(dialog, "labelCurrentDuration")->text(), QStringLiteral("n/a sec"));
    auto* ok = Child<QPushButton>(dialog, "okButton");
    // Being the default button makes Enter press it, although autoDefault is off.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(ok->shortcut(), QKeySequence(Qt::Key_S));
}

TEST_F(PathDurationTest, DurationsOutsideTheBoundsAreClampedAndInsideKeptExactly)
{
    struct Case {
        double set;
        double got;
    };
    // 12.34 has to come back whole although the spin box holds one decimal and would round it to
    // 12.3.
    const Case cases[] = {{0.4, 1.0}, {20000000.0, 10000000.0}, {12.34, 12.34}, {200.0, 200.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ChangePathDurationDialog dialog(nullptr);
        dialog.SetCurrentDuration(c.set);
        dialog.SetNewDuration(c.set);
        // The user's number format, one decimal.
        EXPECT_EQ(Child<QLabel>(dialog, "labelCurrentDuration")->text(),
                  QLocale().toString(c.set, 'f', 1) + QStringLiteral(" seconds"));
        EXPECT_EQ(dialog.GetNewDuration(), c.got);
    }
    ChangePathDurationDialog small(nullptr);
    small.SetCurrentDuration(0.4);
    // The label shows the current duration unclamped, even below the box's minimum of 1.0.
    EXPECT_EQ(Child<QLabel>(small, "labelCurrentDuration")->text(), QStringLiteral("0.4 seconds"));

    ChangePathDurationDialog typed(nullptr);
    typed.SetNewDuration(12.34);
    // An edit in the box replaces the exact value kept from SetNewDuration, so 15.0 is returned
    // and not 12.34.
    Child<QDoubleSpinBox>(typed, "doubleSpinBoxNewDuration")->setValue(15.0);
    EXPECT_EQ(typed.GetNewDuration(), 15.0);
}

TEST_F(PathDurationTest, TheSKeyAcceptsAndCancelRejects)
{
    // The key goes through the application's shortcut map as a typed key
    // would: the plain S, not Alt+S.
    navhosttest::WhenDialogOpens<ChangePathDurationDialog>([](ChangePathDurationDialog* d) {
        // Qt matches a window's shortcuts only while that window is active.
        QApplication::setActiveWindow(d);
        // False means that no shortcut took the key. The dialog would then stay open and exec()
        // would never return, so it is rejected by hand after the failure is recorded.
        if (!qt_sendShortcutOverrideEvent(d, 0, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), false, 1)) {
            ADD_FAILURE() << "S is no shortcut";
            d->reject();
        }
    });
    ChangePathDurationDialog first(nullptr);
    EXPECT_EQ(first.exec(), QDialog::Accepted);

    navhosttest::WhenDialogOpens<ChangePathDurationDialog>(
        [](ChangePathDurationDialog* d) { Child<QPushButton>(*d, "cancelButton")->click(); });
    ChangePathDurationDialog second(nullptr);
    EXPECT_EQ(second.exec(), QDialog::Rejected);
}

} // namespace
