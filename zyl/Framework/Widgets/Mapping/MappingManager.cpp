/*
 * Presents the mapping entries of several import configurations as one set of properties. set
 * keeps the shared configurations and points m_mappings at their maps; valueOf compares entries
 * across those maps, while setValue and setUnit write to all of them and then signal. Properties
 * are made by getProperty and recorded in three maps, by name and by pointer, which
 * uninitializeProperty cleans up. The properties do not depend on the configurations, so set can
 * swap those under existing properties.
 */
#include "Widgets/Mapping/MappingManager.h"

#include "Model/ModelCity.h"
#include "ZylApplication.h"

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "SchemaInfo.h"
#include "VexaFilterBuilders.h"

#include <QCoreApplication>

namespace zyl {

namespace {

// The application's length unit; metres when there is no application.
Unit AppLengthUnit()
{
    const ZylApplication* app = ZylApplication::Instance();
    return app ? app->GetLengthUnit() : Meters;
}

const Database* ActiveCityDb()
{
    return ModelCity::GetActiveCityDb().get();
}

// The expression, and in display form the unit's abbreviation: "h (ft)".
QString EntryText(const api::VexaDataImportConfig::SrcExpr& entry, bool raw)
{
    QString text = QString::fromStdWString(entry.m_expression);
    if (raw)
        return text;
    // A unit without an abbreviation leaves the expression bare, with no empty parentheses.
    if (const char* abbreviation = UnitConverter::UnitToEnglishAbbr(entry.m_unit))
        text += QStringLiteral(" (%1)").arg(QCoreApplication::translate("zyl::UnitConverter", abbreviation));
    return text;
}

} // namespace

MappingManager::MappingManager(QObject* parent) : QtAbstractPropertyManager(parent) {}

MappingManager::~MappingManager()
{
    // Our uninitializeProperty must still run for the properties left.
    clear();
}

void MappingManager::set(const ConfigList& configs)
{
    m_configs = configs;
    // These are plain pointers into the configurations, kept valid by the shared pointers in
    // m_configs. The two lists must therefore be replaced together. No entry of the list may be
    // null.
    m_mappings.clear();
    for (const std::shared_ptr<Config>& config : m_configs)
        m_mappings.push_back(&config->m_propertyMappings);

    // An empty list takes the other branch too, and is then intersected over no tables at all.
    if (m_configs.size() == 1) {
        m_table.CopyFrom(*m_configs.front()->srcTable());
    } else {
        std::vector<const vexa::TableDef*> tables;
        for (const std::shared_ptr<Config>& config : m_configs)
            tables.push_back(config->srcTable());
        std::vector<const vexa::ColumnDef*> common;
        VexaPropertyIntersection(common, tables);
        m_table.Initialize(L"", L"CommonProperties", common.data(), static_cast<int>(common.size()), -1, -1, 0);
    }

    m_targetType = ClassTypeNone;
    if (const Database* db = ActiveCityDb()) {
        // The first configuration sets the type and each later one must match it. A single
        // mismatch, or a target class the schema doesn't know, resets the type to ClassTypeNone
        // and ends the search.
        for (size_t i = 0; i < m_configs.size(); ++i) {
            const vexa::TableDef* target = db->Schema()[m_configs[i]->m_targetClassName.c_str()];
            if (!target) {
                m_targetType = ClassTypeNone;
                break;
            }
            const ClassType type = static_cast<ClassType>(target->Tag());
            if (i == 0) {
                m_targetType = type;
            } else if (type != m_targetType) {
                m_targetType = ClassTypeNone;
                break;
            }
        }
    }
    // Comes last because listeners read the table, target type and values straight away.
    emit configsChanged();
}

QtProperty* MappingManager::getProperty(const wchar_t* attributeName)
{
    // A null name is treated as the empty name, so repeated null requests share one property.
    const std::wstring name = attributeName ? attributeName : L"";
    const auto found = m_properties.find(name);
    if (found != m_properties.end())
        return found->second;
    const Database* db = ActiveCityDb();
    const QString label = QString::fromStdWString(db ? db->GetSchemaInfo().displayName(name) : name);
    const bool length = db && db->GetSchemaInfo().isUnitOfLength(name);
    QtProperty* property = addProperty(label);
    m_properties[name] = property;
    m_attributeNames[property] = name;
    // Stored once: a later change of the application's length unit does not reach properties
    // already made.
    m_units[property] = length ? AppLengthUnit() : Undefined;
    return property;
}

vexa::Database* MappingManager::srcDb() const
{
    return m_configs.size() == 1 ? m_configs.front()->srcDb() : nullptr;
}

const wchar_t* MappingManager::attributeName(const QtProperty* property) const
{
    const auto found = m_attributeNames.constFind(property);
    // The pointer leads into the string held by m_attributeNames, so it dies with the property's
    // entry there; copy the text to keep it longer.
    return found == m_attributeNames.constEnd() ? nullptr : found.value().c_str();
}

Unit MappingManager::attributeUnit(const QtProperty* property) const
{
    return m_units.value(property, Undefined);
}

// Callers must go by the result and not the text, because "<Multiple Values>" is returned in the
// raw form as well. A null name gives true with empty text and leaves the unit as it was.
bool MappingManager::valueOf(QString& value, const wchar_t* attributeName, Unit& unit, bool raw) const
{
    value.clear();
    if (!attributeName)
        return true;
    const std::wstring name = attributeName;
    const Unit lengthUnit = AppLengthUnit();
    // Configurations agree when expression and unit agree; the display form
    // only decorates the first one's (an entry with an empty expression in
    // the length unit agrees with no entry at all).
    std::wstring first;
    for (size_t i = 0; i < m_mappings.size(); ++i) {
        const Config::SrcExpr* entry = nullptr;
        const auto found = m_mappings[i]->find(name);
        if (found != m_mappings[i]->end())
            entry = &found->second;
        const std::wstring expression = entry ? entry->m_expression : std::wstring();
        const Unit entryUnit = entry ? entry->m_unit : lengthUnit;
        if (i == 0) {
            first = expression;
            value = entry ? EntryText(*entry, raw) : QString();
            unit = entryUnit;
        } else if (expression != first || entryUnit != unit) {
            value = tr("<Multiple Values>");
            unit = Undefined;
            return false;
        }
    }
    return true;
}

bool MappingManager::valueOf(QString& value, const QtProperty* property, Unit& unit, bool raw) const
{
    return valueOf(value, attributeName(property), unit, raw);
}

bool MappingManager::hasVariousValues(const QtProperty* property) const
{
    QString value;
    Unit unit = Undefined;
    return !valueOf(value, property, unit, false);
}

QString MappingManager::valueText(const QtProperty* property) const
{
    QString value;
    Unit unit = Undefined;
    valueOf(value, property, unit, false);
    return value;
}

void MappingManager::setValue(QtProperty* property, const QString& text)
{
    const wchar_t* name = attributeName(property);
    if (!name)
        return;
    const Unit unit = attributeUnit(property);
    const std::wstring expression = text.toStdWString();
    for (Mappings* mappings : m_mappings) {
        // Indexing creates the missing entry, so after an edit every configuration has one for
        // this attribute.
        Config::SrcExpr& entry = (*mappings)[name];
        entry.m_expression = expression;
        // Fills in only an undefined unit; one chosen earlier through setUnit survives a change of
        // the expression.
        if (unit != Undefined && entry.m_unit == Undefined)
            entry.m_unit = unit;
    }
    // The two signals have different listeners: propertyChanged makes the property browsers redraw
    // the value, valueChanged makes the factory refresh its open editors.
    emit propertyChanged(property);
    emit valueChanged(property);
}

void MappingManager::setUnit(QtProperty* property, Unit unit)
{
    const wchar_t* name = attributeName(property);
    if (!name)
        return;
    for (Mappings* mappings : m_mappings)
        (*mappings)[name].m_unit = unit;
    emit propertyChanged(property);
    emit valueChanged(property);
}

void MappingManager::signalScriptChanged()
{
    emit scriptChanged();
}

void MappingManager::uninitializeProperty(QtProperty* property)
{
    const auto found = m_attributeNames.find(property);
    if (found != m_attributeNames.end()) {
        // The name is read from m_attributeNames, so this has to come before that entry is erased.
        // Afterwards getProperty makes a new property for the same attribute instead of returning
        // the dead one.
        m_properties.erase(found.value());
        m_attributeNames.erase(found);
    }
    m_units.remove(property);
}

} // namespace zyl
