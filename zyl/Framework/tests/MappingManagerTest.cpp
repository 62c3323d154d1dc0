// The import mapping property manager over configurations of a GeoPackage
// with two layers of different columns: the common source table, the
// shared target type, the common value of an attribute (raw and display
// form, unit, various values) over one and two configurations, a length
// attribute shown in feet whose expression gives metres, and writes into
// every configuration.

#include "MappingTestSupport.h"

#include "ColumnDef.h"
#include "Database.h"

#include <QSignalSpy>

namespace {

using mappingtest::TestMappingManager;
using zyl::Unit;

// Lists the column names in table order, so comparing two lists compares the order as well.
QStringList Columns(const vexa::TableDef& table)
{
    QStringList names;
    for (int i = 0; i < table.ColumnCount(); ++i)
        names << QString::fromWCharArray(table[i].Name());
    return names;
}

class MappingManagerTest : public mappingtest::MappingTest {};

// With a single configuration the manager's table mirrors the source table in name, columns,
// indexes and tag, and the source connection is available.
TEST_F(MappingManagerTest, OneConfigurationLendsItsSourceTableAndConnection)
{
    connect();
    TestMappingManager manager;
    QSignalSpy changed(&manager, &zyl::MappingManager::configsChanged);
    manager.set({blocks});
    EXPECT_EQ(changed.size(), 1);
    const vexa::TableDef* source = blocks->srcTable();
    // Guards the comparisons below, which would also pass if both tables had no columns.
    ASSERT_GT(source->ColumnCount(), 0);
    EXPECT_EQ(std::wstring(manager.table().Name()), std::wstring(source->Name()));
    EXPECT_EQ(Columns(manager.table()), Columns(*source));
    EXPECT_EQ(manager.table().IndexOfID(), source->IndexOfID());
    EXPECT_EQ(manager.table().IndexOfGeom(), source->IndexOfGeom());
    EXPECT_EQ(manager.table().Tag(), source->Tag());
    EXPECT_EQ(manager.targetType(), zyl::ClassTypeBuildings);
    vexa::DbHandle connection(manager.srcDb());
    EXPECT_FALSE(!connection);
}

// With several configurations the manager builds a table of its own. A column gets in when both
// sources have it with the same name and the same type.
TEST_F(MappingManagerTest, SeveralConfigurationsShareTheColumnsOfEqualNameAndType)
{
    connect();
    TestMappingManager manager;
    manager.set({blocks, towers});
    const QStringList columns = Columns(manager.table());
    EXPECT_EQ(std::wstring(manager.table().Name()), L"CommonProperties");
    EXPECT_TRUE(columns.contains("name")) << columns.join(',').toStdString();
    EXPECT_FALSE(columns.contains("height")) << "a real and an integer column differ";
    // A column that one of the layers lacks is left out, as an expression using it could not run
    // on both.
    EXPECT_FALSE(columns.contains("floors"));
    EXPECT_FALSE(columns.contains("roof"));
    // The built table belongs to no single source, so it has no id or geometry column (-1), a zero
    // tag and no connection.
    EXPECT_EQ(manager.table().IndexOfID(), -1);
    EXPECT_EQ(manager.table().IndexOfGeom(), -1);
    EXPECT_EQ(manager.table().Tag(), 0);
    EXPECT_EQ(manager.srcDb(), nullptr);
    EXPECT_EQ(manager.targetType(), zyl::ClassTypeBuildings);

    // No configuration at all is handled like several: the same table name, but no columns and no
    // connection.
    manager.set({});
    EXPECT_EQ(std::wstring(manager.table().Name()), L"CommonProperties");
    EXPECT_EQ(manager.table().ColumnCount(), 0);
    EXPECT_EQ(manager.srcDb(), nullptr);
}

// The blocks always target Buildings and the target of the towers varies. A type is reported when
// both agree on it, and none otherwise.
TEST_F(MappingManagerTest, TheTargetTypeIsSharedOrZero)
{
    struct Case {
        const wchar_t* towersTarget;
        int both; // blocks (Buildings) and towers
        int towersAlone;
    };
    // Transportation alone gives the roads type, but together with Buildings it gives none. An
    // unknown class gives none even by itself.
    const Case cases[] = {
        {L"Buildings", zyl::ClassTypeBuildings, zyl::ClassTypeBuildings},
        {L"Transportation", zyl::ClassTypeNone, zyl::ClassTypeRoads},
        {L"NoSuchClass", zyl::ClassTypeNone, zyl::ClassTypeNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.towersTarget).toStdString());
        // Sets up the configurations again with this case's target for the towers.
        connect(c.towersTarget);
        TestMappingManager manager;
        manager.set({blocks, towers});
        EXPECT_EQ(manager.targetType(), c.both);
        manager.set({towers});
        EXPECT_EQ(manager.targetType(), c.towersAlone);
        // A missing class ends the walk whatever follows.
        manager.set({towers, blocks});
        EXPECT_EQ(manager.targetType(), c.both);
    }
}

// Two entries agree when both their text and their unit are equal. An attribute without an entry
// takes part as empty text in the application's length unit.
TEST_F(MappingManagerTest, TheValueIsCommonOnlyWhenTextAndUnitAgree)
{
    application->SetLengthUnit(zyl::Meters);
    struct Entry {
        const wchar_t* expression; // null: no entry
        Unit unit;
    };
    // The raw form is the bare expression. The display form adds the unit in brackets when there
    // is one. Where the values differ, both are the marker and the unit is undefined.
    struct Case {
        const char* what;
        Entry blocks, towers;
        const char* raw;
        const char* display;
        Unit unit;
        bool various;
    };
    // The last two cases show how a missing entry counts. Beside an empty entry in metres, the
    // application's unit, it is equal and the value is common; beside an empty entry in feet it
    // differs. An empty entry still displays its unit, while an attribute mapped nowhere displays
    // nothing.
    const Case cases[] = {
        {"mapped nowhere", {nullptr, zyl::Undefined}, {nullptr, zyl::Undefined}, "", "", zyl::Meters, false},
        {"same expression in metres",
         {L"height", zyl::Meters},
         {L"height", zyl::Meters},
         "height",
         "height (m)",
         zyl::Meters,
         false},
        {"same expression without unit",
         {L"'flat'", zyl::Undefined},
         {L"'flat'", zyl::Undefined},
         "'flat'",
         "'flat'",
         zyl::Undefined,
         false},
        {"different expressions",
         {L"height", zyl::Meters},
         {L"height * 2", zyl::Meters},
         "<Multiple Values>",
         "<Multiple Values>",
         zyl::Undefined,
         true},
        {"metres and feet",
         {L"height", zyl::Meters},
         {L"height", zyl::Feet},
         "<Multiple Values>",
         "<Multiple Values>",
         zyl::Undefined,
         true},
        {"mapped in one only",
         {L"height", zyl::Meters},
         {nullptr, zyl::Undefined},
         "<Multiple Values>",
         "<Multiple Values>",
         zyl::Undefined,
         true},
        {"an empty entry in the length unit",
         {L"", zyl::Meters},
         {nullptr, zyl::Undefined},
         "",
         " (m)",
         zyl::Meters,
         false},
        {"an empty entry in another unit",
         {L"", zyl::Feet},
         {nullptr, zyl::Undefined},
         "<Multiple Values>",
         "<Multiple Values>",
         zyl::Undefined,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from unmapped configurations, which the cases without an entry depend on.
        connect();
        if (c.blocks.expression)
            map(blocks, L"RoofHeight", c.blocks.expression, c.blocks.unit);
        if (c.towers.expression)
            map(towers, L"RoofHeight", c.towers.expression, c.towers.unit);
        TestMappingManager manager;
        manager.set({blocks, towers});
        QtProperty* property = manager.getProperty(L"RoofHeight");
        QString value;
        // Reset before the call, so that the unit found afterwards must have come from it.
        Unit unit = zyl::Undefined;
        // The result says whether there is a common value. On false the text is still filled in,
        // with the marker.
        EXPECT_EQ(manager.valueOf(value, L"RoofHeight", unit, true), !c.various);
        EXPECT_EQ(value, QString::fromLatin1(c.raw));
        EXPECT_EQ(unit, c.unit);
        unit = zyl::Undefined;
        // The same query by property and in display form, which must also be what the property
        // shows in a browser.
        EXPECT_EQ(manager.valueOf(value, property, unit, false), !c.various);
        EXPECT_EQ(value, QString::fromLatin1(c.display));
        EXPECT_EQ(property->valueText(), QString::fromLatin1(c.display));
        EXPECT_EQ(property->hasVariousValues(), c.various);

        // One configuration: always its own value.
        manager.set({blocks});
        // With nothing to compare against, the call succeeds in every case, and the property loses
        // its various state without being fetched again.
        EXPECT_TRUE(manager.valueOf(value, L"RoofHeight", unit, true));
        EXPECT_EQ(value, QString::fromWCharArray(c.blocks.expression ? c.blocks.expression : L""));
        EXPECT_FALSE(property->hasVariousValues());
    }
}

// Two units are in play: the property's own, taken from the application when the property is made,
// and the one stored with each entry, which says what the expression yields.
TEST_F(MappingManagerTest, ALengthTargetShownInFeetTakesAnExpressionInMetres)
{
    // Has to be set before getProperty(), as later changes do not reach an existing property.
    application->SetLengthUnit(zyl::Feet);
    connect();
    TestMappingManager manager;
    manager.set({blocks, towers});
    QtProperty* roof = manager.getProperty(L"RoofHeight");
    QtProperty* material = manager.getProperty(L"RoofMaterial");
    EXPECT_EQ(roof->propertyName(), QStringLiteral("Roof Height"));
    // Asking again gives the same object, and the name can be found back from it.
    EXPECT_EQ(manager.getProperty(L"RoofHeight"), roof);
    EXPECT_EQ(std::wstring(manager.attributeName(roof)), L"RoofHeight");
    EXPECT_EQ(manager.attributeUnit(roof), zyl::Feet);
    EXPECT_EQ(manager.attributeUnit(material), zyl::Undefined);

    // Nothing mapped: the empty value in the application's unit.
    QString value;
    Unit unit = zyl::Undefined;
    // Finding no entry counts as agreement, so the call succeeds.
    EXPECT_TRUE(manager.valueOf(value, roof, unit, false));
    EXPECT_EQ(unit, zyl::Feet);

    // A value set on all: new entries take the property's unit (feet) ...
    QSignalSpy values(&manager, &zyl::MappingManager::valueChanged);
    QSignalSpy shown(&manager, &QtAbstractPropertyManager::propertyChanged);
    // No entry exists yet, so this creates one in each configuration.
    manager.setValue(roof, QStringLiteral("height"));
    for (const auto& config : {blocks, towers}) {
        EXPECT_EQ(config->m_propertyMappings[L"RoofHeight"].m_expression, L"height");
        EXPECT_EQ(config->m_propertyMappings[L"RoofHeight"].m_unit, zyl::Feet);
    }
    EXPECT_EQ(roof->valueText(), QStringLiteral("height (ft)"));
    // ... and the unit set on all says the expression gives metres; the
    // expression and the property's own unit stay.
    manager.setUnit(roof, zyl::Meters);
    for (const auto& config : {blocks, towers}) {
        EXPECT_EQ(config->m_propertyMappings[L"RoofHeight"].m_expression, L"height");
        EXPECT_EQ(config->m_propertyMappings[L"RoofHeight"].m_unit, zyl::Meters);
    }
    EXPECT_EQ(roof->valueText(), QStringLiteral("height (m)"));
    EXPECT_EQ(manager.attributeUnit(roof), zyl::Feet);
    // Writing the same text again writes and signals again.
    manager.setValue(roof, QStringLiteral("height"));
    // Three calls so far: a value, a unit and the same value again. Each gives one signal of
    // either kind, not one for each configuration, which would make six.
    EXPECT_EQ(values.size(), 3);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(blocks->m_propertyMappings[L"RoofHeight"].m_unit, zyl::Meters) << "a defined unit stays";

    // A later change of the application's unit leaves the property's.
    application->SetLengthUnit(zyl::Meters);
    // The unit is still feet although the application now uses metres, so open properties do not
    // change their meaning.
    EXPECT_EQ(manager.attributeUnit(roof), zyl::Feet);

    // A non-length attribute keeps entries without unit.
    manager.setValue(material, QStringLiteral("'slate'"));
    EXPECT_EQ(towers->m_propertyMappings[L"RoofMaterial"].m_unit, zyl::Undefined);
    // Without a unit the display form is the bare expression.
    EXPECT_EQ(material->valueText(), QStringLiteral("'slate'"));

    // setUnit on an attribute mapped nowhere makes empty entries in that unit.
    QtProperty* height = manager.getProperty(L"Height");
    // The entry is needed to carry the unit, so it is made even though there is no expression; the
    // display is then the unit alone after a space.
    manager.setUnit(height, zyl::Meters);
    EXPECT_EQ(blocks->m_propertyMappings[L"Height"].m_expression, L"");
    EXPECT_EQ(height->valueText(), QStringLiteral(" (m)"));
}

// A property stays the same object when the configurations change, and the manager forgets it when
// someone deletes it.
TEST_F(MappingManagerTest, PropertiesOutliveNewConfigurationsAndGoWhenDeleted)
{
    connect();
    map(blocks, L"Name", L"name", zyl::Undefined);
    map(towers, L"Name", L"upper(name)", zyl::Undefined);
    TestMappingManager manager;
    manager.set({blocks});
    QtProperty* name = manager.getProperty(L"Name");
    EXPECT_EQ(name->valueText(), QStringLiteral("name"));
    manager.set({towers});
    EXPECT_EQ(manager.getProperty(L"Name"), name);
    // The text was refreshed by set() itself, as nothing was written to the property in between.
    EXPECT_EQ(name->valueText(), QStringLiteral("upper(name)"));

    // A property of another manager has no attribute, unit or value here.
    TestMappingManager other;
    QtProperty* foreign = other.getProperty(L"Name");
    // A lookup with a property the manager did not make ends in null and not in the attribute of
    // the same name.
    EXPECT_EQ(manager.attributeName(foreign), nullptr);
    EXPECT_EQ(manager.attributeUnit(foreign), zyl::Undefined);

    // The manager must notice the deletion, or the next lookup would return a dangling pointer.
    delete name;
    QtProperty* again = manager.getProperty(L"Name");
    // The new object may land at the old address, so comparing pointers would prove nothing. The
    // name and the count of one property are checked instead.
    EXPECT_EQ(std::wstring(manager.attributeName(again)), L"Name");
    EXPECT_EQ(manager.properties().size(), 1);

    QSignalSpy script(&manager, &zyl::MappingManager::scriptChanged);
    manager.signalScriptChanged();
    EXPECT_EQ(script.size(), 1);
}

} // namespace
