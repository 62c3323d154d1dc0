#pragma once

#include "pvframework_export.h"

#include "QtAbstractPropertyManager.h"

#include "ClassType.h"
#include "TableDef.h"
#include "UnitConverter.h"
#include "VexaDataImportConfig.h"

#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
class Database;
}

namespace zyl {

class MappingEditorFactory;

// A property manager over the property mappings of one or more vector
// import configurations edited together. Each property stands for one
// attribute of the target class (a building's roof height, a road's
// lanes); its value is the source expression that fills the attribute and
// the unit of the expression's values. A value all configurations share is
// shown as such, one on which they differ as "<Multiple Values>", and every
// edit (through MappingEditorFactory) is written into all of them.
//
// The manager changes the configurations in memory only (they stay shared
// with the caller); storing them is the caller's business. set and
// getProperty read the active model's city database (schema, target
// classes); without an open model the target type is 0 and labels are the
// attribute names. GUI thread only.
class PVFRAMEWORK_EXPORT MappingManager : public QtAbstractPropertyManager {
    Q_OBJECT
public:
    using Config = zyl::api::VexaDataImportConfig;
    using ConfigList = std::vector<std::shared_ptr<Config>>;

    explicit MappingManager(QObject* parent = nullptr);
    ~MappingManager() override;

    // Takes the configurations to edit; emits configsChanged(). Existing
    // properties stay, their values are read from the new configurations.
    void set(const ConfigList& configs);
    const ConfigList& configs() const { return m_configs; }

    // The property of a target attribute, made on first request; never null.
    // Its unit is the application's length unit for attributes that hold a
    // length, else the undefined unit, fixed when it is made.
    QtProperty* getProperty(const wchar_t* attributeName);

    // The only configuration's source table, or the columns every
    // configuration's source table shares (named "CommonProperties").
    const vexa::TableDef& table() const { return m_table; }
    // The class type all configurations' target classes share, else 0.
    ClassType targetType() const { return m_targetType; }
    // With exactly one configuration, a pooled connection to its source (or
    // null when it cannot be opened), which the caller takes over (hand it to
    // a vexa::DbHandle); null otherwise.
    vexa::Database* srcDb() const;

    // Null / the undefined unit for a property this manager did not make.
    const wchar_t* attributeName(const QtProperty* property) const;
    Unit attributeUnit(const QtProperty* property) const;

    // The common value of an attribute over all configurations: true with
    // the shared text (raw: the expression; display: the expression and the
    // unit's abbreviation in parentheses) and unit; false with
    // "<Multiple Values>" and the undefined unit when they differ. A
    // configuration without an entry counts as the empty text in the
    // application's length unit. With no configuration: true, empty text,
    // unit untouched.
    bool valueOf(QString& value, const wchar_t* attributeName, Unit& unit, bool raw) const;
    bool valueOf(QString& value, const QtProperty* property, Unit& unit, bool raw) const;

    // Emits scriptChanged(): the pages call it after they changed the
    // configurations' mapping scripts.
    void signalScriptChanged();

Q_SIGNALS:
    void scriptChanged();
    void configsChanged();
    void valueChanged(QtProperty* property);

protected:
    // Writes the expression into every configuration (making entries where
    // missing; a new entry takes the property's unit when it has one).
    void setValue(QtProperty* property, const QString& text);
    // Writes the unit into every configuration's entry; expressions stay.
    void setUnit(QtProperty* property, Unit unit);
    bool hasChanged(const QtProperty*) const { return true; }

    bool hasVariousValues(const QtProperty* property) const override;
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty*) override {}
    void uninitializeProperty(QtProperty* property) override;

private:
    friend class MappingEditorFactory;

    using Mappings = std::map<std::wstring, Config::SrcExpr>;

    QMap<const QtProperty*, std::wstring> m_attributeNames;
    QMap<const QtProperty*, Unit> m_units;
    std::map<std::wstring, QtProperty*> m_properties;
    std::vector<Mappings*> m_mappings;
    vexa::TableDef m_table;
    ClassType m_targetType = ClassTypeNone;
    ConfigList m_configs;
};

} // namespace zyl
