#include "Widgets/Properties/VexaPropertyManager.h"

#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"
#include "Utils/VexaConversion.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "ColumnDef.h"
#include "DatabaseObject.h"
#include "DateTimeText.h"
#include "Log.h"
#include "TerrainSurface.h"
#include "VexaCatch.h"
#include "VexaComparisonCondition.h"
#include "VexaDataValue.h"
#include "VexaIdentifier.h"
#include "VexaNullCondition.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cwchar>

namespace zyl {

namespace {

// The columns the model keeps for itself: shown, never edited.
bool IsSystemColumn(const wchar_t* name)
{
    const wchar_t* const system[] = {DatabaseObject::_ID(), TerrainSurface::_NumberOfTriangles(),
                                     CityObject::_DataSourceID(), CityObject::_ExternalID(), CityFeature::_ModelUri()};
    for (const wchar_t* s : system)
        if (std::wcscmp(name, s) == 0)
            return true;
    return false;
}

// QVariant's own equality, but an invalid value (various values) equals
// only another invalid one, and a null only another null.
bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.isNull() != b.isNull())
        return false;
    return a == b;
}

} // namespace

VexaPropertyManager::VexaPropertyManager(QObject* parent) : QtAbstractPropertyManager(parent) {}

VexaPropertyManager::~VexaPropertyManager()
{
    clear();
}

QString VexaPropertyManager::variousValuesText()
{
    return QtAbstractPropertyManager::tr("<various values>");
}

QtProperty* VexaPropertyManager::addColumnProperty(const QString& displayName, const vexa::ColumnDef* column,
                                                   bool isLength)
{
    QtProperty* property = addProperty(displayName);
    auto it = m_records.find(property);
    if (it == m_records.end())
        return property;
    it->column = column;
    it->isLength = isLength;
    if (column && IsSystemColumn(column->Name()))
        property->setEnabled(false);
    return property;
}

const vexa::ColumnDef* VexaPropertyManager::column(const QtProperty* property) const
{
    auto it = m_records.constFind(property);
    return it == m_records.cend() ? nullptr : it->column;
}

QVariant VexaPropertyManager::baselineValue(const QtProperty* property) const
{
    return m_records.value(property).baseline;
}

QVariant VexaPropertyManager::value(const QtProperty* property, bool inDisplayUnit) const
{
    auto it = m_records.constFind(property);
    if (it == m_records.cend())
        return QVariant();
    if (inDisplayUnit && it->isLength && !it->value.isNull() && m_unit != Meters)
        return QVariant(UnitConverter::MetersToUnit(m_unit, it->value.toDouble()));
    return it->value;
}

void VexaPropertyManager::setValue(QtProperty* property, const QVariant& value, bool inDisplayUnit)
{
    auto it = m_records.find(property);
    if (it == m_records.end())
        return;
    QVariant stored = value;
    if (inDisplayUnit && it->isLength && m_unit != Meters)
        stored = QVariant(UnitConverter::UnitToMeters(m_unit, value.toDouble()));
    if (SameValue(stored, it->value))
        return;
    it->value = stored;
    emit propertyChanged(property);
}

void VexaPropertyManager::setInitialValue(QtProperty* property, const QVariant& value)
{
    auto it = m_records.find(property);
    if (it == m_records.end())
        return;
    it->baseline = value;
    it->value = value;
}

void VexaPropertyManager::resetValue(QtProperty* property)
{
    auto it = m_records.find(property);
    if (it == m_records.end() || SameValue(it->value, it->baseline))
        return;
    it->value = it->baseline;
    emit propertyChanged(property);
}

void VexaPropertyManager::clearValue(QtProperty* property)
{
    auto it = m_records.find(property);
    if (it == m_records.end() || (it->value.isValid() && it->value.isNull()))
        return;
    it->value = QVariant(it->column ? vexa2qtVariantType(it->column->Type()) : QVariant::String);
    // A column of a type without a variant still needs a valid null.
    if (!it->value.isValid())
        it->value = QVariant(QVariant::String);
    emit propertyChanged(property);
}

bool VexaPropertyManager::isModified(const QtProperty* property) const
{
    auto it = m_records.constFind(property);
    return it != m_records.cend() && !SameValue(it->value, it->baseline);
}

void VexaPropertyManager::setUnit(Unit unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        if (it->isLength)
            emit propertyChanged(const_cast<QtProperty*>(it.key()));
}

void VexaPropertyManager::setClassName(const wchar_t* className)
{
    m_className = className ? className : L"";
}

const wchar_t* VexaPropertyManager::className() const
{
    return m_className.empty() ? nullptr : m_className.c_str();
}

void VexaPropertyManager::selectEqual(QtProperty* property)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const vexa::ColumnDef* col = column(property);
    if (!document || !document->City() || !col || m_className.empty())
        return;
    const std::shared_ptr<Database>& db = document->City()->Db();
    const std::shared_ptr<SelectionSet> selection = document->GetSelectionSet();
    if (!db || !selection)
        return;
    const int classID = db->GetClassID(m_className);
    if (classID < 0 || hasVariousValues(property) || !selection->isSelectableClassID(static_cast<short>(classID)))
        return;
    const QVariant stored = value(property, false);
    std::wstring message;
    const bool done = VexaCatch(
        [&] {
            VexaPtr<VexaFilter> filter;
            if (stored.isNull()) {
                filter = VexaPtr<VexaFilter>(VexaNullCondition::Create(col->Name()));
            } else {
                VexaPtr<VexaIdentifier> identifier(VexaIdentifier::Create(col->Name()));
                // A date-time is compared by the text the column holds.
                QVariant compared = stored;
                if (stored.type() == QVariant::DateTime || stored.type() == QVariant::Date) {
                    wchar_t text[64];
                    const VexaDateTime dt = stored.type() == QVariant::Date ? qt2vexaDate(stored.toDate())
                                                                            : qt2vexaDateTime(stored.toDateTime());
                    if (vexa::DateTimeToText(dt, text))
                        compared = QString::fromWCharArray(text);
                }
                VexaPtr<VexaDataValue> data(qt2vexaDataValue(compared));
                filter = VexaPtr<VexaFilter>(
                    VexaComparisonCondition::Create(identifier.get(), VexaComparisonOperations_EqualTo, data.get()));
            }
            selection->combineFilter(api::FeatureSet::Set, filter.get(), static_cast<short>(classID));
        },
        message);
    if (!done)
        ZYL_LOG_WARN(L"Select equal failed: " << message);
}

bool VexaPropertyManager::hasVariousValues(const QtProperty* property) const
{
    return m_records.contains(property) && !value(property, false).isValid();
}

QString VexaPropertyManager::valueText(const QtProperty* property) const
{
    const QVariant shown = value(property, true);
    if (!shown.isValid())
        return variousValuesText();
    return textOf(shown);
}

QString VexaPropertyManager::textOf(const QVariant& shown)
{
    if (!shown.isValid() || shown.isNull())
        return QString();
    if (shown.type() == QVariant::Double)
        return QString::number(shown.toDouble(), 'g', 15);
    if (shown.type() == QVariant::Date)
        return QLocale().toString(shown.toDate(), QLocale::ShortFormat);
    if (shown.type() == QVariant::DateTime)
        return QLocale().toString(shown.toDateTime(), QLocale::ShortFormat);
    return shown.toString();
}

void VexaPropertyManager::initializeProperty(QtProperty* property)
{
    m_records.insert(property, Data());
}

void VexaPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_records.remove(property);
}

} // namespace zyl
