#pragma once

#include "QtAbstractPropertyManager.h"

#include <QMap>

// Integer properties with a range and a single step. A new property holds 0
// in the full range of int with step 1; every value is kept inside the
// range. GUI thread only.
class QTPROPERTYBROWSER_EXPORT QtIntPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtIntPropertyManager(QObject* parent = nullptr);
    ~QtIntPropertyManager() override;

    // 0 for a property of another manager.
    int value(const QtProperty* property) const;
    int minimum(const QtProperty* property) const;
    int maximum(const QtProperty* property) const;
    int singleStep(const QtProperty* property) const;

public Q_SLOTS:
    // Clamped into the range; emits propertyChanged, then valueChanged, when
    // the stored value changes.
    void setValue(QtProperty* property, int value);
    void setMinimum(QtProperty* property, int minimum);
    void setMaximum(QtProperty* property, int maximum);
    // The bounds in either order; the value is clamped into them (and its
    // change signalled after rangeChanged).
    void setRange(QtProperty* property, int minimum, int maximum);
    // A step below 1 is refused.
    void setSingleStep(QtProperty* property, int step);

Q_SIGNALS:
    void valueChanged(QtProperty* property, int value);
    void rangeChanged(QtProperty* property, int minimum, int maximum);
    void singleStepChanged(QtProperty* property, int step);

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    struct Data {
        int value = 0;
        int minimum = -2147483647 - 1;
        int maximum = 2147483647;
        int singleStep = 1;
    };
    QMap<const QtProperty*, Data> m_values;
};
