/*
 * Checks the widgets that the group-box browser builds from properties: boxes for headings, labels
 * and editors for rows. The fixture wires managers and factories to a shown browser, Fill adds a
 * small tree, and the tests find widgets by title or text, since the browser's layout is not
 * reached directly. Removals are checked for leftover widgets. The last test needs no fixture, as
 * it shares a factory between two browsers that must die before it.
 */
#include "PropertyBrowserTestSupport.h"

#include "QtGroupBoxPropertyBrowser.h"
#include "QtGroupPropertyManager.h"
#include "QtIntPropertyManager.h"
#include "QtSpinBoxFactory.h"
#include "QtTreePropertyBrowser.h"
#include "QtVariantEditorFactory.h"
#include "QtVariantProperty.h"
#include "QtVariantPropertyManager.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GroupBoxBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pbtest::EnsureGuiApp();
        browser = std::make_unique<QtGroupBoxPropertyBrowser>();
        // Managers and factories are children of the browser, so resetting it in TearDown deletes
        // them too.
        groups = new QtGroupPropertyManager(browser.get());
        ints = new QtIntPropertyManager(browser.get());
        variants = new QtVariantPropertyManager(browser.get());
        spinBoxes = new QtSpinBoxFactory(browser.get());
        variantEditors = new QtVariantEditorFactory(browser.get());
        // Set before any property is added, so that rows get their editors as they appear. The
        // group manager gets no factory, as headings have nothing to edit.
        browser->setFactoryForManager(ints, spinBoxes);
        browser->setFactoryForManager(variants, variantEditors);
        browser->resize(360, 300);
        browser->show();
    }

    void TearDown() override
    {
        browser.reset();
        pbtest::Settle();
    }

    // Searches at any depth and returns the first match, so titles have to differ within a test.
    // Null means that no box has the title.
    QGroupBox* Box(const QString& title) const
    {
        for (QGroupBox* box : browser->findChildren<QGroupBox*>()) {
            if (box->title() == title)
                return box;
        }
        return nullptr;
    }

    QStringList LabelsIn(QWidget* parent) const
    {
        QStringList texts;
        // Direct children only, so that the labels of a nested box do not count for the outer one.
        for (QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            texts << label->text();
        // Sorted so that a comparison does not depend on the order in which the labels were made:
        // "Lanes" comes before "Storeys" although it is added later.
        texts.sort();
        return texts;
    }

    // The structure of the tree browser test: a heading with two integers
    // and a heading with a string.
    void Fill()
    {
        geometry = groups->addProperty(QStringLiteral("Geometry"));
        storeys = ints->addProperty(QStringLiteral("Storeys"));
        lanes = ints->addProperty(QStringLiteral("Lanes"));
        geometry->addSubProperty(storeys);
        geometry->addSubProperty(lanes);
        identity = groups->addProperty(QStringLiteral("Identity"));
        name = variants->addProperty(QVariant::String, QStringLiteral("Name"));
        name->setValue(QStringLiteral("Hall"));
        identity->addSubProperty(name);
        // The headings go in with their sub-properties already attached; a sub-property that
        // arrives later is covered by a test of its own.
        browser->addProperty(geometry);
        browser->addProperty(identity);
    }

    // Owns the objects behind the manager and factory pointers below, which dangle once it is
    // reset.
    std::unique_ptr<QtGroupBoxPropertyBrowser> browser;
    QtGroupPropertyManager* groups = nullptr;
    QtIntPropertyManager* ints = nullptr;
    QtVariantPropertyManager* variants = nullptr;
    QtSpinBoxFactory* spinBoxes = nullptr;
    QtVariantEditorFactory* variantEditors = nullptr;
    QtProperty* geometry = nullptr;
    QtProperty* storeys = nullptr;
    QtProperty* lanes = nullptr;
    QtProperty* identity = nullptr;
    QtVariantProperty* name = nullptr;
};

} // namespace

TEST_F(GroupBoxBrowserTest, HeadingsAreGroupBoxesHoldingTheirRows)
{
    Fill();

    QGroupBox* geometryBox = Box(QStringLiteral("Geometry"));
    QGroupBox* identityBox = Box(QStringLiteral("Identity"));
    ASSERT_TRUE(geometryBox && identityBox);
    EXPECT_EQ(LabelsIn(geometryBox), (QStringList{QStringLiteral("Lanes"), QStringLiteral("Storeys")}));
    EXPECT_EQ(LabelsIn(identityBox), QStringList{QStringLiteral("Name")});
    // Editors are made as the rows appear and live with them.
    EXPECT_EQ(geometryBox->findChildren<QSpinBox*>().size(), 2);
    auto* edit = identityBox->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Hall"));
    // Boxes stand from top to bottom in the order their properties were added.
    EXPECT_LT(geometryBox->geometry().top(), identityBox->geometry().top());
}

TEST_F(GroupBoxBrowserTest, EditorsStayBoundToTheirManagers)
{
    Fill();
    QList<QSpinBox*> spins = Box(QStringLiteral("Geometry"))->findChildren<QSpinBox*>();
    ASSERT_EQ(spins.size(), 2);

    ints->setValue(storeys, 6);
    ints->setValue(lanes, 2);

    QList<int> shown;
    for (QSpinBox* spin : spins)
        shown << spin->value();
    // The order of the found spin boxes says nothing about which property they edit, so the values
    // are compared as a sorted list.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<int>{2, 6}));
    for (QSpinBox* spin : spins) {
        // The value tells the editors apart: the one showing 6 belongs to storeys, the one showing
        // 2 is left alone.
        if (spin->value() == 6)
            spin->setValue(8);
    }
    EXPECT_EQ(ints->value(storeys), 8);
}

TEST_F(GroupBoxBrowserTest, RemovedPropertiesTakeTheirWidgets)
{
    Fill();
    geometry->removeSubProperty(lanes);
    pbtest::Settle();
    EXPECT_EQ(LabelsIn(Box(QStringLiteral("Geometry"))), QStringList{QStringLiteral("Storeys")});
    EXPECT_EQ(Box(QStringLiteral("Geometry"))->findChildren<QSpinBox*>().size(), 1);

    // A QPointer turns null when its widget is destroyed, so the check below tells a deleted
    // editor from one that was merely hidden or moved.
    QPointer<QLineEdit> nameEditor = Box(QStringLiteral("Identity"))->findChild<QLineEdit*>();
    ASSERT_TRUE(nameEditor);
    browser->removeProperty(identity);
    pbtest::Settle();
    EXPECT_EQ(Box(QStringLiteral("Identity")), nullptr);
    EXPECT_FALSE(nameEditor);

    // Geometry is still in the browser here, with one row, so there is something left to clear.
    browser->clear();
    pbtest::Settle();
    EXPECT_TRUE(browser->findChildren<QGroupBox*>().isEmpty());
    EXPECT_TRUE(browser->findChildren<QSpinBox*>().isEmpty());
}

TEST_F(GroupBoxBrowserTest, ValueRowsWithSubPropertiesGetABoxOfTheirOwn)
{
    QtProperty* count = ints->addProperty(QStringLiteral("Count"));
    browser->addProperty(count);
    // A value without sub-properties is a plain row, so no box bears its name.
    EXPECT_EQ(Box(QStringLiteral("Count")), nullptr);

    QtProperty* detail = ints->addProperty(QStringLiteral("Detail"));
    // The row is already on show and has to turn into a box while the browser is running. Its name
    // becomes the title, which leaves "Detail" as the one label inside.
    count->addSubProperty(detail);
    ASSERT_NE(Box(QStringLiteral("Count")), nullptr);
    EXPECT_EQ(LabelsIn(Box(QStringLiteral("Count"))), QStringList{QStringLiteral("Detail")});

    // Losing the last sub-property turns the box back into a plain row.
    count->removeSubProperty(detail);
    EXPECT_EQ(Box(QStringLiteral("Count")), nullptr);
}

TEST_F(GroupBoxBrowserTest, DeletedManagerLeavesNoRowBehind)
{
    Fill();
    // The two integer properties go with their manager, so storeys and lanes must not be used
    // after this. The heading belongs to another manager and stays.
    delete ints;
    ints = nullptr;
    pbtest::Settle();
    // The first top-level item is Geometry, which Fill added first.
    EXPECT_TRUE(browser->topLevelItems().first()->children().isEmpty());
    EXPECT_TRUE(Box(QStringLiteral("Geometry"))->findChildren<QSpinBox*>().isEmpty());
    EXPECT_TRUE(LabelsIn(Box(QStringLiteral("Geometry"))).isEmpty());
}

TEST_F(GroupBoxBrowserTest, PropertiesWithoutFactoryShowTheirValueText)
{
    // Has no factory, so its row gets a label in place of an editor. As a local it is destroyed
    // before TearDown, while the browser still exists.
    pbtest::ValueManager values;
    QtProperty* note = values.addProperty(QStringLiteral("Note"));
    values.setValue(note, QStringLiteral("read only"));
    browser->addProperty(note);
    // LabelsIn looks at direct children, so it is given the widget that holds the top-level rows
    // and not the browser itself.
    EXPECT_TRUE(LabelsIn(browser->findChild<QWidget*>()).contains(QStringLiteral("read only")));
    values.setVarious(note);
    EXPECT_TRUE(LabelsIn(browser->findChild<QWidget*>()).contains(QStringLiteral("<various values>")));
}

TEST_F(GroupBoxBrowserTest, DisabledPropertiesAreGreyedOutAndRenamedRowsFollow)
{
    Fill();
    // Both changes come after the rows were built, so existing widgets have to follow.
    storeys->setEnabled(false);
    geometry->setPropertyName(QStringLiteral("Shape"));

    QGroupBox* box = Box(QStringLiteral("Shape"));
    ASSERT_NE(box, nullptr);
    int disabledSpins = 0;
    for (QSpinBox* spin : box->findChildren<QSpinBox*>())
        disabledSpins += spin->isEnabled() ? 0 : 1;
    // One of the two: lanes stays enabled although it shares the box.
    EXPECT_EQ(disabledSpins, 1);
    for (QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_EQ(label->isEnabled(), label->text() != QStringLiteral("Storeys")) << label->text().toStdString();
}

TEST_F(GroupBoxBrowserTest, GrabbedPictureIsNotBlank)
{
    Fill();
    const QImage image = browser->grab().toImage();
    // A widget that drew nothing but its background would give a single colour.
    EXPECT_GT(pbtest::DistinctColours(image), 4);
}

TEST(GroupBoxBrowserFactories, SpinBoxFactoryServesBothBrowsersOverOneManager)
{
    pbtest::EnsureGuiApp();
    QtIntPropertyManager manager;
    // Declared outside the inner scope, so that the factory and the manager outlive both browsers.
    QtSpinBoxFactory factory;
    QtProperty* storeys = manager.addProperty(QStringLiteral("Storeys"));
    {
        QtTreePropertyBrowser tree;
        QtGroupBoxPropertyBrowser boxes;
        tree.setFactoryForManager(&manager, &factory);
        boxes.setFactoryForManager(&manager, &factory);
        tree.addProperty(storeys);
        boxes.addProperty(storeys);
        auto* spin = boxes.findChild<QSpinBox*>();
        ASSERT_NE(spin, nullptr);
        spin->setValue(5);
        EXPECT_EQ(manager.value(storeys), 5);

        // One browser lets go of the pair while the other still needs it, so the factory has to
        // stay connected to the manager.
        tree.unsetFactoryForManager(&manager);
        // The group-box browser still uses the pair.
        EXPECT_EQ(factory.propertyManagers().size(), 1);
        // Proves that the link still works and is not merely listed.
        manager.setValue(storeys, 9);
        EXPECT_EQ(spin->value(), 9);
    }
    // The manager is still alive, so the list is empty because the last browser using the pair has
    // gone.
    EXPECT_TRUE(factory.propertyManagers().isEmpty());
    pbtest::Settle();
}
