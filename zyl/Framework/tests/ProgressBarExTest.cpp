/*
 * Drives ProgressBarEx through its setters and through clicks on its real child buttons, then
 * compares what the getters, the child widgets and the signals report. Children are looked up by
 * object name, so those names are part of what is tested. The tests cover the shortened
 * description, the percentage text, the interrupt state with its suffix, and the details area with
 * the widget it owns. Signals arrive through direct connections, so their effect can be checked
 * right after the call that caused them.
 */
#include "WidgetTestFixture.h"

#include "LogCapture.h"
#include "Widgets/ProgressBarEx.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>

using fwtest::WidgetTest;
using zyl::ProgressBarEx;

namespace {

// Gives null when the bar has no tool button of that name. Callers use the result unchecked, so a
// renamed button has to be renamed here too.
QToolButton* Button(const ProgressBarEx& bar, const char* name)
{
    return bar.findChild<QToolButton*>(QString::fromLatin1(name));
}

// A text of n characters that shows where each character came from.
QString Numbered(int n)
{
    QString text;
    // The alphabet repeats, so index 26 is 'a' again. A cut that is off by one character therefore
    // shows up as a different letter.
    for (int i = 0; i < n; ++i)
        text += QChar('a' + i % 26);
    return text;
}

} // namespace

using ProgressBarExTest = WidgetTest;

TEST_F(ProgressBarExTest, NewBarHasNoButtonsAndAnEmptyDescription)
{
    ProgressBarEx bar;
    // Child widgets of a window that is not shown report isVisible() as false anyway, so the bar
    // is shown before its buttons are checked.
    bar.show();
    EXPECT_EQ(bar.objectName(), QStringLiteral("ProgressBarEx"));
    EXPECT_FALSE(bar.isInterruptButtonVisible());
    EXPECT_FALSE(bar.isExpanderButtonVisible());
    EXPECT_EQ(bar.description(), QString());
    EXPECT_EQ(bar.descriptionMaxLength(), 80);
    EXPECT_EQ(bar.interruptStyle(), ProgressBarEx::NoInterrupt);
    for (const char* name : {"labelIcon", "labelDescription"})
        EXPECT_NE(bar.findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(bar.findChild<QProgressBar*>(QStringLiteral("progressBarMain")), nullptr);
    EXPECT_NE(bar.findChild<QWidget*>(QStringLiteral("widgetExpando")), nullptr);
    EXPECT_EQ(Button(bar, "toolButtonInterrupt")->toolTip(), QStringLiteral("Interrupt the current operation"));
    EXPECT_EQ(Button(bar, "toolButtonExpander")->text(), QStringLiteral("More details"));
}

TEST_F(ProgressBarExTest, DescriptionShortening)
{
    const QString hundred = Numbered(100);
    const QString eighty = Numbered(80);
    // The three dots count towards the limit, and the odd character goes to the right part: 80 - 3
    // = 77 gives 38 + 39, and 10 - 3 = 7 gives 3 + 4. A text of exactly the maximum length stays
    // whole, leading blanks are dropped before the cut, and -1 means no limit.
    struct Case {
        QString text;
        int maxLength;
        QString shown;
    } cases[] = {
        {hundred, 80, hundred.left(38) + "..." + hundred.right(39)},
        {eighty, 80, eighty},
        {QStringLiteral("   ") + hundred, 80, hundred.left(38) + "..." + hundred.right(39)},
        {hundred, -1, hundred},
        {hundred, 10, hundred.left(3) + "..." + hundred.right(4)},
    };
    for (const Case& c : cases) {
        ProgressBarEx bar;
        bar.setDescriptionMaxLength(c.maxLength);
        bar.setDescription(c.text);
        EXPECT_EQ(bar.description(), c.shown) << c.text.toStdString() << " " << c.maxLength;
    }
    // Lengths from 0 to 4 and below -1 are ignored; a valid one re-applies
    // the full description.
    ProgressBarEx bar;
    bar.setDescription(hundred);
    for (int ignored : {0, 4, -2})
        bar.setDescriptionMaxLength(ignored);
    EXPECT_EQ(bar.descriptionMaxLength(), 80);
    bar.setDescriptionMaxLength(-1);
    // The label held 80 characters until now. Getting all 100 back shows that the bar keeps the
    // uncut text apart from what description() returns.
    EXPECT_EQ(bar.description(), hundred);
}

TEST_F(ProgressBarExTest, RangeShowsThePercentageOnlyWhenWide)
{
    ProgressBarEx bar;
    // A span of 0 or 1 has no useful steps in between and hides the text; a span of 2 is the
    // smallest here that shows it.
    struct Case {
        int minimum, maximum;
        bool text;
    } cases[] = {{0, 0, false}, {0, 1, false}, {0, 2, true}, {5, 105, true}};
    for (const Case& c : cases) {
        bar.setRange(c.minimum, c.maximum);
        EXPECT_EQ(bar.progressBar()->isTextVisible(), c.text) << c.maximum;
        EXPECT_EQ(bar.minimum(), c.minimum);
        EXPECT_EQ(bar.maximum(), c.maximum);
    }
    // The last range of the loop, 5 to 105, still applies, and QProgressBar ignores values outside
    // its range. With this format 50 would be shown as (50 - 5) / 100 = 45%.
    bar.setValue(50);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_EQ(bar.progressBar()->format(), QStringLiteral("%p%"));
}

TEST_F(ProgressBarExTest, InterruptStylesAndSuffix)
{
    // A null text marks the style without an interrupt button. For it setInterrupted(true) has no
    // effect: isInterrupted() stays false and the button stays enabled.
    struct Case {
        ProgressBarEx::InterruptStyle style;
        const char* text;
        const char* suffix;
    } cases[] = {{ProgressBarEx::Cancel, "Cancel", " (Cancelling)"},
                 {ProgressBarEx::Stop, "Stop", " (Stopping)"},
                 {ProgressBarEx::NoInterrupt, nullptr, ""}};
    for (const Case& c : cases) {
        ProgressBarEx bar(c.style);
        bar.show();
        EXPECT_EQ(bar.isInterruptButtonVisible(), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(bar.interruptButtonText(), QString::fromLatin1(c.text));
        }
        bar.setDescription(QStringLiteral("Loading"));
        bar.setInterrupted(true);
        EXPECT_EQ(bar.isInterrupted(), c.text != nullptr);
        EXPECT_EQ(bar.description(), QStringLiteral("Loading") + c.suffix);
        // While the bar is interrupted its button is disabled, so a second click cannot repeat the
        // request.
        EXPECT_EQ(Button(bar, "toolButtonInterrupt")->isEnabled(), c.text == nullptr);
        // A second call changes nothing; a new description gets the suffix.
        bar.setInterrupted(true);
        EXPECT_EQ(bar.description(), QStringLiteral("Loading") + c.suffix);
        bar.setDescription(QStringLiteral("Saving"));
        EXPECT_EQ(bar.description(), QStringLiteral("Saving") + c.suffix);
        // Back to not interrupted: the label keeps its suffix until the next
        // description.
        bar.setInterrupted(false);
        EXPECT_EQ(bar.description(), QStringLiteral("Saving") + c.suffix);
        EXPECT_TRUE(Button(bar, "toolButtonInterrupt")->isEnabled());
        // The text is the same as before, yet the suffix must go. setDescription() therefore may
        // not skip its work when the text is unchanged.
        bar.setDescription(QStringLiteral("Saving"));
        EXPECT_EQ(bar.description(), QStringLiteral("Saving"));
    }
}

// The click only reports the wish. The bar does not mark itself as interrupted, so whoever
// receives the signal has to call setInterrupted(true).
TEST_F(ProgressBarExTest, InterruptClickOnlyEmits)
{
    ProgressBarEx bar(ProgressBarEx::Cancel);
    bar.show();
    int count = 0;
    QObject::connect(&bar, &ProgressBarEx::interrupted, [&] { ++count; });
    Button(bar, "toolButtonInterrupt")->click();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(bar.isInterrupted());
    EXPECT_TRUE(Button(bar, "toolButtonInterrupt")->isEnabled());
}

TEST_F(ProgressBarExTest, ButtonStyles)
{
    ProgressBarEx bar(ProgressBarEx::Stop);
    struct Case {
        ProgressBarEx::ButtonStyle style;
        Qt::ToolButtonStyle qt;
    } cases[] = {{ProgressBarEx::IconOnly, Qt::ToolButtonIconOnly},
                 {ProgressBarEx::TextOnly, Qt::ToolButtonTextOnly},
                 {ProgressBarEx::TextBesideIcon, Qt::ToolButtonTextBesideIcon}};
    for (const Case& c : cases) {
        bar.setInterruptButtonStyle(c.style);
        EXPECT_EQ(Button(bar, "toolButtonInterrupt")->toolButtonStyle(), c.qt);
        EXPECT_EQ(bar.interruptButtonStyle(), c.style);
    }
    zyltest::LogCapture log;
    // 7 is none of the styles in the table. The bar must keep the style from the loop's last case,
    // TextBesideIcon, and log the message.
    bar.setInterruptButtonStyle(static_cast<ProgressBarEx::ButtonStyle>(7));
    EXPECT_EQ(bar.interruptButtonStyle(), ProgressBarEx::TextBesideIcon);
    EXPECT_TRUE(log.contains("Invalid button style passed to ProgressBarEx::setInterruptButtonStyle()"));
    // No style in the table maps to ToolButtonTextUnderIcon; set directly on the button, it is
    // still reported as TextBesideIcon.
    Button(bar, "toolButtonInterrupt")->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar.interruptButtonStyle(), ProgressBarEx::TextBesideIcon);
}

TEST_F(ProgressBarExTest, DetailsShownAndHidden)
{
    ProgressBarEx bar;
    bar.show();
    QList<bool> spy;
    QObject::connect(&bar, &ProgressBarEx::expanded, [&](bool open) { spy.append(open); });
    QWidget* area = bar.findChild<QWidget*>(QStringLiteral("widgetExpando"));
    // Without a widget the area stays hidden, but the signal comes.
    bar.setExpanderButtonVisible(true);
    bar.setExpanded(true);
    // An assertion that stops the test, because at(0) on an empty list would be out of range.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0));
    EXPECT_FALSE(area->isVisible());
    EXPECT_EQ(Button(bar, "toolButtonExpander")->text(), QStringLiteral("More details"));
    // Setting the state it already has emits nothing.
    bar.setExpanded(true);
    EXPECT_EQ(spy.count(), 1);

    QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
    // The bar remembered that it was expanded, so the area opens as soon as it has something to
    // show. The label becomes a child of the area, which now owns it.
    bar.setExpandedWidget(first);
    EXPECT_EQ(first->parentWidget(), area);
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(Button(bar, "toolButtonExpander")->text(), QStringLiteral("Fewer details"));
    // The expander's click closes and opens it again.
    Button(bar, "toolButtonExpander")->click();
    EXPECT_FALSE(area->isVisible());
    EXPECT_FALSE(bar.isExpanded());
    // The list records each signal's argument, so the last entry belongs to the click that closed
    // the area.
    EXPECT_FALSE(spy.last());
    Button(bar, "toolButtonExpander")->click();
    EXPECT_TRUE(area->isVisible());
    // Hiding the expander hides the area.
    bar.setExpanderButtonVisible(false);
    EXPECT_FALSE(area->isVisible());
    bar.setExpanderButtonVisible(true);
    // A second widget deletes the first; none deletes the second.
    QPointer<QWidget> second = new QLabel(QStringLiteral("second"));
    bar.setExpandedWidget(second);
    // QPointer becomes null when its object is destroyed. No events are processed in between, so
    // the old widget must be deleted at once and not through deleteLater().
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(bar.expandedWidget(), second.data());
    bar.setExpandedWidget(nullptr);
    EXPECT_TRUE(second.isNull());
    // With no widget left there is nothing to show, so the area closes although the expander is
    // still visible.
    EXPECT_FALSE(area->isVisible());
}

TEST_F(ProgressBarExTest, ColoursAreStoredOnly)
{
    ProgressBarEx bar;
    // An invalid QColor means that no colour has been set. Two different colours are used
    // afterwards so that a setter writing to the other's value would be noticed.
    EXPECT_FALSE(bar.progressColor().isValid());
    EXPECT_FALSE(bar.interruptedProgressColor().isValid());
    bar.setProgressColor(Qt::green);
    bar.setInterruptedProgressColor(Qt::red);
    EXPECT_EQ(bar.progressColor(), QColor(Qt::green));
    EXPECT_EQ(bar.interruptedProgressColor(), QColor(Qt::red));
}
