#pragma once

#include "pvframework_export.h"

#include "QtAbstractPropertyManager.h"
#include "UnitConverter.h"

#include <QMap>
#include <QVariant>

#include <string>

namespace vexa {
class ColumnDef;
}

namespace zyl {

// The values behind the property panel of the selection: one property per
// attribute (column) that all selected features have in common, with the
// value they share when read (the baseline), the value typed since, and
// whether the attribute is a length.
//
// Meaning of a value: an invalid QVariant stands for various values (the
// features differ); a valid null QVariant for a null attribute; anything
// else is the value. Values are kept in database units (lengths in metres);
// only value() and setValue() with the display-unit flag convert lengths
// to and from the display unit. A property is modified when its value
// differs from its baseline.
//
// Columns are borrowed from the model database's schema, which outlives the
// properties: the panel deletes every property whenever it rebuilds.
// GUI thread only.
class PVFRAMEWORK_EXPORT VexaPropertyManager : public QtAbstractPropertyManager {
public:
    struct Data {
        const vexa::ColumnDef* column = nullptr;
        QVariant baseline;
        QVariant value;
        bool isLength = false;
    };

    explicit VexaPropertyManager(QObject* parent = nullptr);
    ~VexaPropertyManager() override;

    // A property labelled displayName for the column. The system columns
    // (id, triangle count, data source, external id, model file) are shown
    // disabled.
    QtProperty* addColumnProperty(const QString& displayName, const vexa::ColumnDef* column, bool isLength);

    // Null for a property of another manager.
    const vexa::ColumnDef* column(const QtProperty* property) const;
    QVariant baselineValue(const QtProperty* property) const;
    // With inDisplayUnit, a non-null length comes in the display unit.
    QVariant value(const QtProperty* property, bool inDisplayUnit) const;
    // With inDisplayUnit, a length is taken in the display unit and kept in
    // metres. Emits propertyChanged when the stored value changes.
    void setValue(QtProperty* property, const QVariant& value, bool inDisplayUnit);
    // Both baseline and value; emits nothing.
    void setInitialValue(QtProperty* property, const QVariant& value);
    // Back to the baseline (emits when it was modified).
    void resetValue(QtProperty* property);
    // A null of the column's type (emits unless it was null already; a
    // property with various values is cleared too).
    void clearValue(QtProperty* property);
    bool isModified(const QtProperty* property) const;

    // The unit in which lengths are shown and typed; a change re-shows every
    // length property.
    void setUnit(Unit unit);
    Unit unit() const { return m_unit; }

    // The class of the features shown when they all belong to one; null
    // (empty) otherwise.
    void setClassName(const wchar_t* className);
    const wchar_t* className() const;

    // Replaces the active document's selection by the features of the shown
    // class whose attribute equals the property's value (null: is null).
    // Nothing without a document, a single class, a selectable class, or
    // with various values.
    void selectEqual(QtProperty* property);

    // The text shown for various values, in the context of the base class.
    static QString variousValuesText();
    // The text of a value as shown and first edited: numbers to 15
    // significant digits (so a length converted to another unit shows as
    // 10, not 10.000000000000002); dates by the locale.
    static QString textOf(const QVariant& value);

protected:
    bool hasVariousValues(const QtProperty* property) const override;
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    QMap<const QtProperty*, Data> m_records;
    std::wstring m_className;
    Unit m_unit = Meters;
};

} // namespace zyl
