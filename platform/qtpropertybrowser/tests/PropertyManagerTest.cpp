/*
 * Exercises the property model without a browser: how managers create, own and announce
 * properties, and how properties keep their tree of sub-properties. Most checks go through
 * ValueManager, whose counters show initialize and uninitialize calls, and through a QSignalSpy on
 * a manager. Insertions and removals are announced by the manager of the parent, changes by the
 * manager of the changed property, so that is where the spies sit. A spy counts from its creation,
 * which is why each one is made after the setup it should ignore.
 */
#include "PropertyBrowserTestSupport.h"

#include "QtGroupPropertyManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using pbtest::ValueManager;

TEST(QtAbstractPropertyManager, AddPropertyNamesInitializesAndOwnsIt)
{
    ValueManager manager;
    QtProperty* height = manager.addProperty(QStringLiteral("Height"));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->propertyName(), QStringLiteral("Height"));
    EXPECT_EQ(height->propertyManager(), &manager);
    EXPECT_EQ(manager.initialized, 1);
    EXPECT_TRUE(manager.properties().contains(height));
    EXPECT_TRUE(height->hasValue());
    EXPECT_TRUE(height->isEnabled());
    EXPECT_FALSE(height->isModified());
    // initializeProperty stores an empty QString, which is still a valid QVariant, so a fresh
    // property does not count as having various values.
    EXPECT_FALSE(height->hasVariousValues());
}

TEST(QtAbstractPropertyManager, ClearDeletesEveryPropertyOnce)
{
    ValueManager manager;
    QtProperty* group = manager.addProperty(QStringLiteral("Group"));
    QtProperty* a = manager.addProperty(QStringLiteral("A"));
    QtProperty* b = manager.addProperty(QStringLiteral("B"));
    group->addSubProperty(a);
    group->addSubProperty(b);
    QSignalSpy destroyed(&manager, &QtAbstractPropertyManager::propertyDestroyed);

    manager.clear();

    // Nesting must not change the count: A and B belong both to Group and to the manager's own
    // set, yet each is announced and uninitialized once, 3 with Group itself.
    EXPECT_EQ(destroyed.count(), 3);
    EXPECT_TRUE(manager.properties().isEmpty());
    EXPECT_EQ(manager.uninitialized, 3);
}

TEST(QtAbstractPropertyManager, DestroyedManagerDeletesItsProperties)
{
    auto* manager = new ValueManager;
    QtGroupPropertyManager groups;
    QtProperty* group = groups.addProperty(QStringLiteral("Group"));
    QtProperty* child = manager->addProperty(QStringLiteral("Child"));
    group->addSubProperty(child);
    QSignalSpy removed(&groups, &QtAbstractPropertyManager::propertyRemoved);

    // ~ValueManager calls clear() itself, because by the time a base destructor runs the
    // uninitializeProperty override can no longer be reached.
    delete manager;

    // The parent of another manager lets go of the deleted child.
    EXPECT_TRUE(group->subProperties().isEmpty());
    ASSERT_EQ(removed.count(), 1);
    // Argument 1 is the parent. Argument 0 would be the child, which is already deleted here, so
    // it is left unread.
    EXPECT_EQ(removed.at(0).at(1).value<QtProperty*>(), group);
}

TEST(QtProperty, DeletedSubPropertyLeavesEveryParent)
{
    ValueManager manager;
    QtProperty* first = manager.addProperty(QStringLiteral("First"));
    QtProperty* second = manager.addProperty(QStringLiteral("Second"));
    QtProperty* shared = manager.addProperty(QStringLiteral("Shared"));
    QtProperty* grandChild = manager.addProperty(QStringLiteral("Grandchild"));
    first->addSubProperty(shared);
    second->addSubProperty(shared);
    shared->addSubProperty(grandChild);

    // Deleted directly rather than through the manager, so the property itself has to leave both
    // parents and the manager, whose clear() would otherwise meet a dangling pointer.
    delete shared;

    EXPECT_TRUE(first->subProperties().isEmpty());
    EXPECT_TRUE(second->subProperties().isEmpty());
    // The grandchild survives and can get a new parent.
    first->addSubProperty(grandChild);
    EXPECT_EQ(first->subProperties(), QList<QtProperty*>{grandChild});
}

TEST(QtProperty, SubPropertiesKeepTheirOrder)
{
    ValueManager manager;
    QtProperty* parent = manager.addProperty(QStringLiteral("Parent"));
    QtProperty* a = manager.addProperty(QStringLiteral("A"));
    QtProperty* b = manager.addProperty(QStringLiteral("B"));
    QtProperty* c = manager.addProperty(QStringLiteral("C"));
    QtProperty* d = manager.addProperty(QStringLiteral("D"));
    QSignalSpy inserted(&manager, &QtAbstractPropertyManager::propertyInserted);

    // The order grows as B, then A B (a null anchor means the front), then A B D, then A B C D.
    parent->addSubProperty(b);
    parent->insertSubProperty(a, nullptr);
    parent->addSubProperty(d);
    parent->insertSubProperty(c, b);

    EXPECT_EQ(parent->subProperties(), (QList<QtProperty*>{a, b, c, d}));
    ASSERT_EQ(inserted.count(), 4);
    // The last insertion came after b.
    EXPECT_EQ(inserted.at(3).at(0).value<QtProperty*>(), c);
    EXPECT_EQ(inserted.at(3).at(1).value<QtProperty*>(), parent);
    EXPECT_EQ(inserted.at(3).at(2).value<QtProperty*>(), b);

    QSignalSpy removed(&manager, &QtAbstractPropertyManager::propertyRemoved);
    parent->removeSubProperty(b);
    // The second removal finds nothing to remove and must stay silent, so the spy still counts 1.
    parent->removeSubProperty(b);
    EXPECT_EQ(parent->subProperties(), (QList<QtProperty*>{a, c, d}));
    EXPECT_EQ(removed.count(), 1);
}

TEST(QtProperty, RefusesSubPropertiesThatWouldLoopOrRepeat)
{
    ValueManager manager;
    QtProperty* root = manager.addProperty(QStringLiteral("Root"));
    QtProperty* child = manager.addProperty(QStringLiteral("Child"));
    QtProperty* grandChild = manager.addProperty(QStringLiteral("Grandchild"));
    QtProperty* stranger = manager.addProperty(QStringLiteral("Stranger"));
    QtProperty* other = manager.addProperty(QStringLiteral("Other"));
    root->addSubProperty(child);
    child->addSubProperty(grandChild);

    struct Case {
        const char* what;
        QtProperty* parent;
        QtProperty* property;
        QtProperty* after;
    };
    // Each row breaks one rule. In the row with an anchor, Other itself would be acceptable; only
    // Stranger, which is not under Root, makes the call invalid.
    const Case cases[] = {
        {"itself", root, root, nullptr},
        {"a sub-property twice", root, child, nullptr},
        {"its parent", child, root, nullptr},
        {"its grandparent", grandChild, root, nullptr},
        {"after a property that is no sub-property", root, other, stranger},
        {"null", root, nullptr, nullptr},
    };
    QSignalSpy inserted(&manager, &QtAbstractPropertyManager::propertyInserted);
    for (const Case& c : cases) {
        c.parent->insertSubProperty(c.property, c.after);
        // The spy is not cleared between rows, so one accepted insertion also fails the rows after
        // it; the first label printed names the culprit.
        EXPECT_EQ(inserted.count(), 0) << c.what;
    }
    EXPECT_EQ(root->subProperties(), QList<QtProperty*>{child});
    EXPECT_EQ(child->subProperties(), QList<QtProperty*>{grandChild});
    EXPECT_TRUE(grandChild->subProperties().isEmpty());
}

TEST(QtProperty, ChangesAreAnnouncedOnceThroughTheManager)
{
    ValueManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Name"));
    QSignalSpy changed(&manager, &QtAbstractPropertyManager::propertyChanged);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each call moves the property away from its present state, for example enabled from true to
    // false, so the first run is a real change and the second repeats the same value.
    const Case cases[] = {
        {"name", [&] { property->setPropertyName(QStringLiteral("Other")); }},
        {"tooltip", [&] { property->setToolTip(QStringLiteral("Tip")); }},
        {"enabled", [&] { property->setEnabled(false); }},
        {"modified", [&] { property->setModified(true); }},
    };
    for (const Case& c : cases) {
        changed.clear();
        c.change();
        EXPECT_EQ(changed.count(), 1) << c.what;
        c.change();
        EXPECT_EQ(changed.count(), 1) << c.what << " set again";
        // Stops the test before at(0) would index an empty list.
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.at(0).at(0).value<QtProperty*>(), property) << c.what;
    }
    EXPECT_FALSE(property->isEnabled());
    EXPECT_TRUE(property->isModified());
}

TEST(QtProperty, VariousValuesComeFromTheManager)
{
    pbtest::EnsureGuiApp();
    ValueManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Height"));
    manager.setValue(property, QStringLiteral("12"));
    EXPECT_FALSE(property->hasVariousValues());
    EXPECT_EQ(property->valueText(), QStringLiteral("12"));

    manager.setVarious(property);

    EXPECT_TRUE(property->hasVariousValues());
    // The stored value is now an invalid QVariant, so ValueManager::valueText leaves the text to
    // the base class.
    EXPECT_EQ(property->valueText(), QStringLiteral("<various values>"));
}

TEST(QtGroupPropertyManager, HeadingsHaveNoValue)
{
    QtGroupPropertyManager manager;
    QtProperty* heading = manager.addProperty(QStringLiteral("Style"));
    EXPECT_FALSE(heading->hasValue());
    // Having no value is a separate state from having values that disagree, and a heading must not
    // report both.
    EXPECT_FALSE(heading->hasVariousValues());
    EXPECT_TRUE(heading->valueText().isEmpty());
    EXPECT_TRUE(heading->valueIcon().isNull());
}
