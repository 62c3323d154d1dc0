// The import mapping editors: a check box for the absolute roof height and
// value or expression fields for every other attribute, in two property
// browsers over one manager and factory that stay in step while a value is
// edited in one; the check box's three states; the multiple-values state of
// a field; unit edits; new configurations rebinding every open field.

#include "MappingTestSupport.h"

#include "Widgets/ExpressionLineEdit.h"
#include "Widgets/Mapping/MappingEditorFactory.h"

#include "QtGroupBoxPropertyBrowser.h"
#include "QtTreePropertyBrowser.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using zyl::ExpressionLineEdit;

// Tests edit two configurations, blocks and towers, through real widgets. The page owns the
// manager, the factory and the browsers, so replacing or resetting it ends them together.
class MappingEditorFactoryTest : public mappingtest::MappingTest {
protected:
    void SetUp() override
    {
        mappingtest::MappingTest::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone. Without this check
        // the lines below would go on with a fixture that is half set up.
        if (HasFatalFailure())
            return;
        // Gives each test a known unit to start from; one that needs feet changes it before
        // calling show().
        application->SetLengthUnit(zyl::Meters);
        connect();
    }
    void TearDown() override
    {
        // The widgets go first, while the application and the configurations they work on still
        // exist.
        page.reset();
        mappingtest::MappingTest::TearDown();
    }

    // Two group-box browsers (which keep their editors) over one manager
    // and factory, showing the given attributes.
    void show(const std::vector<const wchar_t*>& attributes)
    {
        // Assigning a new page deletes an earlier one with all its children; the raw pointers are
        // set anew below.
        page = std::make_unique<QWidget>();
        manager = new zyl::MappingManager(page.get());
        factory = new zyl::MappingEditorFactory(page.get());
        manager->set({blocks, towers});
        auto* layout = new QHBoxLayout(page.get());
        for (auto*& browser : browsers) {
            browser = new QtGroupBoxPropertyBrowser(page.get());
            // Has to come before addProperty(), because a browser asks its factory for an editor
            // when a property is inserted.
            browser->setFactoryForManager(manager, factory);
            layout->addWidget(browser);
        }
        // Both browsers get the same property object for an attribute, as the manager hands out
        // the one it has already made. One property thus has two editors.
        for (const wchar_t* attribute : attributes)
            for (auto* browser : browsers)
                browser->addProperty(manager->getProperty(attribute));
        page->resize(900, 400);
        page->show();
        // Handles the events that showing the page has posted, so the editors are laid out before
        // a test types into or clicks them.
        QCoreApplication::processEvents();
    }
    // Picks an editor by its place among the browser's child widgets, which need not be the order
    // of the attributes, and gives null when there are too few. The browser itself must not have
    // been deleted.
    template <class Editor>
    Editor* editor(int browser, int index = 0)
    {
        const QList<Editor*> editors = browsers[browser]->findChildren<Editor*>();
        return index < editors.size() ? editors[index] : nullptr;
    }
    // Reads the stored mapping and not the field, so a test can tell a value that was written from
    // one that is merely displayed.
    std::wstring expression(const mappingtest::ConfigPtr& config, const wchar_t* attribute)
    {
        return config->m_propertyMappings[attribute].m_expression;
    }

    // Sole owner of the objects behind the raw pointers below, which are valid until it is reset.
    std::unique_ptr<QWidget> page;
    zyl::MappingManager* manager = nullptr;
    zyl::MappingEditorFactory* factory = nullptr;
    QtGroupBoxPropertyBrowser* browsers[2] = {nullptr, nullptr};
};

// The editor type depends on the attribute: one check box and two fields appear in each browser
// for the three attributes shown.
TEST_F(MappingEditorFactoryTest, TheRoofHeightFlagGetsACheckBoxAndOtherAttributesAField)
{
    show({L"RoofHeightAbsolute", L"RoofHeight", L"RoofMaterial"});
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(browsers[b]->findChildren<QCheckBox*>().size(), 1);
        ASSERT_EQ(browsers[b]->findChildren<ExpressionLineEdit*>().size(), 2);
    }
    // The length attribute offers units, the material none.
    ExpressionLineEdit* height = editor<ExpressionLineEdit>(0, 0);
    ExpressionLineEdit* material = editor<ExpressionLineEdit>(0, 1);
    // The order of the fields is not relied on. The one without a unit must be the material, so
    // the two are swapped if it came first.
    if (height->getUnit() == zyl::Undefined)
        std::swap(height, material);
    EXPECT_EQ(height->getUnit(), zyl::Meters);
    EXPECT_EQ(material->getUnit(), zyl::Undefined);
    EXPECT_GE(height->minimumWidth(), 120);
}

// Each key goes from the typed field through the manager into both configurations and on to the
// other browser's field, with nothing to confirm.
TEST_F(MappingEditorFactoryTest, TwoBrowsersStayInStepWhileAValueIsTyped)
{
    show({L"RoofMaterial"});
    ExpressionLineEdit* typed = editor<ExpressionLineEdit>(0);
    ExpressionLineEdit* other = editor<ExpressionLineEdit>(1);
    ASSERT_TRUE(typed && other);
    typed->lineEdit()->setFocus();
    const QString text = QStringLiteral("'slate'");
    // One key at a time, checked after each. After three keys, for example, both fields and both
    // configurations hold the quote, s and l.
    for (int i = 0; i < text.size(); ++i) {
        QTest::keyClick(typed->lineEdit(), text.at(i).toLatin1());
        const QString sofar = text.left(i + 1);
        EXPECT_EQ(other->lineEdit()->text(), sofar);
        EXPECT_EQ(typed->lineEdit()->text(), sofar);
        EXPECT_EQ(typed->lineEdit()->cursorPosition(), i + 1) << "the typed field keeps its cursor";
        EXPECT_EQ(expression(blocks, L"RoofMaterial"), sofar.toStdWString());
        EXPECT_EQ(expression(towers, L"RoofMaterial"), sofar.toStdWString());
    }
}

// The field cannot show two expressions at once, so it shows a marker and falls back to the
// application's unit. Typing replaces both expressions but keeps the units already stored.
TEST_F(MappingEditorFactoryTest, DifferingExpressionsShowMultipleValuesUntilATypedValueJoinsThem)
{
    // Feet here and metres in the mappings make the fallback unit distinguishable from the common
    // one.
    application->SetLengthUnit(zyl::Feet);
    map(blocks, L"RoofHeight", L"height", zyl::Meters);
    map(towers, L"RoofHeight", L"height * 2", zyl::Meters);
    show({L"RoofHeight"});
    ExpressionLineEdit* field = editor<ExpressionLineEdit>(0);
    ASSERT_TRUE(field);
    // The marker is placeholder text and the field itself is empty, so typing gives 12 and not the
    // marker followed by 12.
    EXPECT_EQ(field->lineEdit()->text(), QString());
    EXPECT_EQ(field->lineEdit()->placeholderText(), QStringLiteral("<Multiple Values>"));
    EXPECT_EQ(field->getUnit(), zyl::Feet) << "the application's length unit";
    QTest::keyClicks(field->lineEdit(), QStringLiteral("12"));
    EXPECT_EQ(expression(blocks, L"RoofHeight"), L"12");
    EXPECT_EQ(expression(towers, L"RoofHeight"), L"12");
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("12"));
    // The first key already made the expressions equal, and both entries still had metres, so the
    // field leaves its fallback and shows their common unit.
    EXPECT_EQ(field->getUnit(), zyl::Meters) << "they agree on metres";
    EXPECT_EQ(editor<ExpressionLineEdit>(1)->lineEdit()->text(), QStringLiteral("12"));
}

// A unit edit must write the unit alone. The expressions differ here, and writing back what the
// field displays would wipe both of them.
TEST_F(MappingEditorFactoryTest, AUnitEditReachesEveryConfigurationAndKeepsTheExpressions)
{
    map(blocks, L"RoofHeight", L"height", zyl::Meters);
    map(towers, L"RoofHeight", L"floors * 3", zyl::Meters);
    show({L"RoofHeight"});
    ExpressionLineEdit* field = editor<ExpressionLineEdit>(0);
    ASSERT_TRUE(field);
    // Emitted by hand in place of a choice in the unit list; this is the signal the factory has to
    // listen to.
    emit field->unitChanged(zyl::Feet);
    EXPECT_EQ(blocks->m_propertyMappings[L"RoofHeight"].m_unit, zyl::Feet);
    EXPECT_EQ(towers->m_propertyMappings[L"RoofHeight"].m_unit, zyl::Feet);
    EXPECT_EQ(expression(blocks, L"RoofHeight"), L"height");
    EXPECT_EQ(expression(towers, L"RoofHeight"), L"floors * 3");
}

// The box is checked or unchecked when both configurations hold the same text, and partially
// checked when they do not. A click settles on one value for both.
TEST_F(MappingEditorFactoryTest, TheRoofHeightBoxInItsThreeStates)
{
    struct Case {
        const wchar_t* blocks;
        const wchar_t* towers;
        Qt::CheckState state;
    };
    // Agreement is judged on the exact text: TRUE and true both mean checked but still give the
    // partial state. For a common value the case does not matter, and empty text counts as
    // unchecked.
    const Case cases[] = {
        {L"true", L"true", Qt::Checked},          {L"FALSE", L"FALSE", Qt::Unchecked},       {L"", L"", Qt::Unchecked},
        {L"TRUE", L"true", Qt::PartiallyChecked}, {L"TRUE", L"FALSE", Qt::PartiallyChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.blocks).toStdString() + "/" +
                     QString::fromWCharArray(c.towers).toStdString());
        // Sets the configurations up again, so that the value written by the click of one pass
        // does not reach the next.
        connect();
        map(blocks, L"RoofHeightAbsolute", c.blocks, zyl::Undefined);
        map(towers, L"RoofHeightAbsolute", c.towers, zyl::Undefined);
        show({L"RoofHeightAbsolute"});
        QCheckBox* box = editor<QCheckBox>(0);
        QCheckBox* mirror = editor<QCheckBox>(1);
        ASSERT_TRUE(box && mirror);
        EXPECT_EQ(box->checkState(), c.state);
        EXPECT_EQ(expression(blocks, L"RoofHeightAbsolute"), c.blocks) << "showing writes nothing";
        // Clicks near the left edge, where the indicator is. A check box stretched by the layout
        // is wider than the area that reacts, so its centre might miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        EXPECT_FALSE(box->isTristate());
        // Taken from the box after the click, so the check holds whichever way the click turned
        // it. What is written is upper case even where lower case was read.
        const std::wstring written = box->isChecked() ? L"TRUE" : L"FALSE";
        EXPECT_EQ(expression(blocks, L"RoofHeightAbsolute"), written);
        EXPECT_EQ(expression(towers, L"RoofHeightAbsolute"), written);
        EXPECT_EQ(mirror->checkState(), box->checkState());
        // Removes the widgets before the next pass sets up the configurations anew.
        page.reset();
    }
}

// Setting other configurations must update fields that are already open, both their text and the
// columns they offer.
TEST_F(MappingEditorFactoryTest, NewConfigurationsRebindEveryOpenField)
{
    map(blocks, L"RoofMaterial", L"'tile'", zyl::Undefined);
    map(towers, L"RoofMaterial", L"roof", zyl::Undefined);
    show({L"RoofMaterial"});
    // Taken from the second browser, since the first is deleted further down.
    ExpressionLineEdit* field = editor<ExpressionLineEdit>(1);
    ASSERT_TRUE(field);
    // With two configurations the field offers the columns they share; this count is the baseline
    // for the comparison below.
    const int common = field->count();
    manager->set({towers});
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("roof"));
    EXPECT_EQ(field->count(), towers->srcTable()->ColumnCount());
    EXPECT_GT(field->count(), common) << "the towers' own columns are offered now";

    // Editors that go are forgotten: a later edit reaches the rest.
    delete browsers[0];
    browsers[0] = nullptr;
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    // The key is appended to the text that the new configuration brought in, which shows that the
    // open field writes to it.
    EXPECT_EQ(expression(towers, L"RoofMaterial"), L"roofx");
}

// Unlike the group-box browser, a tree creates an editor when a row is edited. The page is built
// by hand because show() makes the other kind.
TEST_F(MappingEditorFactoryTest, ATreeBrowserMakesAFieldForTheEditedRowOnly)
{
    map(blocks, L"RoofMaterial", L"'tile'", zyl::Undefined);
    map(towers, L"RoofMaterial", L"'tile'", zyl::Undefined);
    page = std::make_unique<QWidget>();
    manager = new zyl::MappingManager(page.get());
    factory = new zyl::MappingEditorFactory(page.get());
    manager->set({blocks, towers});
    auto* tree = new QtTreePropertyBrowser(page.get());
    tree->setFactoryForManager(manager, factory);
    QtBrowserItem* item = tree->addProperty(manager->getProperty(L"RoofMaterial"));
    page->resize(500, 300);
    page->show();
    // The value is shown as plain text so far, with no editor behind it.
    EXPECT_TRUE(tree->findChildren<ExpressionLineEdit*>().isEmpty());
    tree->editItem(item);
    const QList<ExpressionLineEdit*> fields = tree->findChildren<ExpressionLineEdit*>();
    ASSERT_EQ(fields.size(), 1);
    // Both configurations hold the same expression, so the new field starts with it and not with
    // the marker.
    EXPECT_EQ(fields.front()->lineEdit()->text(), QStringLiteral("'tile'"));
}

} // namespace
