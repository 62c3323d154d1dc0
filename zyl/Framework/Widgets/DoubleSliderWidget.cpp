/*
 * Edits a decimal number through an integer slider by storing the value times a power of ten, with
 * a line edit that shows the same number. The slider's position and range are the only store:
 * value and bounds are read back by dividing by m_scale. Moving the mark or typing ends in one of
 * the updateValue overloads, the typed one going on through setValue to the slider. Changes of the
 * range block the slider's signals and emit their own. Optional buttons pop up a menu of suggested
 * bounds, whose choice comes back through setMinimumCommand or setMaximumCommand.
 */
#include "Widgets/DoubleSliderWidget.h"
#include "Utils/DialogRunner.h"

#include <QAction>
#include <QCursor>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace zyl {

namespace {

// The 10 x 10 dot of the range buttons: columns 4 and 5 in rows 3 and 6,
// columns 3 to 6 in rows 4 and 5, on a transparent ground.
QIcon DotIcon()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the ground must be filled before the dot is drawn.
    image.fill(Qt::transparent);
    for (int y = 3; y <= 6; ++y) {
        const bool wide = y == 4 || y == 5;
        for (int x = wide ? 3 : 4; x <= (wide ? 6 : 5); ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 255));
    }
    return QIcon(QPixmap::fromImage(image));
}

// The next power of ten above v (0 between -1 and 0, a negative power
// below -1) and below v (0 between 0 and 1, a negative power from 0 down).
double PowerOfTenAbove(double v)
{
    // The result is strictly above v, so an exact power moves on to the next: 0 gives 1, 10 gives
    // 100, -50 gives -10 and -10 gives -1. v must be finite, or the loop would not end.
    if (v >= 0) {
        double p = 1;
        while (p <= v)
            p *= 10;
        return p;
    }
    if (v >= -1)
        return 0;
    double p = 1;
    while (p * 10 < -v)
        p *= 10;
    return -p;
}

// The result is strictly below v: 100 gives 10, 1 gives 0, 0 gives -1, -1 gives -10 and -50 gives
// -100.
double PowerOfTenBelow(double v)
{
    if (v > 1) {
        double p = 1;
        while (p * 10 < v)
            p *= 10;
        return p;
    }
    if (v > 0)
        return 0;
    double p = 1;
    while (-p >= v)
        p *= 10;
    return -p;
}

// Compares after conversion to int, so v must fit one. The callers test v against the slider's
// limits earlier in the same condition for that reason.
bool Contains(const std::vector<int>& list, double v)
{
    return std::find(list.begin(), list.end(), int(v)) != list.end();
}

// The menu entry that asks for a number of one's own. popUpMenu adds it and the two command slots
// compare against it; it must not parse as a number, since they try that first.
const char MoreEntry[] = "...";

} // namespace

DoubleSliderWidget::DoubleSliderWidget(QWidget* parent, double minimum, double maximum, double value,
                                       Qt::Orientation orientation, unsigned int decimals, bool minimumAdjustable,
                                       bool maximumAdjustable, int lowerLimit, int upperLimit, const QString& title)
    : QGroupBox(title, parent)
    , m_scale(std::pow(10.0, double(decimals)))
    , m_decimals(int(decimals))
    , m_minimumAdjustable(minimumAdjustable)
    , m_maximumAdjustable(maximumAdjustable)
    , m_lowerLimit(lowerLimit)
    , m_upperLimit(upperLimit)
{
    // The inner max keeps the upper end from falling below the lower one, which std::clamp
    // requires even when the limits arrive reversed.
    minimum = std::clamp(minimum, m_lowerLimit, std::max(m_lowerLimit, m_upperLimit));
    maximum = std::clamp(maximum, m_lowerLimit, std::max(m_lowerLimit, m_upperLimit));
    m_slider = new QSlider(orientation, this);
    // The range comes before the value, because the slider forces a value into the range it has at
    // that moment.
    m_slider->setRange(toSlider(minimum), toSlider(maximum));
    m_slider->setValue(toSlider(value));
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_slider->setTickInterval(int((maximum - minimum) * m_scale * 0.1));
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_edit = new QLineEdit(this);
    setUp(orientation);
}

// Starts at 50 in 0 to 100 with two decimals, that is position 5000 in 0 to 10000. With limits of
// plus and minus DBL_MAX, what bounds the range is the slider's int: about 21474836 either way at
// this scale.
DoubleSliderWidget::DoubleSliderWidget(QWidget* parent, Qt::Orientation orientation)
    : QGroupBox(parent)
    , m_scale(100.0)
    , m_decimals(2)
    , m_lowerLimit(-DBL_MAX)
    , m_upperLimit(DBL_MAX)
{
    m_slider = new QSlider(orientation, this);
    m_slider->setRange(toSlider(0.0), toSlider(100.0));
    m_slider->setValue(toSlider(50.0));
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_slider->setTickInterval(10);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_edit = new QLineEdit(this);
    setUp(orientation);
}

DoubleSliderWidget::~DoubleSliderWidget() = default;

// Shared end of both constructors. They must have created m_slider and m_edit and set the slider's
// range and value, since the validator, the tooltips and the first text are read from them.
void DoubleSliderWidget::setUp(Qt::Orientation orientation)
{
    const QIcon dot = DotIcon();
    // Both buttons exist even when a bound is fixed, because updateTooltips writes to both; a
    // button that is not wanted is hidden and left out of the layout.
    m_minimumButton = new QToolButton(this);
    m_maximumButton = new QToolButton(this);
    for (QToolButton* button : {m_minimumButton, m_maximumButton}) {
        button->setFixedSize(14, 14);
        button->setIcon(dot);
        button->setIconSize(QSize(10, 10));
    }
    connect(m_minimumButton, &QToolButton::clicked, this, &DoubleSliderWidget::selectMinimum);
    connect(m_maximumButton, &QToolButton::clicked, this, &DoubleSliderWidget::selectMaximum);
    updateTooltips();

    m_edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_edit->setFixedWidth(50);
    m_validator = new QDoubleValidator(getMinimum(), getMaximum(), m_decimals, m_edit);
    m_validator->setLocale(QLocale::c());
    m_validator->setNotation(QDoubleValidator::StandardNotation);
    m_edit->setValidator(m_validator);
    m_edit->setText(text(getValue()));
    m_slider->setToolTip(tr("Move the mark until you reach the value should be set."));
    m_edit->setToolTip(tr("Enter the value should be set."));

    connect(m_slider, &QSlider::valueChanged, this, QOverload<int>::of(&DoubleSliderWidget::updateValue));
    // textEdited reports only the user's typing, unlike textChanged, so the setText calls in this
    // class do not come back here as input.
    connect(m_edit, &QLineEdit::textEdited, this, QOverload<const QString&>::of(&DoubleSliderWidget::updateValue));

    m_minimumButton->setVisible(m_minimumAdjustable);
    m_maximumButton->setVisible(m_maximumAdjustable);

    m_layout = new QGridLayout(this);
    m_layout->setSpacing(5);
    int at = 0;
    if (orientation == Qt::Horizontal) {
        if (m_minimumAdjustable)
            m_layout->addWidget(m_minimumButton, 0, at++);
        m_layout->addWidget(m_slider, 0, at++);
        if (m_maximumAdjustable)
            m_layout->addWidget(m_maximumButton, 0, at++);
        m_layout->addWidget(m_edit, 0, at++, Qt::AlignRight);
        m_layout->setColumnStretch(0, 10);
    } else {
        // A vertical slider has its maximum at the top, so the button for the maximum goes above
        // it and the one for the minimum below.
        if (m_maximumAdjustable)
            m_layout->addWidget(m_maximumButton, at++, 0, Qt::AlignHCenter);
        m_layout->addWidget(m_slider, at++, 0, Qt::AlignHCenter);
        if (m_minimumAdjustable)
            m_layout->addWidget(m_minimumButton, at++, 0, Qt::AlignHCenter);
        m_layout->addWidget(m_edit, at++, 0, Qt::AlignHCenter);
    }
    updateSteps();
}

// Rounds instead of truncating, since 0.29 * 100 is slightly less than 29 in binary and would end
// at 28. Positions beyond int stop at its ends; the negated comparisons also catch NaN, which
// becomes INT_MIN.
int DoubleSliderWidget::toSlider(double value) const
{
    const double position = std::round(value * m_scale);
    if (!(position > double(INT_MIN)))
        return INT_MIN;
    if (!(position < double(INT_MAX)))
        return INT_MAX;
    return int(position);
}

QString DoubleSliderWidget::text(double value) const
{
    return QString::number(value, 'f', m_decimals);
}

// A step is a tenth of the range in slider positions: 0 to 100 with two decimals gives 1000, a
// move of 10.0. Must run after each change of the range or the scale.
void DoubleSliderWidget::updateSteps()
{
    // At least one unit, so that the keys always move the mark.
    const int step = std::max(1, int((getMaximum() - getMinimum()) * m_scale * 0.1));
    m_slider->setSingleStep(step);
    m_slider->setPageStep(step);
}

void DoubleSliderWidget::updateTooltips()
{
    m_minimumButton->setToolTip(
        tr("The minimum value is %1. Press to change.").arg(QString::number(getMinimum(), 'g', 6)));
    m_maximumButton->setToolTip(
        tr("The maximum value is %1. Press to change.").arg(QString::number(getMaximum(), 'g', 6)));
}

double DoubleSliderWidget::getValue() const
{
    return double(m_slider->value()) / m_scale;
}

double DoubleSliderWidget::getMinimum() const
{
    return double(m_slider->minimum()) / m_scale;
}

double DoubleSliderWidget::getMaximum() const
{
    return double(m_slider->maximum()) / m_scale;
}

double DoubleSliderWidget::getDecimalPlaces() const
{
    return double(m_decimals);
}

void DoubleSliderWidget::setDecimalPlaces(int decimals)
{
    // Read before m_scale changes, because the getters divide by it: position 5000 means 50 at two
    // decimals but 5 at three.
    const double minimum = getMinimum(), maximum = getMaximum(), value = getValue();
    m_decimals = std::max(0, decimals);
    m_scale = std::pow(10.0, double(m_decimals));
    m_validator->setDecimals(m_decimals);
    // The old positions mean other values now: set the range in one step,
    // then the value.
    {
        const QSignalBlocker block(m_slider);
        m_slider->setRange(toSlider(minimum), toSlider(maximum));
        m_slider->setTickInterval(int((maximum - minimum) * m_scale * 0.1));
    }
    // The slider already has this range; these calls bring the validator's bounds along and emit
    // the change signals.
    setMinimum(minimum);
    setMaximum(maximum);
    updateSteps();
    updateTooltips();
    // Comes last because the new range may have pushed the old position to one of its ends; this
    // puts the remembered value back, rounded to the new decimals.
    setValue(value);
}

// A value outside the range widens it where that bound is adjustable, and is otherwise cut to the
// bound. If the position changes, the slider's signal first runs updateValue(int), which emits
// valueChanged and valueEdited; the emit at the end follows even when the position stays the same.
void DoubleSliderWidget::setValue(double value)
{
    if (value < getMinimum()) {
        if (m_minimumAdjustable)
            setMinimum(value);
        else
            value = getMinimum();
    }
    if (value > getMaximum()) {
        if (m_maximumAdjustable)
            setMaximum(value);
        else
            value = getMaximum();
    }
    // Leaves the text alone while the user is in the field, so that typing is not reformatted
    // under the cursor.
    if (!m_edit->hasFocus() && !m_applyingText)
        m_edit->setText(text(value));
    m_slider->setValue(toSlider(value));
    emit valueChanged(value);
}

void DoubleSliderWidget::setValue(const QString& value)
{
    setValue(value.toDouble());
}

// Adds to the rounded value the slider holds, so deltas under half a unit are lost and do not add
// up: with two decimals, 50 plus 0.004 stays at position 5000.
void DoubleSliderWidget::modifyValue(double delta)
{
    setValue(getValue() + delta);
}

void DoubleSliderWidget::modifyValue(const QString& delta)
{
    modifyValue(delta.toDouble());
}

// Keeps the bound within the limits and moves the value up if it falls below. With 0 to 100 and
// value 20, a minimum of 30 emits minimumChanged(30), then valueChanged(30), but no valueEdited,
// as the slider is blocked.
void DoubleSliderWidget::setMinimum(double minimum)
{
    const double m = std::clamp(minimum, m_lowerLimit, std::max(m_lowerLimit, m_upperLimit));
    // A minimum at or above the maximum is ignored without a signal, and so is NaN, for which the
    // comparison is false.
    if (!(minimum < getMaximum()))
        return;
    // Must be read before the slider gets its new minimum, which moves the position by itself and
    // would hide that the value was too low.
    const double before = getValue();
    {
        const QSignalBlocker block(m_slider);
        m_slider->setMinimum(toSlider(m));
        m_slider->setTickInterval(int((getMaximum() - m) * m_scale * 0.1));
    }
    m_validator->setBottom(m);
    updateSteps();
    updateTooltips();
    emit minimumChanged(m);
    if (before < minimum) {
        m_edit->setText(text(m));
        {
            const QSignalBlocker block(m_slider);
            m_slider->setValue(toSlider(m));
        }
        emit valueChanged(m);
    }
}

void DoubleSliderWidget::setMinimum(const QString& minimum)
{
    setMinimum(minimum.toDouble());
}

// Mirror of setMinimum: with 0 to 100 and value 80, a maximum of 60 moves the value to 60. A
// maximum at or below the minimum is ignored.
void DoubleSliderWidget::setMaximum(double maximum)
{
    const double M = std::clamp(maximum, m_lowerLimit, std::max(m_lowerLimit, m_upperLimit));
    if (!(maximum > getMinimum()))
        return;
    const double before = getValue();
    {
        const QSignalBlocker block(m_slider);
        m_slider->setMaximum(toSlider(M));
        m_slider->setTickInterval(int((M - getMinimum()) * m_scale * 0.1));
    }
    m_validator->setTop(M);
    updateSteps();
    updateTooltips();
    emit maximumChanged(M);
    if (before > maximum) {
        m_edit->setText(text(M));
        {
            const QSignalBlocker block(m_slider);
            m_slider->setValue(toSlider(M));
        }
        emit valueChanged(M);
    }
}

void DoubleSliderWidget::setMaximum(const QString& maximum)
{
    setMaximum(maximum.toDouble());
}

// Sets both bounds in one step, so a range entirely beyond the old one works: going from 0 to 100
// to 200 to 300, setMinimum(200) alone would be refused. The bounds are used as given, without the
// clamp to m_lowerLimit and m_upperLimit. An empty, reversed or NaN range is ignored.
void DoubleSliderWidget::setRange(double minimum, double maximum)
{
    if (!(minimum < maximum))
        return;
    const double before = getValue();
    {
        const QSignalBlocker block(m_slider);
        m_slider->setRange(toSlider(minimum), toSlider(maximum));
        m_slider->setTickInterval(int((maximum - minimum) * m_scale * 0.1));
    }
    m_validator->setRange(minimum, maximum, m_decimals);
    updateSteps();
    updateTooltips();
    emit minimumChanged(minimum);
    emit maximumChanged(maximum);
    // The value before the change can lie beyond at most one bound, so valueChanged is emitted
    // here once or not at all.
    for (const double bound : {minimum, maximum}) {
        if ((bound == minimum && before < minimum) || (bound == maximum && before > maximum)) {
            m_edit->setText(text(bound));
            {
                const QSignalBlocker block(m_slider);
                m_slider->setValue(toSlider(bound));
            }
            emit valueChanged(bound);
        }
    }
}

void DoubleSliderWidget::setRange(const QString& minimum, const QString& maximum)
{
    setRange(minimum.toDouble(), maximum.toDouble());
}

// Runs on the slider's unblocked valueChanged, whether the user or setValue moved the mark.
void DoubleSliderWidget::updateValue(int sliderValue)
{
    const double value = double(sliderValue) / m_scale;
    if (!m_applyingText)
        m_edit->setText(text(value));
    emit valueChanged(value);
    emit valueEdited(value);
}

// While m_applyingText is set, neither setValue nor the slider's echo through updateValue(int)
// rewrites the field; otherwise a typed "1." would turn into "1.00" at once. Text that is no
// number, such as an empty field, counts as 0.
void DoubleSliderWidget::updateValue(const QString& typed)
{
    const double value = typed.toDouble();
    m_applyingText = true;
    setValue(value);
    m_applyingText = false;
    emit valueEdited(value);
}

// Offers up to four whole numbers: the middle of the range, the minimum lowered by half the span,
// and the powers of ten next above and below the minimum. For 0 to 100 without tighter limits
// these are 50, -50, 1 and -1, shown as 50, 1, -1, -50.
void DoubleSliderWidget::selectMinimum()
{
    m_suggestions.clear();
    const double m = getMinimum(), M = getMaximum();
    // The lowest value whose position still fits the slider's int at the current scale.
    const double floor = double(INT_MIN) / m_scale;
    const double first = std::trunc((m + M) * 0.5);
    if (first < M && first != m && first >= m_lowerLimit)
        m_suggestions.push_back(int(first));
    const double second = std::trunc(1.5 * m - 0.5 * M);
    if (second < m && second >= floor && second != first && second >= m_lowerLimit && !Contains(m_suggestions, second))
        m_suggestions.push_back(int(second));
    const double third = PowerOfTenAbove(m);
    if (third < M && third >= m_lowerLimit && third >= floor && !Contains(m_suggestions, third))
        m_suggestions.push_back(int(third));
    const double fourth = PowerOfTenBelow(m);
    if (fourth >= floor && fourth >= m_lowerLimit && !Contains(m_suggestions, fourth))
        m_suggestions.push_back(int(fourth));
    std::sort(m_suggestions.begin(), m_suggestions.end(), std::greater<int>());
    popUpMenu(true);
}

// Counterpart of selectMinimum around the maximum, in rising order: 0 to 100 without tighter
// limits offers 10, 50, 150 and 1000.
void DoubleSliderWidget::selectMaximum()
{
    m_suggestions.clear();
    const double m = getMinimum(), M = getMaximum();
    const double ceiling = double(INT_MAX) / m_scale;
    const double first = std::trunc((m + M) * 0.5);
    if (first > m && first != M && first <= m_upperLimit)
        m_suggestions.push_back(int(first));
    const double second = std::trunc(1.5 * M - 0.5 * m);
    if (second > M && second <= ceiling && second != first && second <= m_upperLimit &&
        !Contains(m_suggestions, second))
        m_suggestions.push_back(int(second));
    const double third = PowerOfTenBelow(M);
    if (third > m && third <= m_upperLimit && third <= ceiling && !Contains(m_suggestions, third))
        m_suggestions.push_back(int(third));
    const double fourth = PowerOfTenAbove(M);
    if (fourth <= ceiling && fourth <= m_upperLimit && !Contains(m_suggestions, fourth))
        m_suggestions.push_back(int(fourth));
    std::sort(m_suggestions.begin(), m_suggestions.end());
    popUpMenu(false);
}

void DoubleSliderWidget::popUpMenu(bool forMinimum)
{
    // The previous menu stays until the next one opens, and deleteLater puts its end off to the
    // event loop, so a slot still running from its signal is not cut short.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(forMinimum ? QStringLiteral("minimumMenu") : QStringLiteral("maximumMenu"));
    for (const int suggestion : m_suggestions)
        m_menu->addAction(QString::number(suggestion));
    m_menu->addAction(QLatin1String(MoreEntry));
    if (forMinimum)
        connect(m_menu, &QMenu::triggered, this, &DoubleSliderWidget::setMinimumCommand);
    else
        connect(m_menu, &QMenu::triggered, this, &DoubleSliderWidget::setMaximumCommand);
    // popup returns at once; the choice arrives later through triggered, so the connection has to
    // be made before.
    m_menu->popup(QCursor::pos());
}

// The entry's text carries the choice: a whole number goes straight to setMinimum, "..." asks for
// a value, and other text is ignored.
void DoubleSliderWidget::setMinimumCommand(QAction* action)
{
    if (!action)
        return;
    bool isNumber = false;
    const int number = action->text().toInt(&isNumber);
    if (isNumber) {
        setMinimum(double(number));
        return;
    }
    if (action->text() != QLatin1String(MoreEntry))
        return;
    bool ok = false;
    const double chosen = zyl::DialogRunner::Double(this, tr("Set minimum"), tr("Enter a new minimum value:"),
                                                    getMinimum(), m_lowerLimit, m_upperLimit, m_decimals, &ok);
    if (!ok)
        return;
    // Checked here so that the user gets a message, as setMinimum would drop such a value
    // silently.
    if (!(chosen < getMaximum())) {
        QMessageBox box(QMessageBox::Information, tr("Minimum value could not be set"),
                        tr("The new minimum value must be lower than the maximum value."), QMessageBox::Ok, this);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        zyl::DialogRunner::Exec(box);
        return;
    }
    setMinimum(chosen);
}

// Same path as setMinimumCommand, with the chosen value required to be above the minimum.
void DoubleSliderWidget::setMaximumCommand(QAction* action)
{
    if (!action)
        return;
    bool isNumber = false;
    const int number = action->text().toInt(&isNumber);
    if (isNumber) {
        setMaximum(double(number));
        return;
    }
    if (action->text() != QLatin1String(MoreEntry))
        return;
    bool ok = false;
    const double chosen = zyl::DialogRunner::Double(this, tr("Set maximum"), tr("Enter a new maximum value:"),
                                                    getMaximum(), m_lowerLimit, m_upperLimit, m_decimals, &ok);
    if (!ok)
        return;
    if (!(chosen > getMinimum())) {
        QMessageBox box(QMessageBox::Information, tr("Maximum value could not be set"),
                        tr("The new maximum value must be lager than the minimum value."), QMessageBox::Ok, this);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        zyl::DialogRunner::Exec(box);
        return;
    }
    setMaximum(chosen);
}

} // namespace zyl
