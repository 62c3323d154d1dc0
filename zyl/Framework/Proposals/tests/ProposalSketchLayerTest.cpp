// The 2D/3D sketch display of the proposals panel shows and hides the
// markup layer in the graphics context of the document's first view; it is
// an edit that Undo takes back.

#include "ProposalTestSupport.h"

#include "../../Widgets/ModelExplorerTree/tests/ModelExplorerTestSupport.h"

#include "Tools/DrawTools/DrawTool.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/ToolManager.h"

#include "Commands/CommandManager.h"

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
    // A layer of the markups; its id.
    int64_t addSketchLayer()
    {
        zyl::Layer layer(db);
        layer.clear();
        layer.setClassNames(L"Markups");
        layer.setNamePrefix(L"_sketches");
        int64_t id = 0;
        EXPECT_TRUE(layer.insert(&id));
        return id;
    }
};

TEST_F(ProposalSketchTest, TwoDShowsTheMarkupLayerAndThreeDHidesIt)
{
    ASSERT_NE(context(), nullptr);
    const int64_t id = addSketchLayer();

    auto* mode = child<QToolButton>("displayModeButton");
    // A new model starts in the 2D display. The view's own tool is no
    // sketching tool: 3D hides the layer.
    ASSERT_TRUE(mode->isChecked());
    context()->clearCalls();
    mode->click();
    ASSERT_FALSE(mode->isChecked());
    EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, false}}), context()->visible);

    context()->clearCalls();
    mode->click();
    ASSERT_TRUE(mode->isChecked());
    EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, true}}), context()->visible);
}

// The display is an edit of the model item: Edit > Undo takes it back, and
// the button and the layer follow the model.
TEST_F(ProposalSketchTest, UndoTakesTheDisplayBackAndTheButtonAndLayerFollow)
{
    ASSERT_NE(context(), nullptr);
    const int64_t id = addSketchLayer();
    auto* mode = child<QToolButton>("displayModeButton");
    ASSERT_TRUE(mode->isChecked());
    mode->click();
    const auto sketch = [&] {
        zyl::City city(db);
        return city.read() ? city.getSketch() : std::wstring();
    };
    ASSERT_EQ(sketch(), L"3D");
    const zyl::CommandManagerPtr history = document->GetCommandManager();
    ASSERT_TRUE(history && history->CanUndo());
    EXPECT_EQ(history->UndoDescription(), QStringLiteral("Show Sketches in 3D"));
    context()->clearCalls();
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(sketch(), L"2D");
    EXPECT_TRUE(mode->isChecked());
    EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, true}}), context()->visible);
    context()->clearCalls();
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(sketch(), L"3D");
    EXPECT_FALSE(mode->isChecked());
    EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, false}}), context()->visible);
}

TEST_F(ProposalSketchTest, ThreeDLeavesTheLayerAloneWhileTheEditToolIsCurrent)
{
    ASSERT_NE(context(), nullptr);
    addSketchLayer();
    auto* mode = child<QToolButton>("displayModeButton");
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

// What the drawing and editing tools make shows while they are attached,
// whatever the display; afterwards the layer is as the display says.
TEST_F(ProposalSketchTest, DrawingAndEditingToolsShowTheSketchLayerWhileAttached)
{
    ASSERT_NE(context(), nullptr);
    const int64_t id = addSketchLayer();
    zyl::ToolManager* tools = document->ViewAt(0)->GetToolManager();
    ASSERT_NE(tools, nullptr);

    zyl::MarkupStyle style;
    style.className = L"Buildings";
    style.classType = zyl::ClassTypeBuildings;
    zyl::DrawTool draw(std::make_shared<zyl::DrawToolSettings>(style, L"", VexaGeometryType_Polygon, 0, 0.0));
    zyl::EditTool::SettingsMap settings;
    zyl::EditTool edit(&settings);
    for (const bool twoD : {false, true}) {
        zyl::City city(db);
        ASSERT_TRUE(city.read());
        city.setValue(zyl::City::_Sketch(), twoD ? zyl::City::Sketch2D() : zyl::City::Sketch3D());
        ASSERT_TRUE(city.write());
        for (zyl::Tool* tool : {static_cast<zyl::Tool*>(&draw), static_cast<zyl::Tool*>(&edit)}) {
            context()->clearCalls();
            ASSERT_TRUE(tools->PushTool(tool, false));
            EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, true}}), context()->visible)
                << tool->metaObject()->className() << " 2D " << twoD;
            context()->clearCalls();
            tools->PopTool();
            EXPECT_EQ((std::vector<std::pair<int64_t, bool>>{{id, twoD}}), context()->visible)
                << tool->metaObject()->className() << " 2D " << twoD;
        }
    }
}

TEST_F(ProposalSketchTest, WithoutAMarkupLayerNoLayerChangesButTheModeIsStored)
{
    ASSERT_NE(context(), nullptr);
    context()->clearCalls();
    child<QToolButton>("displayModeButton")->click();
    EXPECT_TRUE(context()->visible.empty());
    zyl::City city(db);
    ASSERT_TRUE(city.read());
    EXPECT_EQ(L"3D", city.getSketch());
}

} // namespace
} // namespace proptest
