/*
 * Draws gizmo nodes with their highlighting colour and, if asked, see-through, and defers the
 * items that end up transparent. Visit finds the colour for a node, has CreateModifiedEffect
 * prepare each item and then either draws it or adds it to the list. A highlighted group hands its
 * colour down through a tag on the traversal state. The list is shared through an output
 * parameter: BeginPass empties it, Visit fills it and the scene renderer draws it after the
 * traversal.
 */
#include "GizmoAgent.h"

#include "ADrawContext.h"
#include "AParameter.h"
#include "AParameterSet.h"
#include "BasicMaterialEffectInstance.h"
#include "ClientTraversalState.h"
#include "Color4B.h"
#include "EffectInstance.h"
#include "GroupNode.h"
#include "IRenderItem.h"
#include "ObjectInfoManager.h"
#include "RenderItem.h"
#include "TraversalState.h"
#include "TraversalStateList.h"
#include "ZYL2Grafo.h"
#include "ZYLBasicMaterialEffectInstance.h"
#include "ZYLSolidEffectInstance.h"

namespace zyl {

namespace {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::Name;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

// The text has to match the name the scene renderer searches the outputs for; otherwise the
// deferred items would not be found and drawn.
const Name* ListName()
{
    static const Name* name = Grafo::Objects::Intern(L"TransparencyList");
    return name;
}

// Carries the highlighting colour of a gizmo group to the traversal states
// of everything below it.
class GizmoHighlightingTag : public GG::ClientTraversalState {
public:
    explicit GizmoHighlightingTag(const Grafo::vec3<float>& colour = Grafo::vec3<float>(0, 0, 0)) : m_colour(colour) {}
    const Grafo::vec3<float>& colour() const { return m_colour; }

    // A clone keeps the colour, while CreateState below starts from black.
    GG::ClientTraversalState* CloneState() const override { return new GizmoHighlightingTag(m_colour); }
    GG::ClientTraversalState* CreateState() const override { return new GizmoHighlightingTag; }
    void CopyState(const GG::ClientTraversalState& other) override
    {
        // A state of another class is ignored and the colour stays as it was.
        if (auto* tag = dynamic_cast<const GizmoHighlightingTag*>(&other))
            m_colour = tag->m_colour;
    }
    void ResetState() override { m_colour = Grafo::vec3<float>(0, 0, 0); }
    const Name* ClassName() const override { return GizmoAgent::HighlightingTagName(); }
    Grafo::Objects::AObject* GetInterface(const Name* name) override
    {
        // Names are compared by pointer, which works because HighlightingTagName returns one
        // interned name. Any other name gives null.
        return name == GizmoAgent::HighlightingTagName() ? this : nullptr;
    }

private:
    Grafo::vec3<float> m_colour;
};

// A clone of a material instance (the graphics layer's or the program's,
// which share these setters) with the colour as its diffuse and ambient
// colour and the see-through opacity applied as asked.
template <class Material>
AutoPtr<GD::EffectInstance> TintedMaterial(Material& material, bool highlighted, bool transparent,
                                           const Grafo::vec3<float>& colour)
{
    // The changes go to a clone because the gizmo renderer draws the same world twice; a tint or
    // opacity set on the original would still be there in the second run. If the clone is not of
    // the expected class, the result is null and the caller keeps the original item.
    AutoPtr<Material> copy(dynamic_cast<Material*>(material.Clone()));
    if (copy && highlighted) {
        copy->DiffuseColor(colour);
        copy->AmbientColor(colour);
    }
    if (copy && transparent)
        copy->Opacity(GizmoAgent::SeeThroughOpacity);
    return AutoPtr<GD::EffectInstance>(copy.get());
}

// A clone of the instance with the colour and opacity applied, or null when
// the instance is of none of the three kinds.
AutoPtr<GD::EffectInstance> ModifiedCopy(GD::EffectInstance* e, bool highlighted, bool transparent,
                                         const Grafo::vec3<float>& colour)
{
    // A null instance fails all three casts and so ends in the empty result at the bottom.
    if (auto* basic = dynamic_cast<GD::BasicMaterialEffectInstance*>(e))
        return TintedMaterial(*basic, highlighted, transparent, colour);
    if (auto* material = dynamic_cast<ZYLBasicMaterialEffectInstance*>(e))
        return TintedMaterial(*material, highlighted, transparent, colour);
    // The solid effect has a single colour to set, where the materials take the tint as both
    // diffuse and ambient colour.
    if (auto* solid = dynamic_cast<ZYLSolidEffectInstance*>(e)) {
        AutoPtr<ZYLSolidEffectInstance> copy(dynamic_cast<ZYLSolidEffectInstance*>(solid->Clone()));
        if (copy && highlighted)
            copy->Color(colour);
        if (copy && transparent)
            copy->Opacity(GizmoAgent::SeeThroughOpacity);
        return AutoPtr<GD::EffectInstance>(copy.get());
    }
    return {};
}

} // namespace

const Name* GizmoAgent::HighlightingTagName()
{
    static const Name* name = Grafo::Objects::Intern(L"zyl::GizmoHighlightingTag");
    return name;
}

GizmoAgent::GizmoAgent(const std::shared_ptr<ObjectInfoManager>& manager, bool transparent)
    : m_manager(manager)
    , m_transparent(transparent)
    , m_list(new GG::TraversalStateList)
{
    PublishList();
}

GizmoAgent::GizmoAgent(const GizmoAgent& other)
    : AAgent(other)
    , m_manager(other.m_manager)
    , m_transparent(other.m_transparent)
    , m_list(other.m_list)
{
    // Points this agent's output at the shared list, so that what Visit adds and what a reader of
    // the outputs finds are the same object.
    PublishList();
}

GizmoAgent& GizmoAgent::operator=(const GizmoAgent& other)
{
    m_manager = other.m_manager;
    m_transparent = other.m_transparent;
    m_list = other.m_list;
    PublishList();
    return *this;
}

GizmoAgent::~GizmoAgent() = default;

// Makes the output parameter on the first call and reuses it later, so calling this again after an
// assignment replaces the list without adding a second parameter of the same name.
void GizmoAgent::PublishList()
{
    GD::AParameter* output = Outputs()->Find(ListName());
    if (!output) {
        AutoPtr<GD::AParameter> made(new GD::AParameter(ListName(), GD::AParameter::TYPE_COUNTEDOBJECT));
        Outputs()->Add(made);
        output = made.get();
    }
    output->SetObject(m_list.get());
}

Grafo::Objects::AObject* GizmoAgent::Clone() const
{
    // Goes through the ordinary constructor and not the copy constructor, which would share the
    // list; a pass of the clone would then clear the items collected by this agent.
    return new GizmoAgent(m_manager, m_transparent);
}

bool GizmoAgent::BeginPass(GD::ADrawContext&, Grafo::Objects::IWorld*, bool)
{
    // If another list object was put into the output since the last pass, adopt it, so that Visit
    // fills the list that readers will get. A missing output or an object of another class leaves
    // m_list as it is.
    if (GD::AParameter* output = Outputs()->Find(ListName()))
        if (auto* list = dynamic_cast<GG::TraversalStateList*>(output->AsObject()); list && list != m_list.get())
            m_list = list;
    // Without this, items deferred in an earlier pass would be drawn again.
    m_list->Clear();
    return false;
}

// A node's own highlighting colour comes first, then the tag inherited from a group above it, and
// without either the items keep their colours. A yellow group with a red handle below it thus
// gives a red handle, and its other children turn yellow.
int GizmoAgent::Visit(GD::ADrawContext& context, GG::TraversalState* state, Grafo::Objects::IWorldIterator**)
{
    if (!state)
        return GG::AGENT_CONTINUE;
    GG::ARenderNode* node = state->RenderNode();
    Grafo::vec3<float> colour(0, 0, 0);
    bool highlighted = false;
    ObjectInfo info;
    bool ownColour = false;
    // Without a manager no node has a colour of its own, but a tag already on the state still
    // counts.
    if (m_manager && node && m_manager->getGizmoID(info, node)) {
        const Color4B c = m_manager->getGizmoHighlighting(info);
        if (!c.isNone()) {
            colour = ZYL2Grafo::Color4ToFloat3(Vec<4, unsigned char>(c.r, c.g, c.b, c.a));
            if (dynamic_cast<GG::GroupNode*>(node)) {
                // The group draws nothing itself: the library passes the
                // tag on to the traversal states of its descendants.
                AutoPtr<GizmoHighlightingTag> tag(new GizmoHighlightingTag(colour));
                state->Attach(tag.get());
                return GG::AGENT_CONTINUE;
            }
            highlighted = true;
            ownColour = true;
        }
    }
    // A gizmo whose own colour is none also gets here, so it takes on the group's colour.
    if (!ownColour)
        if (auto* tag = dynamic_cast<GizmoHighlightingTag*>(state->ClientState(HighlightingTagName()))) {
            colour = tag->colour();
            highlighted = true;
        }

    const int n = state->ItemCount();
    for (int i = 0; i < n; ++i) {
        AutoPtr<GD::IRenderItem> item(state->Item(i));
        if (!item)
            continue;
        // The result can be the original item, but it is not null, because null items were skipped
        // above; the lines below rely on that.
        AutoPtr<GD::IRenderItem> modified = CreateModifiedEffect(item.get(), highlighted, m_transparent, colour);
        // Each item gets a state of its own, derived from the node's, so items of one node can go
        // separate ways: of three items with one transparent, two are drawn now and one is
        // deferred.
        AutoPtr<GG::TraversalState> single(GG::TraversalState::NewTraversalState(state));
        single->AddItem(modified.get());
        GD::EffectInstance* effect = modified->EffectInst();
        // The test looks at the modified effect, so the see-through opacity counts even if the
        // original was opaque. An item without an effect is drawn at once.
        if (effect && effect->IsTransparent(context)) {
            single->WorldBox();
            m_list->Add(single.get());
        } else {
            // The index is 0 and not i, because this state holds just the one item.
            single->ActivateItem(context, 0);
            modified->Draw(context, 0);
        }
    }
    // The items have been drawn or deferred by now; clearing them keeps a later agent in the list
    // from drawing them a second time.
    state->ClearItems();
    return GG::AGENT_CONTINUE;
}

AutoPtr<GD::IRenderItem> GizmoAgent::CreateModifiedEffect(GD::IRenderItem* item, bool highlighted, bool transparent,
                                                          const Grafo::vec3<float>& colour)
{
    // A null item passes through here or at the next return as null, provided nothing needs
    // changing.
    if (!item || (!highlighted && !transparent))
        return AutoPtr<GD::IRenderItem>(item);
    AutoPtr<GD::EffectInstance> modified = ModifiedCopy(item->EffectInst(), highlighted, transparent, colour);
    if (!modified)
        return AutoPtr<GD::IRenderItem>(item);
    // The new item uses the same geometry and differs in its effect; the node's own item is not
    // touched.
    AutoPtr<GD::RenderItem> copy(new GD::RenderItem(item->Geometry(), modified.get()));
    // The constructor takes only geometry and effect, so the clipping planes are carried over
    // separately; without them a highlighted gizmo would no longer be clipped like the plain one.
    copy->ClippingPlanes(item->ClippingPlanes());
    return AutoPtr<GD::IRenderItem>(copy.get());
}

const Name* GizmoAgent::ClassName() const
{
    static const Name* name = Grafo::Objects::Intern(L"zyl::GizmoAgent");
    return name;
}

Grafo::Objects::AObject* GizmoAgent::GetInterface(const Name* name)
{
    return name == GizmoAgent::ClassName() ? this : AAgent::GetInterface(name);
}

} // namespace zyl
