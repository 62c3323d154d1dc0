// The decimal slider: values on the integer slider, the range and its
// widening, the bound menus and the bound dialogs (driven by a zero-delay
// timer as a user would answer them).
#include "ModalAnswers.h"
#include "WidgetTestFixture.h"

#include "Widgets/DoubleSliderWidget.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <functional>

namespace {

using zyl::DoubleSliderWidget;

// Both helpers drive the real buttons, so the tests see the menus as a user would, built from the
// bounds in force at the moment of the click.
class DoubleSliderTest : public fwtest::WidgetTest {
protected:
    // Clicks the button and returns the texts of the menu it pops up.
    QStringList menuOf(DoubleSliderWidget& widget, bool minimum)
    {
        // The minimum's button is expected first and the maximum's second among the direct
        // children. Tool buttons nested deeper would shift these positions, so they are left out.
        const QList<QToolButton*> buttons = widget.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(buttons.size(), 2);
        buttons.at(minimum ? 0 : 1)->click();
        QMenu* menu = widget.findChild<QMenu*>(minimum ? "minimumMenu" : "maximumMenu");
        QStringList texts;
        // Without a menu the list stays empty, so the caller's comparison fails instead of a null
        // pointer being used.
        if (!menu)
            return texts;
        for (QAction* action : menu->actions())
            texts.append(action->text());
        menu->close();
        return texts;
    }
    // Opens the menu through menuOf, ignores the texts and looks the action up by its text; null
    // if nothing matches. The menu is already closed by then, so callers trigger the action
    // without going back to the event loop first.
    QAction* entry(DoubleSliderWidget& widget, bool minimum, const QString& text)
    {
        menuOf(widget, minimum);
        // The newest menu: an earlier one is released later.
        const QList<QMenu*> menus = widget.findChildren<QMenu*>(minimum ? "minimumMenu" : "maximumMenu");
        for (QAction* action : menus.last()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

} // namespace

TEST_F(DoubleSliderTest, ValuesLiveOnTheSliderTimesTheScale)
{
    // Two decimals mean a scale of 100: the range 0.0 to 1.0 becomes 0 to 100 on the integer
    // slider, and 0.5 sits at 50. A slider step of 10 is therefore 0.10 in value.
    DoubleSliderWidget twoDecimals(nullptr, 0.0, 1.0, 0.5, Qt::Horizontal, 2, false, false, -1000, 1000, "Opacity");
    EXPECT_EQ(twoDecimals.title(), QString("Opacity"));
    EXPECT_EQ(twoDecimals.slider()->minimum(), 0);
    EXPECT_EQ(twoDecimals.slider()->maximum(), 100);
    EXPECT_EQ(twoDecimals.edit()->text(), QString("0.50"));
    EXPECT_DOUBLE_EQ(twoDecimals.getValue(), 0.5);
    EXPECT_DOUBLE_EQ(twoDecimals.getDecimalPlaces(), 2.0);
    EXPECT_EQ(twoDecimals.slider()->singleStep(), 10);
    EXPECT_EQ(twoDecimals.slider()->tickInterval(), 10);
    // 0.29 x 100 lies just below 29 in doubles: the value keeps its two
    // decimals all the same.
    twoDecimals.setValue(0.29);
    // Cutting the product off instead of rounding it would give 28 here, and the value would read
    // back as 0.28.
    EXPECT_EQ(twoDecimals.slider()->value(), 29);
    EXPECT_DOUBLE_EQ(twoDecimals.getValue(), 0.29);
    EXPECT_EQ(twoDecimals.edit()->text(), QString("0.29"));
    // The products miss the whole number on either side: 0.57 and 0.58 times 100 fall just below
    // 57 and 58, 0.07 times 100 just above 7.
    for (double v : {0.57, 0.58, 0.07, 0.13, 0.99}) {
        twoDecimals.setValue(v);
        EXPECT_DOUBLE_EQ(twoDecimals.getValue(), v) << v;
    }

    // With no decimals the scale is 1, and values round to the nearest whole number: 7.4 goes to
    // 7, 7.9 to 8.
    DoubleSliderWidget whole(nullptr, 0.0, 100.0, 7.0, Qt::Vertical, 0, false, false, -1000, 1000, "Count");
    whole.setValue(7.4);
    EXPECT_EQ(whole.slider()->value(), 7);
    whole.setValue(7.9);
    EXPECT_EQ(whole.slider()->value(), 8);
    whole.setValue("12");
    EXPECT_DOUBLE_EQ(whole.getValue(), 12.0);
    whole.modifyValue(3.0);
    EXPECT_DOUBLE_EQ(whole.getValue(), 15.0);
    // Text that is no number counts as 0 and replaces the old value; the 15 is not kept.
    whole.setValue("letters");
    EXPECT_DOUBLE_EQ(whole.getValue(), 0.0);
}

TEST_F(DoubleSliderTest, TheShortConstructorHasASoundState)
{
    DoubleSliderWidget widget(nullptr, Qt::Horizontal);
    EXPECT_DOUBLE_EQ(widget.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(widget.getMaximum(), 100.0);
    EXPECT_DOUBLE_EQ(widget.getValue(), 50.0);
    EXPECT_DOUBLE_EQ(widget.getDecimalPlaces(), 2.0);
    EXPECT_EQ(widget.edit()->text(), QString("50.00"));
    // The default two decimals apply here too: 100.00 times 100 is 10000.
    EXPECT_EQ(widget.slider()->maximum(), 10000);
    // With a step of 0 the arrow keys could not move the slider.
    EXPECT_GT(widget.slider()->singleStep(), 0);
}

TEST_F(DoubleSliderTest, ValuesBeyondTheRange)
{
    DoubleSliderWidget adjustable(nullptr, 0.0, 10.0, 5.0, Qt::Horizontal, 1, true, true, -1000, 1000, "Adjustable");
    QSignalSpy maximum(&adjustable, &DoubleSliderWidget::maximumChanged);
    QSignalSpy value(&adjustable, &DoubleSliderWidget::valueChanged);
    // Separate spies cannot show which signal came first, so both handlers write into one list.
    std::vector<QString> order;
    QObject::connect(&adjustable, &DoubleSliderWidget::maximumChanged, [&] { order.push_back("maximum"); });
    QObject::connect(&adjustable, &DoubleSliderWidget::valueChanged, [&] { order.push_back("value"); });
    adjustable.setValue(25.0);
    EXPECT_DOUBLE_EQ(adjustable.getMaximum(), 25.0);
    EXPECT_DOUBLE_EQ(adjustable.getValue(), 25.0);
    ASSERT_FALSE(order.empty());
    // The range has to grow before the value moves: a slider still ending at 10.0 would cut 25.0
    // down, and listeners to the value would see it outside the range.
    EXPECT_EQ(order.front(), QString("maximum"));
    EXPECT_EQ(order.back(), QString("value"));
    EXPECT_DOUBLE_EQ(value.last().at(0).toDouble(), 25.0);
    adjustable.setValue(-3.0);
    EXPECT_DOUBLE_EQ(adjustable.getMinimum(), -3.0);

    // With both flags off the range stays put and the value is clamped to it: 25 becomes 10, and
    // -5 becomes 0.
    DoubleSliderWidget fixed(nullptr, 0.0, 10.0, 5.0, Qt::Horizontal, 1, false, false, -1000, 1000, "Fixed");
    fixed.setValue(25.0);
    EXPECT_DOUBLE_EQ(fixed.getMaximum(), 10.0);
    EXPECT_DOUBLE_EQ(fixed.getValue(), 10.0);
    fixed.setValue(-5.0);
    EXPECT_DOUBLE_EQ(fixed.getValue(), 0.0);
}

TEST_F(DoubleSliderTest, BoundsThatWouldCrossAreIgnored)
{
    DoubleSliderWidget widget(nullptr, 0.0, 10.0, 5.0, Qt::Horizontal, 0, true, true, -1000, 1000, "Bounds");
    QSignalSpy minimum(&widget, &DoubleSliderWidget::minimumChanged);
    QSignalSpy maximum(&widget, &DoubleSliderWidget::maximumChanged);
    QSignalSpy value(&widget, &DoubleSliderWidget::valueChanged);
    // Equal bounds are refused like crossed ones, since the range may not be empty. A refused call
    // changes neither bound and emits nothing.
    widget.setMinimum(10.0);
    widget.setMaximum(0.0);
    widget.setRange(5.0, 5.0);
    widget.setRange("9", "2");
    EXPECT_EQ(minimum.count() + maximum.count() + value.count(), 0);
    EXPECT_DOUBLE_EQ(widget.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(widget.getMaximum(), 10.0);

    // A new minimum above the value takes the value along.
    widget.setMinimum(7.0);
    EXPECT_DOUBLE_EQ(widget.getValue(), 7.0);
    EXPECT_EQ(widget.edit()->text(), QString("7"));
    ASSERT_EQ(minimum.count(), 1);
    EXPECT_DOUBLE_EQ(value.last().at(0).toDouble(), 7.0);
    // The limits hold the bounds.
    widget.setMinimum(-5000.0);
    // A bound beyond the limit is not ignored but pulled in to it: -5000 becomes -1000.
    EXPECT_DOUBLE_EQ(widget.getMinimum(), -1000.0);
    widget.setRange(2.0, 4.0);
    // The value was 7, above the new maximum, so it comes down to 4.
    EXPECT_DOUBLE_EQ(widget.getValue(), 4.0);
    EXPECT_DOUBLE_EQ(widget.getMinimum(), 2.0);
    EXPECT_TRUE(widget.findChildren<QToolButton*>().at(0)->toolTip().contains("The minimum value is 2."));
}

TEST_F(DoubleSliderTest, MenusOfSuggestedBounds)
{
    DoubleSliderWidget widget(nullptr, 0.0, 100.0, 50.0, Qt::Horizontal, 0, true, true, -1000000, 1000000, "Menus");
    // Suggestions lie on both sides of the current bound of 0: 50 and 1 would raise it, -1 and -50
    // lower it. The last entry opens the input dialog.
    EXPECT_EQ(menuOf(widget, true), QStringList({"50", "1", "-1", "-50", "..."}));
    EXPECT_EQ(menuOf(widget, false), QStringList({"10", "50", "150", "1000", "..."}));

    // The limits bound what is offered.
    DoubleSliderWidget limited(nullptr, 0.0, 100.0, 50.0, Qt::Horizontal, 0, true, true, 0, 120, "Limited");
    // Limits of 0 and 120 drop -1 and -50 here, and 150 and 1000 from the maximum's menu.
    EXPECT_EQ(menuOf(limited, true), QStringList({"50", "1", "..."}));
    EXPECT_EQ(menuOf(limited, false), QStringList({"10", "50", "..."}));

    // Choosing a number sets the bound; one beyond the other bound does nothing.
    QSignalSpy minimum(&widget, &DoubleSliderWidget::minimumChanged);
    QAction* fifty = entry(widget, true, "50");
    ASSERT_NE(fifty, nullptr);
    fifty->trigger();
    EXPECT_DOUBLE_EQ(widget.getMinimum(), 50.0);
    EXPECT_EQ(minimum.count(), 1);
    widget.setMaximum(60.0);
    // 50..60: the minimum menu offers 55; with the maximum set to 52 first, 55 is beyond it.
    QAction* fiftyFive = entry(widget, true, "55");
    ASSERT_NE(fiftyFive, nullptr);
    widget.setMaximum(52.0);
    // The choice is checked against the bounds of this moment, not those the menu was built from:
    // 55 was below 60 but is above 52.
    fiftyFive->trigger();
    EXPECT_DOUBLE_EQ(widget.getMinimum(), 50.0);
    EXPECT_EQ(minimum.count(), 1);
    // A refused menu choice is silent, whereas a refused dialog entry brings up a message box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DoubleSliderTest, DialogsOfTheBounds)
{
    DoubleSliderWidget widget(nullptr, 0.0, 100.0, 50.0, Qt::Horizontal, 0, true, true, -1000, 1000, "Dialogs");
    QString title, label, message;
    // A minimum of -20 is taken.
    fwtest::ModalAnswers first({[&](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        title = input->windowTitle();
        label = input->labelText();
        input->setDoubleValue(-20.0);
        input->accept();
    }});
    // The answers must be in place before this call, because it returns only once the dialog has
    // been closed.
    entry(widget, true, "...")->trigger();
    EXPECT_EQ(title, QString("Set minimum"));
    EXPECT_EQ(label, QString("Enter a new minimum value:"));
    EXPECT_DOUBLE_EQ(widget.getMinimum(), -20.0);

    // A maximum below the minimum is refused with a message.
    fwtest::ModalAnswers second({[&](QWidget* modal) {
                                     auto* input = qobject_cast<QInputDialog*>(modal);
                                     ASSERT_NE(input, nullptr);
                                     // The minimum is now -20, so -30 would cross it. The input
                                     // dialog still accepts the number; the refusal follows in a
                                     // second modal window, which needs its own answer.
                                     input->setDoubleValue(-30.0);
                                     input->accept();
                                 },
                                 [&](QWidget* modal) {
                                     auto* box = qobject_cast<QMessageBox*>(modal);
                                     ASSERT_NE(box, nullptr);
                                     title = box->windowTitle();
                                     message = box->text();
                                     box->accept();
                                 }});
    entry(widget, false, "...")->trigger();
    EXPECT_EQ(title, QString("Maximum value could not be set"));
    EXPECT_EQ(message, QString("The new maximum value must be lager than the minimum value."));
    EXPECT_DOUBLE_EQ(widget.getMaximum(), 100.0);

    // Cancelled: nothing changes.
    fwtest::ModalAnswers third({[&](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }});
    entry(widget, false, "...")->trigger();
    EXPECT_DOUBLE_EQ(widget.getMaximum(), 100.0);
}

TEST_F(DoubleSliderTest, TypingIsNotOverwrittenByTheSlidersEcho)
{
    DoubleSliderWidget widget(nullptr, 0.0, 10.0, 0.0, Qt::Horizontal, 2, false, false, -1000, 1000, "Typing");
    QSignalSpy edited(&widget, &DoubleSliderWidget::valueEdited);
    widget.show();
    widget.edit()->setFocus();
    QLineEdit* edit = widget.edit();
    edit->clear();
    for (const QString& typed : {QString("1"), QString("1."), QString("1.5")}) {
        edit->setText(typed);
        // QLineEdit emits textEdited only for a user's edits, not for setText, so the test emits
        // it itself.
        emit edit->textEdited(typed);
        // Writing the slider's value back would turn "1" into "1.00" under the user's hands, and
        // the decimals could not be typed on from there.
        EXPECT_EQ(edit->text(), typed);
    }
    EXPECT_DOUBLE_EQ(widget.getValue(), 1.5);
    EXPECT_DOUBLE_EQ(edited.last().at(0).toDouble(), 1.5);
}
