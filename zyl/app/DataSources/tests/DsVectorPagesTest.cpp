// The vector pages over configurations of real sources in a model made by
// plenvia-city: the "Common" page's groups and properties per class type,
// the "Script" page's Edit / Revert / focus-out states and known ids, and
// the "Table" page's shared columns, left-out system columns and schema
// ordering, with an edit written into every selected configuration.
#include "DsConfigTestSupport.h"

#include "DataSources/DsVexaGeneral.h"
#include "DataSources/DsVexaScript.h"
#include "DataSources/DsVexaSource.h"
#include "DataSources/DsVexaTable.h"
#include "ui_DsVexaGeneral.h"
#include "ui_DsVexaScript.h"

#include "Widgets/ExpressionLineEdit.h"
#include "Widgets/Mapping/MappingEditorFactory.h"
#include "Widgets/Mapping/MappingManager.h"
#include "Widgets/MultiValueBase.h"

#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "ColumnDef.h"
#include "DatabaseDef.h"
#include "DatabaseObject.h"
#include "Model/ModelCity.h"
#include "SchemaInfo.h"
#include "TableDef.h"
#include "TerrainSurface.h"
#include "VexaDataImportConfig.h"

#include "QtBrowserItem.h"
#include "QtProperty.h"
#include "QtTreePropertyBrowser.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>

#include <limits>
#include <map>
#include <set>

using namespace dsconfigtest;
using zyl::api::VexaDataImportConfig;

namespace {

// Adds nothing to DsConfigTest; it gives these tests a suite name of their own, while Fixture()
// and ConnectOne() are used from the shared test support.
class VectorPagesTest : public DsConfigTest {};

// Connects one source and hands back its configuration as the vector type. The dynamic cast gives
// null when the source yields another kind of configuration, so a raster path ends as null here
// and not as a wrongly typed pointer.
std::shared_ptr<VexaDataImportConfig> Vector(const QString& path, const wchar_t* targetClass = nullptr)
{
    auto config = std::dynamic_pointer_cast<VexaDataImportConfig>(ConnectOne(path));
    // Without a target class the name set by connecting stays as it is. Several tests rely on that
    // default, so the name must not be cleared here.
    if (config && targetClass)
        config->m_targetClassName = targetClass;
    return config;
}

// Gives the attribute name the manager knows for a property, or an empty string for one it has no
// name for. Describe() uses that empty result to tell a heading from an attribute.
QString Name(const zyl::MappingManager& manager, const QtProperty* property)
{
    const wchar_t* name = manager.attributeName(property);
    // fromWCharArray reads up to the terminating zero, so a null name has to be turned away before
    // the call.
    return name ? QString::fromWCharArray(name) : QString();
}

// A browser's top-level rows: an attribute by its name, a heading as
// "<heading>: <attribute>, <attribute>".
QStringList Describe(const QtAbstractPropertyBrowser& browser, const zyl::MappingManager& manager)
{
    QStringList rows;
    for (QtProperty* property : browser.properties()) {
        const QString name = Name(manager, property);
        // A named property is a row by itself and its children are not looked at. One without a
        // name is taken as a heading: "Size" with the children SizeX and SizeY becomes "Size:
        // SizeX, SizeY".
        if (!name.isEmpty()) {
            rows << name;
            continue;
        }
        QStringList subs;
        for (QtProperty* sub : property->subProperties())
            subs << Name(manager, sub);
        rows << property->propertyName() + QStringLiteral(": ") + subs.join(QStringLiteral(", "));
    }
    return rows;
}

// Finds a class by its type number in the schema of the active model, so the tests need not spell
// out class names. It needs an active model. If no class has the type the result is empty, which
// the common page test asserts against before using the name.
std::wstring TargetOfType(int type)
{
    const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();
    const vexa::DatabaseDef& schema = db->Schema();
    // The schema is walked in its own order and the first match wins, so if two classes shared a
    // type the earlier one would be returned.
    for (int i = 0; i < schema.Count(); ++i)
        if (db->GetClassType(schema[i].Name()) == type)
            return schema[i].Name();
    return std::wstring();
}

// Stands in for a real change of focus, which would depend on the window system giving the window
// focus in the first place.
void FocusOut(QWidget* widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::OtherFocusReason);
    // sendEvent runs the handlers before it returns, so a caller can check the result on its next
    // line. It does not take ownership of the event either, which is why the event can live on the
    // stack.
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// --- The common page.

TEST_F(VectorPagesTest, TheCommonPageShowsTheGroupsAndPropertiesOfEachClassType)
{
    // Shared by the rows of types 205 and 206, whose elevation heading has the same three
    // attributes.
    const QString elevationRoad = QStringLiteral("Elevation: ElevationOffset, ElevationOffsetFrom, ElevationOffsetTo");
    // The expected rows are written in the form Describe() returns, in display order. An empty
    // list for the specific group, as for 203 and 204, means that the group must show no row at
    // all.
    struct Case {
        int type;
        QStringList style;
        QStringList specific;
    };
    const Case cases[] = {
        {201, {"Style: RuleStyle"}, {"WaterLevel", "BufferWidth", "BankWidth"}},
        {202, {"Style: RuleStyle"}, {"Category"}},
        {203, {"Style: RuleStyle"}, {}},
        {204, {"Style: RuleStyle"}, {}},
        {205, {"Style: RuleStyle"}, {"LanesForward", "LanesBackward", elevationRoad}},
        {206, {"Style: RuleStyle"}, {"Lanes", elevationRoad}},
        {207, {"Style: RuleStyle"}, {"Height"}},
        {208, {"Style: RuleStyle, RoofMaterial"}, {"RoofHeight", "RoofHeightAbsolute", "RoofSlope"}},
        {209,
         {"Style: RuleStyle"},
         {"PipeType", "Elevation: ElevationOffset, ElevationOffsetFrom, ElevationOffsetTo", "Size: SizeX, SizeY"}},
        {210, {"Style: RuleStyle"}, {"ConnectorType", "Orientation", "ElevationOffset", "Size: SizeX, SizeY, Height"}},
    };
    // The page gets plain pointers to the manager and the factory. Declared before it, they are
    // destroyed after it; the other tests keep the same order.
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    // One page serves all ten cases. Each pass after the first therefore also checks that the rows
    // of the type before it are gone, which a new page per case would not show.
    zyl::DsVexaGeneral page(&manager, &factory);
    EXPECT_EQ(page.title(), QStringLiteral("Common"));
    EXPECT_EQ(page.order(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::wstring target = TargetOfType(c.type);
        ASSERT_FALSE(target.empty());
        ConfigList configs{Vector(Fixture().roadsShp, target.c_str())};
        ASSERT_TRUE(configs[0]);
        ASSERT_TRUE(page.setConfigs(&configs));
        EXPECT_TRUE(page.isEnabled());
        // These two groups are the same for all class types in the table; the expected rows differ
        // in the style and specific groups alone.
        EXPECT_EQ(Describe(*page.form().general, manager), (QStringList{"Name", "ExternalID", "Description"}));
        EXPECT_EQ(Describe(*page.form().lifespan, manager), (QStringList{"CreationDate", "TerminationDate"}));
        EXPECT_EQ(Describe(*page.form().style, manager), c.style);
        EXPECT_EQ(Describe(*page.form().specific, manager), c.specific);
        // Pictures are written only if the environment variable names a folder, and only for three
        // of the types. The result of save() is not checked, so the pictures never decide whether
        // the test passes.
        const QString shots = QString::fromLocal8Bit(qgetenv("PLENVIA_DIALOG_SHOTS"));
        if (!shots.isEmpty() && (c.type == 201 || c.type == 205 || c.type == 208)) {
            page.resize(420, 360);
            page.show();
            // Lets the pending layout and paint events run, so that the picture is taken of the
            // page at its new size.
            QApplication::processEvents();
            page.grab().save(shots + QStringLiteral("/common-page-%1.png").arg(c.type));
            page.hide();
        }
        // Every attribute offered is a column of the class in the model
        // made from the schema template the program ships.
        const std::shared_ptr<zyl::Database> db = zyl::ModelCity::GetActiveCityDb();
        ASSERT_TRUE(db);
        // The class id serves as the index into the schema. The reference points into the
        // database, which the shared pointer above keeps alive for the rest of this pass.
        const vexa::TableDef& table = db->Schema()[db->GetClassID(target)];
        for (const QString& line : c.specific + c.style) {
            // A heading is display text and not a column, so it is cut off first. "Size: SizeX,
            // SizeY" leaves " SizeX, SizeY", which splits into two names that are trimmed before
            // the lookup. A line without a colon, such as "Category", is used whole.
            const QString names = line.contains(QLatin1Char(':')) ? line.section(QLatin1Char(':'), 1) : line;
            for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
                EXPECT_GE(table.IndexOf(name.trimmed().toStdWString().c_str()), 0) << name.toStdString();
        }
    }
}

// Covers both sides of the rebuild rule: a selection of two types has no common type and loses the
// specific group, and a selection of one type gets that group and keeps its properties over a
// plain update.
TEST_F(VectorPagesTest, ARoadAndARailwayShowTheFirstOnesStyleAndNoSpecificProperties)
{
    // The first rebuild happens for the common type 0 as well.
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaGeneral page(&manager, &factory);
    ConfigList configs{Vector(Fixture().roadsShp, TargetOfType(205).c_str()),
                       Vector(Fixture().roadsShp, TargetOfType(206).c_str())};
    ASSERT_TRUE(page.setConfigs(&configs));
    // Types 205 and 206 differ, so the page is built for type 0. LanesForward and Lanes, which
    // each has alone, must not appear, and neither must the elevation heading that both would show
    // singly.
    EXPECT_EQ(page.builtClassType(), 0);
    EXPECT_EQ(Describe(*page.form().style, manager), (QStringList{"Style: RuleStyle"}));
    EXPECT_TRUE(Describe(*page.form().specific, manager).isEmpty());

    // Two coverages after them: type 202, rebuilt; the same again keeps the
    // very same headings.
    ConfigList coverages{Vector(Fixture().roadsShp, TargetOfType(202).c_str()),
                         Vector(Fixture().roadsShp, TargetOfType(202).c_str())};
    ASSERT_TRUE(page.setConfigs(&coverages));
    // The list holds property pointers. Comparing it after update() checks that the objects
    // themselves were kept; a rebuild with the same names would satisfy a comparison of texts.
    const QList<QtProperty*> before = page.form().style->properties();
    ASSERT_EQ(before.size(), 1);
    ASSERT_TRUE(page.update());
    EXPECT_EQ(page.form().style->properties(), before);
    EXPECT_EQ(Describe(*page.form().specific, manager), (QStringList{"Category"}));
}

// A false result from setConfigs() means that the page declines the selection. This differs from a
// page that accepts it, returns true and then shows itself disabled.
TEST_F(VectorPagesTest, ContourAndRasterSelectionsAreNotForTheMappingPages)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaGeneral general(&manager, &factory);
    zyl::DsVexaTable table(&manager, &factory);
    zyl::DsVexaScript script(&manager, &factory);
    zyl::DsVexaSource source(&manager, &factory);
    // The road source becomes contour data through its target class alone, so the file needs no
    // special content. The assertion on isContourData() makes sure that the refusals below have
    // this reason.
    ConfigList contour{Vector(Fixture().roadsShp, zyl::TerrainSurface::ClassName())};
    ASSERT_TRUE(contour[0]);
    ASSERT_TRUE(std::static_pointer_cast<VexaDataImportConfig>(contour[0])->isContourData());
    EXPECT_FALSE(general.setConfigs(&contour));
    EXPECT_FALSE(table.setConfigs(&contour));
    EXPECT_FALSE(script.setConfigs(&contour));
    // The source page does take contour data, unlike the three pages before it.
    EXPECT_TRUE(source.setConfigs(&contour));

    // A vector and a raster configuration in one selection. Here the source page declines as well,
    // so no page of the four accepts the mixture.
    ConfigList mixed{Vector(Fixture().roadsShp), ConnectOne(Fixture().dem)};
    ASSERT_TRUE(mixed[0] && mixed[1]);
    // The four pointers have different types, and a bare braced list could not settle on one.
    // Naming the list type converts them to the common base class.
    for (zyl::DsCfgWidget* page : std::initializer_list<zyl::DsCfgWidget*>{&general, &table, &script, &source})
        EXPECT_FALSE(page->setConfigs(&mixed)) << page->title().toStdString();
}

// --- The script page.

TEST_F(VectorPagesTest, EditTypeFocusOutAndRevertMoveTheScriptBetweenGeneratedAndStored)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaGeneral general(&manager, &factory);
    zyl::DsVexaTable table(&manager, &factory);
    zyl::DsVexaScript page(&manager, &factory);
    auto config = Vector(Fixture().roadsShp);
    ASSERT_TRUE(config);
    ConfigList configs{config};
    // The two mapping pages are loaded with the same configuration because the states below also
    // check them: they are enabled while the script is generated and disabled as soon as one is
    // stored.
    ASSERT_TRUE(general.setConfigs(&configs));
    ASSERT_TRUE(table.setConfigs(&configs));
    ASSERT_TRUE(page.setConfigs(&configs));
    Ui_DsVexaScript& ui = page.form();
    std::wstring generated;
    // Taken before any button is pressed, so this is the text the configuration generates by
    // itself. The later states compare the editor and the stored script with it.
    ASSERT_TRUE(config->getScript(generated));
    ASSERT_FALSE(generated.empty());

    // One step of a sequence: the action to run and what must hold after it. The steps build on
    // each other, so their order in the table matters and none can be run alone.
    struct State {
        const char* step;
        std::function<void()> action;
        bool edit, revert, editor, mappingPages;
        std::function<std::wstring()> stored; // the configuration's stored script
        std::function<QString()> shown;
    };
    auto generatedText = [&] { return QString::fromStdWString(generated); };
    const State states[] = {
        {"generated", [] {}, true, false, false, true, [] { return std::wstring(); }, generatedText},
        {"after Edit", [&] { ui.btnEdit->click(); }, false, true, true, false, [&] { return generated; },
         generatedText},
        {"typed, focus still inside", [&] { ui.edtScript->appendPlainText(QStringLiteral("// by hand")); }, false, true,
         true, false, [&] { return generated; }, [&] { return generatedText() + QStringLiteral("\n// by hand"); }},
        {"focus out writes", [&] { FocusOut(ui.edtScript); }, false, true, true, false,
         [&] { return generated + L"\n// by hand"; }, [&] { return generatedText() + QStringLiteral("\n// by hand"); }},
        {"after Revert", [&] { ui.btnRevert->click(); }, true, false, false, true, [] { return std::wstring(); },
         generatedText},
    };
    // With G for the generated text, the stored script goes from empty to G on Edit, stays G while
    // text is typed, becomes G plus "\n// by hand" on focus out, and is empty again after Revert.
    // The line break comes from appendPlainText(), which starts a new paragraph.
    for (const State& s : states) {
        SCOPED_TRACE(s.step);
        s.action();
        EXPECT_EQ(ui.btnEdit->isEnabled(), s.edit);
        EXPECT_EQ(ui.btnRevert->isEnabled(), s.revert);
        EXPECT_EQ(ui.edtScript->isEnabled(), s.editor);
        EXPECT_EQ(general.isEnabled(), s.mappingPages);
        EXPECT_EQ(table.isEnabled(), s.mappingPages);
        // Compared at every step, because the editor and the configuration are meant to differ in
        // one of them: after typing and before the focus leaves.
        EXPECT_EQ(config->m_script, s.stored());
        EXPECT_EQ(ui.edtScript->toPlainText(), s.shown());
    }

    // A focus out with nothing typed since the last refresh writes nothing.
    ui.btnEdit->click();
    // The script is changed behind the page's back and without an update(), so the editor still
    // holds the generated text. A focus out that wrote regardless of typing would put that text
    // over this one.
    config->m_script = L"// set elsewhere";
    FocusOut(ui.edtScript);
    EXPECT_EQ(config->m_script, L"// set elsewhere");
}

// Checks how the page sums up several configurations: one text when the stored scripts agree, the
// placeholder when they do not, and no editing at all when the target classes differ.
TEST_F(VectorPagesTest, DifferingStoredScriptsShowMultipleValuesAndDifferentClassesDisableThePage)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaScript page(&manager, &factory);
    struct Case {
        const char* selection;
        std::vector<std::wstring> scripts;
        bool multiple;
        bool edit, revert;
    };
    // In a, b, a the first and last are equal, so comparing just the ends would miss the
    // difference; in a, a, c comparing just the first two would. An empty script counts as
    // generated: beside a stored one it makes the values differ, and both Edit and Revert are on
    // offer.
    const Case cases[] = {
        {"two different", {L"a();", L"b();"}, true, false, true},
        {"three, the second differs", {L"a();", L"b();", L"a();"}, true, false, true},
        {"three, the third differs", {L"a();", L"a();", L"c();"}, true, false, true},
        {"two equal", {L"a();", L"a();"}, false, false, true},
        {"one stored, one generated", {L"a();", L""}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ConfigList configs;
        for (const std::wstring& script : c.scripts) {
            auto config = Vector(Fixture().roadsShp);
            ASSERT_TRUE(config);
            config->m_script = script;
            configs.push_back(config);
        }
        ASSERT_TRUE(page.setConfigs(&configs));
        EXPECT_TRUE(page.isEnabled());
        EXPECT_EQ(page.form().btnEdit->isEnabled(), c.edit);
        EXPECT_EQ(page.form().btnRevert->isEnabled(), c.revert);
        // With differing scripts the editor is disabled, so the placeholder cannot be typed over
        // and end up as a script.
        if (c.multiple) {
            EXPECT_EQ(page.form().edtScript->toPlainText(), zyl::MultiValueBase::MultipleValuesString());
            EXPECT_FALSE(page.form().edtScript->isEnabled());
        } else {
            EXPECT_EQ(page.form().edtScript->toPlainText(), QString::fromStdWString(c.scripts[0]));
            EXPECT_TRUE(page.form().edtScript->isEnabled());
        }
    }

    // Different target classes disable the page; made equal, it comes back.
    auto road = Vector(Fixture().roadsShp);
    auto other = Vector(Fixture().roadsShp, TargetOfType(206).c_str());
    ASSERT_TRUE(road && other);
    // The class that connecting gives the first configuration is not known here, so the test first
    // makes sure that it is not the one of type 206.
    ASSERT_NE(road->m_targetClassName, other->m_targetClassName);
    ConfigList configs{road, other};
    ASSERT_TRUE(page.setConfigs(&configs));
    // The selection is accepted and setConfigs() returns true, but the page is disabled.
    EXPECT_FALSE(page.isEnabled());
    other->m_targetClassName = road->m_targetClassName;
    // The list is not set again: update() has to read the changed class name from the
    // configurations the page already holds.
    ASSERT_TRUE(page.update());
    EXPECT_TRUE(page.isEnabled());
    EXPECT_TRUE(page.form().btnEdit->isEnabled());
}

// The ids come in two groups with different prefixes, "SOURCE." for the columns read from the file
// and the class name for those of the target class.
TEST_F(VectorPagesTest, TheKnownIdsNameTheSourceColumnsAndTheTargetClassColumns)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaScript page(&manager, &factory);
    auto config = Vector(Fixture().buildingsGpkg, L"Buildings");
    ASSERT_TRUE(config);
    ConfigList configs{config};
    ASSERT_TRUE(page.setConfigs(&configs));
    const QSet<QString> ids = page.form().edtScript->knownIds();
    const vexa::TableDef& source = manager.table();
    // Without this a source with no columns would let the loop below pass with nothing checked.
    ASSERT_GT(source.ColumnCount(), 0);
    for (int i = 0; i < source.ColumnCount(); ++i)
        EXPECT_TRUE(ids.contains(QStringLiteral("SOURCE.") + QString::fromWCharArray(source[i].Name())))
            << QString::fromWCharArray(source[i].Name()).toStdString();
    const vexa::TableDef* target = zyl::ModelCity::GetActiveCityDb()->Schema()[L"Buildings"];
    ASSERT_TRUE(target);
    for (int i = 0; i < target->ColumnCount(); ++i)
        EXPECT_TRUE(ids.contains(QStringLiteral("Buildings.") + QString::fromWCharArray((*target)[i].Name())));
    EXPECT_TRUE(ids.contains(QStringLiteral("Buildings.Name")));
    // Both loops above check that ids are present; the count shows that there are no others. It
    // also needs the prefixes: a column called Name on both sides gives two ids, "SOURCE.Name" and
    // "Buildings.Name", where a bare name would collapse into one.
    EXPECT_EQ(ids.size(), source.ColumnCount() + target->ColumnCount());
}

// --- The table page.

namespace {

// The attributes the table should list for these target classes: the
// columns of the first with the same name and type in all others, without
// the geometry and the system columns.
std::set<QString> ExpectedColumns(const std::vector<std::wstring>& classes)
{
    const vexa::DatabaseDef& schema = zyl::ModelCity::GetActiveCityDb()->Schema();
    // The list must hold at least one class, and each name must be in the schema, since the tables
    // found by name are used directly.
    const vexa::TableDef* first = schema[classes[0].c_str()];
    std::set<QString> out;
    const std::set<std::wstring> system{zyl::DatabaseObject::_ID(),       zyl::TerrainSurface::_NumberOfTriangles(),
                                        zyl::CityObject::_DataSourceID(), zyl::CityFeature::_ModelUri(),
                                        zyl::CityObject::_Link(),         zyl::CityObject::_ToolTip()};
    for (int i = 0; i < first->ColumnCount(); ++i) {
        const vexa::ColumnDef& column = (*first)[i];
        // The geometry is recognised by its column type and the system columns by name, so a
        // geometry column under any name is left out.
        if (column.Type() == vexa::ColumnDef::Geometry || system.count(column.Name()))
            continue;
        bool everywhere = true;
        for (const std::wstring& name : classes) {
            // The lookup gives null if the class has no such column, and the null test below comes
            // before the type is read. For a building and a road, RoofHeight is found in the first
            // and not in the second, so it is dropped. The first class is also compared with
            // itself, which always agrees.
            const vexa::ColumnDef* other = (*schema[name.c_str()])[column.Name()];
            everywhere = everywhere && other && other->Type() == column.Type();
        }
        if (everywhere)
            out.insert(QString::fromWCharArray(column.Name()));
    }
    return out;
}

// The page's browser in a form that can be compared. The headings keep their order and any
// repeats, which the test for single headings needs; the attributes are a set, compared without
// regard to order.
struct Tree {
    QStringList headings;
    std::set<QString> attributes;
    bool ordered = true; // priorities ascend within each heading, headings by their lowest
};

// Reads the two levels of the browser and checks the order on the way. A wrong order or an
// attribute under the wrong heading only clears the flag, so the attributes are still collected in
// full.
Tree ReadTree(const QtTreePropertyBrowser& browser, const zyl::MappingManager& manager)
{
    Tree tree;
    const zyl::SchemaInfo& info = zyl::ModelCity::GetActiveCityDb()->GetSchemaInfo();
    long long lastHeadingMin = std::numeric_limits<long long>::min();
    for (QtProperty* heading : browser.properties()) {
        tree.headings << heading->propertyName();
        // Starting from the smallest value means the first attribute cannot fail the comparison.
        // Equal priorities pass too, as only a lower one counts as out of order.
        long long last = std::numeric_limits<long long>::min();
        long long lowest = std::numeric_limits<long long>::max();
        for (QtProperty* sub : heading->subProperties()) {
            const QString name = Name(manager, sub);
            tree.attributes.insert(name);
            const long long priority = info.priority(name.toStdWString());
            if (priority < last)
                tree.ordered = false;
            // The heading text must be the category the schema gives for the attribute, so an
            // attribute in the right sequence but under a foreign heading clears the flag as well.
            if (QString::fromStdWString(info.category(name.toStdWString())) != heading->propertyName())
                tree.ordered = false;
            last = priority;
            lowest = std::min(lowest, priority);
        }
        // Only the lowest priorities of the headings are compared, so their ranges may overlap: 3
        // and 7 under one heading, then 5 and 9 under the next, is in order because 5 is not below
        // 3. A heading without attributes would leave the maximum here and make the next filled
        // one fail.
        if (lowest < lastHeadingMin)
            tree.ordered = false;
        lastHeadingMin = lowest;
    }
    return tree;
}

} // namespace

// Compares the page with a list worked out from the schema, so a new column in a class needs no
// change here unless it is a system column.
TEST_F(VectorPagesTest, TheTableListsTheSharedColumnsUnderHeadingsInPriorityOrder)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaTable page(&manager, &factory);
    EXPECT_EQ(page.title(), QStringLiteral("Table"));
    EXPECT_EQ(page.order(), 10);
    struct Case {
        const char* selection;
        std::vector<std::wstring> classes;
    };
    const Case cases[] = {
        {"two buildings", {L"Buildings", L"Buildings"}},
        {"a building and a road", {L"Buildings", TargetOfType(205)}},
        {"a pipe and a connector", {TargetOfType(209), TargetOfType(210)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        // All configurations come from the buildings file, even those for a road or a pipe: the
        // columns expected depend on the target classes and not on the source.
        ConfigList configs;
        for (const std::wstring& name : c.classes)
            configs.push_back(Vector(Fixture().buildingsGpkg, name.c_str()));
        ASSERT_TRUE(page.setConfigs(&configs));
        EXPECT_TRUE(page.isEnabled());
        const Tree tree = ReadTree(*page.browser(), manager);
        const std::set<QString> expected = ExpectedColumns(c.classes);
        // Two empty sets would compare as equal, so an empty expectation has to end the test.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(tree.attributes, expected);
        EXPECT_TRUE(tree.ordered);
        // A set drops repeats: five headings with one of them twice would give a set of four, and
        // the sizes would differ.
        EXPECT_EQ(tree.headings.size(), QSet<QString>(tree.headings.begin(), tree.headings.end()).size())
            << "a heading appears once";
        // The names are written out here, whereas ExpectedColumns() takes them from the constants
        // of the classes. A constant that changed would alter the expectation unnoticed but not
        // this check.
        for (const wchar_t* system :
             {L"FeatId", L"Geometry", L"NumberOfTriangles", L"DataSourceID", L"ModelUri", L"Link", L"ToolTip"})
            EXPECT_EQ(tree.attributes.count(QString::fromWCharArray(system)), 0u);
    }
    // Only the building has a roof; a road shares none of it.
    ConfigList both{Vector(Fixture().buildingsGpkg, L"Buildings"),
                    Vector(Fixture().roadsShp, TargetOfType(205).c_str())};
    ASSERT_TRUE(page.setConfigs(&both));
    EXPECT_EQ(ReadTree(*page.browser(), manager).attributes.count(QStringLiteral("RoofHeight")), 0u);
}

TEST_F(VectorPagesTest, TheTableKeepsItsTreeEmptiesForAnUnknownClassAndGreysWithStoredScripts)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaTable page(&manager, &factory);
    ConfigList configs{Vector(Fixture().buildingsGpkg, L"Buildings")};
    ASSERT_TRUE(page.setConfigs(&configs));
    // Kept as pointers, so the comparisons below are about the same objects and not about equal
    // texts.
    const QList<QtProperty*> headings = page.browser()->properties();
    ASSERT_FALSE(headings.isEmpty());
    ASSERT_TRUE(page.update());
    EXPECT_EQ(page.browser()->properties(), headings) << "the same columns keep the very same headings";

    // Written straight into the configuration, so update() has to notice the stored script by
    // itself. The page is then disabled, but its tree stays as it was.
    std::static_pointer_cast<VexaDataImportConfig>(configs[0])->m_script = L"a();";
    ASSERT_TRUE(page.update());
    EXPECT_FALSE(page.isEnabled());
    EXPECT_EQ(page.browser()->properties(), headings);
    std::static_pointer_cast<VexaDataImportConfig>(configs[0])->m_script.clear();
    ASSERT_TRUE(page.update());
    EXPECT_TRUE(page.isEnabled());

    ConfigList unknown{Vector(Fixture().buildingsGpkg, L"Buildings"), Vector(Fixture().buildingsGpkg, L"NoSuchClass")};
    // A class missing from the schema shares no columns, so the tree is empty although the other
    // class is known. The selection is still accepted.
    ASSERT_TRUE(page.setConfigs(&unknown));
    EXPECT_TRUE(page.browser()->properties().isEmpty());
}

// Drives the table through a real editor widget instead of calling the manager, so the whole way
// from typed text to both configurations is covered.
TEST_F(VectorPagesTest, AnEditInTheTableGoesIntoEverySelectedConfiguration)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    zyl::DsVexaTable page(&manager, &factory);
    auto a = Vector(Fixture().buildingsGpkg, L"Buildings");
    auto b = Vector(Fixture().buildingsGpkg, L"Buildings");
    ASSERT_TRUE(a && b);
    ConfigList configs{a, b};
    ASSERT_TRUE(page.setConfigs(&configs));
    page.resize(600, 500);
    page.show();
    QtBrowserItem* item = nullptr;
    // The items are searched on two levels, as attributes sit below the headings. The assertion
    // after the loops stops the test if no row has the name.
    for (QtBrowserItem* heading : page.browser()->topLevelItems())
        for (QtBrowserItem* child : heading->children())
            if (Name(manager, child->property()) == QStringLiteral("Description"))
                item = child;
    ASSERT_TRUE(item);
    page.browser()->editItem(item);
    zyl::ExpressionLineEdit* editor = nullptr;
    // The editor is looked for repeatedly instead of once, and the lambda stores what it finds in
    // the outer variable. Once the assertion has passed, the pointer is set.
    ASSERT_TRUE(WaitFor([&] {
        const auto editors = page.browser()->findChildren<zyl::ExpressionLineEdit*>();
        editor = editors.isEmpty() ? nullptr : editors.front();
        return editor != nullptr;
    }));
    // The inner quotes are part of the expression and must arrive in the configurations unchanged.
    // No Enter key or focus change follows, so setting the text must be enough to write it.
    editor->setEditText(QStringLiteral("\"from the table\""));
    for (const auto& config : {a, b}) {
        auto found = config->m_propertyMappings.find(L"Description");
        // The iterator is read on the next line, so a missing mapping has to end the test here.
        ASSERT_NE(found, config->m_propertyMappings.end());
        EXPECT_EQ(found->second.m_expression, L"\"from the table\"");
    }
    page.hide();
}
