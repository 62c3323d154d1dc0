// A group's own lighting: the client state a group hands down makes the
// items below it (and only those) draw with its scheme, the pass's scheme
// comes back for the items after it and when the walk ends, and a pass
// scheme set by somebody else meanwhile is left alone.
#include "SceneTestSupport.h"

#include "AAgent.h"
#include "ADrawContext.h"
#include "APipeline.h"
#include "ARenderList.h"
#include "ClientTraversalState.h"
#include "GeometryNode.h"
#include "GraphicScheme.h"
#include "GroupNode.h"
#include "ListOfAgents.h"
#include "LocalLighting.h"
#include "TraversalState.h"

using namespace grafotest;
using Grafo::Devices::GraphicScheme;
using Grafo::Graphics::AAgent;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::ClientTraversalState;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;
using Grafo::Graphics::ListOfAgents;
using Grafo::Graphics::TraversalState;
using Grafo::Objects::Intern;

namespace {

class Lighting : public ClientTraversalState {
public:
    explicit Lighting(GraphicScheme* s) : scheme(s) {}
    ClientTraversalState* CloneState() const override { return new Lighting(scheme.get()); }
    ClientTraversalState* CreateState() const override { return new Lighting(nullptr); }
    void CopyState(const ClientTraversalState& o) override { scheme = static_cast<const Lighting&>(o).scheme; }
    void ResetState() override { scheme = nullptr; }
    void ActivateItem(ADrawContext& context, TraversalState&, int) override
    {
        Grafo::Graphics::SetLocalGraphicScheme(context, scheme.get());
    }
    const Grafo::Objects::Name* ClassName() const override { return Intern(L"test::Lighting"); }
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* n) override
    {
        return n == ClassName() ? this : ClientTraversalState::GetInterface(n);
    }
    AutoPtr<GraphicScheme> scheme;
};

// A group that lights its world with a scheme of its own.
class LitGroup : public GroupNode {
public:
    explicit LitGroup(GraphicScheme* scheme) : state(new Lighting(scheme)) {}
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* n) override
    {
        return n == Grafo::Graphics::HandedDownStateName() ? state.get() : GroupNode::GetInterface(n);
    }
    AutoPtr<Lighting> state;
};

// Records the scheme each geometry node's item would be drawn with.
class SchemeAgent : public AAgent {
public:
    int Visit(ADrawContext& context, TraversalState* s, Grafo::Objects::IWorldIterator**) override
    {
        if (!dynamic_cast<GroupNode*>(s->RenderNode())) {
            s->ActivateItem(context, 0);
            seen.push_back(context.ActiveGraphicScheme());
        }
        return 1;
    }
    Grafo::Objects::AObject* Clone() const override { return new SchemeAgent; }
    std::vector<GraphicScheme*> seen;
};

} // namespace

TEST(GrafoLocalLighting, ItemsBelowALitGroupOnlyAndThePassSchemeAfterwards)
{
    AutoPtr<GraphicScheme> pass(new GraphicScheme), own(new GraphicScheme);
    // root: [geometry, lit: [geometry, group: [geometry]], geometry]
    AutoPtr<ARenderList> root(new ARenderList);
    AutoPtr<LitGroup> lit(new LitGroup(own.get()));
    AutoPtr<GroupNode> inner(new GroupNode);
    root->Add(new GeometryNode);
    root->Add(lit.get());
    lit->AddChild(new GeometryNode);
    lit->AddChild(inner.get());
    inner->AddChild(new GeometryNode);
    root->Add(new GeometryNode);
    AutoPtr<SchemeAgent> agent(new SchemeAgent);
    AutoPtr<ListOfAgents> list(new ListOfAgents);
    list->AddAgent(agent.get());
    AutoPtr<Grafo::Graphics::APipeline> pipeline(new Grafo::Graphics::APipeline);
    pipeline->Agents(list.get());
    ADrawContext context(Device());
    context.GlobalGraphicScheme(pass.get());
    pipeline->Run(context, nullptr, root.get());
    EXPECT_EQ(agent->seen, (std::vector<GraphicScheme*>{pass.get(), own.get(), own.get(), pass.get()}));
    EXPECT_EQ(context.GlobalGraphicScheme(), pass.get());

    // A walk that ends below the lit group gives the pass's scheme back.
    AutoPtr<ARenderList> last(new ARenderList);
    last->Add(lit.get());
    agent->seen.clear();
    pipeline->Run(context, nullptr, last.get());
    EXPECT_EQ(agent->seen, (std::vector<GraphicScheme*>{own.get(), own.get()}));
    EXPECT_EQ(context.GlobalGraphicScheme(), pass.get());
}

TEST(GrafoLocalLighting, APassSchemeSetMeanwhileIsLeftAlone)
{
    AutoPtr<GraphicScheme> pass(new GraphicScheme), own(new GraphicScheme), next(new GraphicScheme);
    ADrawContext context(Device());
    context.GlobalGraphicScheme(pass.get());
    const uint64_t stamp = context.SchemeStamp();
    Grafo::Graphics::SetLocalGraphicScheme(context, own.get());
    EXPECT_EQ(context.ActiveGraphicScheme(), own.get());
    EXPECT_NE(context.SchemeStamp(), stamp) << "the lights are uploaded again";
    // The same scheme again changes nothing.
    const uint64_t localStamp = context.SchemeStamp();
    Grafo::Graphics::SetLocalGraphicScheme(context, own.get());
    EXPECT_EQ(context.SchemeStamp(), localStamp);
    context.GlobalGraphicScheme(next.get());
    Grafo::Graphics::ClearLocalGraphicScheme(context);
    EXPECT_EQ(context.GlobalGraphicScheme(), next.get());
    // Clearing without a local scheme changes nothing.
    Grafo::Graphics::ClearLocalGraphicScheme(context);
    EXPECT_EQ(context.GlobalGraphicScheme(), next.get());
}
