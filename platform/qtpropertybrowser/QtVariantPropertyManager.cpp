/*
 * Keeps a record per property in m_data and answers the getters from it. addProperty hands the
 * wanted type through m_pendingType to initializeProperty, which fills the record;
 * uninitializeProperty drops it, and from then on the property counts as unknown. Writes convert
 * first, then clamp or refuse, then store and signal, and they stop early when nothing changes.
 * That stop ends the echo between the manager and an editor bound both ways.
 */
#include "QtVariantPropertyManager.h"

#include "QtVariantProperty.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// The property type of headings: a type of its own, so that it never meets
// a value type.
struct QtGroupPropertyType {};

bool isNumeric(int type)
{
    return type == QVariant::Int || type == QVariant::Double;
}

// A check box indicator as the icon of a boolean value, drawn by the
// application's style.
QIcon checkIcon(bool checked)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return QIcon();
    QStyleOptionButton option;
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    const int width = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth, &option);
    const int height = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight, &option);
    option.rect = QRect(0, 0, width, height);
    QPixmap pixmap(width, height);
    // A new pixmap has undefined content, which would show around the indicator.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Placed outside the unnamed namespace because it specialises a global Qt template, and ahead of
// the first qMetaTypeId for the type.
Q_DECLARE_METATYPE(QtGroupPropertyType)

QtVariantPropertyManager::QtVariantPropertyManager(QObject* parent) : QtAbstractPropertyManager(parent) {}

QtVariantPropertyManager::~QtVariantPropertyManager()
{
    // Done here, while m_data and this class's overrides still exist: a virtual call from the
    // base's destructor would no longer reach uninitializeProperty.
    clear();
}

// Qt hands out the id at run time, so it cannot be a case label; the switches below meet it in
// their default branch.
int QtVariantPropertyManager::groupTypeId()
{
    return qMetaTypeId<QtGroupPropertyType>();
}

QtVariantProperty* QtVariantPropertyManager::addProperty(int propertyType, const QString& name)
{
    if (!isPropertyTypeSupported(propertyType))
        return nullptr;
    // The base's addProperty takes just a name, so the type travels in a member. It must be set
    // before that call, during which the record is made; variantProperty returns null without one.
    m_pendingType = propertyType;
    QtProperty* property = QtAbstractPropertyManager::addProperty(name);
    m_pendingType = 0;
    return variantProperty(property);
}

QtVariantProperty* QtVariantPropertyManager::variantProperty(const QtProperty* property) const
{
    if (!property || !m_data.contains(property))
        return nullptr;
    // Every property of this manager comes from createProperty.
    return static_cast<QtVariantProperty*>(const_cast<QtProperty*>(property));
}

bool QtVariantPropertyManager::isPropertyTypeSupported(int propertyType) const
{
    return propertyType == QVariant::Bool || propertyType == QVariant::Int || propertyType == QVariant::Double ||
           propertyType == QVariant::String || propertyType == groupTypeId();
}

int QtVariantPropertyManager::propertyType(const QtProperty* property) const
{
    auto it = m_data.constFind(property);
    return it == m_data.constEnd() ? int(QVariant::Invalid) : it->type;
}

int QtVariantPropertyManager::valueType(const QtProperty* property) const
{
    const int type = propertyType(property);
    return type == groupTypeId() ? int(QVariant::Invalid) : type;
}

QVariant QtVariantPropertyManager::value(const QtProperty* property) const
{
    // For an unknown property this reads a default record, whose value is an invalid QVariant;
    // nothing is inserted.
    return m_data.value(property).value;
}

QStringList QtVariantPropertyManager::attributes(int propertyType) const
{
    if (propertyType == QVariant::Int)
        return {QStringLiteral("minimum"), QStringLiteral("maximum"), QStringLiteral("singleStep")};
    if (propertyType == QVariant::Double)
        return {QStringLiteral("minimum"), QStringLiteral("maximum"), QStringLiteral("singleStep"),
                QStringLiteral("decimals")};
    return {};
}

// Decides what setAttribute converts to: on a double property "decimals" is an Int, while
// "minimum" is a Double.
int QtVariantPropertyManager::attributeType(int propertyType, const QString& attribute) const
{
    if (!attributes(propertyType).contains(attribute))
        return QVariant::Invalid;
    if (attribute == QLatin1String("decimals"))
        return QVariant::Int;
    return propertyType;
}

QVariant QtVariantPropertyManager::attributeValue(const QtProperty* property, const QString& attribute) const
{
    auto it = m_data.constFind(property);
    if (it == m_data.constEnd() || !attributes(it->type).contains(attribute))
        return QVariant();
    if (attribute == QLatin1String("minimum"))
        return it->minimum;
    if (attribute == QLatin1String("maximum"))
        return it->maximum;
    if (attribute == QLatin1String("singleStep"))
        return it->singleStep;
    return it->decimals;
}

QVariant QtVariantPropertyManager::bounded(const Data& data, const QVariant& value)
{
    // std::clamp needs a minimum no greater than the maximum, which setAttribute keeps. In a range
    // of 0 to 9, 12 becomes 9.
    if (data.type == QVariant::Int)
        return std::clamp(value.toInt(), data.minimum.toInt(), data.maximum.toInt());
    if (data.type == QVariant::Double)
        return std::clamp(value.toDouble(), data.minimum.toDouble(), data.maximum.toDouble());
    return value;
}

void QtVariantPropertyManager::setValue(QtProperty* property, const QVariant& value)
{
    auto it = m_data.find(property);
    if (it == m_data.end() || it->type == groupTypeId())
        return;
    QVariant converted = value;
    if (!converted.isValid() || !converted.convert(it->type))
        return;
    converted = bounded(*it, converted);
    if (converted == it->value)
        return;
    // Stored before the signals, so that a slot which sets the same value again ends at the
    // comparison above instead of looping.
    it->value = converted;
    emit propertyChanged(property);
    emit valueChanged(property, converted);
}

void QtVariantPropertyManager::setAttribute(QtProperty* property, const QString& attribute, const QVariant& value)
{
    auto it = m_data.find(property);
    if (it == m_data.end() || !attributes(it->type).contains(attribute))
        return;
    QVariant converted = value;
    const int type = attributeType(it->type, attribute);
    if (!converted.isValid() || !converted.convert(type))
        return;
    if (attribute == QLatin1String("minimum")) {
        if (converted == it->minimum)
            return;
        it->minimum = converted;
        // The other bound gives way to keep the range valid: with 0 to 9, a minimum of 12 makes it
        // 12 to 12, and a value of 4 becomes 12 below. The signal names just the minimum, so a
        // listener has to read both bounds.
        if (isNumeric(it->type) && it->maximum.toDouble() < converted.toDouble())
            it->maximum = converted;
    } else if (attribute == QLatin1String("maximum")) {
        if (converted == it->maximum)
            return;
        it->maximum = converted;
        if (isNumeric(it->type) && it->minimum.toDouble() > converted.toDouble())
            it->minimum = converted;
    } else if (attribute == QLatin1String("singleStep")) {
        // A step of zero or less is refused, not clamped.
        if (converted.toDouble() <= 0 || converted == it->singleStep)
            return;
        it->singleStep = converted;
    } else {
        const int decimals = std::clamp(converted.toInt(), 0, 13);
        if (decimals == it->decimals)
            return;
        it->decimals = decimals;
        // The signal carries the number kept: a request for 20 is reported as 13.
        converted = decimals;
    }
    // The new limit is announced before the value it moves, so that an editor can take the range
    // first and the value next.
    emit attributeChanged(property, attribute, converted);
    const QVariant kept = bounded(*it, it->value);
    if (kept != it->value) {
        it->value = kept;
        emit valueChanged(property, kept);
    }
    // The text changes with the decimals and with a clamped value.
    emit propertyChanged(property);
}

bool QtVariantPropertyManager::hasValue(const QtProperty* property) const
{
    return propertyType(property) != groupTypeId();
}

QIcon QtVariantPropertyManager::valueIcon(const QtProperty* property) const
{
    auto it = m_data.constFind(property);
    if (it == m_data.constEnd() || it->type != QVariant::Bool)
        return QIcon();
    return checkIcon(it->value.toBool());
}

QString QtVariantPropertyManager::valueText(const QtProperty* property) const
{
    auto it = m_data.constFind(property);
    if (it == m_data.constEnd())
        return QString();
    switch (it->type) {
    case QVariant::Bool: return it->value.toBool() ? tr("True") : tr("False");
    case QVariant::Int: return QString::number(it->value.toInt());
    // Uses the default locale's separators: 1234.5 with 2 decimals reads 1,234.50 in US English.
    // The stored value is not rounded.
    case QVariant::Double: return QLocale().toString(it->value.toDouble(), 'f', it->decimals);
    case QVariant::String: return it->value.toString();
    default: return QString();
    }
}

void QtVariantPropertyManager::initializeProperty(QtProperty* property)
{
    Data data;
    data.type = m_pendingType;
    switch (data.type) {
    case QVariant::Bool: data.value = false; break;
    case QVariant::Int:
        data.value = 0;
        // Written as a difference because 2147483648 does not fit an int literal, and the variant
        // has to hold an int.
        data.minimum = -2147483647 - 1;
        data.maximum = 2147483647;
        data.singleStep = 1;
        break;
    case QVariant::Double:
        // The literals set the variant's type: a plain 0 would make it an Int.
        data.value = 0.0;
        data.minimum = -1.0e300;
        data.maximum = 1.0e300;
        data.singleStep = 1.0;
        break;
    case QVariant::String: data.value = QString(); break;
    default: break;
    }
    m_data.insert(property, data);
}

void QtVariantPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_data.remove(property);
}

QtProperty* QtVariantPropertyManager::createProperty()
{
    // variantProperty casts to this class without a check, so nothing else may be returned here.
    return new QtVariantProperty(this);
}
