// The multi-object value bindings: every kind over one table of cases
// (equal values, mixed values, empty, a read-only value, the missing-field
// marker, an edit that reaches every object), then what only some kinds do:
// NaN in number fields, colour texts parsed and refused, the string-list
// intersection, the partly checked box, the vector's components, the
// tooltip hints; the colour and int mends and the release of bound objects.

#include "WidgetTestFixture.h"

#include "SRSCoordSys.h"
#include "Widgets/CSLineEdit.h"
#include "Widgets/ExpressionLineEdit.h"
#include "Widgets/ExtendedLineEdit.h"
#include "Widgets/MultiExpressionValue.h"
#include "Widgets/MultiValueBase.h"
#include "Widgets/ToolTips/ToolTipEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace {

using zyl::Color4B;
using zyl::ExtendedComboBox;
using zyl::ExtendedLineEdit;
using zyl::MultiValueBase;

// Both texts must equal what the bindings show, letter for letter; the tooltip harness also uses
// them to tell a hint from a value.
const QString kEmpty = QStringLiteral("<Empty>");
const QString kMixed = QStringLiteral("<Multiple Values>");

// Finishes an edit of a line edit as the user does: Return.
void Finish(QLineEdit* edit)
{
    QTest::keyClick(edit, Qt::Key_Return);
}

// Replaces a line edit's text by typing, as far as its validator lets the
// keys through, and finishes the edit.
void TypeAndFinish(QLineEdit* edit, const QString& text)
{
    // The Delete key does the clearing, because an empty text sends no keys at all. The keys then
    // go in one by one, so a validator can drop a single character and keep the rest: "1,5" typed
    // into a number field leaves "15".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Finish(edit);
}

// Finds the marker by its tooltip among the tool buttons below the field, since a line edit shows
// an added action as a child button. A button on a page that is not shown is not visible, so
// visibleOnly needs a shown page.
int Markers(QWidget* field, bool visibleOnly = false)
{
    int count = 0;
    for (QToolButton* button : field->findChildren<QToolButton*>())
        count += button->toolTip() == QStringLiteral("Missing Field") && (!visibleOnly || button->isVisible()) ? 1 : 0;
    return count;
}

// One binding kind behind a common face: values are given and read back as
// texts, so that one table of cases runs over every kind.
class Harness {
public:
    // Virtual because the tests own every kind through a pointer to this base.
    virtual ~Harness() = default;
    // reset(), then one set per value (the last `readOnly` values are
    // shown but not bound, where the kind has read-only values).
    virtual void bind(const QStringList& values, int readOnly = 0) = 0;
    // What the field shows and its hint ("" when none).
    virtual QString text() const = 0;
    virtual QString hint() const = 0;
    // A user's edit of the whole value, finished.
    virtual void edit(const QString& value) = 0;
    // Leaving the field without an edit.
    virtual void leave() = 0;
    // One text per value in the order of bind(), in the form bind() takes, so a test can compare
    // the result directly with what it gave.
    virtual QStringList stored() const = 0;
    virtual MultiValueBase* binding() const = 0;
    // The field that carries the missing-field marker; null when the kind
    // marks otherwise.
    virtual QWidget* markerField() const { return nullptr; }
    // Does nothing for a kind without a marker field; the common marker test skips such a kind
    // before it gets here.
    virtual void markComplete(bool) {}

    // Parent of the widgets and the binding that a harness creates with new, which are therefore
    // deleted together with it.
    QWidget page;
};

// Line-edit kinds: values of T converted from and to text.
template <class Binding, class T>
class LineHarness : public Harness {
public:
    using From = std::function<T(const QString&)>;
    using To = std::function<QString(const T&)>;
    LineHarness(From from, To to) : m_from(std::move(from)), m_to(std::move(to))
    {
        // The field is created before page.show(), because showing a parent shows the children it
        // has by then, while a child added later stays hidden until it is shown itself.
        m_edit = new ExtendedLineEdit(&page);
        m_binding = new Binding(m_edit, &page);
        page.show();
    }
    void bind(const QStringList& values, int readOnly = 0) override
    {
        // The binding holds addresses of elements of m_values, and assign() may move or overwrite
        // them, so it has to let go of them first.
        m_binding->reset();
        // The full size is set before the first address is taken; growing the vector inside the
        // loop could move the elements already bound.
        m_values.assign(values.size(), T());
        for (int i = 0; i < values.size(); ++i) {
            m_values[i] = m_from(values[i]);
            // Counts from the end: with two values and readOnly 1, index 0 is bound and index 1 is
            // only shown.
            if (i >= values.size() - readOnly)
                readOnlySet(m_values[i]);
            else
                m_binding->set(&m_values[i]);
        }
    }
    QString text() const override { return m_edit->text(); }
    // A line edit shows its placeholder only while it is empty, so next to a text the placeholder
    // counts as no hint.
    QString hint() const override { return m_edit->text().isEmpty() ? m_edit->placeholderText() : QString(); }
    void edit(const QString& value) override { TypeAndFinish(m_edit, value); }
    void leave() override { Finish(m_edit); }
    QStringList stored() const override
    {
        QStringList texts;
        for (const T& value : m_values)
            texts << m_to(value);
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }
    QWidget* markerField() const override { return m_edit; }
    void markComplete(bool complete) override { m_binding->markComplete(complete); }

    ExtendedLineEdit* m_edit;
    Binding* m_binding;

private:
    // Takes part in the call only if the binding has a setReadOnly() that accepts wide text;
    // otherwise the return type cannot be formed and the compiler drops this overload without an
    // error. The default B = Binding makes the check depend on a template parameter, which this
    // rule requires.
    template <class B = Binding>
    auto readOnlySet(T& value) -> decltype(std::declval<B>().setReadOnly(L""), void())
    {
        m_binding->setReadOnly(value.c_str());
    }
    // Fallback for a binding without read-only values: the value is bound like the others and does
    // receive edits. Where both overloads fit, the empty parameter pack makes this one the worse
    // match, so the one above is chosen.
    template <class B = Binding, class... Ignored>
    void readOnlySet(T& value, Ignored...)
    {
        m_binding->set(&value);
    }

    From m_from;
    To m_to;
    // The objects being edited. The binding points into this vector, so it must not be resized
    // between a bind() and the next reset().
    std::vector<T> m_values;
};

QString Number(double value)
{
    // NaN gets a fixed spelling, the same one the number harnesses read. Fifteen digits bring a
    // double such as 0.1 back as "0.1", but a float 0.1 widened to double would read
    // 0.100000001490116, so float values compared through stored() should be exact in binary, like
    // 0.5 or -7.25.
    return std::isnan(value) ? QStringLiteral("nan") : QString::number(value, 'g', 15);
}

QString ColorText(const Color4B& c)
{
    // Red, green, blue, alpha: the order in which ColorFrom reads the parts, so a colour survives
    // the way there and back.
    return QStringLiteral("%1,%2,%3,%4").arg(c.r).arg(c.g).arg(c.b).arg(c.a);
}

Color4B ColorFrom(const QString& text)
{
    // Splitting an empty text gives one empty part, so it ends in the default colour just as any
    // other text without exactly four parts does.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return Color4B();
    return Color4B(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

std::unique_ptr<Harness> StringHarness()
{
    return std::make_unique<LineHarness<zyl::MultiStringValue, std::wstring>>(
        [](const QString& t) { return t.toStdWString(); },
        [](const std::wstring& v) { return QString::fromStdWString(v); });
}

std::unique_ptr<Harness> DoubleHarness()
{
    return std::make_unique<LineHarness<zyl::MultiDoubleValue, double>>(
        [](const QString& t) { return t == "nan" ? std::nan("") : t.toDouble(); },
        [](const double& v) { return Number(v); });
}

std::unique_ptr<Harness> FloatHarness()
{
    return std::make_unique<LineHarness<zyl::MultiFloatValue, float>>(
        [](const QString& t) { return t == "nan" ? std::nanf("") : t.toFloat(); },
        [](const float& v) { return Number(static_cast<double>(v)); });
}

std::unique_ptr<Harness> IntHarness()
{
    // toInt() gives 0 for a text that is no integer or does not fit, so a mistyped case value
    // would silently become 0.
    return std::make_unique<LineHarness<zyl::MultiIntValue, int>>([](const QString& t) { return t.toInt(); },
                                                                  [](const int& v) { return QString::number(v); });
}

std::unique_ptr<Harness> ColorHarness()
{
    return std::make_unique<LineHarness<zyl::MultiColorValue, Color4B>>(ColorFrom, ColorText);
}

// Expressions in a value-or-expression field (an editable combo box).
class ExpressionHarness : public Harness {
public:
    ExpressionHarness()
    {
        m_field = new zyl::ExpressionLineEdit(&page, L"RoofHeight", zyl::LengthUnitType, false);
        m_binding = new zyl::MultiExpressionValue(m_field, &page);
        page.show();
    }
    // The read-only count is ignored here and in the harnesses below: every value is bound for
    // writing.
    void bind(const QStringList& values, int = 0) override
    {
        m_binding->reset();
        m_values.assign(values.size(), std::wstring());
        for (int i = 0; i < values.size(); ++i) {
            m_values[i] = values[i].toStdWString();
            m_binding->set(&m_values[i]);
        }
    }
    QString text() const override { return m_field->lineEdit()->text(); }
    QString hint() const override { return text().isEmpty() ? m_field->lineEdit()->placeholderText() : QString(); }
    // Keys go to the line edit inside the combo box, since that is the widget that holds the text,
    // the validator and the placeholder.
    void edit(const QString& value) override { TypeAndFinish(m_field->lineEdit(), value); }
    void leave() override { Finish(m_field->lineEdit()); }
    QStringList stored() const override
    {
        QStringList texts;
        for (const std::wstring& value : m_values)
            texts << QString::fromStdWString(value);
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }
    QWidget* markerField() const override { return m_field->lineEdit(); }
    void markComplete(bool complete) override { m_binding->markComplete(complete); }

    zyl::ExpressionLineEdit* m_field;
    zyl::MultiExpressionValue* m_binding;
    std::vector<std::wstring> m_values;
};

// Enumerations: values are item indexes; an edit picks the item of that text.
class EnumHarness : public Harness {
public:
    EnumHarness()
    {
        m_combo = new ExtendedComboBox(&page);
        // The position in this list is the stored value: 2 is shown as "High".
        m_binding = new zyl::MultiEnumValue({"Low", "Mid", "High"}, m_combo, &page);
        page.show();
    }
    void bind(const QStringList& values, int = 0) override
    {
        m_binding->reset();
        m_values.assign(values.size(), 0);
        for (int i = 0; i < values.size(); ++i) {
            m_values[i] = values[i].toInt();
            m_binding->set(&m_values[i]);
        }
    }
    QString text() const override { return m_combo->lineEdit()->text(); }
    QString hint() const override { return text().isEmpty() ? m_combo->lineEdit()->placeholderText() : QString(); }
    void edit(const QString& value) override
    {
        const int index = value.toInt();
        // Setting the index from code does not emit activated(), which Qt sends only for a choice
        // made by the user, so the signal is emitted by hand after the index is in place.
        m_combo->setCurrentIndex(index);
        emit m_combo->activated(index);
    }
    // Index -1 stands for a list closed without a choice; the binding has to ignore it.
    void leave() override { emit m_combo->activated(-1); }
    QStringList stored() const override
    {
        QStringList texts;
        for (int value : m_values)
            texts << QString::number(value);
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }
    QWidget* markerField() const override { return m_combo->lineEdit(); }
    void markComplete(bool complete) override { m_binding->markComplete(complete); }

    ExtendedComboBox* m_combo;
    zyl::MultiEnumValue* m_binding;
    std::vector<int> m_values;
};

// String lists: stored values "a".."e" shown as "Alpha".."Echo"; every
// object allows "a", "b" and "c" unless a case says otherwise.
class StringListHarness : public Harness {
public:
    StringListHarness()
    {
        m_combo = new ExtendedComboBox(&page);
        // The map covers more values than bind() allows, so a case can give its objects different
        // sets, such as one with "d" that another lacks.
        const QMap<std::wstring, QString> display = {
            {L"a", "Alpha"}, {L"b", "Beta"}, {L"c", "Gamma"}, {L"d", "Delta"}, {L"e", "Echo"}};
        m_binding = new zyl::MultiStringListValue(m_combo, &page, display);
        page.show();
    }
    void bind(const QStringList& values, int = 0) override
    {
        std::vector<std::set<std::wstring>> allowed(values.size(), {L"a", L"b", L"c"});
        bindAllowing(values, allowed);
    }
    // Both lists run in parallel and allowed is indexed without a check, so it needs at least one
    // set per value.
    void bindAllowing(const QStringList& values, const std::vector<std::set<std::wstring>>& allowed)
    {
        m_binding->reset();
        m_values.assign(values.size(), std::wstring());
        for (int i = 0; i < values.size(); ++i) {
            m_values[i] = values[i].toStdWString();
            m_binding->set(&m_values[i], allowed[i]);
        }
    }
    QString text() const override { return m_combo->lineEdit()->text(); }
    QString hint() const override { return text().isEmpty() ? m_combo->lineEdit()->placeholderText() : QString(); }
    // value: the stored value; the user types its display text.
    void edit(const QString& value) override
    {
        // "a", "b" and "c" are turned into what the user sees; any other text is typed as it
        // stands, which lets a test try "Alpha" itself as a refused input. No Return follows, so
        // the binding has to write as soon as the typed text is a whole choice.
        const QString display = value == "a" ? "Alpha" : value == "b" ? "Beta" : value == "c" ? "Gamma" : value;
        m_combo->lineEdit()->selectAll();
        QTest::keyClick(m_combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(m_combo->lineEdit(), display);
    }
    void leave() override { Finish(m_combo->lineEdit()); }
    QStringList stored() const override
    {
        QStringList texts;
        for (const std::wstring& value : m_values)
            texts << QString::fromStdWString(value);
        return texts;
    }
    // The entries on offer as display texts, not as stored values: "b" appears as "Beta".
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < m_combo->count(); ++i)
            texts << m_combo->itemText(i);
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }
    QWidget* markerField() const override { return m_combo->lineEdit(); }
    void markComplete(bool complete) override { m_binding->markComplete(complete); }

    ExtendedComboBox* m_combo;
    zyl::MultiStringListValue* m_binding;
    std::vector<std::wstring> m_values;
};

// Check boxes: "1" and "0"; the text is the check state.
class BoolHarness : public Harness {
public:
    BoolHarness()
    {
        m_check = new QCheckBox(&page);
        m_binding = new zyl::MultiBoolValue(m_check, &page);
        page.show();
    }
    void bind(const QStringList& values, int = 0) override
    {
        // Has to come before the next line, which frees the array the binding still points into.
        m_binding->reset();
        // A plain array, because std::vector<bool> packs its values into bits and has no bool
        // whose address could be bound. A size of zero is allowed and leaves nothing to bind.
        m_values.reset(new bool[values.size()]);
        for (int i = 0; i < values.size(); ++i) {
            m_values[i] = values[i] == "1";
            m_binding->set(&m_values[i]);
        }
        m_count = values.size();
    }
    QString text() const override
    {
        // The partly checked state reads as the empty text, so mixed check boxes pass the same
        // comparisons as mixed text fields.
        switch (m_check->checkState()) {
        case Qt::Checked: return "1";
        case Qt::Unchecked: return "0";
        default: return "";
        }
    }
    QString hint() const override { return m_check->checkState() == Qt::PartiallyChecked ? kMixed : QString(); }
    void edit(const QString& value) override
    {
        // From the partly checked state the first click may land on either value; the second is
        // made only if it was the wrong one. A box that already shows the value is not clicked at
        // all. The point lies near the left edge at half height, on the box itself, because a
        // check box ignores clicks beside its contents.
        if (text() != value)
            QTest::mouseClick(m_check, Qt::LeftButton, {}, QPoint(5, m_check->height() / 2));
        if (text() != value)
            QTest::mouseClick(m_check, Qt::LeftButton, {}, QPoint(5, m_check->height() / 2));
    }
    void leave() override {}
    QStringList stored() const override
    {
        QStringList texts;
        for (int i = 0; i < m_count; ++i)
            texts << (m_values[i] ? "1" : "0");
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }

    QCheckBox* m_check;
    zyl::MultiBoolValue* m_binding;
    std::unique_ptr<bool[]> m_values;
    int m_count = 0;
};

// Vectors as "x y z"; the edit writes the x component.
class Vec3Harness : public Harness {
public:
    Vec3Harness()
    {
        for (auto& edit : m_edits)
            edit = new ExtendedLineEdit(&page);
        m_binding = new zyl::MultiVec3dValue(m_edits[0], m_edits[1], m_edits[2], &page);
        page.show();
    }
    void bind(const QStringList& values, int = 0) override
    {
        m_binding->reset();
        m_values.assign(values.size(), zyl::Vec<3, double>());
        for (int i = 0; i < values.size(); ++i) {
            const QStringList parts = values[i].split(' ');
            for (int c = 0; c < 3; ++c)
                m_values[i].at(c) = parts.value(c).toDouble();
            m_binding->set(&m_values[i]);
        }
    }
    QString text() const override
    {
        // Empty only if all three fields are. With a mixed y alone the result keeps the gap, "1
        // 3" with two spaces, and so does not pass for a fully mixed vector.
        if (m_edits[0]->text().isEmpty() && m_edits[1]->text().isEmpty() && m_edits[2]->text().isEmpty())
            return QString();
        return m_edits[0]->text() + ' ' + m_edits[1]->text() + ' ' + m_edits[2]->text();
    }
    QString hint() const override { return text().isEmpty() ? m_edits[0]->placeholderText() : QString(); }
    // Types and finishes all three components in turn, so a single call can finish three edits; a
    // test should not count on exactly one modified signal from this kind. A missing part clears
    // its field.
    void edit(const QString& value) override
    {
        const QStringList parts = value.split(' ');
        for (int c = 0; c < 3; ++c)
            TypeAndFinish(m_edits[c], parts.value(c));
    }
    void leave() override { Finish(m_edits[0]); }
    QStringList stored() const override
    {
        QStringList texts;
        for (const auto& v : m_values)
            texts << QStringLiteral("%1 %2 %3").arg(v.x).arg(v.y).arg(v.z);
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }
    QWidget* markerField() const override { return m_edits[1]; }
    // Only y is reported as missing while x and z stay complete, which is why markerField() names
    // the second edit.
    void markComplete(bool complete) override { m_binding->markComplete(true, complete, true); }

    ExtendedLineEdit* m_edits[3];
    zyl::MultiVec3dValue* m_binding;
    std::vector<zyl::Vec<3, double>> m_values;
};

// Coordinate systems: values are codes, stored as their well-known text
// (the empty code: the empty text); the field shows the code.
class WktHarness : public Harness {
public:
    WktHarness()
    {
        m_edit = new zyl::CSLineEdit(&page);
        m_binding = new zyl::MultiWktValue(m_edit, &page);
        page.show();
    }
    static std::wstring Wkt(const QString& code)
    {
        if (code.isEmpty())
            return std::wstring();
        // The result is used without a check, so the code must name a system that Create() knows.
        return zyl::SRSCoordSys::Create(code.toStdWString())->GetWkt();
    }
    void bind(const QStringList& values, int = 0) override
    {
        m_binding->reset();
        m_values.assign(values.size(), std::wstring());
        for (int i = 0; i < values.size(); ++i) {
            m_values[i] = Wkt(values[i]);
            m_binding->set(&m_values[i]);
        }
    }
    QString text() const override { return m_edit->text(); }
    QString hint() const override { return text().isEmpty() ? m_edit->placeholderText() : QString(); }
    // Replaces the text as a whole instead of typing it; the binding has to react to the change
    // itself, as neither this method nor leave() sends a Return.
    void edit(const QString& value) override { m_edit->setText(value); }
    void leave() override {}
    QStringList stored() const override
    {
        QStringList texts;
        for (const std::wstring& value : m_values) {
            QString code;
            // Goes back from the well-known text to the code by building the text of each
            // candidate and comparing. A case that uses another code has to add it to this list,
            // or its value reads as "?".
            for (const char* candidate : {"LL84", "UTM84-32N", "UTM84-33N"})
                if (value == Wkt(QString::fromLatin1(candidate)))
                    code = QString::fromLatin1(candidate);
            // An empty value and an unknown one stay apart: "" for the first, "?" for the second,
            // so an unexpected text fails a comparison instead of passing as empty.
            texts << (value.empty() ? QString() : code.isEmpty() ? QStringLiteral("?") : code);
        }
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }

    zyl::CSLineEdit* m_edit;
    zyl::MultiWktValue* m_binding;
    std::vector<std::wstring> m_values;
};

// Tooltip markup: the hints are text in the document.
class ToolTipHarness : public Harness {
public:
    ToolTipHarness()
    {
        m_edit = new zyl::ToolTipEdit(&page);
        m_binding = new zyl::MultiValueToolTipEdit(m_edit, &page);
        page.show();
    }
    void bind(const QStringList& values, int = 0) override
    {
        m_binding->reset();
        m_values.assign(values.size(), std::wstring());
        for (int i = 0; i < values.size(); ++i) {
            m_values[i] = values[i].toStdWString();
            m_binding->set(&m_values[i]);
        }
    }
    // The hint is part of the document here, not a placeholder, so only its wording tells it from
    // a value. A case must therefore not use either hint as a stored value.
    bool showsHint() const
    {
        const QString plain = m_edit->toPlainText();
        return plain == kEmpty || plain == kMixed;
    }
    QString text() const override { return showsHint() ? QString() : m_edit->toPlainText(); }
    QString hint() const override { return showsHint() ? m_edit->toPlainText() : QString(); }
    // The focus events are sent straight to the widget, so the result does not depend on the test
    // window really getting the keyboard focus.
    void enter()
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(m_edit, &in);
    }
    void finish()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(m_edit, &out);
    }
    void edit(const QString& value) override
    {
        // Entering comes first because it clears a hint out of the document and begins the edit;
        // leaving comes last because that is when the text is written to the objects.
        enter();
        m_edit->setPlainText(value);
        finish();
    }
    // Focus in and out with nothing typed: the hint is taken away and has to return, and the
    // values must stay as they were.
    void leave() override
    {
        enter();
        finish();
    }
    QStringList stored() const override
    {
        QStringList texts;
        for (const std::wstring& value : m_values)
            texts << QString::fromStdWString(value);
        return texts;
    }
    MultiValueBase* binding() const override { return m_binding; }

    zyl::ToolTipEdit* m_edit;
    zyl::MultiValueToolTipEdit* m_binding;
    std::vector<std::wstring> m_values;
};

// One row per kind: two different values a and b, what a shows as, an
// empty value (null: the kind has none) and an edit with what it stores.
struct KindCase {
    const char* name;
    // A factory rather than a harness, so each test starts every kind with fresh widgets and no
    // state from a test before.
    std::function<std::unique_ptr<Harness>()> make;
    // a and b are in the form of stored(), aShown is what the field displays. They differ where
    // the field formats the value: the double 1234567 is shown with six digits as 1.23457e+06, and
    // the colour 255,128,0,255 as #ff8000.
    QString a, b, aShown;
    // Whether a kind has an empty value is decided by the pointer, not the text: "" is a real
    // empty value for strings, while null skips the check.
    const char* emptyValue;
    // What goes into edit() and what stored() must give afterwards; "#FF8000" typed is
    // 255,128,0,255 stored, as FF is 255 and 80 is 128.
    QString typed, typedStored;
};

// A new row needs a and b that differ, since the mixed cases rest on that, and both must come back
// from stored() unchanged, since leaving a field is checked against these very texts. A bound
// value may be one the user could not type: the int -42 is shown although its field refuses the
// minus sign.
std::vector<KindCase> Kinds()
{
    return {
        {"string", StringHarness, "north", "south", "north", "", "east", "east"},
        {"double", DoubleHarness, "1234567", "0.1", "1.23457e+06", "nan", "2.5", "2.5"},
        {"float", FloatHarness, "0.5", "3", "0.5", "nan", "-7.25", "-7.25"},
        {"int", IntHarness, "-42", "7", "-42", nullptr, "1024", "1024"},
        {"colour", ColorHarness, "255,128,0,255", "0,0,255,255", "#ff8000", "0,0,0,0", "#FF8000", "255,128,0,255"},
        {"expression", [] { return std::make_unique<ExpressionHarness>(); }, "height * 2", "floors", "height * 2", "",
         "'flat'", "'flat'"},
        {"enum", [] { return std::make_unique<EnumHarness>(); }, "2", "0", "High", nullptr, "1", "1"},
        {"string list", [] { return std::make_unique<StringListHarness>(); }, "a", "b", "Alpha", nullptr, "c", "c"},
        {"bool", [] { return std::make_unique<BoolHarness>(); }, "1", "0", "1", nullptr, "1", "1"},
        {"vector", [] { return std::make_unique<Vec3Harness>(); }, "1 2 3", "4 5 6", "1 2 3", nullptr, "7 8 9",
         "7 8 9"},
        {"coordinate system", [] { return std::make_unique<WktHarness>(); }, "UTM84-32N", "LL84", "UTM84-32N", "",
         "UTM84-33N", "UTM84-33N"},
        {"tooltip", [] { return std::make_unique<ToolTipHarness>(); }, "<b>%Name%</b>", "%Height%", "<b>%Name%</b>", "",
         "Floors: %Floors%", "Floors: %Floors%"},
    };
}

class MultiValueTest : public fwtest::WidgetTest {};

TEST_F(MultiValueTest, EveryKindShowsCommonMixedAndEmptyValuesAndWritesAnEditToEveryObject)
{
    for (const KindCase& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Harness> h = kind.make();
        // Set up before the first bind(), so the check for zero signals further down covers all
        // the filling up to there.
        QSignalSpy modified(h->binding(), &MultiValueBase::modified);

        // Nothing bound: empty with the hint "<Empty>" (the check box unchecked).
        h->bind({});
        // An unchecked box reads as "0" in its harness, not as the empty text, so these two checks
        // do not apply to it.
        if (QString(kind.name) != "bool" && QString(kind.name) != "tooltip") {
            EXPECT_EQ(h->text(), QString());
            EXPECT_EQ(h->hint(), kEmpty);
        }

        // All equal: the value.
        h->bind({kind.a, kind.a});
        EXPECT_EQ(h->text(), kind.aShown);
        EXPECT_EQ(h->hint(), QString());

        // Mixed: empty with the hint "<Multiple Values>"; a third value equal
        // to the first leaves it mixed.
        h->bind({kind.a, kind.b, kind.a});
        EXPECT_EQ(h->text(), QString());
        EXPECT_EQ(h->hint(), kMixed);
        EXPECT_EQ(modified.size(), 0) << "filling a field wrote nothing";

        // An empty value shows as empty.
        if (kind.emptyValue) {
            h->bind({kind.emptyValue});
            EXPECT_EQ(h->text(), QString());
            EXPECT_EQ(h->hint(), kEmpty);
        }

        // An edit in the mixed state reaches every object, announced once.
        h->bind({kind.a, kind.b, kind.b});
        // Drops whatever was counted up to here, so that only signals of the edit are left to
        // count.
        modified.clear();
        h->edit(kind.typed);
        EXPECT_EQ(h->stored(), (QStringList{kind.typedStored, kind.typedStored, kind.typedStored}));
        // A lower bound, as the vector kind finishes three fields in one edit.
        EXPECT_GE(modified.size(), 1);
        EXPECT_EQ(h->hint(), QString());

        // reset() forgets the objects: a later edit reaches none of them.
        h->bind({kind.a, kind.a});
        h->binding()->reset();
        // reset() clears the binding's list and not the harness's own values, so these can still
        // be read and must be the same after the edit.
        const QStringList before = h->stored();
        h->edit(kind.typed);
        EXPECT_EQ(h->stored(), before);
    }
}

TEST_F(MultiValueTest, LeavingAMixedFieldWithoutAnEditWritesNothing)
{
    for (const KindCase& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Harness> h = kind.make();
        h->bind({kind.a, kind.b});
        // Created after bind(), so it hears only what leaving the field causes.
        QSignalSpy modified(h->binding(), &MultiValueBase::modified);
        h->leave();
        // stored() reads the values and not the field: the double must still be 1234567, not the
        // shorter 1.23457e+06 that the field would give back.
        EXPECT_EQ(h->stored(), (QStringList{kind.a, kind.b}));
        EXPECT_EQ(modified.size(), 0);
        EXPECT_EQ(h->hint(), kMixed);
    }
}

TEST_F(MultiValueTest, TheMissingFieldMarkerIsAddedOnceAndRemoved)
{
    for (const KindCase& kind : Kinds()) {
        std::unique_ptr<Harness> h = kind.make();
        // Leaves out the check box, the coordinate system and the tooltip, which name no marker
        // field; the coordinate system has a test of its own below.
        if (!h->markerField())
            continue;
        SCOPED_TRACE(kind.name);
        h->bind({kind.a});
        h->markComplete(false);
        // The repeated call must find the marker already there, or the count below would be 2.
        h->markComplete(false);
        EXPECT_EQ(Markers(h->markerField()), 1);
        // A child added to a visible parent stays hidden until it is shown, so finding the button
        // is not enough and its visibility is checked as well.
        EXPECT_EQ(Markers(h->markerField(), true), 1) << "shown at once in a field already on screen";
        EXPECT_EQ(h->text(), kind.aShown) << "the marker leaves the value alone";
        h->markComplete(true);
        EXPECT_EQ(Markers(h->markerField()), 0);
    }
}

TEST_F(MultiValueTest, TheCoordinateSystemFieldMarksAMissingFieldByItsButtonIcon)
{
    WktHarness h;
    h.bind({"LL84"});
    h.m_binding->markComplete(false);
    // QIcon has no comparison of its own, but copies of one icon share a cache key, so equal keys
    // mean the action's icon is on the button.
    EXPECT_EQ(h.m_edit->buttonIcon().cacheKey(), h.m_binding->missingFieldAction()->icon().cacheKey());
    EXPECT_EQ(Markers(h.m_edit), 0) << "no button is added";
    h.m_binding->markComplete(true);
    EXPECT_NE(h.m_edit->buttonIcon().cacheKey(), h.m_binding->missingFieldAction()->icon().cacheKey());
}

TEST_F(MultiValueTest, AReadOnlyStringTakesPartInTheComparisonButGetsNoEdit)
{
    auto h = StringHarness();
    // The 1 makes the last value, "south", read-only: it differs from "north" and turns the field
    // mixed, yet keeps its text when "west" is written.
    h->bind({"north", "south"}, 1);
    EXPECT_EQ(h->hint(), kMixed);
    h->edit("west");
    EXPECT_EQ(h->stored(), (QStringList{"west", "south"}));
    // Equal read-only values keep the common value.
    h->bind({"north", "north"}, 1);
    EXPECT_EQ(h->text(), QStringLiteral("north"));
}

TEST_F(MultiValueTest, StringEditsAreWrittenOnlyWhenTheTextChanged)
{
    auto h = StringHarness();
    h->bind({"north", "north"});
    QSignalSpy modified(h->binding(), &MultiValueBase::modified);
    // Return on an untouched common value finishes an edit that changed nothing, so no object is
    // written and nothing is announced.
    h->leave();
    EXPECT_EQ(modified.size(), 0);
    // Clearing a common value writes the empty text to all.
    h->edit("");
    EXPECT_EQ(h->stored(), (QStringList{"", ""}));
    // One edit gives one signal although two objects were written.
    EXPECT_EQ(modified.size(), 1);
}

TEST_F(MultiValueTest, NaNNeverMakesANumberFieldMixed)
{
    for (auto make : {DoubleHarness, FloatHarness}) {
        auto h = make();
        // NaN is unequal to everything, itself included, so a plain comparison would call these
        // values mixed. The first value decides what is shown: nan before 5 gives an empty field,
        // and 5 before nan gives 5.
        h->bind({"nan", "5"});
        EXPECT_EQ(h->text(), QString());
        EXPECT_EQ(h->hint(), kEmpty);
        h->bind({"5", "nan", "5"});
        EXPECT_EQ(h->text(), QStringLiteral("5"));
        // The float nearest to 0.1 is slightly larger than 0.1; the field must not show those
        // extra digits.
        h->bind({"0.1"});
        EXPECT_EQ(h->text(), QStringLiteral("0.1"));
    }
}

TEST_F(MultiValueTest, NumberFieldsTakeOnlyNumbersAndIntFieldsNoMinusSign)
{
    struct Case {
        std::function<std::unique_ptr<Harness>()> make;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {IntHarness, "-12", "12"},          // no minus sign
        {IntHarness, "1.5", "15"},          // no decimal point
        {DoubleHarness, "2x.5e1", "2.5e1"}, // letters other than the exponent refused
        {DoubleHarness, "1,5", "15"},       // the "C" form only
        {FloatHarness, "-0.25", "-0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto h = c.make();
        h->bind({"1"});
        // The page of a line-edit harness has a single line edit, so the search without a name
        // finds the right one and works through the common base.
        auto* edit = h->page.findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // No Return follows: the text is checked as the validator let it through, key by key,
        // before an edit is finished. From "2x.5e1" only the x is lost.
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(MultiValueTest, IntTextIsReadAsAnIntegerWithoutLosingDigits)
{
    auto h = IntHarness();
    h->bind({"0", "3"});
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and 2147483647 is the
    // largest 32-bit int, so a detour through float would change both. The closing 0 must be
    // written like any other number.
    for (const char* typed : {"16777217", "2147483647", "0"}) {
        h->edit(typed);
        EXPECT_EQ(h->stored(), (QStringList{typed, typed}));
    }
}

TEST_F(MultiValueTest, ColourTextsAreParsedRefusedAndPaddedAsTheFieldIsLeft)
{
    struct Case {
        const char* typed;
        const char* field;  // the text after typing and leaving
        const char* stored; // "" = nothing written
    };
    // Pairs of hex digits give the parts: "#12345G" keeps "#12345", is padded to "#123450" and
    // stores 18, 52 and 80. "#1234567" loses its seventh digit and ends in 56, which is 86. The
    // alpha written is 255 throughout.
    const Case cases[] = {
        {"#FF8000", "#FF8000", "255,128,0,255"},
        {"#00ff7f", "#00ff7f", "0,255,127,255"},
        {"#ab", "#ab0000", "171,0,0,255"},      // a started colour is padded
        {"ff8000", "", ""},                     // no "#": refused from the first key
        {"#12345G", "#123450", "18,52,80,255"}, // "G" refused, the rest padded
        {"#1234567", "#123456", "18,52,86,255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Mixed colours: the field starts empty.
        auto h = ColorHarness();
        // Neither colour equals a result in the table, so a write to either object shows up in the
        // comparison.
        h->bind({"1,2,3,255", "4,5,6,255"});
        const QStringList before = h->stored();
        h->edit(QString::fromLatin1(c.typed));
        EXPECT_EQ(h->text(), QString::fromLatin1(c.field));
        // Tests the first character: an empty text marks a case in which both colours must still
        // be as they were bound.
        if (*c.stored)
            EXPECT_EQ(h->stored(), (QStringList{c.stored, c.stored}));
        else
            EXPECT_EQ(h->stored(), before);
    }
    Color4B parsed;
    // Both texts have the length of a full colour, and a lenient number parser would take the sign
    // or the leading blank. ParseColor() is called directly, without a field and its validator in
    // between.
    EXPECT_FALSE(MultiValueBase::ParseColor(QStringLiteral("#-12345"), parsed));
    EXPECT_FALSE(MultiValueBase::ParseColor(QStringLiteral("# 12345"), parsed));
    // The empty text is no error: it succeeds and gives the undefined colour, which is how
    // clearing a field reaches the objects.
    EXPECT_TRUE(MultiValueBase::ParseColor(QString(), parsed));
    EXPECT_TRUE(parsed.isNone());
}

TEST_F(MultiValueTest, LeavingAnEmptyOrMixedColourFieldLeavesEveryColourAlone)
{
    // Mixed colours, a shared undefined colour and a single undefined one: all three leave the
    // field empty, and an empty field counts as an edit only if its text was changed.
    for (const QStringList& values :
         {QStringList{"255,0,0,255", "0,0,255,255"}, QStringList{"0,0,0,0", "0,0,0,0"}, QStringList{"0,0,0,0"}}) {
        auto h = ColorHarness();
        h->bind(values);
        QSignalSpy modified(h->binding(), &MultiValueBase::modified);
        h->leave();
        EXPECT_EQ(h->stored(), values);
        EXPECT_EQ(modified.size(), 0);
    }
    // Clearing a common colour is an edit: the undefined colour for all.
    auto h = ColorHarness();
    h->bind({"255,0,0,255", "255,0,0,255"});
    // The field ends as empty as in the loop above, but it showed a colour before, so this time
    // 0,0,0,0 is written to both.
    h->edit(QString());
    EXPECT_EQ(h->stored(), (QStringList{"0,0,0,0", "0,0,0,0"}));
}

TEST_F(MultiValueTest, AStringListOffersOnlyTheChoicesEveryObjectAllows)
{
    StringListHarness h;
    // The sets {a, b, c} and {b, c, d} have b and c in common, so only "Beta" and "Gamma" are
    // offered.
    h.bindAllowing({"b", "c"}, {{L"a", L"b", L"c"}, {L"b", L"c", L"d"}});
    EXPECT_EQ(h.items(), (QStringList{"Beta", "Gamma"}));
    EXPECT_TRUE(h.m_combo->isEnabled());
    EXPECT_EQ(h.hint(), kMixed);
    // A text outside the set is refused by the validator, a prefix changes nothing.
    QSignalSpy modified(h.m_binding, &MultiValueBase::modified);
    // Not one of the short values, so the harness types it unchanged. "Alpha" is a choice of the
    // first object alone and thus outside the common set.
    h.edit("Alpha");
    EXPECT_EQ(h.text(), QString());
    EXPECT_EQ(h.stored(), (QStringList{"b", "c"}));
    // setText() goes past the validator and puts an unfinished text into the field; as it is no
    // whole choice, no object may change.
    h.m_combo->lineEdit()->setText(QStringLiteral("Gam"));
    EXPECT_EQ(h.stored(), (QStringList{"b", "c"}));
    EXPECT_EQ(modified.size(), 0);
    h.edit("c");
    EXPECT_EQ(h.stored(), (QStringList{"c", "c"}));
    // Typing "Gamma" passes through "G", "Ga" and so on, and the single signal shows that only the
    // complete text was written.
    EXPECT_EQ(modified.size(), 1);

    // One shared choice: the box is disabled.
    h.bindAllowing({"c", "c"}, {{L"a", L"c"}, {L"c", L"d"}});
    EXPECT_EQ(h.items(), QStringList{"Gamma"});
    EXPECT_FALSE(h.m_combo->isEnabled());

    // A, B, A stays mixed: the third value does not hide the second.
    h.bindAllowing({"a", "b", "a"}, {{L"a", L"b"}, {L"a", L"b"}, {L"a", L"b"}});
    EXPECT_EQ(h.text(), QString());
    EXPECT_EQ(h.hint(), kMixed);
}

TEST_F(MultiValueTest, EnumIgnoresNoChoiceAndTheChoiceEveryObjectHas)
{
    EnumHarness h;
    h.bind({"1", "1"});
    QSignalSpy modified(h.m_binding, &MultiValueBase::modified);
    // Picking the item that all objects already have is no edit, and neither is the -1 that
    // follows.
    h.edit("1");
    emit h.m_combo->activated(-1);
    EXPECT_EQ(modified.size(), 0);
    EXPECT_TRUE(h.m_combo->lineEdit()->isReadOnly());
    // reset() with a list also replaces the items, here three by two, and leaves no object bound.
    h.m_binding->reset({"One", "Two"});
    EXPECT_EQ(h.m_combo->count(), 2);
    EXPECT_EQ(h.hint(), kEmpty);
}

TEST_F(MultiValueTest, APartlyCheckedBoxBecomesTwoStateAtTheFirstClick)
{
    BoolHarness h;
    h.bind({"1", "0", "0"});
    EXPECT_EQ(h.m_check->checkState(), Qt::PartiallyChecked);
    QSignalSpy modified(h.m_binding, &MultiValueBase::modified);
    QTest::mouseClick(h.m_check, Qt::LeftButton, {}, QPoint(5, h.m_check->height() / 2));
    // With the third state switched off, further clicks go only between checked and unchecked; the
    // user cannot bring back the mixed state.
    EXPECT_FALSE(h.m_check->isTristate());
    EXPECT_EQ(h.stored().size(), 3);
    // Compared with what the box shows now, so the test holds whichever of the two states the
    // first click leads to.
    EXPECT_EQ(h.stored(), (QStringList{h.text(), h.text(), h.text()}));
    EXPECT_EQ(modified.size(), 1);
    h.binding()->reset();
    EXPECT_EQ(h.m_check->checkState(), Qt::Unchecked);
}

TEST_F(MultiValueTest, AVectorIsComparedAndWrittenPerComponent)
{
    Vec3Harness h;
    // x and z agree and y does not, so only the middle field is empty with the hint.
    h.bind({"1 2 3", "1 5 3"});
    EXPECT_EQ(h.m_edits[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(h.m_edits[1]->text(), QString());
    EXPECT_EQ(h.m_edits[1]->placeholderText(), kMixed);
    EXPECT_EQ(h.m_edits[2]->text(), QStringLiteral("3"));
    // Writing x must leave y alone: 2 and 5 stay different although both objects got the same 9.
    TypeAndFinish(h.m_edits[0], "9");
    EXPECT_EQ(h.stored(), (QStringList{"9 2 3", "9 5 3"}));
}

TEST_F(MultiValueTest, TooltipHintsAreGreyTextThatEditingClears)
{
    ToolTipHarness h;
    h.bind({"%Name%", "%Height%"});
    EXPECT_EQ(h.m_edit->toPlainText(), kMixed);
    // Walks from the first block to its first run of text, as the grey belongs to the characters
    // and not to the widget.
    EXPECT_EQ(h.m_edit->document()->begin().begin().fragment().charFormat().foreground().color(), QColor(Qt::gray));
    h.enter();
    EXPECT_EQ(h.m_edit->toPlainText(), QString());
    h.finish();
    EXPECT_EQ(h.m_edit->toPlainText(), kMixed) << "the hint comes back when nothing was typed";
    EXPECT_EQ(h.stored(), (QStringList{"%Name%", "%Height%"}));
    // A hint is never written back, even without a start of editing.
    h.finish();
    EXPECT_EQ(h.stored(), (QStringList{"%Name%", "%Height%"}));
}

TEST_F(MultiValueTest, BoundObjectsAreKnownUntilReset)
{
    // Holds two members bound by two different bindings, so the checks below ask about the address
    // range of the whole object rather than one value.
    struct Page {
        std::wstring name;
        double height = 0;
    };
    auto page = std::make_unique<Page>();
    QWidget parent;
    auto* edit = new ExtendedLineEdit(&parent);
    auto* heightEdit = new ExtendedLineEdit(&parent);
    auto* names = new zyl::MultiStringValue(edit, &parent);
    auto* heights = new zyl::MultiDoubleValue(heightEdit, &parent);
    names->set(&page->name);
    heights->set(&page->height);
    EXPECT_TRUE(MultiValueBase::IsBound(page.get(), sizeof(Page)));
    // In a debug build the call must end the process with a message containing "reset"; in a
    // release build the macro just runs the statement.
    EXPECT_DEBUG_DEATH(MultiValueBase::AssertNotBound(*page), "reset");
    names->reset();
    // The height is still bound, so the object counts as bound until the last binding with a
    // member in it has let go.
    EXPECT_TRUE(MultiValueBase::IsBound(page.get(), sizeof(Page)));
    heights->reset();
    EXPECT_FALSE(MultiValueBase::IsBound(page.get(), sizeof(Page)));
    // Now passes without ending the process. The order matters: the object is freed only after
    // both bindings have forgotten it.
    MultiValueBase::AssertNotBound(*page);
    page.reset();
    // A binding that ends forgets its objects too.
    double other = 1;
    heights->set(&other);
    EXPECT_TRUE(MultiValueBase::IsBound(&other, sizeof other));
    // Deleting a child by hand also takes it out of its parent's list, so the parent does not
    // delete it a second time. No reset() comes before it: ending the binding alone must release
    // the address.
    delete heights;
    EXPECT_FALSE(MultiValueBase::IsBound(&other, sizeof other));
}

} // namespace
