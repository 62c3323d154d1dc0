// The 2D/3D sketch display of the proposals panel shows and hides the
// markup layer in the graphics context of the document's first view.

#include "ProposalTestSupport.h"

#include "../../Widgets/ModelExplorerTree/tests/ModelExplorerTestSupport.h"

#include "Tools/DrawTools/EditTool.h"
#include "Tools/ToolManager.h"

#include "City.h"
#include "Layer.h"

namespace proptest {
namespace {

class ProposalSketchTest : public ProposalTest {
protected:
    std::unique_ptr<doctest::DocApp> makeApplication() override
    {
        return std::make_unique<mxtest::ExplorerApp>(folder());
    }
    mxtest::RecordingContext* context() const
    {
        auto* view = dynamic_cast<mxtest::ContextView*>(document->ViewAt(0));
        return view ? view->context.get() : nullptr;
    }
};

TEST_F(ProposalSketchTest, TwoDShowsTheMarkupLayerAndThreeDHidesIt)
{
    ASSERT_NE(context(), nullptr);
    zyl::Layer layer(db);
    layer.clear();
    layer.setClassNames(L"Markups");
    layer.setNamePrefix(L"_sketches");
    int64_t id = 0;
    ASSERT_TRUE(layer.insert(&id));

    auto* mode = child<QToolButton>("displayModeButton");
    context()->clearCalls();
    mode->click();
    ASSERT_TRUE(mode->isChecked());
    EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, true}}), context()->visible);

    // The view's own tool is no sketching tool: 3D hides the layer.
    context()->clearCalls();
    mode->click();
    EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, false}}), context()->visible);
}

TEST_F(ProposalSketchTest, ThreeDLeavesTheLayerAloneWhileTheEditToolIsCurrent)
{
    ASSERT_NE(context(), nullptr);
    zyl::Layer layer(db);
    layer.clear();
    layer.setClassNames(L"Markups");
    layer.setNamePrefix(L"_sketches");
    ASSERT_TRUE(layer.insert(nullptr));
    auto* mode = child<QToolButton>("displayModeButton");
    mode->click();
    ASSERT_TRUE(mode->isChecked());

    zyl::EditTool::SettingsMap settings;
    zyl::EditTool edit(&settings);
    zyl::ToolManager* tools = document->ViewAt(0)->GetToolManager();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(tools->PushTool(&edit, false));
    ASSERT_EQ(&edit, tools->CurrentTool());
    context()->clearCalls();
    mode->click();
    EXPECT_FALSE(mode->isChecked());
    EXPECT_TRUE(context()->visible.empty());
    tools->PopTool();
}

TEST_F(ProposalSketchTest, WithoutAMarkupLayerNoLayerChangesButTheModeIsStored)
{
    ASSERT_NE(context(), nullptr);
    context()->clearCalls();
    child<QToolButton>("displayModeButton")->click();
    EXPECT_TRUE(context()->visible.empty());
    zyl::City city(db);
    ASSERT_TRUE(city.read());
    EXPECT_EQ(L"2D", city.getSketch());
}

} // namespace
} // namespace proptest
