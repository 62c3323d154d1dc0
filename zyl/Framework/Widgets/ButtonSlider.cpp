/*
 * Ties a vertical slider to a column of buttons, so that a slider position can be read as a value
 * and a value turned back into a position. The column holds a frame and a button for each entry,
 * continuous entries first, and an entry's index in that order decides its position on the slider,
 * spread evenly from the top down. The layout gives the order, the button group maps ids to
 * buttons, and m_buttons holds type and value, so insertButton and removeButton must change all
 * three together. Slider movement and button clicks both end in valueChanged, with the value
 * worked out afresh from the position.
 */
#include "Widgets/ButtonSlider.h"

#include "Log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The widget's form: the slider on the left, a vertical line, and the
// column of (frame, button) pairs on the right.
class Ui_ButtonSlider {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayoutSlider = nullptr;
    QSlider* slider = nullptr;
    QFrame* lineVertical = nullptr;
    QVBoxLayout* verticalLayoutButtons = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("ButtonSlider"));
        form->resize(136, 161);
        horizontalLayout = new QHBoxLayout(form);
        horizontalLayout->setSpacing(4);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        verticalLayoutSlider = new QVBoxLayout();
        verticalLayoutSlider->setObjectName(QStringLiteral("verticalLayoutSlider"));
        int left = 0, top = 0, right = 0, bottom = 0;
        verticalLayoutSlider->getContentsMargins(&left, &top, &right, &bottom);
        // Only the top and bottom margins are replaced; left and right keep the values just read.
        verticalLayoutSlider->setContentsMargins(left, 8, right, 8);
        slider = new QSlider(form);
        slider->setObjectName(QStringLiteral("slider"));
        slider->setOrientation(Qt::Vertical);
        slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        slider->setRange(0, 99);
        verticalLayoutSlider->addWidget(slider);
        horizontalLayout->addLayout(verticalLayoutSlider);
        lineVertical = new QFrame(form);
        lineVertical->setObjectName(QStringLiteral("lineVertical"));
        lineVertical->setFrameShape(QFrame::VLine);
        lineVertical->setFrameShadow(QFrame::Sunken);
        horizontalLayout->addWidget(lineVertical);
        verticalLayoutButtons = new QVBoxLayout();
        verticalLayoutButtons->setObjectName(QStringLiteral("verticalLayoutButtons"));
        horizontalLayout->addLayout(verticalLayoutButtons);
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QApplication::translate("ButtonSlider", "Form", nullptr));
    }
};

namespace zyl {

namespace {

// Positions end at 99 while the spacing of the buttons is computed over 100, so
// buttonIndex2SliderValue caps the top button's 100 to this.
constexpr int SliderTop = 99;

} // namespace

ButtonSlider::ButtonSlider(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_ButtonSlider>())
{
    // Has to come first: the slider used by the lines below is created in here.
    m_ui->setupUi(this);
    m_ui->slider->setRange(0, SliderTop);
    m_group = new QButtonGroup(this);
    connect(m_ui->slider, &QSlider::sliderReleased, this, &ButtonSlider::sliderReleased);
    connect(m_ui->slider, &QSlider::valueChanged, this, &ButtonSlider::sliderValueChanged);
    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &ButtonSlider::sliderButtonClicked);
}

// Defined here because unique_ptr needs the complete Ui_ButtonSlider to delete it, and the header
// only declares that class.
ButtonSlider::~ButtonSlider() = default;

bool ButtonSlider::insertButton(ButtonType type, int index, int id, const QString& text, int value, const QIcon& icon)
{
    const int ofType = buttonCount(type);
    // Negative ids are refused because QButtonGroup gives -1 a meaning of its own: "choose an id"
    // when adding, "not in the group" when asked for one.
    if (id < 0 || text.isEmpty() || index < -1 || index > ofType) {
        ZYL_LOG_ERROR(L"ButtonSlider::insertButton : Invalid argument for Id = " << id);
        return false;
    }
    if (m_group->button(id)) {
        ZYL_LOG_ERROR(L"ButtonSlider::insertButton : Button id already used = " << id);
        return false;
    }
    if (type == ContinuousButton && ofType > 0) {
        if (index > 0 || index == -1) {
            // Continuous entries lead the column, so an index within that type is also a column
            // index for idAt. With -1 the neighbour above is the present last continuous button.
            const int upperId = idAt(index == -1 ? ofType - 1 : index - 1);
            if (buttonValue(upperId) <= value) {
                ZYL_LOG_ERROR(L"ButtonSlider::insertButton : Button id = "
                              << upperId << L" must have a value less than button value proceeding it.");
                return false;
            }
        }
        if (index >= 0 && index < ofType) {
            const int lowerId = idAt(index);
            if (buttonValue(lowerId) > value) {
                ZYL_LOG_ERROR(L"ButtonSlider::insertButton : Button id = "
                              << lowerId << L" must have a value greater than button value following it.");
                return false;
            }
        }
    }

    // Continuous buttons get a frame too, one that draws nothing, because buttonAt and
    // removeButton rely on every button having a frame directly before it.
    auto* frame = new QFrame(this);
    frame->setFrameShape(type == DiscreteButton ? QFrame::HLine : QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Sunken);
    auto* toolButton = new QToolButton(this);
    toolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolButton->setAutoRaise(true);
    toolButton->setText(text);
    if (!icon.isNull())
        toolButton->setIcon(icon);

    // Continuous pairs first, then the discrete ones.
    const int firstOfType = type == ContinuousButton ? 0 : buttonCount(ContinuousButton);
    // The counts are still those from before the insertion. With three continuous and one discrete
    // entry, a discrete one added with -1 gets position 2 * (3 + 1) = 8: its frame goes to 8 and
    // its button to 9.
    const int position = 2 * (firstOfType + (index == -1 ? ofType : index));
    m_ui->verticalLayoutButtons->insertWidget(position, frame);
    m_ui->verticalLayoutButtons->insertWidget(position + 1, toolButton);
    m_group->addButton(toolButton, id);
    // From here on the entry counts in totalButtonCount, which changes the spacing and so the
    // value an unmoved slider stands for. No signal reports that.
    m_buttons.insert(id, ButtonInfo{type, value});
    return true;
}

bool ButtonSlider::addButton(ButtonType type, int id, const QString& text, int value, const QIcon& icon)
{
    return insertButton(type, -1, id, text, value, icon);
}

void ButtonSlider::removeButton(int id)
{
    QAbstractButton* target = m_group->button(id);
    if (!target)
        return;
    QVBoxLayout* column = m_ui->verticalLayoutButtons;
    const int at = column->indexOf(target);
    if (at < 1)
        return;
    // The frame is looked up before anything is removed, since removal shifts the layout's
    // indexes.
    QWidget* frame = column->itemAt(at - 1)->widget();
    column->removeWidget(target);
    column->removeWidget(frame);
    // Leaving the group and the map at once frees the id for a new insertButton before the widgets
    // are really deleted.
    m_group->removeButton(target);
    m_buttons.remove(id);
    // Deleted later: the button may be the one whose click is being handled.
    target->hide();
    frame->hide();
    target->deleteLater();
    frame->deleteLater();
}

// Finds the entry nearest to the slider. A discrete entry, or a lone continuous one, gives its own
// value over its whole band; otherwise the value is interpolated towards the continuous neighbour
// on the slider's side. Without any buttons it logs an error and returns 0.
int ButtonSlider::value() const
{
    const int s = m_ui->slider->value();
    const int n = totalButtonCount();
    const int i = sliderValue2ButtonIndex(s);
    if (i < 0 || i >= n) {
        ZYL_LOG_ERROR(L"ButtonSlider::value : Unable to find button index for slider value = " << s);
        return 0;
    }
    const int id = idAt(i);
    if (!m_buttons.contains(id) || buttonType(id) == DiscreteButton)
        return buttonValue(id);
    const int continuous = buttonCount(ContinuousButton);
    if (continuous < 2)
        return buttonValue(id);
    if (i >= continuous) {
        ZYL_LOG_ERROR(L"ButtonSlider::value : Interpolated button index is not valid.");
        return 0;
    }
    // With five continuous buttons of values 400, 300, 200, 100 and 0, position 40 is nearest to
    // index 2, which sits at 50. As 40 is not above 50, indexes 2 and 3 are interpolated: 200 at
    // 50 and 100 at 25 give 160.
    const int p = buttonIndex2SliderValue(i);
    if (s > p)
        return i == 0 ? buttonValue(id) : interpolate(i - 1, i, s);
    // Below the last continuous button there is no lower scale point, so its value holds until the
    // band of the first discrete entry begins.
    return i == continuous - 1 ? buttonValue(id) : interpolate(i, i + 1, s);
}

int ButtonSlider::interpolate(int upperIndex, int lowerIndex, int sliderValue) const
{
    const int upperId = idAt(upperIndex);
    const int lowerId = idAt(lowerIndex);
    if (upperId < 0 || lowerId < 0)
        return 0;
    const int pU = buttonIndex2SliderValue(upperIndex);
    const int pL = buttonIndex2SliderValue(lowerIndex);
    const int vU = buttonValue(upperId);
    const int vL = buttonValue(lowerId);
    // With more than a hundred buttons two neighbours can share a position; this keeps the
    // division below from dividing by zero.
    if (pU == pL)
        return vU;
    const float t = float(sliderValue - pL) / float(pU - pL);
    return int(float(vU - vL) * t + float(vL));
}

// The inverse of value. An exact match with a button wins, the first in column order if several
// share the value; otherwise the value is placed between two continuous neighbours. A value
// outside their range leaves the slider where it is.
void ButtonSlider::setValue(int value)
{
    const int n = totalButtonCount();
    for (int i = 0; i < n; ++i) {
        if (buttonValue(idAt(i)) == value) {
            m_ui->slider->setValue(buttonIndex2SliderValue(i));
            return;
        }
    }
    const int continuous = buttonCount(ContinuousButton);
    if (continuous < 2)
        return;
    for (int j = 0; j + 1 < continuous; ++j) {
        const int upperId = idAt(j);
        const int lowerId = idAt(j + 1);
        if (upperId < 0 || lowerId < 0)
            return;
        const int a = buttonValue(upperId);
        const int b = buttonValue(lowerId);
        if (b >= a) {
            ZYL_LOG_ERROR(L"ButtonSlider::setValue : Button id = " << upperId << L" has a value <= button Id = "
                                                                   << lowerId);
            return;
        }
        if (a >= value && value >= b) {
            const int c = buttonIndex2SliderValue(j);
            const int d = buttonIndex2SliderValue(j + 1);
            // For the values 400, 300, 200, 100 and 0, 160 falls between 200 at position 50 and
            // 100 at 25: 0.6 * 25 + 25 = 40, the position value() reads back as 160.
            m_ui->slider->setValue(int(float(value - b) / float(a - b) * float(c - d) + float(d)));
        }
    }
}

int ButtonSlider::buttonValue(int id) const
{
    const auto it = m_buttons.constFind(id);
    return it == m_buttons.constEnd() ? 0 : it->value;
}

int ButtonSlider::buttonCount(ButtonType type) const
{
    return int(std::count_if(m_buttons.cbegin(), m_buttons.cend(),
                             [type](const ButtonInfo& info) { return info.type == type; }));
}

int ButtonSlider::buttonId(QAbstractButton* target) const
{
    return m_group->id(target);
}

// click() runs the same signal path as the mouse, ending in sliderButtonClicked, and does nothing
// on a disabled button.
void ButtonSlider::clickButton(int id)
{
    if (QAbstractButton* target = m_group->button(id))
        target->click();
}

QAbstractButton* ButtonSlider::button(int id) const
{
    return m_group->button(id);
}

ButtonSlider::ButtonType ButtonSlider::buttonType(int id) const
{
    const auto it = m_buttons.constFind(id);
    return it == m_buttons.constEnd() ? DiscreteButton : static_cast<ButtonType>(it->type);
}

int ButtonSlider::totalButtonCount() const
{
    return m_buttons.size();
}

QAbstractButton* ButtonSlider::buttonAt(int index) const
{
    if (index < 0 || index >= totalButtonCount())
        return nullptr;
    // Even layout positions hold the frames and odd ones the buttons.
    QLayoutItem* item = m_ui->verticalLayoutButtons->itemAt(2 * index + 1);
    return item ? qobject_cast<QAbstractButton*>(item->widget()) : nullptr;
}

QAbstractButton* ButtonSlider::buttonAt(ButtonType type, int index) const
{
    if (index < 0 || index >= buttonCount(type))
        return nullptr;
    return buttonAt(type == ContinuousButton ? index : buttonCount(ContinuousButton) + index);
}

int ButtonSlider::idAt(int index) const
{
    QAbstractButton* target = buttonAt(index);
    return target ? m_group->id(target) : -1;
}

// Each button owns a band of one step centred on its position, with half a band at either end. It
// also returns 0 when there are no buttons, so callers must compare the result with the count.
int ButtonSlider::sliderValue2ButtonIndex(int sliderValue) const
{
    const int n = totalButtonCount();
    if (n < 2 || sliderValue < m_ui->slider->minimum() || sliderValue > m_ui->slider->maximum())
        return 0;
    const float step = 100.0f / float(n - 1);
    const float half = step * 0.5f;
    const float s = float(sliderValue);
    if (s >= float(SliderTop) - half)
        return 0;
    if (s < half)
        return n - 1;
    // With five buttons the step is 25 and half is 12.5; position 40 gives 5 - 2 - int(27.5 / 25)
    // = 2, the middle button.
    return n - 2 - int((s - half) / step);
}

int ButtonSlider::buttonIndex2SliderValue(int index) const
{
    const int n = totalButtonCount();
    if (n < 2 || index < 0 || index >= n)
        return 0;
    const float step = 100.0f / float(n - 1);
    // Index 0 is the top. Three buttons have a step of 50 and sit at 99 (capped from 100), 50 and
    // 0.
    return std::min(SliderTop, int(step * float(n - 1 - index)));
}

void ButtonSlider::sliderValueChanged(int sliderValue)
{
    const int i = sliderValue2ButtonIndex(sliderValue);
    if (i < 0 || i >= totalButtonCount())
        return;
    // The id is that of the nearest button, even when the value lies between two buttons.
    emit valueChanged(value(), idAt(i));
}

void ButtonSlider::sliderButtonClicked(QAbstractButton* clicked)
{
    const int id = m_group->id(clicked);
    if (id < 0)
        return;
    // If this moves the slider, sliderValueChanged has already emitted valueChanged once. The emit
    // below reports the click even when the slider stood there already, and names the clicked
    // button.
    setValue(buttonValue(id));
    emit buttonClicked(id);
    emit valueChanged(value(), id);
}

} // namespace zyl
