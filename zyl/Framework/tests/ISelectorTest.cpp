/*
 * Checks the selector interface from both sides: what its base methods do when an implementation
 * leaves them alone, and how Create hands its work to an installable factory. The factory is
 * process-wide, so the test that changes it puts the former one back.
 */
#include "Utils/ISelector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A selector of its own: what the base leaves to the implementation.
class CountingSelector : public zyl::ISelector {
public:
    // Adds one default object whatever the region, so a call through the base can be seen in the
    // set's size.
    void PickInRegion(const zyl::Vec<2, float>&, const zyl::Vec<2, float>&, std::set<zyl::ObjectInfo>& objects) override
    {
        objects.insert(zyl::ObjectInfo());
    }
    bool PickPointsAtPixel(const zyl::Vec<2, int>&, std::vector<zyl::Vec<3, float>>&) override { return false; }

    zyl::ZylView* view = nullptr;
    zyl::Color4B color;
};

int g_made = 0;

// Stores its arguments in the new selector, so the test can see that Create passed them on. The
// caller owns the result.
zyl::ISelector* MakeCounting(zyl::ZylView* view, const zyl::Color4B& color)
{
    ++g_made;
    auto* selector = new CountingSelector;
    selector->view = view;
    selector->color = color;
    return selector;
}

} // namespace

TEST(ISelector, DefaultsOfTheBaseDoNothing)
{
    CountingSelector selector;
    zyl::ISelector& base = selector;
    base.SetSelectableClassIDs({1, 2});
    base.EnableMouseOver();
    EXPECT_FALSE(base.IsMouseOverEnabled());
    EXPECT_FALSE(base.UpdateMouseOver(zyl::Vec<2, int>(3, 4)));
    base.SetMouseOverColor(zyl::Color4B(255, 0, 0, 255));
    base.DisableMouseOver();
    std::set<zyl::ObjectInfo> picked;
    base.PickInRegion(zyl::Vec<2, float>(0, 0), zyl::Vec<2, float>(1, 1), picked);
    EXPECT_EQ(picked.size(), 1u);
}

TEST(ISelector, CreateGoesThroughTheInstalledFactory)
{
    auto* view = reinterpret_cast<zyl::ZylView*>(0x1000); // only handed on
    // SetFactory returns the factory it replaces. Without a factory, Create gives null.
    const zyl::ISelector::Factory before = zyl::ISelector::SetFactory(nullptr);
    EXPECT_EQ(zyl::ISelector::Create(view, zyl::Color4B()), nullptr);

    EXPECT_EQ(zyl::ISelector::SetFactory(&MakeCounting), nullptr);
    g_made = 0;
    // A null view is turned down before the factory is called, so the count stays 0.
    EXPECT_EQ(zyl::ISelector::Create(nullptr, zyl::Color4B()), nullptr);
    EXPECT_EQ(g_made, 0);
    std::unique_ptr<zyl::ISelector> made(zyl::ISelector::Create(view, zyl::Color4B(1, 2, 3, 4)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(g_made, 1);
    auto* counting = dynamic_cast<CountingSelector*>(made.get());
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(counting->view, view);
    EXPECT_EQ(counting->color, zyl::Color4B(1, 2, 3, 4));

    EXPECT_EQ(zyl::ISelector::SetFactory(before), &MakeCounting);
}
