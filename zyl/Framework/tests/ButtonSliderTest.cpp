// The slider with value buttons: positions of the buttons, the value of a
// slider position, setting a value, the insertion checks and the signals,
// with the content browser's six buttons (Large 128, Medium 64, Small 32;
// List -1, Details -2, Tree -3).
#include "WidgetTestFixture.h"

#include "Widgets/ButtonSlider.h"

#include "LogCapture.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QSlider>

namespace {

// The using-declarations make the index and position conversions callable from the tests, and the
// three helpers reach past the widget's own interface to the QSlider inside it.
class TestSlider : public zyl::ButtonSlider {
public:
    using zyl::ButtonSlider::buttonAt;
    using zyl::ButtonSlider::buttonIndex2SliderValue;
    using zyl::ButtonSlider::sliderValue2ButtonIndex;
    using zyl::ButtonSlider::totalButtonCount;

    // Found by object name among the child widgets, so the helpers below depend on the inner
    // slider being named "slider"; findChild returns null for a name it does not find.
    QSlider* slider() const { return findChild<QSlider*>(QStringLiteral("slider")); }
    // Sets the inner slider directly, so the widget has to notice the change by itself. QSlider
    // reports a change only when the position really differs, so moving to the current position
    // would signal nothing.
    void moveTo(int position) { slider()->setValue(position); }
    int position() const { return slider()->value(); }
};

// Button ids run from 1 to 6 while button indices run from 0 to 5, so id 2 (Medium) is index 1.
// Continuous buttons have to be added with falling values. A failed ASSERT leaves this function
// but not the test that called it.
void AddBrowserButtons(zyl::ButtonSlider& slider)
{
    using BS = zyl::ButtonSlider;
    ASSERT_TRUE(slider.addButton(BS::ContinuousButton, 1, "Large Icons", 128));
    ASSERT_TRUE(slider.addButton(BS::ContinuousButton, 2, "Medium Icons", 64));
    ASSERT_TRUE(slider.addButton(BS::ContinuousButton, 3, "Small Icons", 32));
    ASSERT_TRUE(slider.addButton(BS::DiscreteButton, 4, "List", -1));
    ASSERT_TRUE(slider.addButton(BS::DiscreteButton, 5, "Details", -2));
    ASSERT_TRUE(slider.addButton(BS::DiscreteButton, 6, "Tree", -3));
}

class ButtonSliderTest : public fwtest::WidgetTest {};

} // namespace

TEST_F(ButtonSliderTest, ButtonPositionsAndTheirSliderRanges)
{
    TestSlider slider;
    AddBrowserButtons(slider);
    ASSERT_EQ(slider.totalButtonCount(), 6);
    // Six buttons stand 20 apart, except that the top one is at 99 and not at 100.
    const int positions[] = {99, 80, 60, 40, 20, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slider.buttonIndex2SliderValue(i), positions[i]) << i;
    // An index outside the column gives 0, which is also the position of the last button, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(slider.buttonIndex2SliderValue(6), 0);
    EXPECT_EQ(slider.buttonIndex2SliderValue(-1), 0);
    // Each slider position belongs to the nearest button.
    struct Range {
        int from, to, index;
    } ranges[] = {{89, 99, 0}, {70, 88, 1}, {50, 69, 2}, {30, 49, 3}, {10, 29, 4}, {0, 9, 5}};
    // A position halfway between two buttons belongs to the upper one: 70 is ten away from both 60
    // and 80 and goes to index 1.
    for (const Range& r : ranges)
        for (int s = r.from; s <= r.to; ++s)
            EXPECT_EQ(slider.sliderValue2ButtonIndex(s), r.index) << s;
    // Positions off either end give index 0, so -1 yields the top button and not the bottom one.
    EXPECT_EQ(slider.sliderValue2ButtonIndex(100), 0);
    EXPECT_EQ(slider.sliderValue2ButtonIndex(-1), 0);
    // The column: continuous buttons first, then the discrete ones.
    EXPECT_EQ(slider.buttonAt(0)->text(), QString("Large Icons"));
    EXPECT_EQ(slider.buttonAt(3)->text(), QString("List"));
    EXPECT_EQ(slider.buttonAt(6), nullptr);
}

TEST_F(ButtonSliderTest, ValuesOfSliderPositions)
{
    TestSlider slider;
    AddBrowserButtons(slider);
    struct Case {
        int position, value;
    } cases[] = {{99, 128}, {95, 114}, {89, 94}, {80, 64}, {70, 48}, {60, 32}, {55, 32},
                 {50, 32},  {49, -1},  {30, -1}, {29, -2}, {10, -2}, {9, -3},  {0, -3}};
    // Between continuous buttons the value is interpolated and its fraction dropped: 95 lies 15/19
    // of the way from 80 to 99, and 64 + 64 * 15/19 = 114.5 gives 114. Below the last continuous
    // button nothing is interpolated: 59 down to 50 keep 32, and from 49 on the nearest discrete
    // button decides.
    for (const Case& c : cases) {
        slider.moveTo(c.position);
        EXPECT_EQ(slider.value(), c.value) << "slider " << c.position;
    }
    // Between two continuous buttons the value falls linearly.
    int last = 129;
    // Starts from 129, one above the largest value, so that the first comparison holds. The range
    // 99 to 60 spans the three continuous buttons.
    for (int s = 99; s >= 60; --s) {
        slider.moveTo(s);
        EXPECT_LE(slider.value(), last) << s;
        last = slider.value();
    }
}

TEST_F(ButtonSliderTest, SettingAValueMovesTheSlider)
{
    TestSlider slider;
    AddBrowserButtons(slider);
    struct Case {
        int value, position;
    } cases[] = {{128, 99}, {64, 80}, {32, 60}, {-1, 40}, {-2, 20}, {-3, 0}, {96, 89}, {48, 70}};
    // The inverse of the interpolation: 96 is halfway from 64 to 128, and 80 + 19/2 = 89.5 gives
    // 89. Each case starts at 50, a position that no case expects, so a setValue without effect is
    // noticed.
    for (const Case& c : cases) {
        slider.moveTo(50);
        slider.setValue(c.value);
        EXPECT_EQ(slider.position(), c.position) << "value " << c.value;
    }
    // Beyond the scale and matching no button: the slider stays.
    slider.moveTo(70);
    slider.setValue(500);
    EXPECT_EQ(slider.position(), 70);
    // 0 lies below the smallest continuous value, 32, and is not the value of a discrete button
    // either.
    slider.setValue(0);
    EXPECT_EQ(slider.position(), 70);
}

TEST_F(ButtonSliderTest, InsertionChecks)
{
    using BS = zyl::ButtonSlider;
    // Two buttons, so index 2 is the last one allowed for a continuous button, and -1 appends. The
    // discrete group is still empty, which is why index 1 is refused there. The messages about
    // order name the neighbour's id, not that of the new button.
    TestSlider slider;
    ASSERT_TRUE(slider.addButton(BS::ContinuousButton, 1, "Large", 128));
    ASSERT_TRUE(slider.addButton(BS::ContinuousButton, 3, "Small", 32));
    struct Case {
        BS::ButtonType type;
        int index, id;
        const char* text;
        int value;
        const char* message;
    } refused[] = {
        {BS::ContinuousButton, -1, -1, "Negative", 10, "Invalid argument for Id = -1"},
        {BS::ContinuousButton, -1, 7, "", 10, "Invalid argument for Id = 7"},
        {BS::ContinuousButton, -2, 7, "Index", 10, "Invalid argument for Id = 7"},
        {BS::ContinuousButton, 3, 7, "Index", 10, "Invalid argument for Id = 7"},
        {BS::DiscreteButton, 1, 7, "Index", 10, "Invalid argument for Id = 7"},
        {BS::ContinuousButton, -1, 1, "Again", 10, "Button id already used = 1"},
        // Out of order: at the end, above the last one.
        {BS::ContinuousButton, -1, 7, "Larger", 40,
         "Button id = 3 must have a value less than button value proceeding it."},
        // In the middle, above the upper neighbour.
        {BS::ContinuousButton, 1, 7, "Huge", 200,
         "Button id = 1 must have a value less than button value proceeding it."},
        // At the top, below the button that would follow.
        {BS::ContinuousButton, 0, 7, "Tiny", 10,
         "Button id = 1 must have a value greater than button value following it."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message);
        // A new capture for each case keeps the count of one message apart from the refusals
        // before it.
        zyltest::LogCapture log;
        EXPECT_FALSE(slider.insertButton(c.type, c.index, c.id, c.text, c.value));
        EXPECT_EQ(log.count(std::string("ButtonSlider::insertButton : ") + c.message), 1);
        EXPECT_EQ(slider.totalButtonCount(), 2);
    }
    // In order: between them, and an equal value below is accepted.
    EXPECT_TRUE(slider.insertButton(BS::ContinuousButton, 1, 2, "Medium", 64));
    // Goes in above Large with the same value 128, so the order is then Same, Large, Medium,
    // Small.
    EXPECT_TRUE(slider.insertButton(BS::ContinuousButton, 0, 0, "Same", 128));
    EXPECT_EQ(slider.buttonAt(1)->text(), QString("Large"));
    EXPECT_EQ(slider.buttonAt(2)->text(), QString("Medium"));
    EXPECT_EQ(slider.buttonCount(BS::ContinuousButton), 4);
}

TEST_F(ButtonSliderTest, ClicksAndSignals)
{
    TestSlider slider;
    AddBrowserButtons(slider);
    // Done before the spies exist, so this move is not counted, and the click below has a real
    // distance to travel.
    slider.moveTo(0);
    QSignalSpy clicked(&slider, &zyl::ButtonSlider::buttonClicked);
    QSignalSpy changed(&slider, &zyl::ButtonSlider::valueChanged);
    // Takes the button's id, not its index: id 2 is Medium, at position 80.
    slider.clickButton(2);
    EXPECT_EQ(slider.position(), 80);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
    // The slider's own move, then the click's report.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 64);
    EXPECT_EQ(changed.at(1).at(1).toInt(), 2);

    changed.clear();
    // 70 is the halfway point that goes to the upper button, so the signal carries the
    // interpolated value 48 together with id 2.
    slider.moveTo(70);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 48);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 2);

    clicked.clear();
    // An unknown id is ignored without a signal. As a value it reads 0, and a null button has the
    // id -1.
    slider.clickButton(99);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(slider.buttonId(nullptr), -1);
    EXPECT_EQ(slider.buttonValue(99), 0);
}

TEST_F(ButtonSliderTest, OneButtonAndRemoval)
{
    using BS = zyl::ButtonSlider;
    TestSlider slider;
    ASSERT_TRUE(slider.addButton(BS::ContinuousButton, 1, "Only", 77));
    // With a single continuous button there is nothing to interpolate towards, so its value holds
    // over the whole slider.
    for (int s : {0, 50, 99}) {
        slider.moveTo(s);
        EXPECT_EQ(slider.value(), 77) << s;
    }
    ASSERT_TRUE(slider.addButton(BS::DiscreteButton, 2, "List", -1));
    slider.removeButton(1);
    // Removing an id that does not exist leaves the remaining button alone.
    slider.removeButton(42);
    EXPECT_EQ(slider.totalButtonCount(), 1);
    EXPECT_EQ(slider.buttonCount(BS::ContinuousButton), 0);
    EXPECT_EQ(slider.buttonAt(0)->text(), QString("List"));
    EXPECT_EQ(slider.buttonValue(1), 0);
}
