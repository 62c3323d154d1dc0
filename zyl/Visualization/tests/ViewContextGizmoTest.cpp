// Gizmos in a graphics context without tile caches: the gizmo lists, the
// ownership of added gizmos, the shared gizmo meshes and effect, and a
// selectable 3D gizmo that draws although nothing can register it for
// picking.
#include "ViewContextTestSupport.h"

#include <algorithm>

#include "AGizmo2D.h"
#include "AGizmo3D.h"
#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "IHighlighting.h"
#include "IHighlightingContext.h"
#include "LogCapture.h"
#include "ObjectInfoManager.h"
#include "TileSetSelection.h"
#include "ZYLBasicMaterialEffect.h"

#include <gtest/gtest.h>

using namespace viewtest;

using zyl::GrafoGraphicsContext;
using zyl::ObjectInfo;
using zyl::Vec;

namespace {

constexpr int GizmoWidth = 320;
constexpr int GizmoHeight = 240;

const char* const MissingNode = "Attempted to remove a gizmo node that wasn't there.";

// A 3D handle drawn as a flat-coloured box of side 2 * half around its
// position; it says when it is deleted.
class BoxHandle : public zyl::AGizmo3D {
public:
    BoxHandle(TestContext& context, const Vec<3, float>& position, float half, const vec3<float>& colour,
              bool selectable, bool* deleted = nullptr)
        : AGizmo3D(&context, position, selectable)
        , m_deleted(deleted)
    {
        auto* list = dynamic_cast<ARenderList*>(GetGroupNode()->World());
        list->Add(SolidNode(BoxOnGround(-half, -half, half, half, 2 * half, -half).get(), colour).get());
        OnGeomChanged();
    }
    ~BoxHandle() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

private:
    bool* m_deleted;
};

class Label : public zyl::AGizmo2D {
public:
    Label(TestContext& context, bool* deleted = nullptr) : AGizmo2D(&context), m_deleted(deleted) {}
    ~Label() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

private:
    bool* m_deleted;
};

class ContextGizmos : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        context = MakeContext(GizmoWidth, GizmoHeight);
    }

    std::vector<Grafo::Graphics::ARenderNode*> nodes(ARenderList& list) const
    {
        std::vector<Grafo::Graphics::ARenderNode*> out;
        for (const auto& n : *list.Items())
            out.push_back(n.get());
        return out;
    }
    std::vector<Grafo::Graphics::ARenderNode*> gizmoNodes() { return nodes(*context->impl().gizmoRenderList); }
    std::vector<Grafo::Graphics::ARenderNode*> overlayNodes()
    {
        return nodes(*context->impl().overlayRenderList->NoCullingItems());
    }

    std::unique_ptr<TestContext> context;
};

// A colour that passes for the one expected after the gizmo pass.
bool IsGreen(const Rgb& c)
{
    return c.g > 200 && c.r < 60 && c.b < 80;
}

} // namespace

TEST_F(ContextGizmos, SelectableGizmoDrawsAndPickingWarnsWithoutTileCaches)
{
    zyltest::LogCapture log;
    // Grey ground under the camera at (500, 500, 550): the projection is
    // fitted to the world, and the gizmo floats between it and the eye.
    AutoPtr<GeometryNode> ground = Square(vec3<float>(500, 500, 0), 200, vec3<float>(0.5f, 0.5f, 0.5f));
    context->ObjectManager()->AddNode(ground.get());
    auto* handle = new BoxHandle(*context, Vec<3, float>(500, 500, 150), 30, vec3<float>(0, 1, 0), true);
    // No object info manager hands out an id: the gizmo is not pickable.
    EXPECT_FALSE(handle->SelectionID().valid());
    EXPECT_NE(handle->SelectionID().classID(), zyl::ObjectInfoManager::GizmoClassID);

    context->Render();
    const Frame before = ReadFrame(context->impl().colorTarget.get());
    ASSERT_EQ(before.width, uint32_t(GizmoWidth));
    EXPECT_FALSE(IsGreen(RgbAt(before, GizmoWidth / 2, GizmoHeight / 2)))
        << RgbAt(before, GizmoWidth / 2, GizmoHeight / 2);

    handle->Show();
    context->Render();
    const Frame after = ReadFrame(context->impl().colorTarget.get());
    SaveFrameIfFailed(after, "gizmo");
    EXPECT_TRUE(IsGreen(RgbAt(after, GizmoWidth / 2, GizmoHeight / 2)))
        << RgbAt(after, GizmoWidth / 2, GizmoHeight / 2);
    EXPECT_EQ(RgbAt(after, 2, 2), RgbAt(before, 2, 2)) << "the gizmo covers only the middle";

    // Picking there: the WARN line and no result.
    ObjectInfo picked;
    EXPECT_FALSE(context->getIDAtPixel(Vec<2, int>(GizmoWidth / 2, GizmoHeight / 2), picked, false));
    EXPECT_FALSE(picked.valid());
    EXPECT_EQ(log.count("IDBufferSelection is only possible with the TileCacheRenderer"), 1);

    // Highlighting the gizmo or the tiles has nothing to act on.
    context->setGizmoHighlighting(handle->SelectionID(), zyl::Color4B(255, 0, 0, 255));
    context->setHighlighting(std::shared_ptr<zyl::IHighlighting>());
    // And through the interface the highlighting manager holds.
    zyl::IHighlightingContext& highlighting = *context;
    highlighting.setHighlighting(std::shared_ptr<zyl::IHighlighting>());
    highlighting.updateHighlighting(std::map<ObjectInfo, zyl::Color4B>{{ObjectInfo(3, 4), zyl::Color4B(1, 2, 3, 4)}});
    highlighting.updateHighlighting(int64_t(2));
    highlighting.updateHighlighting(zyl::InvalidLayerID());
    context->Render();
    EXPECT_TRUE(IsGreen(RgbAt(ReadFrame(context->impl().colorTarget.get()), GizmoWidth / 2, GizmoHeight / 2)));

    // Deleting a shown gizmo takes it out of the context.
    delete handle;
    EXPECT_TRUE(context->impl().heldGizmos.empty());
    EXPECT_TRUE(gizmoNodes().empty());
    EXPECT_EQ(log.count(MissingNode), 0);
}

TEST_F(ContextGizmos, EachKindJoinsItsOwnList)
{
    BoxHandle handle(*context, Vec<3, float>(0, 0, 0), 1, vec3<float>(1, 1, 1), false);
    Label label(*context);
    zyl::AGizmo* any3D = &handle;
    zyl::AGizmo* any2D = &label;
    context->AddGizmo(any3D);
    context->AddGizmo(any2D);
    EXPECT_EQ(gizmoNodes(), std::vector<Grafo::Graphics::ARenderNode*>{handle.GetRenderNode()});
    EXPECT_EQ(overlayNodes(), std::vector<Grafo::Graphics::ARenderNode*>{label.GetRenderNode()});
    EXPECT_EQ(context->impl().heldGizmos.size(), 2u);

    context->RemoveGizmo(any3D);
    context->RemoveGizmo(any2D);
    EXPECT_TRUE(gizmoNodes().empty());
    EXPECT_TRUE(overlayNodes().empty());
    EXPECT_TRUE(context->impl().heldGizmos.empty());
}

TEST_F(ContextGizmos, AddingTwiceKeepsOneNodeAndLaterLabelsComeFirst)
{
    Label a(*context), b(*context);
    a.Show();
    a.Show();
    EXPECT_EQ(overlayNodes().size(), 1u);
    b.Show();
    EXPECT_EQ(overlayNodes(), (std::vector<Grafo::Graphics::ARenderNode*>{b.GetRenderNode(), a.GetRenderNode()}));
    // Removing twice is as quiet as adding twice.
    zyltest::LogCapture log;
    a.Hide();
    a.Hide();
    EXPECT_EQ(overlayNodes(), std::vector<Grafo::Graphics::ARenderNode*>{b.GetRenderNode()});
    EXPECT_EQ(log.count(MissingNode), 0);
}

TEST_F(ContextGizmos, RemovingAGizmoWhoseNodeWentAwayWarnsAndForgetsIt)
{
    BoxHandle handle(*context, Vec<3, float>(0, 0, 0), 1, vec3<float>(1, 1, 1), false);
    Label label(*context);
    handle.Show();
    label.Show();
    // Other code takes the nodes out of the lists.
    context->impl().gizmoRenderList->Remove(handle.GetRenderNode());
    context->impl().overlayRenderList->NoCullingItems()->Remove(label.GetRenderNode());

    zyltest::LogCapture log;
    handle.Hide();
    label.Hide();
    EXPECT_EQ(log.count(MissingNode), 2);
    EXPECT_TRUE(context->impl().heldGizmos.empty());

    // Added again, the node is back.
    handle.Show();
    EXPECT_EQ(gizmoNodes(), std::vector<Grafo::Graphics::ARenderNode*>{handle.GetRenderNode()});
    handle.Hide();
}

TEST_F(ContextGizmos, TheContextDeletesTheGizmosStillAdded)
{
    bool shown3D = false, shown2D = false;
    auto* a = new BoxHandle(*context, Vec<3, float>(0, 0, 0), 1, vec3<float>(1, 1, 1), true, &shown3D);
    auto* b = new Label(*context, &shown2D);
    a->Show();
    b->Show();
    zyltest::LogCapture log;
    context.reset();
    EXPECT_TRUE(shown3D);
    EXPECT_TRUE(shown2D);
    EXPECT_EQ(log.count(MissingNode), 0);
}

TEST_F(ContextGizmos, SharedMeshesAndEffectAreMadeOnce)
{
    Grafo::Devices::SimpleMesh* cube = context->GetCubeMesh();
    Grafo::Devices::SimpleMesh* cone = context->GetConeMesh();
    Grafo::Devices::ARenderEffect* effect = context->GetGizmoEffect();
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cone, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(context->GetCubeMesh(), cube);
    EXPECT_EQ(context->GetConeMesh(), cone);
    EXPECT_EQ(context->GetGizmoEffect(), effect);
    EXPECT_NE(dynamic_cast<zyl::ZYLBasicMaterialEffect*>(effect), nullptr);

    // The unit cube: four vertices and two triangles a face, 0 to 1.
    EXPECT_EQ(cube->VertexBuffer()->VertexCount(), 24u);
    EXPECT_EQ(cube->IndexBuffer()->IndexCount(), 36u);
    EXPECT_EQ(cube->BoundingBox(), SBox3(vec3<float>(0, 0, 0), vec3<float>(1, 1, 1)));
    // The cone of 10 ring positions: 9 sides of two triangles, a base fan
    // of 8; 2 x 10 side vertices and 10 base vertices.
    EXPECT_EQ(cone->VertexBuffer()->VertexCount(), 30u);
    EXPECT_EQ(cone->IndexBuffer()->IndexCount(), 3u * (2 * 9 + 8));
    const SBox3 box = cone->BoundingBox();
    EXPECT_NEAR(box.min.x, -1.f, 0.07f);
    EXPECT_NEAR(box.max.x, 1.f, 1e-5f);
    EXPECT_NEAR(box.min.z, 0.f, 1e-6f);
    EXPECT_NEAR(box.max.z, 1.f, 1e-6f);
}

TEST_F(ContextGizmos, GeometryIsScaleThenRotationThenTranslation)
{
    BoxHandle handle(*context, Vec<3, float>(10, 20, 0), 1, vec3<float>(1, 1, 1), false);
    handle.SetSize(Vec<3, float>(2, 3, 1));
    handle.SetRotateZ(90);
    handle.SetOffsetZ(5);
    const ADevMatrix expected = ADevMatrix::Multiply(
        ADevMatrix::Scaling(2, 3, 1),
        ADevMatrix::Multiply(ADevMatrix::RotationZ(90 * 0.017453292f), ADevMatrix::Translation(10, 20, 5)));
    const ADevMatrix& actual = handle.GetRenderNode()->WorldMatrix()->Matrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), 1e-5f) << r << ", " << c;
}

// A label's unit quad, scaled to its size and moved to its position, covers
// those pixels from the top-left corner, over the scene.
TEST_F(ContextGizmos, LabelsDrawInTheOverlayInPixelsFromTheTopLeft)
{
    Label label(*context);
    auto* list = dynamic_cast<ARenderList*>(label.GetGroupNode()->World());
    list->Add(SolidNode(Rectangle(0, 0, 1, 1, 0, true).get(), vec3<float>(0, 0, 1)).get());
    label.SetSize(40, 30);
    label.SetPosition(10, 20);
    label.Show();
    context->Render();
    const Frame frame = ReadFrame(context->impl().colorTarget.get());
    SaveFrameIfFailed(frame, "label");
    const Rgb blue{0, 0, 255};
    EXPECT_EQ(RgbAt(frame, 30, 35), blue);
    EXPECT_EQ(RgbAt(frame, 11, 21), blue);
    EXPECT_EQ(RgbAt(frame, 48, 48), blue);
    EXPECT_FALSE(Near(RgbAt(frame, 30, 55), blue, 40)) << "below the label";
    EXPECT_FALSE(Near(RgbAt(frame, 55, 35), blue, 40)) << "right of the label";
    EXPECT_FALSE(Near(RgbAt(frame, 30, GizmoHeight - 35), blue, 40)) << "the label is not drawn from the bottom";

    label.Hide();
    context->Render();
    EXPECT_FALSE(Near(RgbAt(ReadFrame(context->impl().colorTarget.get()), 30, 35), blue, 40));
}
