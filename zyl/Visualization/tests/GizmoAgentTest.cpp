// The gizmo agent's modified effects: which kinds are tinted and made
// see-through, and that the given item stays as it was.
#include "FramePassTestSupport.h"

#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "GizmoAgent.h"
#include "RenderItem.h"
#include "VertexColorEffect.h"
#include "ZYLBasicMaterialEffect.h"
#include "ZYLBasicMaterialEffectInstance.h"
#include "ZYLSolidEffectInstance.h"

using namespace frametest;
using zyl::GizmoAgent;

namespace {

// What an instance says of its colour and opacity, whatever its kind
// (null for kinds the agent does not modify).
struct Look {
    vec3<float> diffuse, ambient;
    float opacity = 1;
};
// Tries each known class in turn and fills look from the first that fits. For any other kind it
// returns false and leaves look untouched, so the values may be used only after a true result.
bool Describe(EffectInstance* e, Look& look)
{
    if (auto* b = dynamic_cast<BasicMaterialEffectInstance*>(e)) {
        look = {b->DiffuseColor(), b->AmbientColor(), b->Opacity()};
        return true;
    }
    if (auto* m = dynamic_cast<zyl::ZYLBasicMaterialEffectInstance*>(e)) {
        look = {m->DiffuseColor(), m->AmbientColor(), m->Opacity()};
        return true;
    }
    if (auto* s = dynamic_cast<zyl::ZYLSolidEffectInstance*>(e)) {
        // This kind has a single colour, reported as both diffuse and ambient, so the same pair of
        // tint checks works for all three kinds.
        look = {s->Color(), s->Color(), s->Opacity()};
        return true;
    }
    return false;
}

} // namespace

// Runs four kinds of effect through all four combinations of highlighted and transparent. Three
// kinds must come back as modified copies; vertex colours must come back as the item that was
// given.
TEST(GizmoAgent, ModifiedEffectsAreTintedCopiesAndTheGivenItemStays)
{
    FRAME_REQUIRE_DEVICE();
    AutoPtr<IRenderEffect> basicEffect(new BasicMaterialEffect(*Device(), false));
    AutoPtr<IRenderEffect> materialEffect(new zyl::ZYLBasicMaterialEffect(*Device(), false));
    AutoPtr<IRenderEffect> vertexColour(new VertexColorEffect(*Device(), false));
    // The solid instance is taken from a ready-made node, whereas the other three come from
    // NewInstance on an effect. Its grey of 0.2 differs from the tint in every channel.
    AutoPtr<GeometryNode> solidNode = Square(vec3<float>(0, 0, 0), 1, vec3<float>(0.2f, 0.2f, 0.2f));
    const std::vector<std::pair<const char*, AutoPtr<EffectInstance>>> kinds = {
        {"basic material", AutoPtr<EffectInstance>(basicEffect->NewInstance())},
        {"program material", AutoPtr<EffectInstance>(materialEffect->NewInstance())},
        {"program solid", AutoPtr<EffectInstance>(solidNode->EffectInst())},
        {"vertex colours", AutoPtr<EffectInstance>(vertexColour->NewInstance())},
    };
    // Three different values, so that swapped channels would show.
    const vec3<float> tint(0.1f, 0.6f, 0.9f);
    for (const auto& kind : kinds) {
        AutoPtr<SimpleMesh> mesh = Rectangle(0, 0, 1, 1, 0);
        AutoPtr<Grafo::Devices::RenderItem> item(new Grafo::Devices::RenderItem(mesh.get(), kind.second.get()));
        Look before;
        // Decides which expectations apply below. For vertex colours it is false, and before is
        // then not used.
        const bool known = Describe(kind.second.get(), before);
        EXPECT_EQ(GizmoAgent::CreateModifiedEffect(item.get(), false, false, tint).get(), item.get())
            << kind.first << ": neither highlighted nor transparent gives the item itself";
        for (bool highlighted : {false, true})
            for (bool transparent : {false, true}) {
                // This combination was checked just above, where it gives back the item itself.
                if (!highlighted && !transparent)
                    continue;
                AutoPtr<IRenderItem> made =
                    GizmoAgent::CreateModifiedEffect(item.get(), highlighted, transparent, tint);
                if (!known) {
                    EXPECT_EQ(made.get(), item.get()) << kind.first << ": drawn unchanged";
                    continue;
                }
                ASSERT_NE(made.get(), item.get()) << kind.first;
                // The mesh is shared between both items; only the effect is replaced.
                EXPECT_EQ(made->Geometry(), mesh.get()) << kind.first;
                EXPECT_NE(made->EffectInst(), kind.second.get()) << kind.first << ": a copy";
                Look after;
                ASSERT_TRUE(Describe(made->EffectInst(), after)) << kind.first;
                // Highlighting and transparency act independently. The grey solid with only
                // transparent set keeps 0.2 and gets opacity 0.33; with only highlighted set it
                // takes the tint and keeps its opacity.
                EXPECT_EQ(after.diffuse, highlighted ? tint : before.diffuse) << kind.first;
                EXPECT_EQ(after.ambient, highlighted ? tint : before.ambient) << kind.first;
                EXPECT_FLOAT_EQ(after.opacity, transparent ? 0.33f : before.opacity) << kind.first;
                // Also requires the source effects to be opaque: a copy that is only highlighted
                // keeps their opacity and must not count as transparent.
                EXPECT_EQ(made->EffectInst()->IsTransparent(ADrawContext(Device())), transparent) << kind.first;
                Look unchanged;
                // Read again after every combination, so a change that leaked through to the given
                // effect is caught by the call that made it.
                Describe(kind.second.get(), unchanged);
                EXPECT_EQ(unchanged.diffuse, before.diffuse) << kind.first << ": the given effect stays";
                EXPECT_FLOAT_EQ(unchanged.opacity, before.opacity) << kind.first;
            }
    }
}
