/*
 * Checks two line edits that carry tool buttons: one with a single button at a chosen position,
 * and one with a button for each registered action, which a combo box also offers by forwarding to
 * its own line edit. Both make room by writing their own style sheet, so the tests compare button
 * geometry and sheet text together. Expected sizes are computed from the live button's size hint,
 * which keeps them independent of the platform's style and font.
 */
#include "WidgetTestFixture.h"

#include "Widgets/ExtendedLineEdit.h"
#include "Widgets/LineEditButton.h"

#include <QAction>
#include <QToolButton>

#include <algorithm>

using fwtest::WidgetTest;
using zyl::ExtendedComboBox;
using zyl::ExtendedLineEdit;
using zyl::LineEditButton;

namespace {

QToolButton* ButtonOf(const LineEditButton& field)
{
    return field.findChild<QToolButton*>();
}

// The button's side and width for a field of that height.
void ExpectedSize(const LineEditButton& field, int height, int& width, int& side)
{
    // The button is square and never higher than the field. A hint of 24 in a field 16 high gives
    // side 16, and with an action on the button the width becomes 24.
    side = std::min(ButtonOf(field)->sizeHint().width(), height);
    width = ButtonOf(field)->actions().isEmpty() ? side : side + 8;
}

} // namespace

using LineEditButtonTest = WidgetTest;

TEST_F(LineEditButtonTest, NewFieldHasTheButtonInsideRightSizedFromTheSizeHint)
{
    LineEditButton field;
    EXPECT_EQ(field.buttonPosition(), LineEditButton::RightInside);
    EXPECT_EQ(field.roundedCornerRadius(), 0);
    EXPECT_TRUE(field.isButtonVisible());
    EXPECT_TRUE(field.isButtonAutoRaise());
    EXPECT_EQ(ButtonOf(field)->popupMode(), QToolButton::MenuButtonPopup);
    int width = 0;
    int side = 0;
    // Never resized: the side comes from the field's size hint.
    ExpectedSize(field, field.sizeHint().height(), width, side);
    EXPECT_EQ(field.styleSheet(), QStringLiteral(" QLineEdit { padding: 2px %1px 2px 2px; }").arg(width));
    EXPECT_EQ(field.contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST_F(LineEditButtonTest, GeometryAndStyleSheetPerPosition)
{
    // Inside positions make room by padding in the style sheet, outside positions by contents
    // margins, so no position uses both.
    struct Case {
        LineEditButton::ButtonPosition position;
        const char* padding; // %1: the button width; empty for none
        int marginLeftExtra; // added to the button width, -1 for none
        int marginRightExtra;
        bool visible;
    } cases[] = {
        {LineEditButton::None, "", -1, -1, false},
        {LineEditButton::RightOutside, "", -1, 4, true},
        {LineEditButton::RightInside, " padding: 2px %1px 2px 2px;", -1, -1, true},
        {LineEditButton::LeftOutside, "", 3, -1, true},
        {LineEditButton::LeftInside, " padding: 2px 2px 2px %1px;", -1, -1, true},
    };
    for (const Case& c : cases) {
        // The radius adds a border to the sheet but must change neither margins nor geometry.
        for (int radius : {0, 5}) {
            LineEditButton field;
            field.show();
            field.resize(200, 30);
            field.setRoundedCornerRadius(radius);
            field.setButtonPosition(c.position);
            int w = 0;
            int s = 0;
            ExpectedSize(field, 30, w, s);
            // For positions without padding the text has no %1, and arg leaves it as it is.
            QString sheet = QStringLiteral(" QLineEdit {") + QString::fromLatin1(c.padding).arg(w);
            if (radius > 0)
                sheet += QStringLiteral(" border: 1px solid gray; border-radius: 5px;");
            sheet += QStringLiteral(" }");
            EXPECT_EQ(field.styleSheet(), sheet) << c.position;
            // A value of -1 means no margin at all; otherwise the extra pixels are added to the
            // button's width, so RightOutside with width 20 gives 24.
            const QMargins margins(c.marginLeftExtra < 0 ? 0 : w + c.marginLeftExtra, 0,
                                   c.marginRightExtra < 0 ? 0 : w + c.marginRightExtra, 0);
            EXPECT_EQ(field.contentsMargins(), margins) << c.position;
            EXPECT_EQ(ButtonOf(field)->isVisible(), c.visible) << c.position;
            QRect expected;
            // A field 200 wide has its last column at 199. With width and side 20, RightInside
            // starts at 199 - 20 - 1 = 178 and is 18 high, one pixel clear of the top;
            // RightOutside starts at 177 and keeps the full side.
            switch (c.position) {
            case LineEditButton::RightInside: expected = QRect(199 - w - 1, 1, w, s - 2); break;
            case LineEditButton::RightOutside: expected = QRect(199 - w - 2, 0, w, s); break;
            case LineEditButton::LeftInside: expected = QRect(1, 1, w, s - 2); break;
            case LineEditButton::LeftOutside: expected = QRect(2, 0, w, s); break;
            // None leaves the rectangle empty, which is not compared because the button is hidden.
            default: break;
            }
            if (c.visible) {
                EXPECT_EQ(ButtonOf(field)->geometry(), expected) << c.position;
            }
        }
    }
}

TEST_F(LineEditButtonTest, RoundedCornerRadiusRules)
{
    LineEditButton field;
    const QString plain = field.styleSheet();
    // A negative radius is ignored: the old value and the sheet stay.
    field.setRoundedCornerRadius(-1);
    EXPECT_EQ(field.roundedCornerRadius(), 0);
    EXPECT_EQ(field.styleSheet(), plain);
    field.setRoundedCornerRadius(5);
    EXPECT_TRUE(field.styleSheet().endsWith(QStringLiteral(" border: 1px solid gray; border-radius: 5px; }")));
    // Set through the Qt property, which must reach the same setter; 0 takes the border out of the
    // sheet again.
    field.setProperty("roundedCornerRadius", 0);
    EXPECT_EQ(field.styleSheet(), plain);
}

TEST_F(LineEditButtonTest, NoneHidesAndVisibleFlagKeepsItHidden)
{
    LineEditButton field;
    field.show();
    field.setButtonPosition(LineEditButton::None);
    EXPECT_EQ(field.styleSheet(), QStringLiteral(" QLineEdit { }"));
    EXPECT_FALSE(ButtonOf(field)->isVisible());
    // The position None outranks the visible flag.
    field.setButtonVisible(true);
    EXPECT_FALSE(ButtonOf(field)->isVisible());
}

TEST_F(LineEditButtonTest, HiddenButtonIsNeitherShownNorMoved)
{
    LineEditButton field;
    field.show();
    field.resize(200, 30);
    field.setButtonVisible(false);
    EXPECT_FALSE(ButtonOf(field)->isVisible());
    // Neither a new position nor a resize may move the button while it is hidden.
    const QRect before = ButtonOf(field)->geometry();
    field.setButtonPosition(LineEditButton::LeftInside);
    field.resize(300, 40);
    EXPECT_FALSE(ButtonOf(field)->isVisible());
    EXPECT_EQ(ButtonOf(field)->geometry(), before);
    EXPECT_FALSE(field.isButtonVisible());
}

TEST_F(LineEditButtonTest, ActionsWidenTheButtonAndItsPadding)
{
    LineEditButton field;
    field.show();
    field.resize(200, 30);
    field.setButtonPosition(LineEditButton::RightInside);
    const int plainWidth = ButtonOf(field)->width();
    QAction first(QStringLiteral("First"), nullptr);
    QAction second(QStringLiteral("Second"), nullptr);
    field.addAction(&first);
    // insertAction puts the second action before the first, and the button has to show the same
    // order.
    field.insertAction(&first, &second);
    EXPECT_EQ(ButtonOf(field)->actions(), (QList<QAction*>{&second, &first}));
    int w = 0;
    int s = 0;
    ExpectedSize(field, 30, w, s);
    EXPECT_EQ(w, s + 8);
    EXPECT_EQ(ButtonOf(field)->width(), w);
    EXPECT_EQ(field.styleSheet(), QStringLiteral(" QLineEdit { padding: 2px %1px 2px 2px; }").arg(w));
    field.removeAction(&second);
    // The 8 extra pixels depend on whether there is any action, not on how many, so they go only
    // with the last one.
    EXPECT_EQ(ButtonOf(field)->width(), w);
    field.removeAction(&first);
    EXPECT_TRUE(ButtonOf(field)->actions().isEmpty());
    EXPECT_EQ(ButtonOf(field)->width(), plainWidth);
    EXPECT_EQ(field.styleSheet(), QStringLiteral(" QLineEdit { padding: 2px %1px 2px 2px; }").arg(plainWidth));
}

TEST_F(LineEditButtonTest, ResizeMovesTheButtonButKeepsThePadding)
{
    LineEditButton field;
    field.show();
    // A low field caps the button at 16 or less. After the resize to 40 the button may grow, while
    // the padding keeps the width from when the position was set.
    field.resize(200, 16);
    field.setButtonPosition(LineEditButton::RightInside);
    const QString sheet = field.styleSheet();
    field.resize(260, 40);
    int w = 0;
    int s = 0;
    ExpectedSize(field, 40, w, s);
    EXPECT_EQ(field.styleSheet(), sheet);
    // The last column is now 259.
    EXPECT_EQ(ButtonOf(field)->geometry(), QRect(259 - w - 1, 1, w, s - 2));
}

TEST_F(LineEditButtonTest, ClickIsForwarded)
{
    LineEditButton field;
    int clicks = 0;
    QObject::connect(&field, &LineEditButton::buttonClicked, [&] { ++clicks; });
    ButtonOf(field)->click();
    EXPECT_EQ(clicks, 1);
}

using ExtendedLineEditTest = WidgetTest;

namespace {

// The expected width of an action's button.
int ButtonWidth(QToolButton* button)
{
    // Buttons here are 10 pixels narrower than their size hint.
    return button->sizeHint().width() - 10;
}

} // namespace

TEST_F(ExtendedLineEditTest, RegisteringTwiceGivesTheSameButton)
{
    ExtendedLineEdit field;
    QAction a(QStringLiteral("A"), nullptr);
    QToolButton* first = field.registerButton(&a);
    // A second registration returns the existing button and makes no other child.
    EXPECT_EQ(field.registerButton(&a), first);
    EXPECT_EQ(field.findChildren<QToolButton*>().size(), 1);
    EXPECT_EQ(first->defaultAction(), &a);
    EXPECT_TRUE(first->autoRaise());
    EXPECT_EQ(field.buttonPosition(), ExtendedLineEdit::Right);
}

TEST_F(ExtendedLineEditTest, ButtonsLieFromTheEdgeInReverseOrder)
{
    // The button registered last lies at the edge on either side. With widths 10, 15 and 20 for a,
    // b and c, the right side gives x = 254, 264 and 279, the left side 35, 20 and 0. The padding
    // is 45 in both cases.
    for (auto position : {ExtendedLineEdit::Right, ExtendedLineEdit::Left}) {
        ExtendedLineEdit field;
        QAction a(QStringLiteral("A"), nullptr), b(QStringLiteral("Bb"), nullptr), c(QStringLiteral("Ccc"), nullptr);
        QToolButton* ba = field.registerButton(&a);
        QToolButton* bb = field.registerButton(&b);
        QToolButton* bc = field.registerButton(&c);
        field.show();
        field.resize(300, 24);
        field.setButtonPosition(position);
        const int wa = ButtonWidth(ba), wb = ButtonWidth(bb), wc = ButtonWidth(bc);
        for (QToolButton* button : {ba, bb, bc})
            EXPECT_EQ(button->height(), 24);
        if (position == ExtendedLineEdit::Right) {
            EXPECT_EQ(bc->x(), 299 - wc);
            EXPECT_EQ(bb->x(), 299 - wc - wb);
            EXPECT_EQ(ba->x(), 299 - wc - wb - wa);
            EXPECT_EQ(field.styleSheet(), QStringLiteral("QLineEdit { padding: 1px %1px 1px 1px; }").arg(wa + wb + wc));
        } else {
            EXPECT_EQ(bc->x(), 0);
            EXPECT_EQ(bb->x(), wc);
            EXPECT_EQ(ba->x(), wc + wb);
            EXPECT_EQ(field.styleSheet(), QStringLiteral("QLineEdit { padding: 1px 1px 1px %1px; }").arg(wa + wb + wc));
        }
    }
}

TEST_F(ExtendedLineEditTest, HiddenButtonsTakeNoRoomAndRefreshReplacesTheSheet)
{
    ExtendedLineEdit field;
    // The field owns its style sheet: refresh replaces whatever a caller has set, so this colour
    // is lost.
    field.setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
    field.show();
    field.refresh();
    EXPECT_EQ(field.styleSheet(), QStringLiteral("QLineEdit { padding: 1px 0px 1px 1px; }"));
    QAction a(QStringLiteral("A"), nullptr), b(QStringLiteral("B"), nullptr);
    QToolButton* ba = field.registerButton(&a);
    QToolButton* bb = field.registerButton(&b);
    // Qt does not show a child that is added to an already visible parent, so the buttons are
    // shown explicitly.
    ba->show();
    bb->show();
    // Button b was registered last and would lie at the edge; hidden, it leaves that place to a.
    field.setButtonVisible(&b, false);
    field.resize(200, 24);
    EXPECT_EQ(ba->x(), 199 - ButtonWidth(ba));
    EXPECT_EQ(field.styleSheet(), QStringLiteral("QLineEdit { padding: 1px %1px 1px 1px; }").arg(ButtonWidth(ba)));
    field.setButtonVisible(&a, false);
    field.refresh();
    EXPECT_EQ(field.styleSheet(), QStringLiteral("QLineEdit { padding: 1px 0px 1px 1px; }"));
}

TEST_F(ExtendedLineEditTest, UnregisteringTheMiddleKeepsTheOrder)
{
    ExtendedLineEdit field;
    QAction a(QStringLiteral("A"), nullptr), b(QStringLiteral("B"), nullptr), c(QStringLiteral("C"), nullptr);
    QToolButton* ba = field.registerButton(&a);
    field.registerButton(&b);
    QToolButton* bc = field.registerButton(&c);
    field.show();
    field.resize(200, 24);
    field.unregisterButton(&b);
    field.unregisterButton(&b); // no longer registered: ignored
    field.refresh();
    // The button must be gone from the children at once, with no turn of the event loop in
    // between.
    EXPECT_EQ(field.findChildren<QToolButton*>().size(), 2);
    EXPECT_EQ(bc->x(), 199 - ButtonWidth(bc));
    EXPECT_EQ(ba->x(), 199 - ButtonWidth(bc) - ButtonWidth(ba));
    field.clearButtons();
    EXPECT_TRUE(field.findChildren<QToolButton*>().isEmpty());
    // Clearing a field without buttons is allowed and changes nothing.
    field.clearButtons();
    EXPECT_TRUE(field.findChildren<QToolButton*>().isEmpty());
}

TEST_F(ExtendedLineEditTest, ComboBoxForwardsToItsLineEdit)
{
    ExtendedComboBox box;
    EXPECT_TRUE(box.isEditable());
    auto* edit = qobject_cast<ExtendedLineEdit*>(box.lineEdit());
    ASSERT_NE(edit, nullptr);
    QAction a(QStringLiteral("A"), nullptr);
    QToolButton* button = box.registerButton(&a);
    // Registering the same action on the inner line edit returns the button the box made, which
    // proves that both use one registry.
    EXPECT_EQ(edit->registerButton(&a), button);
    box.setButtonPosition(ExtendedLineEdit::Left);
    EXPECT_EQ(edit->buttonPosition(), ExtendedLineEdit::Left);
    EXPECT_EQ(box.buttonPosition(), ExtendedLineEdit::Left);
    box.setButtonVisible(&a, false);
    // The box is never shown, so isVisible would be false in any case; isHidden tells whether the
    // button itself was hidden.
    EXPECT_TRUE(button->isHidden());
    box.unregisterButton(&a);
    EXPECT_TRUE(edit->findChildren<QToolButton*>().isEmpty());
    box.registerButton(&a);
    box.clearButtons();
    EXPECT_TRUE(edit->findChildren<QToolButton*>().isEmpty());
}
