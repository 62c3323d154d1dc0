/*
 * Checks the integer and the variant property manager through their public calls: a test adds a
 * property, changes it and compares the stored value, its text or the signals sent. Each test
 * builds its own managers on the stack, so no property passes from one test to the next. Where
 * signals are counted, the connection or spy comes after the calls that prepare the property,
 * which keeps those out of the count. The integer tests cover range, step and ownership; the
 * variant tests cover conversion, attributes, groups and icons.
 */
#include "PropertyBrowserTestSupport.h"

#include "QtIntPropertyManager.h"
#include "QtVariantProperty.h"
#include "QtVariantPropertyManager.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>

TEST(QtIntPropertyManager, NewPropertyHoldsZeroInTheFullRange)
{
    QtIntPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Count"));
    EXPECT_EQ(manager.value(property), 0);
    // With the whole int range as the default, a value set before any setRange call is stored as
    // given; the range test below relies on this with its 50.
    EXPECT_EQ(manager.minimum(property), INT_MIN);
    EXPECT_EQ(manager.maximum(property), INT_MAX);
    EXPECT_EQ(manager.singleStep(property), 1);
    EXPECT_EQ(property->valueText(), QStringLiteral("0"));
}

TEST(QtIntPropertyManager, ValuesAreKeptInsideTheRange)
{
    QtIntPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Lanes"));
    manager.setRange(property, 0, 10);
    struct Case {
        int given;
        int kept;
    };
    // The cases run in order on one property, so each starts from what the last one left. Both
    // ends belong to the range: 15 is held at 10, and 10 itself passes unchanged.
    const Case cases[] = {{7, 7}, {-5, 0}, {15, 10}, {10, 10}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        manager.setValue(property, c.given);
        EXPECT_EQ(manager.value(property), c.kept) << c.given;
        EXPECT_EQ(property->valueText(), QString::number(c.kept)) << c.given;
    }
}

TEST(QtIntPropertyManager, SetValueSignalsOnlyRealChanges)
{
    QtIntPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Storeys"));
    // One list takes both signals, so the comparison also fixes their order, propertyChanged
    // before valueChanged, which two separate counters could not show.
    std::vector<std::string> order;
    QObject::connect(&manager, &QtAbstractPropertyManager::propertyChanged, [&] { order.push_back("property"); });
    QObject::connect(&manager, &QtIntPropertyManager::valueChanged, [&](QtProperty* p, int v) {
        EXPECT_EQ(p, property);
        order.push_back("value " + std::to_string(v));
    });

    manager.setValue(property, 4);
    // This value is already stored, so the call must send nothing and the list keeps just the two
    // entries of the first call.
    manager.setValue(property, 4);

    EXPECT_EQ(order, (std::vector<std::string>{"property", "value 4"}));
}

TEST(QtIntPropertyManager, RangeTakesEitherOrderAndClampsTheValue)
{
    QtIntPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Storeys"));
    // Set before the connections, so it leaves no entry in the list; 50 lies outside the first
    // range below and forces a clamp.
    manager.setValue(property, 50);
    std::vector<std::string> order;
    QObject::connect(&manager, &QtIntPropertyManager::rangeChanged, [&](QtProperty*, int lo, int hi) {
        order.push_back("range " + std::to_string(lo) + " " + std::to_string(hi));
    });
    QObject::connect(&manager, &QtIntPropertyManager::valueChanged,
                     [&](QtProperty*, int v) { order.push_back("value " + std::to_string(v)); });

    // The swapped bounds are taken as 1 to 20 and 50 drops to 20; the same range in the usual
    // order then sends nothing. Minimum 30 lies above maximum 20 and pushes it up, giving 30 to
    // 30, and maximum 10 pulls the minimum down in the same way.
    manager.setRange(property, 20, 1);
    manager.setRange(property, 1, 20);
    manager.setMinimum(property, 30);
    manager.setMaximum(property, 10);

    // The range signal comes before the value signal it causes, so a listener knows the new bounds
    // when the clamped value arrives.
    EXPECT_EQ(order, (std::vector<std::string>{"range 1 20", "value 20", "range 30 30", "value 30", "range 10 10",
                                               "value 10"}));
    EXPECT_EQ(manager.minimum(property), 10);
    EXPECT_EQ(manager.maximum(property), 10);
}

TEST(QtIntPropertyManager, SingleStepBelowOneIsRefused)
{
    QtIntPropertyManager manager;
    QtProperty* property = manager.addProperty(QStringLiteral("Lanes"));
    QSignalSpy steps(&manager, &QtIntPropertyManager::singleStepChanged);
    manager.setSingleStep(property, 2);
    // Zero and negative steps leave the 2 in place, and setting 2 again is no change, so only the
    // first of the four calls is signalled.
    manager.setSingleStep(property, 0);
    manager.setSingleStep(property, -3);
    manager.setSingleStep(property, 2);
    EXPECT_EQ(manager.singleStep(property), 2);
    EXPECT_EQ(steps.count(), 1);
}

TEST(QtIntPropertyManager, PropertiesOfOtherManagersAreLeftAlone)
{
    QtIntPropertyManager manager;
    QtIntPropertyManager other;
    QtProperty* foreign = other.addProperty(QStringLiteral("Foreign"));
    QSignalSpy changed(&manager, &QtIntPropertyManager::valueChanged);
    // The property belongs to the other manager, so these calls must neither signal nor reach its
    // data: read back through its owner, the value is still 0, not 5, and the minimum still
    // INT_MIN, not 1.
    manager.setValue(foreign, 5);
    manager.setRange(foreign, 1, 2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(other.value(foreign), 0);
    EXPECT_EQ(other.minimum(foreign), INT_MIN);
}

TEST(QtVariantPropertyManager, ValuesAreConvertedToThePropertyType)
{
    pbtest::EnsureGuiApp();
    QtVariantPropertyManager manager;
    struct Case {
        // Serves as the property's name and as the label of a failed check.
        const char* what;
        int type;
        QVariant given;
        QVariant kept;
        QString text;
    };
    const Case cases[] = {
        {"integer to string", QVariant::String, QVariant(6), QVariant(QStringLiteral("6")), QStringLiteral("6")},
        {"string to integer", QVariant::Int, QVariant(QStringLiteral("42")), QVariant(42), QStringLiteral("42")},
        {"text that is no integer", QVariant::Int, QVariant(QStringLiteral("abc")), QVariant(0), QStringLiteral("0")},
        {"string to boolean", QVariant::Bool, QVariant(QStringLiteral("true")), QVariant(true), QStringLiteral("True")},
        {"string to double", QVariant::Double, QVariant(QStringLiteral("2.5")), QVariant(2.5), QStringLiteral("2.50")},
        {"invalid value", QVariant::String, QVariant(), QVariant(QString()), QString()},
    };
    for (const Case& c : cases) {
        QtVariantProperty* property = manager.addProperty(c.type, QString::fromLatin1(c.what));
        // An assertion that ends the test, because the pointer is dereferenced right after it.
        ASSERT_NE(property, nullptr) << c.what;
        property->setValue(c.given);
        EXPECT_EQ(property->value(), c.kept) << c.what;
        // Comparing two QVariants may convert one to the other's type first, so equality alone
        // could let an unconverted value pass; the type is checked by itself.
        EXPECT_EQ(property->value().userType(), c.type) << c.what;
        EXPECT_EQ(property->valueText(), c.text) << c.what;
    }
}

TEST(QtVariantPropertyManager, ValueChangedCarriesTheStoredValue)
{
    QtVariantPropertyManager manager;
    QtVariantProperty* name = manager.addProperty(QVariant::String, QStringLiteral("Name"));
    QSignalSpy changed(&manager, &QtVariantPropertyManager::valueChanged);
    manager.setValue(name, QStringLiteral("Park"));
    manager.setValue(name, QStringLiteral("Park"));
    // Ends the test unless there is exactly one signal, since the lines below read the first
    // entry.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QtProperty*>(), name);
    EXPECT_EQ(changed.at(0).at(1).value<QVariant>(), QVariant(QStringLiteral("Park")));
}

TEST(QtVariantPropertyManager, NumericAttributesBoundTheValue)
{
    QtVariantPropertyManager manager;
    QtVariantProperty* count = manager.addProperty(QVariant::Int, QStringLiteral("Count"));
    count->setValue(50);
    // Setting a bound moves a value already stored: 50 drops to 10 here. The -4 below is then
    // accepted, as no minimum is set yet, and rises to 0 once the minimum arrives.
    count->setAttribute(QStringLiteral("maximum"), 10);
    EXPECT_EQ(count->value(), QVariant(10));
    count->setValue(-4);
    count->setAttribute(QStringLiteral("minimum"), 0);
    EXPECT_EQ(count->value(), QVariant(0));
    EXPECT_EQ(count->attributeValue(QStringLiteral("minimum")), QVariant(0));
    EXPECT_EQ(count->attributeValue(QStringLiteral("maximum")), QVariant(10));

    QtVariantProperty* ratio = manager.addProperty(QVariant::Double, QStringLiteral("Ratio"));
    ratio->setAttribute(QStringLiteral("decimals"), 3);
    ratio->setValue(0.25);
    EXPECT_EQ(ratio->valueText(), QStringLiteral("0.250"));
    // Strings have no numeric attributes.
    QtVariantProperty* text = manager.addProperty(QVariant::String, QStringLiteral("Text"));
    // Created after the attribute calls on the other two properties, so a count of 0 speaks for
    // the string property alone.
    QSignalSpy attributes(&manager, &QtVariantPropertyManager::attributeChanged);
    text->setAttribute(QStringLiteral("maximum"), 3);
    EXPECT_EQ(attributes.count(), 0);
    EXPECT_FALSE(text->attributeValue(QStringLiteral("maximum")).isValid());
}

TEST(QtVariantPropertyManager, GroupsHaveNoValueAndUnknownTypesNoProperty)
{
    QtVariantPropertyManager manager;
    QtVariantProperty* group = manager.addProperty(QtVariantPropertyManager::groupTypeId(), QStringLiteral("G"));
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->hasValue());
    EXPECT_EQ(group->valueType(), int(QVariant::Invalid));
    EXPECT_EQ(group->propertyType(), QtVariantPropertyManager::groupTypeId());
    // A group takes no value: the call is ignored and the value stays invalid.
    group->setValue(5);
    EXPECT_FALSE(group->value().isValid());
    EXPECT_EQ(manager.addProperty(QVariant::Rect, QStringLiteral("Rect")), nullptr);
    // Only the group is listed, so the refused type left no half-made property behind.
    EXPECT_EQ(manager.properties().size(), 1);
    EXPECT_EQ(manager.variantProperty(group), group);
}

TEST(QtVariantPropertyManager, BooleansShowACheckIndicator)
{
    // QPixmap needs a running QGuiApplication, so this comes before an icon is drawn.
    pbtest::EnsureGuiApp();
    QtVariantPropertyManager manager;
    QtVariantProperty* favourite = manager.addProperty(QVariant::Bool, QStringLiteral("Favorite"));
    QtVariantProperty* name = manager.addProperty(QVariant::String, QStringLiteral("Name"));
    // Icons and pixmaps have no comparison by content, QImage has; both states are therefore drawn
    // at the same size and compared as images.
    const QImage unchecked = favourite->valueIcon().pixmap(16, 16).toImage();
    favourite->setValue(true);
    const QImage checked = favourite->valueIcon().pixmap(16, 16).toImage();
    // Without the two null checks, one missing icon beside a drawn one would also count as
    // different.
    EXPECT_FALSE(unchecked.isNull());
    EXPECT_FALSE(checked.isNull());
    EXPECT_NE(unchecked, checked);
    EXPECT_TRUE(name->valueIcon().isNull());
}
