// The agent of the ambient-occlusion normal/depth pass: which nodes take
// part and which instance of the normal/depth effect draws each.

#include "RenderPassTestSupport.h"

#include "ADrawContext.h"
#include "AttributeCache.h"
#include "InstancedMesh.h"
#include "Renderer/SSAOAgent.h"
#include "Renderer/SSAORenderer.h"
#include "Renderer/ZYLBasicMaterialEffect.h"
#include "Renderer/ZYLBasicMaterialEffectInstance.h"
#include "TextureInstance.h"
#include "TraversalState.h"
#include "GrafoUtil.h"

using namespace passtest;
using Grafo::Graphics::AGENT_CONTINUE;
using Grafo::Graphics::AGENT_LEAVE_OUT;
using Grafo::Graphics::TraversalState;
using zyl::SSAOAgent;
using zyl::SSAORenderer;

namespace {

// Holds the four variants of the normal/depth effect, with and without instancing and with and
// without an alpha map, plus an agent built on them. Tests send one node at a time through Visit()
// and then compare overrideSeen by address, which shows whether the agent chose a shared instance
// or one made for the node.
class ZylSSAOAgent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first, because the steps below dereference Device().
        GRAFO_REQUIRE_DEVICE();
        UseProgramEffects();
        // Loads the effect with the given macros. The check is an EXPECT because a fatal assertion
        // cannot be used in a lambda that returns a value; a failed load therefore continues with
        // a null instance.
        auto load = [](const zyl::GrafoUtil::MacroList& macros) {
            AutoPtr<IRenderEffect> effect = zyl::GrafoUtil::LoadFXEffect(
                *Device(), SSAORenderer::NormalDepthFiles[0], SSAORenderer::NormalDepthFiles[1], L"", macros, true);
            EXPECT_TRUE(effect);
            return AutoPtr<EffectInstance>(effect ? effect->NewInstance() : nullptr);
        };
        plain = load({});
        instanced = load({{"ZYL_USE_INSTANCING", ""}});
        alpha = load({{"ZYL_USE_ALPHA_MAP", ""}});
        alphaInstanced = load({{"ZYL_USE_ALPHA_MAP", ""}, {"ZYL_USE_INSTANCING", ""}});
        // All four arguments have the same type, so swapped ones would still compile. The order is
        // plain, instanced, alpha, alphaInstanced.
        agent = new SSAOAgent(plain.get(), instanced.get(), alpha.get(), alphaInstanced.get());
        material = new zyl::ZYLBasicMaterialEffect(*Device(), false);
        context = new ADrawContext(Device());
        root = TraversalState::NewTraversalState(nullptr);
        texture = new Grafo::Devices::TextureInstance(Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8).get());
    }

    // Flag and texture are set independently, so a test can have one without the other.
    AutoPtr<zyl::ZYLBasicMaterialEffectInstance> Material(float opacity, bool alphaFlag, bool withTexture = true)
    {
        AutoPtr<EffectInstance> made(material->NewInstance());
        auto* m = dynamic_cast<zyl::ZYLBasicMaterialEffectInstance*>(made.get());
        m->Opacity(opacity);
        m->BaseTextureAlphaFlag(alphaFlag);
        if (withTexture)
            m->BaseTexture(texture.get());
        // A second AutoPtr is built from the raw pointer while made still holds the object. This
        // relies on the reference count living in the object itself.
        return AutoPtr<zyl::ZYLBasicMaterialEffectInstance>(m);
    }

    // Visits the node; answers the agent's value and leaves the override
    // it chose in overrideSeen.
    int Visit(Grafo::Graphics::ARenderNode* node)
    {
        AutoPtr<TraversalState> state(TraversalState::NewTraversalState(root.get()));
        state->Enter(node, *root, false);
        // Clears the choice of the previous visit; otherwise an agent that sets nothing would seem
        // to have chosen the old instance again.
        context->SetOverrideEffectInstance(nullptr);
        const int result = agent->Visit(*context, state.get(), nullptr);
        overrideSeen = dynamic_cast<EffectInstance*>(context->OverrideEffectInstance());
        return result;
    }

    // The box becomes instanced through a second vertex buffer with a single element, a float3
    // offset of zero, so there is one instance at the original place.
    AutoPtr<InstancedMesh> InstancedBox()
    {
        AutoPtr<SimpleMesh> box = BoxMesh(vec3<float>(0, 0, 0), 1);
        AutoPtr<VertexFormat> format(new VertexFormat(0));
        format->AddField(DECLTYPE_FLOAT3, USAGE_TEXCOORD, 9, 1, 1);
        const float offset[3] = {0, 0, 0};
        return AutoPtr<InstancedMesh>(new InstancedMesh(PRIMITIVE_TRIANGLELIST, box->VertexBuffer(), box->IndexBuffer(),
                                                        AVertexBuffer::Create(format, 1, offset, 1),
                                                        box->BoundingBox()));
    }

    AutoPtr<EffectInstance> plain, instanced, alpha, alphaInstanced;
    AutoPtr<SSAOAgent> agent;
    AutoPtr<zyl::ZYLBasicMaterialEffect> material;
    AutoPtr<ADrawContext> context;
    AutoPtr<TraversalState> root;
    AutoPtr<Grafo::Devices::TextureInstance> texture;
    AutoPtr<EffectInstance> overrideSeen;
};

} // namespace

TEST_F(ZylSSAOAgent, OpacityCountsOnlyWithTextureAlpha)
{
    AutoPtr<SimpleMesh> box = BoxMesh(vec3<float>(0, 0, 0), 1);
    struct Case {
        const char* what;
        float opacity;
        bool alphaFlag;
        int expected;
    };
    // The pair 0.7 and 0.69 pins the limit, which itself still takes part. As a float 0.7 is about
    // 0.69999999, so comparing it with a double 0.7 would leave that node out.
    const Case cases[] = {
        {"alpha texture, half opaque: left out", 0.5f, true, AGENT_LEAVE_OUT},
        {"no alpha flag: opacity counts as 1", 0.5f, false, AGENT_CONTINUE},
        {"exactly 0.7 takes part", 0.7f, true, AGENT_CONTINUE},
        {"just below 0.7 is left out", 0.69f, true, AGENT_LEAVE_OUT},
        {"opaque", 1.0f, true, AGENT_CONTINUE},
    };
    for (const Case& c : cases) {
        // The material is a temporary that ends with this statement, so the node has to keep its
        // own reference.
        AutoPtr<GeometryNode> node(new GeometryNode(box.get(), Material(c.opacity, c.alphaFlag).get()));
        EXPECT_EQ(Visit(node.get()), c.expected) << c.what;
        EXPECT_FLOAT_EQ(SSAOAgent::getOpacity(node->EffectInst()), c.alphaFlag ? c.opacity : 1.0f) << c.what;
    }
    // A solid instance counts its opacity with its texture's alpha too.
    AutoPtr<GeometryNode> solid = SolidNode(box.get(), {1, 1, 1});
    auto* s = dynamic_cast<zyl::ZYLSolidEffectInstance*>(solid->EffectInst());
    s->Opacity(0.4f);
    // Opacity 0.4 counts as 1 while the flag is off. Setting the flag on the same node then
    // changes the answer, so the opacity has to be evaluated on each visit.
    EXPECT_EQ(Visit(solid.get()), AGENT_CONTINUE);
    s->TextureAlphaFlag(true);
    EXPECT_EQ(Visit(solid.get()), AGENT_LEAVE_OUT);
    // Without an effect instance a node counts as opaque.
    EXPECT_FLOAT_EQ(SSAOAgent::getOpacity(nullptr), 1.0f);
}

TEST_F(ZylSSAOAgent, GeometryWithoutNormalsOrMeshIsLeftOut)
{
    // One triangle with positions only and no index buffer. The material is opaque and has no
    // alpha flag, so opacity cannot be the reason for leaving the node out.
    const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VertexBufferBuilder vb(3, VF_POSITION);
    vb.SetPositions(0, 3, xyz);
    AutoPtr<SimpleMesh> flat(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), nullptr, SBox3()));
    AutoPtr<GeometryNode> node(new GeometryNode(flat.get(), Material(1, false).get()));
    EXPECT_EQ(Visit(node.get()), AGENT_LEAVE_OUT);
    // The mesh pointer has to be tested before its vertex format is looked at.
    AutoPtr<GeometryNode> empty(new GeometryNode(nullptr, Material(1, false).get()));
    EXPECT_EQ(Visit(empty.get()), AGENT_LEAVE_OUT);
}

TEST_F(ZylSSAOAgent, GroupsPlainAndInstancedMeshesGetTheSharedInstances)
{
    AutoPtr<GroupNode> group = Group({});
    // A group has no mesh either, but unlike a geometry node without one it takes part.
    EXPECT_EQ(Visit(group.get()), AGENT_CONTINUE);
    EXPECT_EQ(overrideSeen.get(), plain.get());
    AutoPtr<SimpleMesh> box = BoxMesh(vec3<float>(0, 0, 0), 1);
    AutoPtr<GeometryNode> node(new GeometryNode(box.get(), Material(1, false).get()));
    EXPECT_EQ(Visit(node.get()), AGENT_CONTINUE);
    EXPECT_EQ(overrideSeen.get(), plain.get());
    // The material settings are the same as for the plain box, so the mesh alone decides which
    // instance is chosen.
    AutoPtr<GeometryNode> many(new GeometryNode(InstancedBox().get(), Material(1, false).get()));
    EXPECT_EQ(Visit(many.get()), AGENT_CONTINUE);
    EXPECT_EQ(overrideSeen.get(), instanced.get());
    EXPECT_FALSE(many->Attributes()) << "shared instances need no cache";
}

TEST_F(ZylSSAOAgent, AlphaTexturedNodeKeepsItsAlphaMapInstanceInItsCache)
{
    // Opacity 0.9 passes the limit, and flag and texture together call for an alpha map. The map
    // differs from node to node, so a shared instance could not carry it.
    AutoPtr<GeometryNode> node(new GeometryNode(InstancedBox().get(), Material(0.9f, true).get()));
    ASSERT_EQ(Visit(node.get()), AGENT_CONTINUE);
    // Holding a reference keeps the instance alive, so the later address comparisons cannot match
    // a new object at a reused address.
    AutoPtr<EffectInstance> first = overrideSeen;
    ASSERT_TRUE(first);
    // The effects are compared, not the instances: the node has its own instance of the same
    // effect.
    EXPECT_EQ(first->Effect(), alphaInstanced->Effect()) << "instanced alpha-map variant";
    const int alphaMap = first->Effect()->IndexOf(Grafo::Objects::Intern(L"gAlphaMap"));
    ASSERT_GE(alphaMap, 0);
    ASSERT_TRUE(first->Values().AsTexture(alphaMap));
    // Compares the underlying textures, because the TextureInstance wrapping them may be a
    // different object.
    EXPECT_EQ(first->Values().AsTexture(alphaMap)->TheTexture(), texture->TheTexture());
    ASSERT_TRUE(node->Attributes());
    EXPECT_EQ(node->Attributes()->ContainerCount(), 1);

    EXPECT_EQ(Visit(node.get()), AGENT_CONTINUE);
    EXPECT_EQ(overrideSeen.get(), first.get()) << "the second visit finds the cached instance";

    // Losing the alpha texture does not drop the cached instance.
    dynamic_cast<zyl::ZYLBasicMaterialEffectInstance*>(node->EffectInst())->BaseTexture(nullptr);
    EXPECT_EQ(Visit(node.get()), AGENT_CONTINUE);
    // The cached instance therefore takes precedence over the material's present texture.
    EXPECT_EQ(overrideSeen.get(), first.get());

    // A plain mesh that gains an alpha texture gets its instance at the
    // next visit, of the plain alpha-map variant.
    AutoPtr<SimpleMesh> box = BoxMesh(vec3<float>(0, 0, 0), 1);
    AutoPtr<zyl::ZYLBasicMaterialEffectInstance> m = Material(1, false, false);
    AutoPtr<GeometryNode> later(new GeometryNode(box.get(), m.get()));
    // This first visit must not record "no alpha map" for good, or the texture set below would go
    // unnoticed.
    EXPECT_EQ(Visit(later.get()), AGENT_CONTINUE);
    EXPECT_EQ(overrideSeen.get(), plain.get());
    // The node uses the same material instance as m, so changes made through m reach it.
    m->BaseTexture(texture.get());
    m->BaseTextureAlphaFlag(true);
    EXPECT_EQ(Visit(later.get()), AGENT_CONTINUE);
    ASSERT_TRUE(overrideSeen);
    EXPECT_EQ(overrideSeen->Effect(), alpha->Effect());
}

TEST_F(ZylSSAOAgent, CloneSharesTheFourInstances)
{
    AutoPtr<SSAOAgent> copy(dynamic_cast<SSAOAgent*>(agent->Clone()));
    ASSERT_TRUE(copy);
    AutoPtr<GroupNode> group = Group({});
    AutoPtr<TraversalState> state(TraversalState::NewTraversalState(root.get()));
    state->Enter(group.get(), *root, false);
    EXPECT_EQ(copy->Visit(*context, state.get(), nullptr), AGENT_CONTINUE);
    // The same address shows that the clone shares the instances. The context is new from SetUp(),
    // so no earlier visit can have left this override.
    EXPECT_EQ(context->OverrideEffectInstance(), plain.get());
    EXPECT_TRUE(copy->GetInterface(Grafo::Objects::Intern(L"SSAOAgent")));
}
