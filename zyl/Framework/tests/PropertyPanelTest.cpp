// The property panel of the selection: its manager of values, its editors
// and the panel over a model made here with buildings and roads.

#include "DocumentTestSupport.h"

#include "Utils/NumericSetting.h"
#include "Utils/SelectionSet.h"
#include "Utils/SmartCityUIWrapper.h"
#include "Utils/VexaConversion.h"
#include "Widgets/LengthUnitComboBox.h"
#include "Widgets/Preferences/NumericEditorFactory.h"
#include "Widgets/Preferences/SettingPage.h"
#include "Widgets/Properties/CityObjectPropertyWidget.h"
#include "Widgets/Properties/LineEditChooser.h"
#include "Widgets/Properties/VexaEditorFactory.h"
#include "Widgets/Properties/VexaPropertyManager.h"

#include "Building.h"
#include "CityObject.h"
#include "ColumnDef.h"
#include "TransportationBase.h"
#include "Value.h"

#include "QtBrowserItem.h"
#include "QtIntPropertyManager.h"
#include "QtTreePropertyBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QValidator>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using doctest::DocumentTest;

// Runs the event loop long enough for the panel's 50 ms rebuild.
void Settle(int ms = 120)
{
    QElapsedTimer clock;
    clock.start();
    // The loop runs for the full time even when no event is waiting. The default of 120 ms leaves
    // 70 ms beyond the panel's delay for the rebuild itself.
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents does not by itself carry out a deleteLater posted from this level, so
        // deferred deletions are delivered explicitly. Replaced widgets are then really gone when
        // Settle returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One value of the model file read straight through SQLite; nullopt for
// NULL.
std::optional<QString> ReadCell(const QString& path, const QString& sql)
{
    // A second, read-only connection sees what has been committed to the file, not values still
    // held in the panel or in an open transaction.
    sqlite3* db = nullptr;
    std::optional<QString> result;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it must still be closed.
        // Closing a null handle does nothing.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return result;
    }
    sqlite3_stmt* statement = nullptr;
    // A statement that does not compile or yields no row leaves the result at nullopt, just as
    // NULL does. Numbers come back as SQLite's text for them, so callers compare with "3.048" or
    // "0".
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The statement goes before the connection, because sqlite3_close refuses to close while a
    // statement is open. Finalizing a null statement is harmless.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// One building for openModel to insert. An empty roofHeight leaves the column unset, which the
// tests then read as NULL.
struct Feature {
    std::optional<double> roofHeight;
    QString name;
};

// Fixture that extends the schema, builds a model file and drives the document's selection. The
// select helpers return after the panel has had time to rebuild, so a test can read the panel
// directly after them.
class PropertyPanelTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The base must be set up first, since the schema changed below lies in its folder. The
        // change in turn has to come before openModel, so that the models made there have the
        // extra column.
        DocumentTest::SetUp();
        // A 64-bit attribute of the buildings beside the template's own.
        const QString schema = folder() + QStringLiteral("/resources/CityModelSchema.pvschema");
        QFile file(schema);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const QString anchor = QStringLiteral("  column RoofMaterial String");
        // Finds the end of the RoofMaterial line. Inserting one character after that line break
        // makes the new column the next line of the same class.
        const int at = text.indexOf(QLatin1Char('\n'), text.indexOf(anchor));
        ASSERT_GT(at, 0);
        text.insert(at + 1, QStringLiteral("  column Population Int64 display=\"Population\" category=\"Census\" "
                                           "priority=100\n"));
        // The same QFile is opened a second time, now truncating, because the whole text is
        // written back rather than patched in place.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
    }

    // A model of buildings (in order) and roads, opened as a document.
    zyl::ZylDocument* openModel(const std::vector<Feature>& buildings, int roads,
                                const QString& name = QStringLiteral("Panel"))
    {
        // Each call replaces m_path, and cell() reads whichever model was made last. A test that
        // makes several models passes different names.
        m_path = makeModel(name);
        {
            // The inner block ends the life of the writing objects before the document opens the
            // same file.
            zyl::Database db;
            std::wstring error;
            EXPECT_TRUE(db.Open(m_path.toStdWString(), false, &error));
            // The row classes want a shared pointer, but db lives on the stack, so the deleter
            // does nothing. db is declared first and therefore outlives building and road, which
            // are destroyed before it.
            auto shared = std::shared_ptr<zyl::Database>(&db, [](zyl::Database*) {});
            zyl::Building building(shared);
            building.beginBulk();
            for (size_t i = 0; i < buildings.size(); ++i) {
                // Clearing before each row keeps values from carrying over: a building without a
                // roof height would otherwise take that of the building before it.
                building.clear();
                // Squares start at x = 0, 2, 4 and so on, so each building has a place of its own.
                building.setGeometryText(doctest::Square(i * 2.0, 0).c_str());
                building.setDataSourceID(L"-1");
                if (buildings[i].roofHeight)
                    building.setRoofHeight(*buildings[i].roofHeight);
                building.setName(buildings[i].name.toStdWString());
                building.setElevationOffset(1.0);
                // The tests address rows by FeatId and count on ids that start at 1 in insertion
                // order: buildings[0] is feature 1.
                building.insert(nullptr);
            }
            building.endBulk();
            zyl::TransportationBase road(shared);
            road.beginBulk();
            for (int i = 0; i < roads; ++i) {
                road.clear();
                // Road i runs along y = 10 + i, apart from the buildings, which start at y = 0.
                const std::wstring y = std::to_wstring(10 + i);
                road.setGeometryText((L"LINESTRING (0 " + y + L", 20 " + y + L")").c_str());
                road.setDataSourceID(L"-1");
                road.setName(L"Road");
                // The first road shares the buildings' offset of 1 and later ones have 2. A single
                // road therefore agrees with the buildings, while two roads make the offsets
                // differ.
                road.setElevationOffset(i == 0 ? 1.0 : 2.0);
                road.insert(nullptr);
            }
            road.endBulk();
        }
        // Pooled connections are closed once the block above has ended, when its objects no longer
        // hold one.
        vexa::DbPool::CloseAllFreeConnections();
        zyl::ZylDocument* document = open(m_path);
        // ASSERT macros cannot be used in a function that returns a value, so this records the
        // failure and the tests assert on the returned pointer themselves.
        EXPECT_NE(document, nullptr);
        return document;
    }

    short classId(zyl::ZylDocument* document, const wchar_t* name) const
    {
        // Ids are looked up by name in the document's own database, so the tests do not depend on
        // fixed class numbers.
        return static_cast<short>(document->City()->Db()->GetClassID(name));
    }

    void selectAll(zyl::ZylDocument* document, std::initializer_list<const wchar_t*> classes)
    {
        // The previous selection is dropped first, so the given classes replace it. With an empty
        // list the selection simply stays cleared.
        const auto selection = document->GetSelectionSet();
        selection->clear(-1);
        for (const wchar_t* name : classes)
            selection->addAllFeatures(classId(document, name));
        Settle();
    }

    void selectIds(zyl::ZylDocument* document, const wchar_t* className, std::initializer_list<int64_t> ids)
    {
        // Features are added one call at a time, but the event loop runs only in Settle, after the
        // last of them, so the panel sees one finished selection.
        const auto selection = document->GetSelectionSet();
        selection->clear(-1);
        for (const int64_t id : ids)
            selection->combineFeature(zyl::api::FeatureSet::Add, classId(document, className), id);
        Settle();
    }

    std::optional<QString> cell(const QString& sql) const { return ReadCell(m_path, sql); }

    static QPushButton* updateButton(zyl::CityObjectPropertyWidget& panel)
    {
        // The controls are found by object name, which ties these helpers to the names the panel
        // gives its children. An unknown name gives a null pointer.
        return panel.findChild<QPushButton*>(QStringLiteral("update"));
    }
    static QCheckBox* autoUpdate(zyl::CityObjectPropertyWidget& panel)
    {
        return panel.findChild<QCheckBox*>(QStringLiteral("autoUpdate"));
    }
    static QString text(zyl::CityObjectPropertyWidget& panel, const char* column)
    {
        // A column that is not shown gives a text of its own, so it cannot be mistaken for a null
        // value, whose text is empty.
        QtProperty* property = panel.columnProperty(QString::fromLatin1(column));
        return property ? property->valueText() : QStringLiteral("(not shown)");
    }
    // Makes the browser's current item the property's row.
    static void makeCurrent(zyl::CityObjectPropertyWidget& panel, const char* column)
    {
        QtProperty* property = panel.columnProperty(QString::fromLatin1(column));
        ASSERT_NE(property, nullptr);
        // The reset, clear and select-equal actions work on the browser's current item, so tests
        // call this before triggering one. A property without a row would make the current item
        // null.
        panel.browser()->setCurrentItem(panel.browser()->items(property).value(0));
    }

    QString m_path;
};

// Walks one panel through selections that agree, differ, span two classes and end empty, comparing
// caption, texts and grouping each time.
TEST_F(PropertyPanelTest, CaptionAndCommonColumnsOfTheSelection)
{
    zyl::ZylDocument* document =
        openModel({{10.0, QStringLiteral("A")}, {10.0, QStringLiteral("A")}, {12.0, QStringLiteral("B")}}, 2);
    ASSERT_NE(document, nullptr);
    zyl::CityObjectPropertyWidget panel;
    EXPECT_EQ(panel.document(), document);
    EXPECT_EQ(panel.caption(), QStringLiteral("No Selection"));

    selectIds(document, L"Buildings", {1, 2});
    // Features 1 and 2 agree in height and name, so both show plain values. Adding feature 3, with
    // 12 and "B", below turns the same rows into various values.
    EXPECT_EQ(panel.caption(), QStringLiteral("Buildings (2)"));
    EXPECT_EQ(text(panel, "RoofHeight"), QStringLiteral("10"));
    EXPECT_EQ(text(panel, "Name"), QStringLiteral("A"));
    EXPECT_EQ(text(panel, "RoofMaterial"), QString()); // null
    // The id is shown but never edited.
    ASSERT_NE(panel.columnProperty(QStringLiteral("FeatId")), nullptr);
    EXPECT_FALSE(panel.columnProperty(QStringLiteral("FeatId"))->isEnabled());

    selectAll(document, {L"Buildings"});
    EXPECT_EQ(panel.caption(), QStringLiteral("Buildings (3)"));
    EXPECT_EQ(text(panel, "RoofHeight"), QStringLiteral("<various values>"));
    EXPECT_TRUE(panel.columnProperty(QStringLiteral("RoofHeight"))->hasVariousValues());
    EXPECT_EQ(text(panel, "ElevationOffset"), QStringLiteral("1"));

    // Buildings and roads: the attributes both have; a value only where all
    // five agree.
    selectAll(document, {L"Buildings", L"Transportation"});
    // Three buildings and two roads make five. RoofHeight and Population disappear because roads
    // do not have them.
    EXPECT_EQ(panel.caption(), QStringLiteral("Multiple Classes (5)"));
    EXPECT_EQ(panel.columnProperty(QStringLiteral("RoofHeight")), nullptr);
    EXPECT_EQ(panel.columnProperty(QStringLiteral("Population")), nullptr);
    EXPECT_EQ(text(panel, "DataSourceID"), QStringLiteral("-1"));
    // The buildings and the first road have 1 but the second road has 2, so one differing feature
    // is enough to lose the common value.
    EXPECT_EQ(text(panel, "ElevationOffset"), QStringLiteral("<various values>"));
    EXPECT_EQ(text(panel, "Name"), QStringLiteral("<various values>"));
    // With two classes shown there is no single class name, and the choosers that need one have
    // nothing to work with.
    EXPECT_EQ(panel.propertyManager()->className(), nullptr);

    // Groups by category, each once, in the order of the smallest priority
    // among their attributes; inside a group by priority.
    const zyl::SchemaInfo& info = document->City()->Db()->GetSchemaInfo();
    QStringList groups;
    // Starting at the lowest number lets the first group pass the order check whatever its
    // priority is.
    long long previous = std::numeric_limits<long long>::min();
    for (QtProperty* group : panel.browser()->properties()) {
        EXPECT_FALSE(group->hasValue());
        groups << group->propertyName();
        // The opposite extremes make the first attribute set both values. For priorities 100, 100,
        // 120 the smallest becomes 100 and last ends at 120; equal neighbours are allowed.
        long long smallest = std::numeric_limits<long long>::max(), last = std::numeric_limits<long long>::min();
        for (QtProperty* sub : group->subProperties()) {
            const std::wstring name = panel.propertyManager()->column(sub)->Name();
            EXPECT_EQ(QString::fromStdWString(info.category(name)), group->propertyName());
            const long long priority = info.priority(name);
            EXPECT_GE(priority, last);
            last = priority;
            smallest = std::min(smallest, priority);
        }
        EXPECT_GE(smallest, previous) << group->propertyName().toStdString();
        previous = smallest;
    }
    // removeDuplicates returns how many entries it removed, so 0 means that no category was split
    // into two groups.
    EXPECT_EQ(groups.removeDuplicates(), 0);
    EXPECT_TRUE(groups.contains(QStringLiteral("Placement")));

    selectAll(document, {});
    EXPECT_EQ(panel.caption(), QStringLiteral("No Selection"));
    EXPECT_TRUE(panel.browser()->properties().isEmpty());
}

// An edit written with Update reaches every selected row, and the document
// hears of it feature by feature below 20 features, else once per class.
TEST_F(PropertyPanelTest, UpdateWritesEverySelectedFeatureAndTellsTheDocument)
{
    // The two passes lie on either side of the limit: 25 features give one FeaturesChanged and no
    // FeatureChanged, 5 features give five FeatureChanged and no FeaturesChanged.
    const struct {
        int buildings;
        int featuresChanged;
        int featureChanged;
    } cases[] = {{25, 1, 0}, {5, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buildings);
        std::vector<Feature> buildings(c.buildings, Feature{4.0, QStringLiteral("old")});
        // The extra building starts with the same height and gets FeatId c.buildings + 1. It stays
        // outside the selection and shows that Update does not spill over.
        buildings.push_back(Feature{4.0, QStringLiteral("not selected")});
        zyl::ZylDocument* document = openModel(buildings, 1, QStringLiteral("Panel%1").arg(c.buildings));
        ASSERT_NE(document, nullptr);
        zyl::CityObjectPropertyWidget panel;
        const auto selection = document->GetSelectionSet();
        selection->clear(-1);
        for (int i = 1; i <= c.buildings; ++i)
            selection->combineFeature(zyl::api::FeatureSet::Add, classId(document, L"Buildings"), i);
        Settle();
        ASSERT_EQ(panel.caption(), QStringLiteral("Buildings (%1)").arg(c.buildings));
        const auto many = doctest::CountSignal(document, &zyl::ZylDocument::FeaturesChanged);
        const auto one = doctest::CountSignal(document, &zyl::ZylDocument::FeatureChanged);
        // The two counters are added because it does not matter here whether the document
        // generates or refreshes, just that one such call follows the update.
        const int before = generator.generateCalls + generator.refreshCalls;

        QtProperty* name = panel.columnProperty(QStringLiteral("Name"));
        QtProperty* height = panel.columnProperty(QStringLiteral("RoofHeight"));
        ASSERT_TRUE(name && height);
        // The edits are made in the manager, without an editor. The flag says that the value is
        // given in the display unit, which matters for lengths such as the height below.
        panel.propertyManager()->setValue(name, QStringLiteral("new"), true);
        panel.propertyManager()->setValue(height, QStringLiteral("7.5"), true);
        EXPECT_TRUE(panel.propertyManager()->isModified(name));
        // Not written before Update.
        EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE Name = 'new'")), QStringLiteral("0"));
        // click() runs the connected slots before it returns, so the file can be read at once
        // without Settle.
        updateButton(panel)->click();
        // Both values are tested in one condition, so a row counts only if both edits reached it.
        EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE Name = 'new' AND RoofHeight = 7.5")),
                  QString::number(c.buildings));
        EXPECT_EQ(cell(QStringLiteral("SELECT Name FROM Buildings WHERE FeatId = %1").arg(c.buildings + 1)),
                  QStringLiteral("not selected"));
        EXPECT_EQ(*many, c.featuresChanged);
        EXPECT_EQ(*one, c.featureChanged);
        // After writing, the new value is the one edits are compared with, so the property no
        // longer counts as modified.
        EXPECT_FALSE(panel.propertyManager()->isModified(name));
        EXPECT_EQ(generator.generateCalls + generator.refreshCalls, before + 1);
    }
}

TEST_F(PropertyPanelTest, LengthsInTheDisplayUnitClearResetAndSelectEqual)
{
    // 3.048 m is exactly 10 ft, which keeps the converted texts free of rounding. Features 1 and 2
    // share that height, feature 3 has none and feature 4 stands alone with 5.
    zyl::ZylDocument* document = openModel({{3.048, QStringLiteral("a")},
                                            {3.048, QStringLiteral("b")},
                                            {std::nullopt, QStringLiteral("c")},
                                            {5.0, QStringLiteral("d")}},
                                           0);
    ASSERT_NE(document, nullptr);
    zyl::CityObjectPropertyWidget panel;
    selectIds(document, L"Buildings", {1});
    ASSERT_EQ(text(panel, "RoofHeight"), QStringLiteral("3.048"));

    auto* units = panel.findChild<zyl::LengthUnitComboBox*>(QStringLiteral("lengthUnit"));
    ASSERT_NE(units, nullptr);
    // Changing the unit changes the text of lengths and writes nothing: 3.048 / 0.3048 = 10, while
    // the file still holds metres.
    units->setCurrentLengthUnit(zyl::Feet);
    EXPECT_EQ(text(panel, "RoofHeight"), QStringLiteral("10"));
    EXPECT_EQ(text(panel, "Name"), QStringLiteral("a")); // not a length
    EXPECT_EQ(cell(QStringLiteral("SELECT RoofHeight FROM Buildings WHERE FeatId = 1")), QStringLiteral("3.048"));
    // Typed in feet, kept in metres.
    QtProperty* height = panel.columnProperty(QStringLiteral("RoofHeight"));
    panel.propertyManager()->setValue(height, QStringLiteral("20"), true);
    // 20 ft * 0.3048 = 6.096 m. Passing false asks for the stored unit instead of the displayed
    // one; the tolerance allows for floating-point conversion.
    EXPECT_NEAR(panel.propertyManager()->value(height, false).toDouble(), 6.096, 1e-9);
    // Reset restores the value read.
    makeCurrent(panel, "RoofHeight");
    // The unit is still feet here, so the restored 3.048 m must read 10 again.
    panel.resetAction()->trigger();
    EXPECT_EQ(text(panel, "RoofHeight"), QStringLiteral("10"));
    EXPECT_FALSE(panel.propertyManager()->isModified(height));
    units->setCurrentLengthUnit(zyl::Meters);

    // Clear with Auto Update writes NULL at once.
    autoUpdate(panel)->setChecked(true);
    // With Auto Update on, Update has nothing left to do and is disabled.
    EXPECT_FALSE(updateButton(panel)->isEnabled());
    makeCurrent(panel, "RoofHeight");
    panel.clearAction()->trigger();
    EXPECT_EQ(cell(QStringLiteral("SELECT RoofHeight FROM Buildings WHERE FeatId = 1")), std::nullopt);
    EXPECT_EQ(text(panel, "RoofHeight"), QString());
    // Auto Update goes off again, so that the selection changes below do not write anything.
    autoUpdate(panel)->setChecked(false);

    // Select equal: on a value, then on NULL (features 1 and 3 hold none now).
    const auto selection = document->GetSelectionSet();
    const short buildings = classId(document, L"Buildings");
    selectIds(document, L"Buildings", {2});
    makeCurrent(panel, "Name");
    // The name "b" occurs once, so the new selection is the same single feature.
    panel.selectEqualAction()->trigger();
    Settle();
    EXPECT_EQ(selection->queryCount(buildings, -1), 1);
    selectIds(document, L"Buildings", {1});
    ASSERT_EQ(text(panel, "RoofHeight"), QString());
    makeCurrent(panel, "RoofHeight");
    // In SQL a comparison with = NULL matches no row, so finding features without a value takes a
    // condition of its own. Feature 1 was cleared above and feature 3 never had a height, which
    // makes two.
    panel.selectEqualAction()->trigger();
    Settle();
    EXPECT_EQ(selection->queryCount(buildings, -1), 2);
    EXPECT_TRUE(selection->queryContains(buildings, 1));
    EXPECT_TRUE(selection->queryContains(buildings, 3));
    EXPECT_EQ(panel.caption(), QStringLiteral("Buildings (2)"));
    selectIds(document, L"Buildings", {4});
    makeCurrent(panel, "RoofHeight");
    // Feature 4 alone has a height of 5, so it stays the whole selection.
    panel.selectEqualAction()->trigger();
    Settle();
    EXPECT_EQ(selection->queryCount(buildings, -1), 1);
    EXPECT_TRUE(selection->queryContains(buildings, 4));
}

// The editor made for each column type, with what its validator takes.
TEST_F(PropertyPanelTest, EditorChosenPerColumnType)
{
    using DT = vexa::ColumnDef::DataType;
    // Integer rows test both ends of the type's range and the first value beyond: 255 passes for a
    // byte and 256 does not. An empty text is accepted because it stands for null. Remark and
    // ToolTip are both strings, so the column name, not the type alone, decides on a chooser.
    const struct {
        const wchar_t* name;
        DT type;
        const char* editor;
        std::vector<const char*> accepted;
        std::vector<const char*> refused;
    } cases[] = {
        {L"Flag", DT::Boolean, "QCheckBox", {}, {}},
        {L"Level", DT::Byte, "QLineEdit", {"", "0", "200", "255"}, {"256", "-1", "x"}},
        {L"Count16", DT::Int16, "QLineEdit", {"", "-32768", "32767"}, {"32768", "1.5"}},
        {L"Count32", DT::Int32, "QLineEdit", {"-2147483648", "2147483647"}, {"2147483648"}},
        {L"Count64",
         DT::Int64,
         "QLineEdit",
         {"", "3000000000", "-9223372036854775808", "9223372036854775807"},
         {"9223372036854775808", "1e3", "abc"}},
        {L"Ratio", DT::Single, "QLineEdit", {"", "1.5", "-2"}, {"abc"}},
        {L"Width", DT::Double, "QLineEdit", {"", "1.25", "-3"}, {"abc"}},
        {L"Built", DT::DateTime, "QDateTimeEdit", {}, {}},
        {L"Remark", DT::String, "QLineEdit", {"anything"}, {}},
        {L"ToolTip", DT::String, "zyl::LineEditChooser", {}, {}},
        {L"Link", DT::String, "zyl::LineEditChooser", {}, {}},
        {L"ManualStyle", DT::String, "zyl::LineEditChooser", {}, {}},
        {L"RuleStyle", DT::String, "zyl::LineEditChooser", {}, {}},
        {L"RoofMaterial", DT::String, "zyl::LineEditChooser", {}, {}},
        {L"ModelUri", DT::String, "zyl::LineEditChooser", {}, {}},
    };
    zyl::VexaPropertyManager manager;
    zyl::VexaEditorFactory factory;
    QtTreePropertyBrowser browser;
    browser.setFactoryForManager(&manager, static_cast<QtAbstractEditorFactory<zyl::VexaPropertyManager>*>(&factory));
    QWidget parent;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.name).toStdString());
        vexa::ColumnDef column;
        column.Initialize(c.name, c.type, 0, vexa::Value(), nullptr);
        QtProperty* property = manager.addColumnProperty(QString::fromWCharArray(c.name), &column, false);
        // A null variant that carries the column's type gives the property a known value, namely
        // null. Without it the property would count as having various values.
        manager.setInitialValue(property, QVariant(zyl::vexa2qtVariantType(c.type)));
        QWidget* editor = factory.createEditor(property, &parent);
        ASSERT_NE(editor, nullptr);
        // The class name is compared exactly, while qobject_cast would also accept a derived
        // class.
        EXPECT_STREQ(editor->metaObject()->className(), c.editor);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QValidator* validator = line->validator();
            for (const char* text : c.accepted) {
                // validate takes text and cursor position by reference and may change them, so
                // each check starts with fresh copies.
                QString input = QString::fromLatin1(text);
                int pos = 0;
                // An editor without a validator takes any text, which is what the Remark row
                // relies on.
                EXPECT_EQ(validator ? validator->validate(input, pos) : QValidator::Acceptable, QValidator::Acceptable)
                    << text;
            }
            for (const char* text : c.refused) {
                QString input = QString::fromLatin1(text);
                int pos = 0;
                ASSERT_NE(validator, nullptr);
                // Anything but Acceptable counts as refused. That includes Intermediate, which
                // lets the user keep typing but is not a finished value.
                EXPECT_NE(validator->validate(input, pos), QValidator::Acceptable) << text;
            }
        }
        // Choosers of a class need one class shown; a model file does not.
        if (auto* chooser = qobject_cast<zyl::LineEditChooser*>(editor))
            EXPECT_EQ(chooser->chooseButton()->isEnabled(), std::wstring(c.name) == L"ModelUri");
        // The editor goes while its property still exists, because its destruction is reported
        // through the factory.
        delete editor;
        // The manager was given the address of column, which ends with this pass, so its
        // properties are removed first.
        manager.clear();
    }
}

// Typing and choosing: a check box reports at once, typed text when the
// editor goes; an empty text clears; the various-values text resets; a
// style comes from the city-styles chooser.
TEST_F(PropertyPanelTest, EditorsWriteIntoTheManager)
{
    // Stands in for the style dialogs. chooseStyle records what it was asked and answers with a
    // fixed style; the other choosers return nothing.
    struct Styles : zyl::SmartCityUIWrapper {
        QString asked;
        QString chooseMaterial(const QString&) override { return QString(); }
        QString chooseStyle(const QString& className, const QString& current) override
        {
            asked = className + QLatin1Char('/') + current;
            return QStringLiteral("Catalogue:Brick");
        }
        QString chooseStyleByType(int, const QString&) override { return QString(); }
        const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase*, bool) override { return pixmap; }
        void resetStyles() override {}
        void refreshCatalogs(const QStringList&) override {}
        QPixmap pixmap;
    } styles;
    // The instance is shared by the whole process and points to a local object, so it is taken
    // back at the end of the test.
    zyl::SmartCityUIWrapper::SetInstance(&styles);
    zyl::VexaPropertyManager manager;
    // A class name enables the style chooser, whose button stays disabled for a manager without
    // one.
    manager.setClassName(L"Buildings");
    zyl::VexaEditorFactory factory;
    QtTreePropertyBrowser browser;
    browser.setFactoryForManager(&manager, static_cast<QtAbstractEditorFactory<zyl::VexaPropertyManager>*>(&factory));
    // Counts finished edits across the three editors: toggling the box gives 1, deleting it 2,
    // deleting the line edit 3 and choosing a style 4.
    QSignalSpy finished(&factory, &zyl::VexaEditorFactory::editingFinished);
    QWidget parent;
    vexa::ColumnDef flag, count, style;
    flag.Initialize(L"Flag", vexa::ColumnDef::Boolean, 0, vexa::Value(), nullptr);
    count.Initialize(L"Count", vexa::ColumnDef::Int16, 0, vexa::Value(), nullptr);
    style.Initialize(L"ManualStyle", vexa::ColumnDef::String, 0, vexa::Value(), nullptr);
    QtProperty* flagProperty = manager.addColumnProperty(QStringLiteral("Flag"), &flag, false);
    QtProperty* countProperty = manager.addColumnProperty(QStringLiteral("Count"), &count, false);
    QtProperty* styleProperty = manager.addColumnProperty(QStringLiteral("Style"), &style, false);
    // Count and Style get known values. Flag gets none, so its editor opens on various values.
    manager.setInitialValue(countProperty, QVariant(3));
    manager.setInitialValue(styleProperty, QVariant(QStringLiteral("Old")));

    // Various values: a check box starts checked.
    auto* box = qobject_cast<QCheckBox*>(factory.createEditor(flagProperty, &parent));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    // The box starts checked, so unchecking it is a real change; setting the state it already has
    // would emit nothing.
    box->setChecked(false);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(manager.value(flagProperty, false), QVariant(false));
    EXPECT_EQ(box->text(), QStringLiteral("false"));
    delete box;
    EXPECT_EQ(finished.count(), 2);

    auto* line = qobject_cast<QLineEdit*>(factory.createEditor(countProperty, &parent));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("3"));
    // setText does not emit textEdited, so the signal is emitted by hand to stand for the user's
    // typing. Two blanks count as an empty text.
    emit line->textEdited(QStringLiteral("  "));
    EXPECT_TRUE(manager.value(countProperty, false).isNull());
    // Null but valid means that the value was cleared. An invalid variant stands for various
    // values instead.
    EXPECT_TRUE(manager.value(countProperty, false).isValid());
    emit line->textEdited(QStringLiteral("12"));
    EXPECT_EQ(manager.value(countProperty, false).toInt(), 12);
    emit line->textEdited(zyl::VexaPropertyManager::variousValuesText());
    // Typing the placeholder brings back the 3 that was set at the start, not the 12 typed just
    // before.
    EXPECT_EQ(manager.value(countProperty, false), QVariant(3));
    // The three texts typed above changed the value but did not finish the edit; that takes the
    // end of the editor.
    EXPECT_EQ(finished.count(), 2);
    delete line;
    EXPECT_EQ(finished.count(), 3);

    auto* chooser = qobject_cast<zyl::LineEditChooser*>(factory.createEditor(styleProperty, &parent));
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->chooseButton()->isEnabled());
    chooser->chooseButton()->click();
    // The chooser passes on the manager's class name and the current value, which gives
    // "Buildings/Old".
    EXPECT_EQ(styles.asked, QStringLiteral("Buildings/Old"));
    EXPECT_EQ(chooser->text(), QStringLiteral("Catalogue:Brick"));
    EXPECT_EQ(manager.value(styleProperty, false).toString(), QStringLiteral("Catalogue:Brick"));
    // Choosing finishes the edit at once, without waiting for the editor to be deleted.
    EXPECT_EQ(finished.count(), 4);
    delete chooser;
    zyl::SmartCityUIWrapper::SetInstance(nullptr);
}

// A 64-bit value above 2^31 and a date-time with its time of day go through
// the panel's editors into the database and come back unchanged.
TEST_F(PropertyPanelTest, WideIntegersAndDateTimesRoundTrip)
{
    zyl::ZylDocument* document = openModel({{1.0, QStringLiteral("a")}, {1.0, QStringLiteral("b")}}, 0);
    ASSERT_NE(document, nullptr);
    zyl::CityObjectPropertyWidget panel;
    selectAll(document, {L"Buildings"});
    // Population is the 64-bit column that SetUp adds to the schema.
    QtProperty* population = panel.columnProperty(QStringLiteral("Population"));
    QtProperty* created = panel.columnProperty(QStringLiteral("CreationDate"));
    ASSERT_TRUE(population && created);

    QWidget parent;
    auto* line = qobject_cast<QLineEdit*>(panel.editorFactory()->createEditor(population, &parent));
    ASSERT_NE(line, nullptr);
    // The number is above 2147483647, the largest 32-bit integer, so a narrower type anywhere on
    // the way would change it.
    QString typed = QStringLiteral("5000000000");
    int pos = 0;
    ASSERT_EQ(line->validator()->validate(typed, pos), QValidator::Acceptable);
    emit line->textEdited(typed);
    delete line;
    auto* dates = qobject_cast<QDateTimeEdit*>(panel.editorFactory()->createEditor(created, &parent));
    ASSERT_NE(dates, nullptr);
    // Hours, minutes and seconds are all non-zero, so losing any part of the time would show.
    const QDateTime when(QDate(2024, 5, 6), QTime(13, 45, 30));
    dates->setDateTime(when);
    delete dates;
    updateButton(panel)->click();

    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE Population = 5000000000")),
              QStringLiteral("2"));
    // Just the time part is searched for, which leaves the rest of the stored format open.
    const std::optional<QString> stored = cell(QStringLiteral("SELECT CreationDate FROM Buildings WHERE FeatId = 2"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->contains(QStringLiteral("13:45:30"))) << stored->toStdString();

    // Read back by a fresh rebuild.
    selectAll(document, {});
    selectAll(document, {L"Buildings"});
    // The rebuild destroyed the earlier properties, so both pointers are fetched again before they
    // are used.
    population = panel.columnProperty(QStringLiteral("Population"));
    created = panel.columnProperty(QStringLiteral("CreationDate"));
    ASSERT_TRUE(population && created);
    EXPECT_EQ(panel.propertyManager()->value(population, false).toLongLong(), 5000000000LL);
    EXPECT_EQ(panel.propertyManager()->value(created, false).toDateTime(), when);
}

// With Auto Update on, leaving a document writes its pending edits first,
// and that document's listeners hear of them.
TEST_F(PropertyPanelTest, DocumentSwitchCommitsBeforeLeaving)
{
    zyl::ZylDocument* first = openModel({{1.0, QStringLiteral("a")}, {1.0, QStringLiteral("b")}}, 0);
    ASSERT_NE(first, nullptr);
    const QString firstPath = m_path;
    zyl::CityObjectPropertyWidget panel;
    selectIds(first, L"Buildings", {2});
    ASSERT_EQ(panel.document(), first);
    autoUpdate(panel)->setChecked(true);
    const auto heard = doctest::CountSignal(first, &zyl::ZylDocument::FeatureChanged);
    // A value set directly in the manager stays pending even with Auto Update on, which is why
    // nothing has been heard yet.
    panel.propertyManager()->setValue(panel.columnProperty(QStringLiteral("Name")), QStringLiteral("kept"), true);
    ASSERT_EQ(*heard, 0);

    // Announces by hand that no document is active. The panel commits and lets go inside this
    // call, so the checks below need no Settle.
    emit application->DocumentActivated(nullptr);
    EXPECT_EQ(panel.document(), nullptr);
    // One selected feature lies below the limit of 20, so its document sends a single
    // FeatureChanged.
    EXPECT_EQ(*heard, 1);
    EXPECT_EQ(ReadCell(firstPath, QStringLiteral("SELECT Name FROM Buildings WHERE FeatId = 2")),
              QStringLiteral("kept"));
    EXPECT_EQ(ReadCell(firstPath, QStringLiteral("SELECT Name FROM Buildings WHERE FeatId = 1")), QStringLiteral("a"));
    EXPECT_EQ(panel.caption(), QStringLiteral("No Selection"));
    // Later edits of the document no longer reach the panel.
    first->GetSelectionSet()->clear(-1);
    Settle();
    // The count is still 1: clearing the selection after the panel has left causes no second
    // write.
    EXPECT_EQ(*heard, 1);
}

// Without Auto Update a selection change drops the pending edit.
TEST_F(PropertyPanelTest, PendingEditsAreDroppedWithoutAutoUpdate)
{
    zyl::ZylDocument* document = openModel({{1.0, QStringLiteral("a")}, {1.0, QStringLiteral("b")}}, 0);
    ASSERT_NE(document, nullptr);
    zyl::CityObjectPropertyWidget panel;
    selectIds(document, L"Buildings", {1});
    // Auto Update is not switched on here, so this edit would need a click on Update to reach the
    // file.
    panel.propertyManager()->setValue(panel.columnProperty(QStringLiteral("Name")), QStringLiteral("lost"), true);
    selectIds(document, L"Buildings", {2});
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM Buildings WHERE Name = 'lost'")), QStringLiteral("0"));
    // The panel shows the value read from feature 2, so the dropped edit did not move to the new
    // selection either.
    EXPECT_EQ(text(panel, "Name"), QStringLiteral("b"));
}

// The page works on copies in its manager. load fills them from the settings, reset puts in the
// defaults, and save writes them to the settings and the store. Cancel is simply leaving out save.
TEST_F(PropertyPanelTest, PreferencesPageLoadsSavesAndCancelKeepsTheSettings)
{
    auto cache =
        std::make_shared<zyl::NumericSetting>(QStringLiteral("Viewer"), QStringLiteral("Cache"),
                                              QStringLiteral("memory"), 256, 16, 4096, zyl::NumericSetting::MegaByte);
    auto threads =
        std::make_shared<zyl::NumericSetting>(QStringLiteral("Viewer"), QStringLiteral("Threads"),
                                              QStringLiteral("how many"), 4, 1, 16, zyl::NumericSetting::NoUnit);
    // The running value differs from the default of 256, so the checks can tell a loaded value
    // from a reset one.
    cache->setValue(512);
    // QMap sorts by key, so Cache comes before Threads on the page although Threads is inserted
    // first.
    QMap<QString, std::shared_ptr<zyl::Setting>> group;
    group.insert(threads->name(), threads);
    group.insert(cache->name(), cache);
    QSettings& store = *zyl::ZylApplication::Instance()->UserSettings();

    zyl::SettingPage page(group, QStringLiteral("Viewer"));
    page.load();
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Viewer"));
    QStringList names;
    for (QtProperty* property : page.browser()->properties())
        names << property->propertyName();
    EXPECT_EQ(names, QStringList({QStringLiteral("Cache"), QStringLiteral("Threads")}));
    auto* spin = qobject_cast<QSpinBox*>(page.editor(QStringLiteral("Cache")));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 512);
    EXPECT_EQ(spin->minimum(), 16);
    EXPECT_EQ(spin->maximum(), 4096);
    EXPECT_EQ(spin->suffix(), QStringLiteral("MB"));
    // With keyboard tracking each keystroke changes the value, so a number still being typed is
    // not lost when the page is confirmed.
    EXPECT_TRUE(spin->keyboardTracking());
    auto* plain = qobject_cast<QSpinBox*>(page.editor(QStringLiteral("Threads")));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->suffix().isEmpty());

    // Reset then Cancel: nothing changes in the running settings or the store.
    page.reset();
    // The page already shows 256 while the setting keeps 512 and the store has no entry, because
    // save has not run.
    EXPECT_EQ(page.manager()->value(page.property(QStringLiteral("Cache"))), 256);
    EXPECT_EQ(cache->value().toLongLong(), 512);
    EXPECT_FALSE(store.contains(QStringLiteral("Viewer/Cache")));

    // An edit confirmed: written to the setting and the store.
    page.manager()->setValue(page.property(QStringLiteral("Cache")), 1024);
    ASSERT_TRUE(page.save());
    EXPECT_EQ(cache->value().toLongLong(), 1024);
    EXPECT_EQ(store.value(QStringLiteral("Viewer/Cache")).toLongLong(), 1024);
    // save stores each setting of the page, so Threads appears with its unchanged 4.
    EXPECT_EQ(store.value(QStringLiteral("Viewer/Threads")).toLongLong(), 4);

    // Reset then confirmed: the defaults are stored.
    page.reset();
    ASSERT_TRUE(page.save());
    // Reset goes back to the default of 256, not to the 512 that was loaded or the 1024 saved
    // before.
    EXPECT_EQ(cache->value().toLongLong(), 256);
    EXPECT_EQ(store.value(QStringLiteral("Viewer/Cache")).toLongLong(), 256);
    QString message;
    EXPECT_TRUE(page.validate(message));
    // These are the application's user settings, so the group is removed for tests that follow.
    store.remove(QStringLiteral("Viewer"));
}

// The manager alone: what emits and what does not.
TEST(VexaPropertyManager, EmitsOnlyForChanges)
{
    zyl::VexaPropertyManager manager;
    vexa::ColumnDef height, id;
    height.Initialize(L"RoofHeight", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
    id.Initialize(L"FeatId", vexa::ColumnDef::Int64, 0, vexa::Value(), nullptr);
    // The last argument marks the property as a length, which makes it follow the display unit.
    // FeatId is added without it and comes out disabled.
    QtProperty* length = manager.addColumnProperty(QStringLiteral("Height"), &height, true);
    QtProperty* key = manager.addColumnProperty(QStringLiteral("Id"), &id, false);
    EXPECT_FALSE(key->isEnabled());
    EXPECT_TRUE(length->isEnabled());
    QSignalSpy changed(&manager, &QtAbstractPropertyManager::propertyChanged);

    EXPECT_TRUE(length->hasVariousValues());
    // Filling in a value that was read is not an edit and is not reported; it only ends the
    // various-values state.
    manager.setInitialValue(length, 3.048);
    EXPECT_EQ(changed.count(), 0);
    // Neither setting the value already held nor resetting an unmodified property changes
    // anything, so both stay silent.
    manager.setValue(length, 3.048, false);
    manager.resetValue(length);
    EXPECT_EQ(changed.count(), 0);
    // Metres is the unit the manager starts with, so this call changes nothing.
    manager.setUnit(zyl::Meters);
    EXPECT_EQ(changed.count(), 0);
    // The stored 3.048 stays as it is, but its text becomes 10, so the change is reported. Id is
    // not a length and stays silent.
    manager.setUnit(zyl::Feet);
    EXPECT_EQ(changed.count(), 1); // the one length property
    EXPECT_EQ(length->valueText(), QStringLiteral("10"));
    manager.clearValue(length);
    EXPECT_EQ(changed.count(), 2);
    // The value is already null, so clearing it again is not reported.
    manager.clearValue(length);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(length->valueText(), QString());
    EXPECT_TRUE(manager.isModified(length));
    // An invalid variant means that the features differ, unlike a typed null, which is a value
    // they share.
    manager.setInitialValue(key, QVariant());
    EXPECT_EQ(key->valueText(), QStringLiteral("<various values>"));
    // Clearing various values is an edit even without a known old value: the features now share
    // null. The disabled state does not stop the manager from doing so.
    manager.clearValue(key);
    EXPECT_TRUE(manager.isModified(key));
    EXPECT_FALSE(key->hasVariousValues());
}

} // namespace

namespace {

// Markups have nothing to edit here: a selection of markups only shows no
// attributes.
TEST_F(PropertyPanelTest, MarkupsOnlyShowNoSelection)
{
    doctest::ModelContent content;
    content.buildings = 2;
    content.markupExternalIds = {L"m1", L"m2"};
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Markups"), content));
    ASSERT_NE(document, nullptr);
    zyl::CityObjectPropertyWidget panel;
    selectAll(document, {L"Markups"});
    // Shows that the selection does hold the markups, so the empty panel comes from leaving them
    // out and not from an empty selection.
    ASSERT_FALSE(document->GetSelectionSet()->queryIsEmpty(-1));
    EXPECT_EQ(panel.caption(), QStringLiteral("No Selection"));
    EXPECT_TRUE(panel.browser()->properties().isEmpty());
    selectAll(document, {L"Markups", L"Buildings"});
    // Markups do not count as a second class: the caption names the buildings alone, with 2 and
    // not 4.
    EXPECT_EQ(panel.caption(), QStringLiteral("Buildings (2)"));
}

} // namespace

namespace {

// A burst of selection changes rebuilds the panel once, 50 ms after the last.
TEST_F(PropertyPanelTest, BurstOfSelectionChangesRebuildsOnce)
{
    std::vector<Feature> buildings(12, Feature{3.0, QStringLiteral("x")});
    zyl::ZylDocument* document = openModel(buildings, 0);
    ASSERT_NE(document, nullptr);
    zyl::CityObjectPropertyWidget panel;
    selectIds(document, L"Buildings", {1});
    // A rebuild destroys the properties the manager holds, so the number held now is what exactly
    // one rebuild must destroy.
    const int shown = panel.propertyManager()->properties().size();
    ASSERT_GT(shown, 0);
    QSignalSpy destroyed(panel.propertyManager(), &QtAbstractPropertyManager::propertyDestroyed);
    const auto selection = document->GetSelectionSet();
    // No events are processed inside this loop, so the delayed rebuild cannot start between two
    // additions.
    for (int id = 2; id <= 11; ++id)
        selection->combineFeature(zyl::api::FeatureSet::Add, classId(document, L"Buildings"), id);
    EXPECT_EQ(destroyed.count(), 0);
    Settle();
    // A second rebuild would destroy the new properties as well and push the count above this
    // number.
    EXPECT_EQ(destroyed.count(), shown);
    // Feature 1 and the ten added ones make eleven; the twelfth building stays unselected.
    EXPECT_EQ(panel.caption(), QStringLiteral("Buildings (11)"));
}

} // namespace
