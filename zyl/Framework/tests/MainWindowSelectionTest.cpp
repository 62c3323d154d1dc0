// The main window's vision-based selection (through the selector that
// ISelector::Create makes) and its view exclusivity.

#include "DocumentTestSupport.h"

#include "Enumerators.h"
#include "Utils/ISelector.h"
#include "Utils/SelectionSet.h"
#include "ViewContextTestSupport.h"

#include <QDockWidget>

#include <set>
#include <utility>
#include <vector>

namespace {

using doctest::DocumentTest;

// The view of these tests has a graphics context of 64 x 48 pixels.
class ContextView : public doctest::TestView {
public:
    // The view owns the context and GetGC lends it out as a plain pointer. Its size gives the far
    // corner expected of the pick.
    std::unique_ptr<viewtest::TestContext> context = viewtest::MakeContext(64, 48);
    zyl::GrafoGraphicsContext* GetGC() const override { return context.get(); }
};

// What the picking selector of the test was asked and gives back.
struct PickLog {
    // Each pick adds two entries, first a and then b, so a size of 2 means exactly one pick.
    std::vector<std::pair<float, float>> corners;
    std::set<short> selectable;
    std::set<zyl::ObjectInfo> seen;
};
// The factory is a plain function pointer and cannot carry the test's state, so selectors reach it
// through this global. It is set from SetUp to TearDown only, and a selector must not be used
// outside that time.
PickLog* g_pick = nullptr;

class FixedSelector : public zyl::ISelector {
public:
    void PickInRegion(const zyl::Vec<2, float>& a, const zyl::Vec<2, float>& b,
                      std::set<zyl::ObjectInfo>& objects) override
    {
        g_pick->corners.push_back({a[0], a[1]});
        g_pick->corners.push_back({b[0], b[1]});
        // An empty set of selectable classes lets every object through; otherwise the class id
        // must be in it, which keeps class 999 out.
        for (const zyl::ObjectInfo& object : g_pick->seen)
            if (g_pick->selectable.empty() || g_pick->selectable.count(object.classID()))
                objects.insert(object);
    }
    bool PickPointsAtPixel(const zyl::Vec<2, int>&, std::vector<zyl::Vec<3, float>>&) override { return false; }
    void SetSelectableClassIDs(const std::set<short>& ids) override { g_pick->selectable = ids; }
};

zyl::ISelector* MakeFixed(zyl::ZylView*, const zyl::Color4B&)
{
    return new FixedSelector();
}

class MainWindowSelectionTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Set before the factory, because a selector uses the pointer without checking it;
        // TearDown goes the other way round.
        g_pick = &pick;
        previous = zyl::ISelector::SetFactory(&MakeFixed);
    }
    void TearDown() override
    {
        zyl::ISelector::SetFactory(previous);
        g_pick = nullptr;
        DocumentTest::TearDown();
    }
    std::set<std::pair<short, int64_t>> selected(zyl::ZylDocument* document) const
    {
        // The query writes pairs of class id and feature id through the sink into this set, so the
        // comparison does not depend on their order.
        std::set<std::pair<short, int64_t>> out;
        zyl::EnumerateIntoInsertContainer<std::pair<short, int64_t>, std::set<std::pair<short, int64_t>>> sink(out);
        document->GetSelectionSet()->queryClassFeatureIDs(sink, -1, -1);
        return out;
    }
    PickLog pick;
    zyl::ISelector::Factory previous = nullptr;
};

TEST_F(MainWindowSelectionTest, SelectAllVisibleReplacesTheSelectionWithTheSeenFeatures)
{
    doctest::ModelContent content;
    content.buildings = 3;
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Seen"), content));
    ASSERT_NE(document, nullptr);
    auto* view = new ContextView();
    ASSERT_TRUE(window->AddDocumentView(document, view));
    ASSERT_TRUE(document->AddView(view));
    ASSERT_EQ(window->ActiveDocumentView(), view);
    const short buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
    // Feature 3 is selected beforehand but is not among the seen objects. Its absence at the end
    // shows that the selection was replaced, not extended.
    document->GetSelectionSet()->combineFeature(zyl::api::FeatureSet::Set, buildings, 3);
    // Feature 1 is seen twice (two pixels); class 999 is not selectable.
    pick.seen = {zyl::ObjectInfo(buildings, 1), zyl::ObjectInfo(buildings, 2), zyl::ObjectInfo(999, 7)};
    // The slot is called by name through Qt's meta-object system. The direct connection runs it
    // before the call returns, so its results can be checked at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "SelectAllVisible", Qt::DirectConnection));
    ASSERT_EQ(pick.corners.size(), 2u);
    EXPECT_EQ(pick.corners[0], (std::pair<float, float>(0.0f, 0.0f)));
    // The region runs from the origin to the full 64 by 48 of the context.
    EXPECT_EQ(pick.corners[1], (std::pair<float, float>(64.0f, 48.0f)));
    EXPECT_TRUE(pick.selectable.count(buildings));
    EXPECT_FALSE(pick.selectable.count(999));
    EXPECT_EQ(selected(document), (std::set<std::pair<short, int64_t>>{{buildings, 1}, {buildings, 2}}));
}

TEST_F(MainWindowSelectionTest, ViewExclusivityDisablesEverythingBesideTheView)
{
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Exclusive")));
    ASSERT_NE(document, nullptr);
    zyl::ZylView* view = window->ActiveDocumentView();
    ASSERT_NE(view, nullptr);
    auto* dock = new QDockWidget(QStringLiteral("Beside"), window);
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    // The dock is added first so that it is there to be disabled. The window itself must stay
    // enabled: in Qt, disabling a parent widget disables its children, and the view would go with
    // it.
    window->SetViewExclusive(true);
    EXPECT_FALSE(dock->isEnabled());
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(window->isEnabled());
    window->SetViewExclusive(false);
    EXPECT_TRUE(dock->isEnabled());
    EXPECT_TRUE(view->isEnabled());
}

} // namespace
