/*
 * Checks that the length unit box offers its ten units in a fixed order, follows the application's
 * unit and ignores units it has no entry for.
 */
#include "WidgetTestFixture.h"

#include "FrameworkConstants.h"
#include "Widgets/LengthUnitComboBox.h"

using fwtest::WidgetTest;
using zyl::LengthUnitComboBox;

using LengthUnitComboBoxTest = WidgetTest;

TEST_F(LengthUnitComboBoxTest, OffersTheTenLengthUnitsInOrder)
{
    LengthUnitComboBox box;
    const char* names[] = {"Millimeters", "Centimeters", "Meters", "Kilometers", "Inches",
                           "Feet",        "Yards",       "Miles",  "Points",     "US survey feet"};
    ASSERT_EQ(box.count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(box.itemText(i), QString::fromLatin1(names[i])) << i;
        // The row, the stored number and the unit's enum value coincide, so reordering the entries
        // would change what a saved number means.
        EXPECT_EQ(box.itemData(i, Qt::UserRole).toInt(), i) << i;
    }
    // No stored unit: metres.
    EXPECT_EQ(box.currentLengthUnit(), zyl::Meters);
}

TEST_F(LengthUnitComboBoxTest, StartsOnTheApplicationsUnitAndFollowsIt)
{
    // Stored before the box is built, because the box picks its first unit on construction. Number
    // 5 is the sixth entry, Feet.
    application->UserSettings()->setValue(zyl::SettingsKeys::DefaultLengthUnit, 5);
    LengthUnitComboBox box;
    EXPECT_EQ(box.currentText(), QStringLiteral("Feet"));
    EXPECT_EQ(box.currentLengthUnit(), zyl::Feet);
    application->SetLengthUnit(zyl::Kilometers);
    EXPECT_EQ(box.currentLengthUnit(), zyl::Kilometers);
    EXPECT_EQ(box.currentText(), QStringLiteral("Kilometers"));
}

TEST_F(LengthUnitComboBoxTest, UnitsNoEntryCarriesChangeNothing)
{
    LengthUnitComboBox box;
    box.setCurrentLengthUnit(zyl::Yards);
    for (zyl::Unit unit : {zyl::KilometersPerHour, zyl::MilesPerHour, zyl::Undefined}) {
        box.setCurrentLengthUnit(unit);
        EXPECT_EQ(box.currentLengthUnit(), zyl::Yards) << unit;
    }
    // With no entries left there is no current one, and Undefined is returned.
    box.clear();
    EXPECT_EQ(box.currentLengthUnit(), zyl::Undefined);
}
