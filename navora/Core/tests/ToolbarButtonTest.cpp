/*
 * Checks the button record and the list that holds such records, without a toolbar, host or
 * renderer. The records are plain values: a flyout carries its choices in a nested list, and
 * copying the flyout must copy that list too. The list tests fix the display order, the lookup by
 * id and the answers for an index outside the list.
 */
#include "ToolbarButton.h"
#include "ToolbarButtonList.h"

#include <gtest/gtest.h>

using namespace Navora;

TEST(ToolbarButtonTest, DefaultRecord)
{
    ToolbarButton b;
    EXPECT_EQ(0, b.width);
    EXPECT_EQ(0, b.height);
    EXPECT_EQ(0, b.arrowSize);
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_FALSE(b.IsToggled());
    EXPECT_FALSE(b.hidden);
    EXPECT_FALSE(b.overflowed);
    EXPECT_EQ(ToolbarButton::KindPlain, b.GetKind());
    EXPECT_EQ(ToolbarButton::StateNormal, b.GetState());
    EXPECT_EQ(0, b.id);
    EXPECT_TRUE(b.name.empty());
    EXPECT_EQ(0u, b.GetUserData());
    EXPECT_EQ(Vector2(), b.buttonBox.centre);
    EXPECT_EQ(Vector2(), b.buttonBox.halfExtent);
    EXPECT_EQ(Vector2(), b.arrowBox.halfExtent);
    EXPECT_EQ(Vector2(), b.mainBox.halfExtent);
    EXPECT_TRUE(b.GetSubButtons().IsEmpty());
    EXPECT_EQ(kTextureNone, b.icon.GetTextureId());
    EXPECT_FALSE(b.icon.visible);
    EXPECT_EQ(1.0, b.icon.GetOpacity());
}

TEST(ToolbarButtonTest, SetIconSizesTheIconAndLeavesTheSlot)
{
    ToolbarButton b;
    b.width = 28;
    b.height = 28;
    // Opacity and centre are moved off their defaults first, so the checks below would notice if
    // SetIcon kept the old icon's values. The icon is 32 in a slot of 28, which shows that the two
    // sizes are independent.
    b.icon.SetOpacity(0.25);
    b.icon.SetCenter(Vector2(7, 7));
    b.SetIcon(162, 32, 32);
    EXPECT_EQ(28, b.width);
    EXPECT_EQ(28, b.height);
    EXPECT_EQ(162, b.icon.GetTextureId());
    EXPECT_TRUE(b.icon.visible);
    EXPECT_EQ(32.0, b.icon.GetWidth());
    EXPECT_EQ(32.0, b.icon.GetHeight());
    // A new icon: default centre and opacity.
    EXPECT_EQ(Vector2(), b.icon.GetCenter());
    EXPECT_EQ(1.0, b.icon.GetOpacity());
}

namespace {

ToolbarButton MakeDefaultFlyout()
{
    ToolbarButton flyout;
    flyout.kind = ToolbarButton::KindFlyout;
    flyout.arrowSize = 10;
    for (int id : {21, 27, 35}) {
        ToolbarButton choice;
        choice.id = id;
        choice.name = L"choice " + std::to_wstring(id);
        choice.SetUserData(static_cast<std::uint64_t>(id) * 1000);
        choice.SetIcon(100 + id, 24, 24);
        flyout.GetSubButtons().Append(choice);
    }
    // The flyout shows its first choice from the start: it takes icon 121, id 21 and the name from
    // it, but not the user data 21000.
    const ToolbarButton& first = flyout.GetSubButtons()[0];
    flyout.icon = first.icon;
    flyout.id = first.id;
    flyout.name = first.name;
    return flyout;
}

} // namespace

TEST(ToolbarButtonTest, CopiesOwnTheirSubButtons)
{
    const ToolbarButton flyout = MakeDefaultFlyout();

    ToolbarButton copy(flyout);
    ASSERT_EQ(3u, copy.GetSubButtons().Size());
    // Renaming, disabling and removing cover both edits inside a choice and a change of the list
    // itself; none of them may reach the source.
    copy.GetSubButtons()[1].name = L"changed";
    copy.GetSubButtons()[1].SetEnabled(false);
    copy.GetSubButtons().Remove(2);
    EXPECT_EQ(L"choice 27", flyout.GetSubButtons()[1].name);
    EXPECT_TRUE(flyout.GetSubButtons()[1].IsEnabled());
    EXPECT_EQ(3u, flyout.GetSubButtons().Size());

    ToolbarButton assigned;
    assigned = flyout;
    EXPECT_EQ(ToolbarButton::KindFlyout, assigned.GetKind());
    EXPECT_EQ(10, assigned.arrowSize);
    EXPECT_EQ(21, assigned.id);
    EXPECT_EQ(121, assigned.icon.GetTextureId());
    ASSERT_EQ(3u, assigned.GetSubButtons().Size());
    EXPECT_EQ(35000u, assigned.GetSubButtons()[2].GetUserData());
    // Assignment needs the same check as copy construction, since the two are separate operations.
    assigned.GetSubButtons()[0].id = 99;
    EXPECT_EQ(21, flyout.GetSubButtons()[0].id);
}

TEST(ToolbarButtonTest, ListKeepsDisplayOrder)
{
    ToolbarButtonList list;
    EXPECT_TRUE(list.IsEmpty());
    for (int id : {1, 2, 3}) {
        ToolbarButton b;
        b.id = id;
        list.Append(b);
    }
    ToolbarButton inserted;
    inserted.id = 9;
    list.Insert(1, inserted);
    list.Insert(100, inserted); // past the end: appended
    ASSERT_EQ(5u, list.Size());
    // The ids 1, 2, 3 become 1, 9, 2, 3 after the insert at 1, and the second 9 lands at the end.
    std::vector<int> ids;
    for (const ToolbarButton& b : list)
        ids.push_back(b.id);
    EXPECT_EQ((std::vector<int>{1, 9, 2, 3, 9}), ids);

    ASSERT_NE(nullptr, list.FindById(3));
    EXPECT_EQ(&list[3], list.FindById(3));
    // Two entries have id 9; the search gives the first one.
    EXPECT_EQ(&list[1], list.FindById(9));
    EXPECT_EQ(nullptr, list.FindById(4));

    EXPECT_TRUE(list.Remove(0));
    // Four entries remain after the removal, so index 4 is one past the end and is refused.
    EXPECT_FALSE(list.Remove(4));
    EXPECT_EQ(9, list[0].id);
    list.Clear();
    EXPECT_EQ(0u, list.Size());
}
