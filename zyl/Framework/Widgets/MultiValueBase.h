#pragma once

#include "pvframework_export.h"

#include "Color4B.h"
#include "Vec.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QValidator>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zyl {

class CSLineEdit;
class ExtendedComboBox;
class InSetValidator;
class ExtendedLineEdit;
class ToolTipEdit;

// The bindings of one editor widget to the same value of several objects:
// a page that edits several objects at once (data sources, import
// configurations) binds each of its fields to that field of all objects.
// The binding shows the common value, an empty field with the grey hint
// "<Empty>" when there is nothing to show, or an empty field with the hint
// "<Multiple Values>" when the objects disagree (a check box: partly
// checked); markComplete(false) puts a "Missing Field" marker into the
// field. A user's edit is written into every bound value and announced by
// modified().
//
// The protocol of a page:
//   1. make the binding once, with its widget and the page as parent;
//   2. whenever the edited objects change: reset(), then set(&value) once per
//      object, in the objects' order;
//   3. markComplete(false) when some objects lack the field, else true;
//   4. listen to modified().
// Values are bound by address and written through the stored pointers: they
// must stay valid until the next reset() or the binding's end. A page that
// frees or replaces its objects calls reset() first, and may check with
// AssertNotBound that no binding still points into an object it frees.
// The binding never owns its widget or the values.
//
// Every class of the family lives in this header; they are Qt object
// classes of their own ("zyl::MultiStringValue", ...). GUI thread only.
class PVFRAMEWORK_EXPORT MultiValueBase : public QObject {
    Q_OBJECT
public:
    explicit MultiValueBase(QObject* parent);
    ~MultiValueBase() override;

    // tr("<Empty>") and tr("<Multiple Values>"), made on first use.
    static const QString& EmptyValueString();
    static const QString& MultipleValuesString();

    // Fill a field; each sets the widget's signal blocking to `block` for
    // its duration and then restores the previous state. The hint is the
    // line edit's placeholder text.
    static void SetValue(QLineEdit* edit, const QString& value, bool block);
    // A NaN clears the text; any other number is shown with 6 significant digits.
    static void SetValue(QLineEdit* edit, double value, bool block);
    static void SetValue(QLineEdit* edit, float value, bool block);
    static void SetValue(QLineEdit* edit, int value, bool block);
    // "#rrggbb" in lower case (alpha not shown); the undefined colour clears the text.
    static void SetValue(QLineEdit* edit, const Color4B& value, bool block);
    // The item whose text equals the value becomes current; otherwise the
    // line edit shows the value.
    static void SetValue(QComboBox* combo, const QString& value, bool block);
    static void SetEmpty(QLineEdit* edit, bool block);
    static void SetMultiValue(QLineEdit* edit, bool block);

    // The colour a colour text stands for: "#rrggbb" (either case) gives
    // that colour with alpha 255, the empty text the undefined colour.
    // False for any other text.
    static bool ParseColor(const QString& text, Color4B& color);

    // Whether a live binding holds a pointer into the bytes [object,
    // object + size).
    static bool IsBound(const void* object, std::size_t size);
    // A page calls this before it frees an object whose values it bound:
    // debug builds stop on a binding that was not reset first.
    static void AssertNotBound(const void* object, std::size_t size);
    template <class T>
    static void AssertNotBound(const T& object)
    {
        AssertNotBound(&object, sizeof(T));
    }

    QAction* missingFieldAction() const { return m_missingField; }

public Q_SLOTS:
    virtual void reset() = 0;

Q_SIGNALS:
    // A user's edit was written into the bound values.
    void modified();

protected:
    // Records a bound value's address (for IsBound); forgetAddresses drops them all.
    void rememberAddress(const void* value, std::size_t size);
    void forgetAddresses();
    // Registers (false) or removes (true) the missing-field button on a field.
    void markField(ExtendedLineEdit* edit, bool complete);

private:
    QAction* m_missingField = nullptr;
    std::vector<std::pair<const char*, std::size_t>> m_addresses;
};

// A binding over a line edit with action buttons.
class PVFRAMEWORK_EXPORT MultiValueLineEdit : public MultiValueBase {
    Q_OBJECT
public:
    MultiValueLineEdit(ExtendedLineEdit* edit, QObject* parent);
    ExtendedLineEdit* lineEdit() const { return m_edit; }

public Q_SLOTS:
    virtual void markComplete(bool complete);

protected:
    // The steps the number fields share (defined beside them): unbind every
    // value and empty the field; bind one more value (the first is shown, a
    // later one that differs makes the field mixed); write the typed number,
    // or 0 when the text is none, into every bound value.
    template <class T>
    void unbindNumbers(std::vector<T*>& values);
    template <class T>
    void bindNumber(std::vector<T*>& values, T* value);
    template <class T>
    void writeNumber(const std::vector<T*>& values, bool ok, T value);

    ExtendedLineEdit* m_edit;
};

// A binding over an editable combo box whose line edit has action buttons.
class PVFRAMEWORK_EXPORT MultiValueEditableComboBox : public MultiValueBase {
    Q_OBJECT
public:
    MultiValueEditableComboBox(ExtendedComboBox* combo, QObject* parent);
    ExtendedComboBox* comboBox() const { return m_combo; }

public Q_SLOTS:
    virtual void markComplete(bool complete);

protected:
    ExtendedComboBox* m_combo;
};

// Text values. Read-only values take part in the comparison but never
// receive an edit. An edit is written only when the text differs from the
// text shown, so leaving a mixed field without typing writes nothing.
class PVFRAMEWORK_EXPORT MultiStringValue : public MultiValueLineEdit {
    Q_OBJECT
public:
    MultiStringValue(ExtendedLineEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(std::wstring* value);
    virtual void setReadOnly(const wchar_t* text);

protected Q_SLOTS:
    virtual void onEdited();

private:
    std::vector<std::wstring*> m_values;
    std::vector<std::wstring> m_seen;
    QString m_shown;
};

// A choice among stored values, each shown by its display text. Only the
// choices that every bound object allows are offered; the combo box is
// enabled when more than one remains. Once two values differed the field
// stays mixed until reset().
class PVFRAMEWORK_EXPORT MultiStringListValue : public MultiValueEditableComboBox {
    Q_OBJECT
public:
    MultiStringListValue(ExtendedComboBox* combo, QObject* parent, const QMap<std::wstring, QString>& display);

public Q_SLOTS:
    void reset() override;
    // `allowed` holds the stored values this object permits.
    virtual void set(std::wstring* value, const std::set<std::wstring>& allowed);

protected Q_SLOTS:
    virtual void onEdited();

private:
    QString displayText(const std::wstring& value);

    std::vector<std::wstring*> m_values;
    QMap<std::wstring, QString> m_display;
    InSetValidator* m_validator;
    bool m_mixed = false;
};

// An item index of a combo box with a read-only line edit.
class PVFRAMEWORK_EXPORT MultiEnumValue : public MultiValueEditableComboBox {
    Q_OBJECT
public:
    MultiEnumValue(ExtendedComboBox* combo, QObject* parent);
    MultiEnumValue(const QStringList& names, ExtendedComboBox* combo, QObject* parent);

public Q_SLOTS:
    void reset() override;
    // Replaces the items by the names, then reset().
    virtual void reset(const QStringList& names);
    virtual void set(int* value);

protected Q_SLOTS:
    virtual void onEdited(int index);

private:
    std::vector<int*> m_values;
};

// Numbers. A NaN never makes a double or float field mixed. Fields accept
// numbers in the "C" form only (as they show them).
class PVFRAMEWORK_EXPORT MultiDoubleValue : public MultiValueLineEdit {
    Q_OBJECT
public:
    MultiDoubleValue(ExtendedLineEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(double* value);

protected Q_SLOTS:
    virtual void onEdited();

private:
    std::vector<double*> m_values;
};

class PVFRAMEWORK_EXPORT MultiFloatValue : public MultiValueLineEdit {
    Q_OBJECT
public:
    MultiFloatValue(ExtendedLineEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(float* value);

protected Q_SLOTS:
    virtual void onEdited();

private:
    std::vector<float*> m_values;
};

// Integers from 0 up; the text is read as an int, never through a float.
class PVFRAMEWORK_EXPORT MultiIntValue : public MultiValueLineEdit {
    Q_OBJECT
public:
    MultiIntValue(ExtendedLineEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(int* value);

protected Q_SLOTS:
    virtual void onEdited();

private:
    std::vector<int*> m_values;
};

// Colours as "#rrggbb". An edit is written only when the text differs from
// the text shown: leaving a mixed or empty field writes nothing, clearing a
// common colour writes the undefined colour.
class PVFRAMEWORK_EXPORT MultiColorValue : public MultiValueLineEdit {
    Q_OBJECT
public:
    MultiColorValue(ExtendedLineEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(Color4B* value);

protected Q_SLOTS:
    virtual void onEdited();

private:
    std::vector<Color4B*> m_values;
    QString m_shown;
};

// A check box; mixed values show partly checked, and the first click makes
// it two-state again.
class PVFRAMEWORK_EXPORT MultiBoolValue : public MultiValueBase {
    Q_OBJECT
public:
    MultiBoolValue(QCheckBox* check, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(bool* value);

protected Q_SLOTS:
    virtual void onStateChanged();

private:
    std::vector<bool*> m_values;
    QCheckBox* m_check;
};

// A vector in three fields; each component is compared, shown and written
// on its own.
class PVFRAMEWORK_EXPORT MultiVec3dValue : public MultiValueBase {
    Q_OBJECT
public:
    MultiVec3dValue(ExtendedLineEdit* x, ExtendedLineEdit* y, ExtendedLineEdit* z, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(Vec<3, double>* value);
    virtual void markComplete(bool x, bool y, bool z);

protected Q_SLOTS:
    virtual void onEditedX();
    virtual void onEditedY();
    virtual void onEditedZ();

private:
    void edited(int component);

    ExtendedLineEdit* m_edits[3];
    std::vector<Vec<3, double>*> m_values;
};

// A coordinate system as well-known text, in a coordinate-system field.
class PVFRAMEWORK_EXPORT MultiWktValue : public MultiValueBase {
    Q_OBJECT
public:
    MultiWktValue(CSLineEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(std::wstring* value);
    // Switches the field's own button icon: the globe, or the missing-field icon.
    virtual void markComplete(bool complete);

protected Q_SLOTS:
    virtual void onEdited();

private:
    CSLineEdit* m_edit;
    std::vector<std::wstring*> m_values;
};

// Tooltip markup in the tooltip editor, which has no placeholder of its
// own: the hints are written into the document in grey and cleared when
// editing starts.
class PVFRAMEWORK_EXPORT MultiValueToolTipEdit : public MultiValueBase {
    Q_OBJECT
public:
    MultiValueToolTipEdit(ToolTipEdit* edit, QObject* parent);

public Q_SLOTS:
    void reset() override;
    virtual void set(std::wstring* value);

protected Q_SLOTS:
    virtual void onEntered();
    virtual void onEdited();

private:
    void showHint(const QString& hint);

    ToolTipEdit* m_edit;
    std::vector<std::wstring*> m_values;
    QString m_shown;
    // The document holds a hint, not a value: it is never written back.
    bool m_hint = false;
};

// Accepts the empty text and the texts of a set; their prefixes are
// intermediate. fixup completes a prefix to an element.
class PVFRAMEWORK_EXPORT InSetValidator : public QValidator {
    Q_OBJECT
public:
    explicit InSetValidator(QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

    QSet<QString> m_set;
};

} // namespace zyl
