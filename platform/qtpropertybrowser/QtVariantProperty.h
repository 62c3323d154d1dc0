/*
 * A thin handle on one property, whose value and attributes are kept by its manager.
 */
#pragma once

#include "QtProperty.h"

#include <QVariant>

class QtVariantPropertyManager;

// A property of a QtVariantPropertyManager, with its value and attributes at
// hand.
class QTPROPERTYBROWSER_EXPORT QtVariantProperty : public QtProperty {
public:
    ~QtVariantProperty() override;

    QVariant value() const;
    QVariant attributeValue(const QString& attribute) const;
    int valueType() const;
    int propertyType() const;

    void setValue(const QVariant& value);
    void setAttribute(const QString& attribute, const QVariant& value);

protected:
    // Outside code goes through the manager's addProperty, which also sets up the record that the
    // getters read.
    explicit QtVariantProperty(QtVariantPropertyManager* manager);

private:
    friend class QtVariantPropertyManager;
    // Not owned, and used unchecked by the getters and setters.
    QtVariantPropertyManager* m_variantManager;
};
