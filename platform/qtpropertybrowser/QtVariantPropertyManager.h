#pragma once

#include "QtAbstractPropertyManager.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

class QtVariantProperty;

// Properties whose value is a QVariant of a fixed type chosen when the
// property is made: QVariant::Bool, QVariant::Int, QVariant::Double,
// QVariant::String, and groupTypeId() for headings without a value.
// Integer and double properties have the attributes "minimum", "maximum"
// and "singleStep", double properties also "decimals" (shown and edited
// digits after the point). A value given to setValue is converted to the
// property's type (an integer given to a string property shows as its
// decimal text); a value that does not convert is refused. GUI thread only.
class QTPROPERTYBROWSER_EXPORT QtVariantPropertyManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    explicit QtVariantPropertyManager(QObject* parent = nullptr);
    ~QtVariantPropertyManager() override;

    // Null for a type that is not supported.
    virtual QtVariantProperty* addProperty(int propertyType, const QString& name = QString());
    // The manager's own property object for one of its properties, or null.
    QtVariantProperty* variantProperty(const QtProperty* property) const;

    virtual bool isPropertyTypeSupported(int propertyType) const;
    // The type the property was made with; QVariant::Invalid for another
    // manager's property.
    int propertyType(const QtProperty* property) const;
    // The type of value(): the property type, QVariant::Invalid for groups.
    int valueType(const QtProperty* property) const;
    virtual QVariant value(const QtProperty* property) const;

    virtual QStringList attributes(int propertyType) const;
    virtual int attributeType(int propertyType, const QString& attribute) const;
    virtual QVariant attributeValue(const QtProperty* property, const QString& attribute) const;

    // The property type of headings without a value.
    static int groupTypeId();

public Q_SLOTS:
    virtual void setValue(QtProperty* property, const QVariant& value);
    virtual void setAttribute(QtProperty* property, const QString& attribute, const QVariant& value);

Q_SIGNALS:
    void valueChanged(QtProperty* property, const QVariant& value);
    void attributeChanged(QtProperty* property, const QString& attribute, const QVariant& value);

protected:
    bool hasValue(const QtProperty* property) const override;
    QIcon valueIcon(const QtProperty* property) const override;
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;
    QtProperty* createProperty() override;

private:
    struct Data {
        int type = 0;
        QVariant value;
        QVariant minimum;
        QVariant maximum;
        QVariant singleStep;
        int decimals = 2;
    };
    // Clamps a value of a numeric property into its range.
    static QVariant bounded(const Data& data, const QVariant& value);

    QMap<const QtProperty*, Data> m_data;
    // The type addProperty is making, read by initializeProperty.
    int m_pendingType = 0;
};
