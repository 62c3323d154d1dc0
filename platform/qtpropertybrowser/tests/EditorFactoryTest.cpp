/*
 * Checks the binding between editors and managers in both directions, for the integer spin box
 * factory and the variant factory. A typical test registers a manager with a factory, makes an
 * editor under a parent widget, then changes one side and reads the other. Further tests delete an
 * editor, a property or a manager in mid-use and check what the survivors do, and one checks that
 * a factory with several managers picks the one that owns the property.
 */
#include "PropertyBrowserTestSupport.h"

#include "QtIntPropertyManager.h"
#include "QtSpinBoxFactory.h"
#include "QtVariantEditorFactory.h"
#include "QtVariantProperty.h"
#include "QtVariantPropertyManager.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Asks a factory for an editor as a browser does: through its base.
QWidget* EditorFor(QtAbstractEditorFactoryBase& factory, QtProperty* property, QWidget* parent)
{
    // The base overload takes no manager: it looks up the registered one that owns the property
    // and gives null if there is none, as the routing test shows.
    return factory.createEditor(property, parent);
}

// A spin box factory that adjusts the base's spin box, as the settings
// pages do.
class SuffixSpinBoxFactory : public QtSpinBoxFactory {
protected:
    QWidget* createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent) override
    {
        // The base has to run first, since it makes the spin box and sets it up; it turns keyboard
        // tracking off, which is reversed below.
        QWidget* editor = QtSpinBoxFactory::createEditor(manager, property, parent);
        auto* spin = qobject_cast<QSpinBox*>(editor);
        spin->setSuffix(QStringLiteral("MB"));
        spin->setKeyboardTracking(true);
        return editor;
    }
};

} // namespace

TEST(QtSpinBoxFactory, SpinBoxAndManagerFollowEachOther)
{
    pbtest::EnsureGuiApp();
    QtIntPropertyManager manager;
    QtSpinBoxFactory factory;
    factory.addPropertyManager(&manager);
    QtProperty* property = manager.addProperty(QStringLiteral("Storeys"));
    manager.setRange(property, 1, 40);
    manager.setSingleStep(property, 2);
    // Range, step and value are set before the editor exists, so the checks below show that a new
    // editor picks up the present state.
    manager.setValue(property, 3);
    QWidget parent;

    auto* spin = qobject_cast<QSpinBox*>(EditorFor(factory, property, &parent));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->parent(), &parent);
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 40);
    EXPECT_EQ(spin->singleStep(), 2);
    // Without keyboard tracking, typed digits are reported when the entry is finished; stepUp and
    // setValue still report at once.
    EXPECT_FALSE(spin->keyboardTracking());

    // Editor to manager, the step honoured.
    spin->stepUp();
    // One step of 2 up from 3.
    EXPECT_EQ(manager.value(property), 5);
    // The spin box cuts 99 to its maximum of 40 before the manager hears of it.
    spin->setValue(99);
    EXPECT_EQ(manager.value(property), 40);

    // Manager to editor.
    manager.setValue(property, 12);
    EXPECT_EQ(spin->value(), 12);
    // The new range cuts the value from 12 to 8, and the editor has to show both the bound and the
    // value.
    manager.setRange(property, 0, 8);
    EXPECT_EQ(spin->maximum(), 8);
    EXPECT_EQ(spin->value(), 8);
    manager.setSingleStep(property, 4);
    EXPECT_EQ(spin->singleStep(), 4);
}

TEST(QtSpinBoxFactory, EverySpinBoxOfAPropertyFollows)
{
    pbtest::EnsureGuiApp();
    QtIntPropertyManager manager;
    QtSpinBoxFactory factory;
    factory.addPropertyManager(&manager);
    QtProperty* property = manager.addProperty(QStringLiteral("Lanes"));
    QWidget parent;
    auto* first = qobject_cast<QSpinBox*>(EditorFor(factory, property, &parent));
    auto* second = qobject_cast<QSpinBox*>(EditorFor(factory, property, &parent));
    ASSERT_TRUE(first && second);

    // The edit travels from the first spin box to the manager and from there to the second.
    first->setValue(6);

    EXPECT_EQ(second->value(), 6);
    // The factory has to forget a deleted editor; otherwise the next change of the value would be
    // written to a destroyed widget.
    delete first;
    second->setValue(2);
    EXPECT_EQ(manager.value(property), 2);
}

TEST(QtSpinBoxFactory, SubclassAdjustsTheBaseEditor)
{
    pbtest::EnsureGuiApp();
    QtIntPropertyManager manager;
    SuffixSpinBoxFactory factory;
    factory.addPropertyManager(&manager);
    QtProperty* property = manager.addProperty(QStringLiteral("Cache"));
    QWidget parent;
    auto* spin = qobject_cast<QSpinBox*>(EditorFor(factory, property, &parent));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->suffix(), QStringLiteral("MB"));
    // Shows that the subclass has the last word over the base's setting.
    EXPECT_TRUE(spin->keyboardTracking());
    spin->setValue(64);
    EXPECT_EQ(manager.value(property), 64);
}

TEST(QtSpinBoxFactory, EditorOutlivingItsPropertyOrManagerEditsNothing)
{
    pbtest::EnsureGuiApp();
    // Held by pointer so that the manager can be destroyed while the factory and the editors live
    // on.
    auto manager = std::make_unique<QtIntPropertyManager>();
    QtSpinBoxFactory factory;
    factory.addPropertyManager(manager.get());
    QtProperty* kept = manager->addProperty(QStringLiteral("Kept"));
    QtProperty* dropped = manager->addProperty(QStringLiteral("Dropped"));
    QWidget parent;
    auto* orphan = qobject_cast<QSpinBox*>(EditorFor(factory, dropped, &parent));
    auto* editor = qobject_cast<QSpinBox*>(EditorFor(factory, kept, &parent));
    ASSERT_TRUE(orphan && editor);

    // The spin box belongs to the parent widget, so it survives its property and can still be
    // edited.
    delete dropped;
    orphan->setValue(7);
    // The orphan's 7 must not land on another property of the same manager.
    EXPECT_EQ(manager->value(kept), 0);

    manager.reset();
    EXPECT_TRUE(factory.propertyManagers().isEmpty());
    // There is nothing left to compare with; the step passes if the edit does not reach for the
    // destroyed manager.
    editor->setValue(3);
}

TEST(QtAbstractEditorFactory, RoutesEachPropertyToItsOwnManager)
{
    pbtest::EnsureGuiApp();
    std::vector<std::string> log;
    pbtest::ValueManager first;
    pbtest::ValueManager second;
    // Left out of the factory on purpose, so that its property has no editor.
    pbtest::ValueManager unserved;
    pbtest::LineEditFactory factory(&log);
    factory.addPropertyManager(&first);
    factory.addPropertyManager(&second);
    QtProperty* a = first.addProperty(QStringLiteral("A"));
    QtProperty* b = second.addProperty(QStringLiteral("B"));
    QtProperty* c = unserved.addProperty(QStringLiteral("C"));
    second.setValue(b, QStringLiteral("bee"));
    QWidget parent;

    QWidget* editorB = EditorFor(factory, b, &parent);
    EXPECT_EQ(factory.lastManager, &second);
    EXPECT_EQ(qobject_cast<QLineEdit*>(editorB)->text(), QStringLiteral("bee"));
    EditorFor(factory, a, &parent);
    EXPECT_EQ(factory.lastManager, &first);
    EXPECT_EQ(EditorFor(factory, c, &parent), nullptr);
    EXPECT_EQ(EditorFor(factory, nullptr, &parent), nullptr);
    EXPECT_EQ(factory.propertyManager(c), nullptr);
    EXPECT_EQ(factory.propertyManager(a), &first);
    // The null results for the unserved and the null property came without a call to the typed
    // createEditor, so they leave no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"create B", "create A"}));
}

TEST(QtVariantEditorFactory, EditorsOfEachTypeFollowTheManagerBothWays)
{
    pbtest::EnsureGuiApp();
    QtVariantPropertyManager manager;
    QtVariantEditorFactory factory;
    factory.addPropertyManager(&manager);
    QWidget parent;

    QtVariantProperty* count = manager.addProperty(QVariant::Int, QStringLiteral("Count"));
    count->setAttribute(QStringLiteral("maximum"), 9);
    auto* spin = qobject_cast<QSpinBox*>(EditorFor(factory, count, &parent));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->maximum(), 9);
    spin->setValue(4);
    EXPECT_EQ(count->value(), QVariant(4));
    count->setValue(7);
    EXPECT_EQ(spin->value(), 7);
    // Lowering the maximum to 5 makes the manager clamp the 7, so a single call changes both the
    // bound and the value of the spin box.
    count->setAttribute(QStringLiteral("maximum"), 5);
    EXPECT_EQ(spin->maximum(), 5);
    EXPECT_EQ(spin->value(), 5);

    QtVariantProperty* ratio = manager.addProperty(QVariant::Double, QStringLiteral("Ratio"));
    // Three digits are needed for 1.125 below: with the default of 2 the spin box would round it
    // before the manager saw it.
    ratio->setAttribute(QStringLiteral("decimals"), 3);
    auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(EditorFor(factory, ratio, &parent));
    ASSERT_NE(doubleSpin, nullptr);
    EXPECT_EQ(doubleSpin->decimals(), 3);
    doubleSpin->setValue(1.125);
    EXPECT_DOUBLE_EQ(ratio->value().toDouble(), 1.125);
    ratio->setValue(2.5);
    EXPECT_DOUBLE_EQ(doubleSpin->value(), 2.5);

    QtVariantProperty* favourite = manager.addProperty(QVariant::Bool, QStringLiteral("Favorite"));
    auto* check = qobject_cast<QCheckBox*>(EditorFor(factory, favourite, &parent));
    ASSERT_NE(check, nullptr);
    check->setChecked(true);
    EXPECT_EQ(favourite->value(), QVariant(true));
    favourite->setValue(false);
    EXPECT_FALSE(check->isChecked());

    QtVariantProperty* name = manager.addProperty(QVariant::String, QStringLiteral("Name"));
    auto* edit = qobject_cast<QLineEdit*>(EditorFor(factory, name, &parent));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->insert(QStringLiteral("Pa"));
    // Raised by hand to stand for typing, which is what textEdited reports. A repeat with the same
    // text does no harm, as setValue stops at an equal value.
    emit edit->textEdited(edit->text());
    EXPECT_EQ(name->value(), QVariant(QStringLiteral("Pa")));
    // The text comes from the manager this time and differs from the editor's own, so it has to be
    // replaced.
    name->setValue(QStringLiteral("Park"));
    EXPECT_EQ(edit->text(), QStringLiteral("Park"));

    QtVariantProperty* group = manager.addProperty(QtVariantPropertyManager::groupTypeId(), QStringLiteral("G"));
    EXPECT_EQ(EditorFor(factory, group, &parent), nullptr);
}
