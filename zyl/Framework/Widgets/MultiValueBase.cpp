/*
 * Ties editor widgets to values that live inside several objects at once. The caller runs reset(),
 * then set() once per object: the first value is shown, and a later one that differs from it puts
 * the field in the mixed state. Signals are blocked while a field is filled, so that filling it
 * starts no edit slot; a user's edit is written through the stored pointers and reported with
 * modified(). The pointers are raw and their address ranges are searched by IsBound, so reset()
 * has to run before a bound object is freed or moved. InSetValidator limits typed text to the
 * entries of a list.
 */
#include "Widgets/MultiValueBase.h"

#include "Widgets/CSLineEdit.h"
#include "Widgets/ExtendedLineEdit.h"
#include "Widgets/ToolTips/ToolTipEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleValidator>
#include <QIcon>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QToolButton>

#include <cassert>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>

namespace zyl {

namespace {

// Both placeholder strings are looked up under this context; with another text here, translations
// filed under it are no longer found.
const char* const kContext = "zyl::MultiValueBase";

// Every binding alive, for the question whether one still points into an
// object (GUI thread only, like the bindings).
std::set<const MultiValueBase*>& LiveBindings()
{
    // Built on the first call, so that a binding constructed during static initialization finds
    // the set ready.
    static std::set<const MultiValueBase*> bindings;
    return bindings;
}

// Sets a widget's signal blocking for one scope and restores the state it
// had before (QSignalBlocker only ever blocks).
class BlockScope {
public:
    // blockSignals returns the state it replaces, so one call both switches and saves. Scopes may
    // nest on one widget: MultiEnumValue::set blocks the combo, SetValue blocks it again, and the
    // end of the inner scope leaves it blocked.
    BlockScope(QObject* object, bool block) : m_object(object), m_was(object->blockSignals(block)) {}
    ~BlockScope() { m_object->blockSignals(m_was); }
    // A copy would restore the state a second time, at the end of its own scope.
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;

private:
    QObject* m_object;
    bool m_was;
};

// "#" and six hexadecimal digits, or nothing; fixup pads a started colour
// with zeros ("#ff" becomes "#ff0000").
class ColorValidator : public QRegExpValidator {
public:
    // The whole group is optional, so the empty text is acceptable and stands for no colour. A
    // started one such as "#ff" is intermediate, which makes the line edit try fixup before it
    // finishes the edit.
    explicit ColorValidator(QObject* parent)
        : QRegExpValidator(QRegExp(QStringLiteral("^(#([a-f]|[A-F]|[0-9]){6}){0,1}$"), Qt::CaseSensitive), parent)
    {
    }
    void fixup(QString& input) const override
    {
        if (!input.isEmpty() && input.size() < 7)
            input = input.leftJustified(7, QLatin1Char('0'));
    }
};

// Numbers are typed and shown in the "C" form, whatever the user's locale:
// SetValue writes them so, and the bound values are read back from it.
QLocale NumberLocale()
{
    QLocale locale = QLocale::c();
    // With group separators rejected, "1,000" does not pass the validators instead of being taken
    // as 1000.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QDoubleValidator* CDoubleValidator(double bottom, double top, QObject* parent)
{
    // The third argument is the number of digits allowed after the point, so large that it sets no
    // practical limit.
    auto* validator = new QDoubleValidator(bottom, top, 1000, parent);
    validator->setLocale(NumberLocale());
    return validator;
}

QDoubleValidator* CDoubleValidator(QObject* parent)
{
    auto* validator = new QDoubleValidator(parent);
    validator->setLocale(NumberLocale());
    return validator;
}

// Numbers differ only when both are numbers and unequal (an int always is).
template <class T>
bool NumbersDiffer(T a, T b)
{
    return !std::isnan(a) && !std::isnan(b) && a != b;
}

QString ToQString(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

// ---------------------------------------------------------------------------
// MultiValueBase

MultiValueBase::MultiValueBase(QObject* parent)
    : QObject(parent)
    , m_missingField(
          new QAction(QIcon(QStringLiteral(":/Icons/Import/missing.png")), QStringLiteral("Missing Field"), this))
{
    LiveBindings().insert(this);
}

// Leaves the register before m_addresses is destroyed, since IsBound walks the addresses of each
// registered binding.
MultiValueBase::~MultiValueBase()
{
    LiveBindings().erase(this);
}

const QString& MultiValueBase::EmptyValueString()
{
    // Translated on the first call and then kept: a translator installed later does not change it,
    // and the returned reference stays valid.
    static const QString text = QCoreApplication::translate(kContext, "<Empty>");
    return text;
}

const QString& MultiValueBase::MultipleValuesString()
{
    static const QString text = QCoreApplication::translate(kContext, "<Multiple Values>");
    return text;
}

// The placeholder is set along with the text because the field may still carry the mixed one. A
// false block opens the signals for this call even if the caller had blocked them, and the
// caller's state returns afterwards.
void MultiValueBase::SetValue(QLineEdit* edit, const QString& value, bool block)
{
    BlockScope scope(edit, block);
    edit->setPlaceholderText(EmptyValueString());
    edit->setText(value);
}

void MultiValueBase::SetValue(QLineEdit* edit, double value, bool block)
{
    BlockScope scope(edit, block);
    edit->setPlaceholderText(EmptyValueString());
    // NaN stands for an unset number and gives the empty text, so the placeholder shows. Other
    // values get six significant digits: 0.1234567 becomes "0.123457".
    edit->setText(std::isnan(value) ? QString() : QString::number(value, 'g', 6));
}

// Each float converts exactly to double, and the six digits hide the binary tail: 0.1f shows as
// "0.1", not as 0.100000001.
void MultiValueBase::SetValue(QLineEdit* edit, float value, bool block)
{
    SetValue(edit, static_cast<double>(value), block);
}

void MultiValueBase::SetValue(QLineEdit* edit, int value, bool block)
{
    BlockScope scope(edit, block);
    edit->setPlaceholderText(EmptyValueString());
    edit->setText(QString::number(value));
}

void MultiValueBase::SetValue(QLineEdit* edit, const Color4B& value, bool block)
{
    BlockScope scope(edit, block);
    edit->setPlaceholderText(EmptyValueString());
    if (value.isNone()) {
        edit->setText(QString());
        return;
    }
    // Two digits per channel, padded with a zero: red 255, green 128, blue 0 give "#ff8000". Alpha
    // is not part of the text.
    edit->setText(QStringLiteral("#%1%2%3")
                      .arg(value.r, 2, 16, QLatin1Char('0'))
                      .arg(value.g, 2, 16, QLatin1Char('0'))
                      .arg(value.b, 2, 16, QLatin1Char('0')));
}

void MultiValueBase::SetValue(QComboBox* combo, const QString& value, bool block)
{
    BlockScope scope(combo, block);
    if (QLineEdit* edit = combo->lineEdit())
        edit->setPlaceholderText(EmptyValueString());
    // Selecting a listed entry keeps index and text in step; a text outside the list goes into the
    // line edit and leaves the current index as it was.
    const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->lineEdit())
        combo->lineEdit()->setText(value);
    else
        combo->setEditText(value);
}

void MultiValueBase::SetEmpty(QLineEdit* edit, bool block)
{
    BlockScope scope(edit, block);
    edit->setPlaceholderText(EmptyValueString());
    edit->clear();
}

// The mixed state is an empty text under another placeholder. text() cannot tell it from an empty
// value, which is why several bindings keep a reference text or a flag of their own.
void MultiValueBase::SetMultiValue(QLineEdit* edit, bool block)
{
    BlockScope scope(edit, block);
    edit->setPlaceholderText(MultipleValuesString());
    edit->setText(QString());
}

// Reads the form that SetValue writes: "#ff8000" gives (255, 128, 0) with alpha 255, and the empty
// text gives the none colour. On false, color keeps its old value, because it is assigned after
// all three channels have passed.
bool MultiValueBase::ParseColor(const QString& text, Color4B& color)
{
    if (text.isEmpty()) {
        color = Color4B::None();
        return true;
    }
    if (text.size() != 7 || text.at(0) != QLatin1Char('#'))
        return false;
    unsigned char bytes[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // For i = 1 this takes the characters at 3 and 4, the green pair.
        const uint value = text.midRef(1 + 2 * i, 2).toUInt(&ok, 16);
        // toUInt takes a sign or blanks; a colour has exactly two digits.
        const QChar a = text.at(1 + 2 * i), b = text.at(2 + 2 * i);
        if (!ok || !isxdigit(a.toLatin1()) || !isxdigit(b.toLatin1()))
            return false;
        bytes[i] = static_cast<unsigned char>(value);
    }
    color = Color4B(bytes[0], bytes[1], bytes[2], 255);
    return true;
}

// Tests half-open ranges for overlap. For an object of 100 bytes at 1000, a bound value of 32
// bytes at 1040 counts (1040 < 1100 and 1072 > 1000), while one that starts at 1100 does not. For
// strings the range covers the string object itself, not a separately allocated character buffer.
bool MultiValueBase::IsBound(const void* object, std::size_t size)
{
    const char* begin = static_cast<const char*>(object);
    const char* end = begin + size;
    for (const MultiValueBase* binding : LiveBindings()) {
        for (const auto& address : binding->m_addresses) {
            if (address.first < end && address.first + address.second > begin)
                return true;
        }
    }
    return false;
}

void MultiValueBase::AssertNotBound(const void* object, std::size_t size)
{
    (void)object;
    (void)size;
    // With NDEBUG the assert and its search disappear; the casts above keep the parameters used in
    // that build.
    assert(!IsBound(object, size) && "a value binding still points into an object being freed: reset() it first");
}

// Each set() that stores a pointer has to call this as well: the base class cannot see the typed
// lists of the derived classes, and IsBound knows just these ranges.
void MultiValueBase::rememberAddress(const void* value, std::size_t size)
{
    m_addresses.emplace_back(static_cast<const char*>(value), size);
}

// Goes together with clearing the typed pointer list; ranges left behind would keep IsBound true
// for objects that are no longer bound.
void MultiValueBase::forgetAddresses()
{
    m_addresses.clear();
}

void MultiValueBase::markField(ExtendedLineEdit* edit, bool complete)
{
    // The combo binding passes the result of a cast, which is null when its line edit is of
    // another class; such a field gets no mark.
    if (!edit)
        return;
    if (complete) {
        edit->unregisterButton(m_missingField);
    } else {
        // A button made while the field is shown stays hidden until shown.
        QToolButton* button = edit->registerButton(m_missingField);
        button->setVisible(true);
    }
    edit->refresh();
}

// ---------------------------------------------------------------------------
// The line-edit and combo-box bindings

MultiValueLineEdit::MultiValueLineEdit(ExtendedLineEdit* edit, QObject* parent) : MultiValueBase(parent), m_edit(edit)
{
}

void MultiValueLineEdit::markComplete(bool complete)
{
    markField(m_edit, complete);
}

MultiValueEditableComboBox::MultiValueEditableComboBox(ExtendedComboBox* combo, QObject* parent)
    : MultiValueBase(parent)
    , m_combo(combo)
{
}

void MultiValueEditableComboBox::markComplete(bool complete)
{
    markField(qobject_cast<ExtendedLineEdit*>(m_combo->lineEdit()), complete);
}

// ---------------------------------------------------------------------------
// MultiStringValue

MultiStringValue::MultiStringValue(ExtendedLineEdit* edit, QObject* parent) : MultiValueLineEdit(edit, parent)
{
    connect(m_edit, &QLineEdit::editingFinished, this, &MultiStringValue::onEdited);
}

void MultiStringValue::reset()
{
    m_shown.clear();
    m_values.clear();
    // An empty m_seen makes the next value count as the first one again.
    m_seen.clear();
    forgetAddresses();
    SetEmpty(m_edit, true);
}

// Adds a value to the display without binding it: m_seen gets a copy and m_values nothing, so a
// later edit does not reach it. The widget itself is not switched to read-only. Null counts as the
// empty text.
void MultiStringValue::setReadOnly(const wchar_t* text)
{
    const std::wstring value = text ? text : L"";
    if (m_seen.empty()) {
        m_shown = ToQString(value);
        SetValue(m_edit, m_shown, true);
    } else if (value != m_seen.front()) {
        SetMultiValue(m_edit, true);
        m_shown.clear();
    }
    m_seen.push_back(value);
}

// Display goes through setReadOnly, so bound and display-only values are compared with the same
// first value; the pointer kept here is what onEdited writes through.
void MultiStringValue::set(std::wstring* value)
{
    setReadOnly(value->c_str());
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiStringValue::onEdited()
{
    const QString text = m_edit->text();
    // The signal also comes when the field is left untouched. The text then equals m_shown, which
    // is empty for a mixed field, and nothing is written.
    if (text == m_shown)
        return;
    const std::wstring value = text.toStdWString();
    for (std::wstring* bound : m_values)
        *bound = value;
    // Return followed by leaving the field signals twice; with the new reference the second signal
    // finds no change.
    m_shown = text;
    emit modified();
}

// ---------------------------------------------------------------------------
// MultiStringListValue

MultiStringListValue::MultiStringListValue(ExtendedComboBox* combo, QObject* parent,
                                           const QMap<std::wstring, QString>& display)
    : MultiValueEditableComboBox(combo, parent)
    , m_display(display)
    , m_validator(new InSetValidator(this))
{
    m_combo->lineEdit()->setValidator(m_validator);
    // This signal comes with each keystroke as well as with a selection, so onEdited has to sort
    // out unfinished texts.
    connect(m_combo, &QComboBox::editTextChanged, this, &MultiStringListValue::onEdited);
}

QString MultiStringListValue::displayText(const std::wstring& value)
{
    // An unknown value gets the empty display text (and an entry saying so).
    return m_display[value];
}

// Offers the texts allowed for every object bound so far: {A, B, C} followed by {B, C, D} leaves
// {B, C}. The validator's set is the master copy, and the combo's list is rebuilt from it in
// sorted order.
void MultiStringListValue::set(std::wstring* value, const std::set<std::wstring>& allowed)
{
    // Has to span the refill below: clear() and addItems() change the edit text, and an unblocked
    // signal would run onEdited on the values already bound.
    BlockScope scope(m_combo, true);
    QSet<QString> displaySet;
    for (const std::wstring& item : allowed)
        displaySet.insert(displayText(item));
    const QString shown = displayText(*value);
    if (m_values.empty())
        m_validator->m_set = displaySet;
    else
        m_validator->m_set.intersect(displaySet);
    QStringList items = m_validator->m_set.values();
    items.sort();
    m_combo->clear();
    m_combo->addItems(items);
    // Refilling the list resets the line edit, so the state is shown anew;
    // once two values differed the field stays mixed until reset(), also
    // for a later value equal to the first.
    m_mixed = m_mixed || (!m_values.empty() && *value != *m_values.front());
    if (m_mixed)
        SetMultiValue(m_combo->lineEdit(), true);
    else
        SetValue(m_combo, shown, true);
    // A choice needs at least two entries. Further objects can shrink the set, so this is decided
    // anew on each call.
    m_combo->setEnabled(m_validator->m_set.size() > 1);
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiStringListValue::onEdited()
{
    const QString text = m_combo->lineEdit()->text();
    // While "Red" is being typed, "R" and "Re" arrive here too; a text is written once it is a
    // complete entry.
    if (!m_validator->m_set.contains(text))
        return;
    const std::wstring* key = nullptr;
    // The map leads from value to display text, so the way back is a search in key order that ends
    // at the first match.
    for (auto it = m_display.constBegin(); it != m_display.constEnd(); ++it) {
        if (it.value() == text) {
            key = &it.key();
            break;
        }
    }
    if (!key)
        return;
    // Choosing the entry that each object already has changes nothing and sends no signal.
    bool changed = false;
    for (std::wstring* bound : m_values) {
        if (*bound != *key) {
            *bound = *key;
            changed = true;
        }
    }
    if (changed)
        emit modified();
}

void MultiStringListValue::reset()
{
    m_values.clear();
    forgetAddresses();
    m_mixed = false;
    m_validator->m_set.clear();
    // SetEmpty blocks the line edit alone, while clear() makes the combo itself signal, so the
    // combo needs its own block.
    BlockScope scope(m_combo, true);
    SetEmpty(m_combo->lineEdit(), true);
    m_combo->clear();
}

// ---------------------------------------------------------------------------
// MultiEnumValue

MultiEnumValue::MultiEnumValue(ExtendedComboBox* combo, QObject* parent) : MultiValueEditableComboBox(combo, parent)
{
    // The combo has a line edit so that it can show the placeholders; values are picked from the
    // list, not typed.
    m_combo->lineEdit()->setReadOnly(true);
    // activated reports the user's choice, even of the entry that is already current, and not an
    // index set by code. So a mixed field can be given the entry its index still points to.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &MultiEnumValue::onEdited);
}

MultiEnumValue::MultiEnumValue(const QStringList& names, ExtendedComboBox* combo, QObject* parent)
    : MultiEnumValue(combo, parent)
{
    m_combo->addItems(names);
}

// Keeps the entries, because set() looks up the text of a value among them.
void MultiEnumValue::reset()
{
    m_values.clear();
    forgetAddresses();
    BlockScope scope(m_combo, true);
    SetEmpty(m_combo->lineEdit(), true);
}

void MultiEnumValue::reset(const QStringList& names)
{
    {
        BlockScope scope(m_combo, true);
        m_combo->clear();
        m_combo->addItems(names);
    }
    reset();
}

void MultiEnumValue::set(int* value)
{
    BlockScope scope(m_combo, true);
    if (m_values.empty()) {
        // The value is used as the entry's index: with three entries, 1 shows the second one,
        // while -1 and 3 show the empty text. The bound number is not altered by this.
        const QString text = *value >= 0 && *value < m_combo->count() ? m_combo->itemText(*value) : QString();
        SetValue(m_combo, text, true);
    } else if (*value != *m_values.front()) {
        SetMultiValue(m_combo->lineEdit(), true);
    }
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiEnumValue::onEdited(int index)
{
    // Qt uses -1 for no entry; it must not be stored as a value.
    if (index == -1 || m_values.empty())
        return;
    bool changed = false;
    for (int* bound : m_values) {
        if (*bound != index) {
            *bound = index;
            changed = true;
        }
    }
    if (changed)
        emit modified();
}

// ---------------------------------------------------------------------------
// Numbers

template <class T>
void MultiValueLineEdit::unbindNumbers(std::vector<T*>& values)
{
    values.clear();
    forgetAddresses();
    SetEmpty(m_edit, true);
}

// The type picks the SetValue overload. Each value is compared with the first one, and nothing
// here leads back from the mixed state: 1, 2, 1 stays mixed until the list is unbound. A NaN does
// not count as different, so 5, NaN, 5 goes on showing 5.
template <class T>
void MultiValueLineEdit::bindNumber(std::vector<T*>& values, T* value)
{
    if (values.empty())
        SetValue(m_edit, *value, true);
    else if (NumbersDiffer(*value, *values.front()))
        SetMultiValue(m_edit, true);
    values.push_back(value);
    rememberAddress(value, sizeof *value);
}

// The edit slots parse the text in the bound type and pass the result in; ok tells whether that
// worked, and without it zero is stored. modified() follows each call, with no comparison with the
// old values.
template <class T>
void MultiValueLineEdit::writeNumber(const std::vector<T*>& values, bool ok, T value)
{
    for (T* bound : values)
        *bound = ok ? value : T(0);
    emit modified();
}

MultiDoubleValue::MultiDoubleValue(ExtendedLineEdit* edit, QObject* parent) : MultiValueLineEdit(edit, parent)
{
    // QLineEdit itself holds editingFinished back until the validator accepts the text. An empty
    // text is merely intermediate here, so leaving an empty or mixed field does not by itself lead
    // to a write.
    m_edit->setValidator(CDoubleValidator(this));
    connect(m_edit, &QLineEdit::editingFinished, this, &MultiDoubleValue::onEdited);
}

void MultiDoubleValue::reset()
{
    unbindNumbers(m_values);
}

void MultiDoubleValue::set(double* value)
{
    bindNumber(m_values, value);
}

void MultiDoubleValue::onEdited()
{
    bool ok = false;
    const double value = QLocale::c().toDouble(m_edit->text(), &ok);
    writeNumber(m_values, ok, value);
}

MultiFloatValue::MultiFloatValue(ExtendedLineEdit* edit, QObject* parent) : MultiValueLineEdit(edit, parent)
{
    // Keeps typed numbers inside the float range: 1e39 does not pass, so toFloat need not deal
    // with it. The lower bound is the negated maximum, since min() is the smallest positive normal
    // float.
    const double largest = static_cast<double>(std::numeric_limits<float>::max());
    m_edit->setValidator(CDoubleValidator(-largest, largest, this));
    connect(m_edit, &QLineEdit::editingFinished, this, &MultiFloatValue::onEdited);
}

void MultiFloatValue::reset()
{
    unbindNumbers(m_values);
}

void MultiFloatValue::set(float* value)
{
    bindNumber(m_values, value);
}

void MultiFloatValue::onEdited()
{
    bool ok = false;
    const float value = QLocale::c().toFloat(m_edit->text(), &ok);
    writeNumber(m_values, ok, value);
}

MultiIntValue::MultiIntValue(ExtendedLineEdit* edit, QObject* parent) : MultiValueLineEdit(edit, parent)
{
    // Negative numbers cannot be entered, but a bound one is still shown, because setText does not
    // consult the validator.
    auto* validator = new QIntValidator(0, std::numeric_limits<int>::max(), this);
    validator->setLocale(NumberLocale());
    m_edit->setValidator(validator);
    connect(m_edit, &QLineEdit::editingFinished, this, &MultiIntValue::onEdited);
}

void MultiIntValue::reset()
{
    unbindNumbers(m_values);
}

void MultiIntValue::set(int* value)
{
    bindNumber(m_values, value);
}

void MultiIntValue::onEdited()
{
    // Read as an int of the bound type: a detour through a float would
    // round values above 2^24 (16777217 became 16777216).
    bool ok = false;
    const int value = QLocale::c().toInt(m_edit->text(), &ok);
    writeNumber(m_values, ok, value);
}

// ---------------------------------------------------------------------------
// MultiColorValue

MultiColorValue::MultiColorValue(ExtendedLineEdit* edit, QObject* parent) : MultiValueLineEdit(edit, parent)
{
    // This validator accepts the empty text, unlike the number validators, so leaving an empty or
    // mixed field does reach onEdited and has to be caught there.
    m_edit->setValidator(new ColorValidator(this));
    connect(m_edit, &QLineEdit::editingFinished, this, &MultiColorValue::onEdited);
}

void MultiColorValue::reset()
{
    m_values.clear();
    forgetAddresses();
    m_shown.clear();
    SetEmpty(m_edit, true);
}

void MultiColorValue::set(Color4B* value)
{
    if (m_values.empty()) {
        SetValue(m_edit, *value, true);
        // Taken from the widget so that onEdited later compares with exactly the spelling shown,
        // such as "#ff8000".
        m_shown = m_edit->text();
    } else if (*value != *m_values.front()) {
        SetMultiValue(m_edit, true);
        m_shown.clear();
    }
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiColorValue::onEdited()
{
    // Leaving a field without an edit (mixed or empty colours show the
    // empty text) writes nothing, rather than the undefined colour over
    // every object.
    const QString text = m_edit->text();
    if (text == m_shown)
        return;
    Color4B color;
    // An unreadable text leaves the bound colours and m_shown as they were.
    if (!ParseColor(text, color))
        return;
    for (Color4B* bound : m_values)
        *bound = color;
    m_shown = text;
    emit modified();
}

// ---------------------------------------------------------------------------
// MultiBoolValue

MultiBoolValue::MultiBoolValue(QCheckBox* check, QObject* parent) : MultiValueBase(parent), m_check(check)
{
    // A user's click should go between on and off; the partial state is left to set().
    m_check->setTristate(false);
    connect(m_check, &QCheckBox::stateChanged, this, &MultiBoolValue::onStateChanged);
}

void MultiBoolValue::reset()
{
    m_values.clear();
    forgetAddresses();
    // Unchecking a checked box signals a change; blocked, and with m_values already empty, it
    // cannot write false to the objects just released.
    BlockScope scope(m_check, true);
    m_check->setTristate(false);
    m_check->setChecked(false);
}

// Setting Qt::PartiallyChecked also turns tristate on in QCheckBox. The box keeps it until the
// user clicks or reset() runs.
void MultiBoolValue::set(bool* value)
{
    BlockScope scope(m_check, true);
    if (m_values.empty())
        m_check->setChecked(*value);
    else if (*value != *m_values.front())
        m_check->setCheckState(Qt::PartiallyChecked);
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiBoolValue::onStateChanged()
{
    // Takes back the tristate mode that the mixed display switched on; otherwise later clicks
    // could return to the partial state. The first click on a mixed box gives checked.
    m_check->setTristate(false);
    if (m_values.empty())
        return;
    const bool checked = m_check->checkState() == Qt::Checked;
    bool changed = false;
    for (bool* bound : m_values) {
        if (*bound != checked) {
            *bound = checked;
            changed = true;
        }
    }
    if (changed)
        emit modified();
}

// ---------------------------------------------------------------------------
// MultiVec3dValue

MultiVec3dValue::MultiVec3dValue(ExtendedLineEdit* x, ExtendedLineEdit* y, ExtendedLineEdit* z, QObject* parent)
    : MultiValueBase(parent)
    , m_edits{x, y, z}
{
    for (ExtendedLineEdit* edit : m_edits)
        edit->setValidator(CDoubleValidator(this));
    // The signal does not say which field it came from, so each component has a slot of its own.
    connect(x, &QLineEdit::editingFinished, this, &MultiVec3dValue::onEditedX);
    connect(y, &QLineEdit::editingFinished, this, &MultiVec3dValue::onEditedY);
    connect(z, &QLineEdit::editingFinished, this, &MultiVec3dValue::onEditedZ);
}

void MultiVec3dValue::reset()
{
    m_values.clear();
    forgetAddresses();
    for (ExtendedLineEdit* edit : m_edits)
        SetEmpty(edit, true);
}

// Components are judged one by one: (1, 2, 3) and (1, 5, 3) show 1, mixed and 3. The pointer is
// added after the loop, because an empty m_values has to mean "first vector" for all three
// components.
void MultiVec3dValue::set(Vec<3, double>* value)
{
    for (int i = 0; i < 3; ++i) {
        if (m_values.empty())
            SetValue(m_edits[i], value->at(i), true);
        else if (NumbersDiffer(value->at(i), m_values.front()->at(i)))
            SetMultiValue(m_edits[i], true);
    }
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiVec3dValue::markComplete(bool x, bool y, bool z)
{
    const bool complete[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        markField(m_edits[i], complete[i]);
}

// Writes a single component and leaves the others, which may differ between objects: 7 typed into
// y turns (1, 2, 3) and (4, 5, 6) into (1, 7, 3) and (4, 7, 6).
void MultiVec3dValue::edited(int component)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(m_edits[component]->text(), &ok);
    for (Vec<3, double>* bound : m_values)
        bound->at(component) = ok ? value : 0.0;
    emit modified();
}

void MultiVec3dValue::onEditedX()
{
    edited(0);
}

void MultiVec3dValue::onEditedY()
{
    edited(1);
}

void MultiVec3dValue::onEditedZ()
{
    edited(2);
}

// ---------------------------------------------------------------------------
// MultiWktValue

MultiWktValue::MultiWktValue(CSLineEdit* edit, QObject* parent) : MultiValueBase(parent), m_edit(edit)
{
    // Follows the coordinate system held by the widget, not its visible text; onEdited reads that
    // system back with coordSysWkt().
    connect(m_edit, &CSLineEdit::coordSysChanged, this, &MultiWktValue::onEdited);
}

void MultiWktValue::reset()
{
    m_values.clear();
    forgetAddresses();
    SetEmpty(m_edit, true);
}

void MultiWktValue::set(std::wstring* value)
{
    // Spans the setCoordSysWkt calls as well: a change signalled from there would make onEdited
    // overwrite the values bound so far.
    BlockScope scope(m_edit, true);
    if (m_values.empty()) {
        if (!value->empty()) {
            m_edit->setCoordSysWkt(ToQString(*value));
        } else {
            SetEmpty(m_edit, true);
            m_edit->setCoordSysWkt(QString());
        }
    } else if (*value != *m_values.front()) {
        SetMultiValue(m_edit, true);
        // Drops the first object's system, so that it does not stay behind the placeholder as the
        // widget's current one.
        m_edit->setCoordSysWkt(QString());
    }
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

// Swaps the icon of the edit's button instead of adding one as markField does; the icon is
// borrowed from the missing-field action.
void MultiWktValue::markComplete(bool complete)
{
    m_edit->setButtonIcon(complete ? QIcon(QStringLiteral(":/Icons/Common/Globe24x24.png"))
                                   : missingFieldAction()->icon());
}

void MultiWktValue::onEdited()
{
    const std::wstring value = m_edit->coordSysWkt().toStdWString();
    for (std::wstring* bound : m_values)
        *bound = value;
    emit modified();
}

// ---------------------------------------------------------------------------
// MultiValueToolTipEdit

MultiValueToolTipEdit::MultiValueToolTipEdit(ToolTipEdit* edit, QObject* parent) : MultiValueBase(parent), m_edit(edit)
{
    connect(m_edit, &ToolTipEdit::editingFinished, this, &MultiValueToolTipEdit::onEdited);
    // The two signals work as a pair: onEntered takes the hint away before typing, and onEdited
    // stores the text or puts a hint back.
    connect(m_edit, &ToolTipEdit::editingStarted, this, &MultiValueToolTipEdit::onEntered);
}

// The hint is real text in this editor, not a placeholder. m_hint marks it as such, so that
// onEdited does not write "<Multiple Values>" into the objects. Callers block the editor's signals
// first.
void MultiValueToolTipEdit::showHint(const QString& hint)
{
    m_edit->setHtmlHighlighting(false);
    m_edit->setTextColor(Qt::gray);
    m_edit->setPlainText(hint);
    m_hint = true;
}

void MultiValueToolTipEdit::reset()
{
    BlockScope scope(m_edit, true);
    m_values.clear();
    forgetAddresses();
    m_edit->clear();
    m_shown.clear();
    m_hint = false;
}

void MultiValueToolTipEdit::set(std::wstring* value)
{
    BlockScope scope(m_edit, true);
    if (m_values.empty()) {
        if (!value->empty()) {
            m_shown = ToQString(*value);
            m_edit->setHtmlHighlighting(true);
            // Takes back the gray that an earlier hint may have left.
            m_edit->setTextColor(m_edit->palette().color(QPalette::Text));
            m_edit->setPlainText(m_shown);
            m_hint = false;
        } else {
            showHint(EmptyValueString());
        }
    } else if (*value != *m_values.front()) {
        m_shown.clear();
        showHint(MultipleValuesString());
    }
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiValueToolTipEdit::onEntered()
{
    BlockScope scope(m_edit, true);
    // A non-empty m_shown means a real common text is on display, and it stays there for editing.
    if (!m_shown.isEmpty())
        return;
    m_edit->setHtmlHighlighting(true);
    m_edit->setPlainText(QString());
    m_hint = false;
    // The text colour of the editor's palette (white in the program's dark style).
    m_edit->setTextColor(m_edit->palette().color(QPalette::Text));
}

// Stores first, then decides on the hint. Deleting the text "abc" writes the empty text to each
// object, leaves m_shown empty and so goes on to show the hint for an empty value.
void MultiValueToolTipEdit::onEdited()
{
    const QString text = m_edit->toPlainText();
    if (!m_hint && text != m_shown) {
        const std::wstring value = text.toStdWString();
        for (std::wstring* bound : m_values)
            *bound = value;
        m_shown = text;
        emit modified();
    }
    if (!m_shown.isEmpty())
        return;
    BlockScope scope(m_edit, true);
    // An empty m_shown fits both empty and mixed values, so the values themselves decide: "a" and
    // "b" bring back the mixed hint. With nothing bound the loop does not run, front() is not
    // touched and the empty hint appears.
    bool mixed = false;
    for (const std::wstring* bound : m_values)
        mixed = mixed || *bound != *m_values.front();
    showHint(mixed ? MultipleValuesString() : EmptyValueString());
}

// ---------------------------------------------------------------------------
// InSetValidator

InSetValidator::InSetValidator(QObject* parent) : QValidator(parent) {}

// With the entry "Red", "Re" is intermediate and typing may go on, while "Rx" and "re" are invalid
// and QLineEdit refuses the keystroke. The empty text is accepted even if it is no entry, so a
// mixed field can be left as it is.
QValidator::State InSetValidator::validate(QString& input, int&) const
{
    if (input.isEmpty() || m_set.contains(input))
        return Acceptable;
    for (const QString& element : m_set) {
        if (element.startsWith(input, Qt::CaseSensitive))
            return Intermediate;
    }
    return Invalid;
}

// Completes a started text to an entry: "Re" becomes "Red". After a match the remaining entries
// are tested against the completed text, so just a longer entry that begins with it can still take
// its place.
void InSetValidator::fixup(QString& input) const
{
    // Each entry starts with the empty text, so without this return an empty input that is itself
    // an entry would be replaced by another one.
    if (input.isEmpty() && m_set.contains(QString()))
        return;
    for (const QString& element : m_set) {
        if (element.startsWith(input, Qt::CaseSensitive))
            input = element;
    }
}

} // namespace zyl
