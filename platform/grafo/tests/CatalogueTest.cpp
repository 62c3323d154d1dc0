// The smaller items: device caches, device queries, LOD textures, attribute
// caches, client states inherited down a traversal, group boxes, agent
// lists by name, parameter sets and light sets.

#include <chrono>
#include <thread>

#include "SceneTestSupport.h"

#include "AAgent.h"
#include "ADeviceQuery.h"
#include "ADrawContext.h"
#include "ARenderList.h"
#include "AttributeCache.h"
#include "APipeline.h"
#include "ClassFactory.h"
#include "ClientTraversalState.h"
#include "DepthStencilStates.h"
#include "DeviceCaches.h"
#include "GeometryNode.h"
#include "GraphicScheme.h"
#include "GroupNode.h"
#include "LODTexture.h"
#include "ListOfAgents.h"
#include "NamedAgent.h"
#include "RasterizerStates.h"
#include "TraversalState.h"

using namespace grafotest;
using Grafo::Graphics::AAgent;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::ClientTraversalState;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;
using Grafo::Graphics::ListOfAgents;
using Grafo::Graphics::TraversalState;
using Grafo::Objects::Intern;

namespace {

// The smallest client state that can show inheritance: a number stamped at a group and read back
// at the nodes below it.
class Tag : public ClientTraversalState {
public:
    explicit Tag(int v) : value(v) {}
    // A clone carries the value along, while CreateState starts from the blank value 0, the same
    // one ResetState goes back to.
    ClientTraversalState* CloneState() const override { return new Tag(value); }
    ClientTraversalState* CreateState() const override { return new Tag(0); }
    // The cast is unchecked, so the source has to be a Tag as well.
    void CopyState(const ClientTraversalState& o) override { value = static_cast<const Tag&>(o).value; }
    void ResetState() override { value = 0; }
    const Grafo::Objects::Name* ClassName() const override { return Intern(L"test::Tag"); }
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* n) override
    {
        // Names are compared by pointer. This works because Intern gives the same pointer for
        // equal text, so the string here must match the one TagAgent asks for.
        return n == ClassName() ? this : ClientTraversalState::GetInterface(n);
    }
    int value;
};

// Attaches a tag at groups holding a tag value and records what each
// geometry node sees; leaves out nodes marked to be left out.
class TagAgent : public AAgent {
public:
    // Groups only attach and are not recorded, so seen holds one entry for each geometry node, in
    // the order of the walk.
    int Visit(ADrawContext&, TraversalState* s, Grafo::Objects::IWorldIterator**) override
    {
        if (auto* g = dynamic_cast<GroupNode*>(s->RenderNode())) {
            // Bit 0 says that a tag is present and the bits from 4 up hold its value, so flags of
            // 0x71 attach a tag of 7.
            if (g->Flags() & 0x1)
                s->Attach(new Tag(int(g->Flags() >> 4)));
            return 1;
        }
        auto* tag = dynamic_cast<Tag*>(s->ClientState(L"test::Tag"));
        // -1 stands for no tag in force, which sets it apart from a tag holding 0.
        seen.push_back(tag ? tag->value : -1);
        return 1;
    }
    Grafo::Objects::AObject* Clone() const override { return new TagAgent; }
    std::vector<int> seen;
};

} // namespace

TEST(GrafoCatalogue, DeviceCachesShareByKey)
{
    GRAFO_REQUIRE_DEVICE();
    DeviceCaches& c = Device()->Caches();
    AutoPtr<VertexFormat> a = c.Formats().Acquire(0x10009);
    // Compares addresses: an equal key must give the same object, not an equal copy.
    EXPECT_EQ(a.get(), c.Formats().Acquire(0x10009).get());
    EXPECT_EQ(a->Code(), 0x10009u);
    EXPECT_TRUE(a->Contains(USAGE_NORMAL));
    EXPECT_NE(a.get(), c.Formats().Acquire(0x1).get());
    AutoPtr<ASamplerState> s = c.Samplers().Acquire(FILTER_TRILINEAR, ADDRESS_CLAMP);
    EXPECT_EQ(s.get(), c.Samplers().Acquire(FILTER_TRILINEAR, ADDRESS_CLAMP).get());
    EXPECT_EQ(s->AddressV(), ADDRESS_CLAMP);
    // A target given back is handed out again for the same description only.
    AutoPtr<ATarget> t = AcquireTarget(Device(), 16, 8, FORMAT_RGBA8, 1, 0);
    ASSERT_TRUE(t);
    // Kept only to compare addresses later. It is never dereferenced, because the test gives up
    // its own reference two lines below.
    ATarget* raw = t.get();
    c.Targets().GiveBack(t.get());
    t = nullptr;
    // The size matches and only the format differs, which must be enough to keep the free target
    // from being reused.
    EXPECT_NE(AcquireTarget(Device(), 16, 8, FORMAT_R32F, 1, 0).get(), raw);
    EXPECT_EQ(AcquireTarget(Device(), 16, 8, FORMAT_RGBA8, 1, 0).get(), raw);
}

TEST(GrafoCatalogue, DeviceQueryCountsSamplesAndGoesBackToItsCache)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(8, 8);
    AutoPtr<GLProgram> program = SolidProgram();
    QueryCache& cache = Device()->Caches().Queries();
    AutoPtr<Grafo::Devices::ADeviceQuery> q = cache.Acquire();
    AutoPtr<Grafo::Devices::ADeviceQuery> other = cache.Acquire();
    uint64_t result = 0;
    // A query that was never begun must report that it has no result.
    EXPECT_FALSE(q->GetData(&result, 8)); // nothing measured yet
    {
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), depth.get());
        Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 0, 0, 0), 1, 0);
        Device()->SetDepthStencilState(AutoPtr<ZLess>(new ZLess).get());
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull(Device())).get());
        ASSERT_TRUE(q->Begin());
        // A second query may not open inside the first, and the refusal must leave the first one
        // counting, as the result below confirms.
        EXPECT_FALSE(other->Begin()); // one open query at a time
        program->Use();
        program->SetMatrix("uWVP", ADevMatrix());
        program->SetVec4("uColor", vec4<float>(1, 1, 1, 1));
        // At depth 0.5 the quad passes the less-than test everywhere against a depth buffer
        // cleared to 1, so each of the 8 x 8 pixels gives one sample, 64 in all.
        Sys::Drawing::ScreenQuad(nullptr, 0.5f);
        q->End();
    }
    EXPECT_EQ(q->DataSize(), 8u);
    // The software renderer answers when its threads are done: poll against a
    // deadline, not a count, so a loaded machine does not fail the test.
    bool ready = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The assignment inside the condition keeps the answer of the last poll. The query is asked
    // before the clock is looked at, so it is polled at least once.
    while (!(ready = q->GetData(&result, 8)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ready);
    EXPECT_EQ(result, 64u);
    const size_t before = cache.FreeCount();
    // Tells the cache that the query may be reused. The free count rises by one, and the next
    // Acquire hands out this very object.
    q->ResultRead();
    EXPECT_EQ(cache.FreeCount(), before + 1);
    EXPECT_EQ(cache.Acquire().get(), q.get());
}

TEST(GrafoCatalogue, LODTextureSelectsTheLevelAtOrAbove)
{
    AutoPtr<Grafo::Devices::LODTexture> lod(new Grafo::Devices::LODTexture);
    // Without any level there is nothing to select, and the call says so.
    EXPECT_FALSE(lod->Select(3));
    AutoPtr<ASimpleTexture> small = ASimpleTexture::Create(TextureAttribute(16, 16, FORMAT_RGBA8));
    AutoPtr<ASimpleTexture> big = ASimpleTexture::Create(TextureAttribute(64, 64, FORMAT_RGBA8));
    ASSERT_TRUE(small && big);
    // The higher level goes in first on purpose: LODLevelAt(0) being 4 below shows that the list
    // is ordered by level, not by time of adding.
    lod->AddLOD(big.get(), 6);
    lod->AddLOD(small.get(), 4);
    EXPECT_EQ(lod->LODCount(), 2);
    EXPECT_EQ(lod->LODLevelAt(0), 4);
    EXPECT_EQ(lod->Width(), 64u); // the first added is current
    struct Case {
        int ask;
        uint32_t width;
    };
    // The lowest level that is not below the request wins: 1 and 4 give level 4, 5 and 6 give
    // level 6. A request of 9 lies above all levels and falls back to the highest.
    for (const Case c : {Case{1, 16}, Case{4, 16}, Case{5, 64}, Case{6, 64}, Case{9, 64}}) {
        EXPECT_TRUE(lod->Select(c.ask));
        EXPECT_EQ(lod->Width(), c.width) << c.ask;
    }
}

TEST(GrafoCatalogue, ClientStatesReachEverythingBelowTheirGroupOnly)
{
    // root: [geometry, group(tag 7): [geometry, group(tag 9): [geometry]], geometry]
    AutoPtr<ARenderList> root(new ARenderList);
    AutoPtr<GroupNode> outer(new GroupNode), inner(new GroupNode);
    // 0x71 in all: bit 0 marks the group as tagged and the bits above hold 7, which TagAgent
    // unpacks.
    outer->SetFlags(0x1 | (7 << 4), true);
    inner->SetFlags(0x1 | (9 << 4), true);
    root->Add(new GeometryNode);
    root->Add(outer.get());
    outer->AddChild(new GeometryNode);
    outer->AddChild(inner.get());
    inner->AddChild(new GeometryNode);
    root->Add(new GeometryNode);
    AutoPtr<TagAgent> agent(new TagAgent);
    AutoPtr<ListOfAgents> list(new ListOfAgents);
    list->AddAgent(agent.get());
    AutoPtr<Grafo::Graphics::APipeline> pipeline(new Grafo::Graphics::APipeline);
    pipeline->Agents(list.get());
    ADrawContext context(Device());
    pipeline->Run(context, nullptr, root.get());
    // The 9 shows that an inner tag hides the outer one. The closing -1 belongs to the node after
    // the group and shows that the tag ended with it.
    EXPECT_EQ(agent->seen, (std::vector<int>{-1, 7, 9, -1}));
}

TEST(GrafoCatalogue, GroupBoxesFollowTheirWorldAndMatrix)
{
    AutoPtr<GroupNode> group(new GroupNode);
    // With no children and no matrix the box must be empty, not a point at the origin that would
    // spoil later unions.
    EXPECT_TRUE(group->WorldBox().IsEmpty());
    group->AddChild(new GeometryNode(BoxMesh(vec3<float>(1, 1, 1), 1).get(), nullptr));
    // The mesh is centred on (1, 1, 1) and reaches 1 to each side, so it runs from 0 to 2 on each
    // axis.
    EXPECT_EQ(group->WorldBox(), SBox3(vec3<float>(0, 0, 0), vec3<float>(2, 2, 2)));
    group->WorldMatrix(new SharedMatrix(ADevMatrix::Translation(10, 0, 0)));
    EXPECT_EQ(group->WorldBox(), SBox3(vec3<float>(10, 0, 0), vec3<float>(12, 2, 2)));
    // A matrix changed in place counts once the box flag is cleared.
    group->WorldMatrix()->SetMatrix(ADevMatrix::Translation(0, 5, 0));
    // Still the old box: changing the shared matrix in place does not reach the group's cached
    // box.
    EXPECT_EQ(group->WorldBox().min.x, 10.0f);
    group->SetFlags(Grafo::Graphics::ARenderNode::BOX_VALID, false);
    EXPECT_EQ(group->WorldBox(), SBox3(vec3<float>(0, 5, 0), vec3<float>(2, 7, 2)));
    // A node changed below, told to the world.
    auto* list = dynamic_cast<ARenderList*>(group->World());
    ASSERT_TRUE(list);
    AutoPtr<GeometryNode> far(new GeometryNode(BoxMesh(vec3<float>(0, 0, 50), 1).get(), nullptr));
    list->Add(far.get());
    // The node went into the list directly and not through the group, so the group has to be told
    // to work out its box again.
    group->RecomputeWorldBox();
    // The far box is centred at z 50 and ends at 51, and the group's matrix moves only y.
    EXPECT_EQ(group->WorldBox().max.z, 56.0f - 5.0f);
}

TEST(GrafoCatalogue, AgentListsByNameAndTheStandardList)
{
    // The text mixes padded names with an entry starting with a double colon, which names a whole
    // list. Spaces round the commas must not become part of a name.
    AutoPtr<ListOfAgents> list = ListOfAgents::FromText(L" RealizeBoxAgent , ::StdDrawAgents,SWPickAgent");
    // Counts the agents after that list has been expanded, not the three entries of the text.
    EXPECT_EQ(list->Count(), 9);
    EXPECT_TRUE(list->Find(Intern(L"LODAgent")));
    EXPECT_TRUE(list->Find(Intern(L"SWPickAgent")));
    EXPECT_FALSE(list->Find(Intern(L"NoSuchAgent")));
    {
        // Lives in its own block, so the errors are gathered only for the one call that is meant
        // to fail.
        CollectErrors errors;
        // An unknown name must not add an empty entry. The call returns false and files one report
        // that carries the name.
        EXPECT_FALSE(list->AddAgent(Intern(L"NoSuchAgent")));
        ASSERT_EQ(errors.handler->reports.size(), 1u);
        EXPECT_EQ(errors.handler->reports[0].detail1, L"NoSuchAgent");
    }
    AAgent* lod = list->Find(Intern(L"LODAgent"));
    EXPECT_TRUE(list->Remove(lod));
    EXPECT_FALSE(list->Find(Intern(L"LODAgent")));
    // A prototype registered under a standard name stands in for it.
    auto& factory = Grafo::Objects::ObjModel::Factory();
    // The factory is shared by the whole process, so the standard entry is kept here and put back
    // at the end. Otherwise later tests would get the replacement.
    AutoPtr<Grafo::Objects::AObject> saved = factory.Create(Intern(L"SwapAgent"));
    factory.ReplaceObject(Intern(L"SwapAgent"),
                          AutoPtr<Grafo::Objects::AObject>(new Grafo::Graphics::NamedAgent(Intern(L"MySwap"))));
    AutoPtr<ListOfAgents> replaced = ListOfAgents::FromText(L"SwapAgent");
    // The list finds the agent under its own name, which proves that the replacement was used for
    // SwapAgent.
    EXPECT_TRUE(replaced->Find(Intern(L"MySwap")));
    factory.ReplaceObject(Intern(L"SwapAgent"), saved);
}

TEST(GrafoCatalogue, SchemesKeepShadowedLightsFirstAndCacheLightSets)
{
    using Grafo::Devices::BasicLightValues;
    using Grafo::Devices::GraphicScheme;
    using Grafo::Devices::LightInstance;
    AutoPtr<GraphicScheme> scheme(new GraphicScheme);
    scheme->AddInstance(new LightInstance(BasicLightValues()));
    const uint64_t key = scheme->CompositeKey();
    scheme->AddInstance(new LightInstance(BasicLightValues(), true));
    scheme->AddInstance(new Grafo::Devices::LightSetList); // a fragment that is no light
    // Light sets are stored under this key, so a changed set of fragments must change it, or sets
    // made for the old lights would be found.
    EXPECT_NE(scheme->CompositeKey(), key);
    EXPECT_EQ(scheme->LightCount(), 2);
    EXPECT_EQ(scheme->ShadowedLightCount(), 1);
    // The shadowed light was added second but comes first, so the shadowed lights can be reached
    // as a leading run.
    EXPECT_TRUE(scheme->Light(0)->IsShadowed());
    // Three fragments but two lights: the light set list counts as a fragment and is skipped when
    // lights are counted.
    EXPECT_EQ(scheme->FragmentInstanceCount(), 3);
    const auto* family = Intern(L"BasicMaterial8");
    // A lookup before anything is stored gives null. The same key and family find the stored
    // object afterwards.
    EXPECT_FALSE(scheme->QueryLightSets(scheme->CompositeKey(), family));
    AutoPtr<Grafo::Devices::LightSetList> sets(new Grafo::Devices::LightSetList);
    sets->Add(0, 1, 1, 0).indices.push_back(0);
    scheme->AddLightSets(scheme->CompositeKey(), family, sets.get());
    EXPECT_EQ(scheme->QueryLightSets(scheme->CompositeKey(), family), sets.get());
    // A light with no direction lights nothing.
    EXPECT_TRUE(LightInstance(BasicLightValues()).Properties()->IsDegenerate());
    BasicLightValues down;
    down.direction = vec3<float>(0, 0, -1);
    EXPECT_FALSE(LightInstance(down).Properties()->IsDegenerate());
}

TEST(GrafoCatalogue, AttributeCacheFindsContainersByNamesAndType)
{
    using Grafo::Graphics::AttributeCache;
    AutoPtr<AttributeCache> cache(new AttributeCache);
    const auto* collection = Intern(L"test collection");
    const auto* container = Intern(L"test container");
    EXPECT_FALSE(cache->FindContainer(collection, container, 15));
    AutoPtr<GeometryNode> attribute(new GeometryNode);
    cache->AddCache(collection, container, attribute.get(), 15, false);
    const AttributeCache::Container* c = cache->FindContainer(collection, container, 15);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Count(), 1);
    EXPECT_EQ(c->Attribute(0), attribute.get());
    // The type is part of the key, so the same two names with 14 instead of 15 find nothing.
    EXPECT_FALSE(cache->FindContainer(collection, container, 14));
    // Here the last argument is true and the new attribute takes the place of the old one: the
    // count stays 1 and the attribute differs. The container is looked up afresh below instead of
    // through the earlier pointer.
    cache->AddCache(collection, container, new GeometryNode, 15, true);
    EXPECT_EQ(cache->FindContainer(collection, container, 15)->Count(), 1);
    EXPECT_NE(cache->FindContainer(collection, container, 15)->Attribute(0), attribute.get());
}

namespace {

// Number of CountedNode objects in existence, raised by the constructor and lowered by the
// destructor. It shows the moment a node is really freed, which a list's count cannot.
int g_alive = 0;

class CountedNode : public GeometryNode {
public:
    CountedNode() { ++g_alive; }

protected:
    // Being protected, it rules out local variables and direct deletes, so a node goes away only
    // when its last reference is released.
    ~CountedNode() override { --g_alive; }
};

// Takes every visited node out of the world; the next agent checks that the
// node it visits is still alive.
class RemovingAgent : public AAgent {
public:
    explicit RemovingAgent(ARenderList* world) : m_world(world) {}
    int Visit(ADrawContext&, TraversalState* s, Grafo::Objects::IWorldIterator**) override
    {
        // Takes away the world's reference while the walk still stands on the node, the very case
        // in which a careless walk would touch freed memory.
        m_world->Remove(s->RenderNode());
        return 1;
    }

private:
    // A plain pointer that keeps nothing alive, so the list has to outlive the agent's visits.
    ARenderList* m_world;
};

class CheckingAgent : public AAgent {
public:
    // Counts a visit only while all three nodes exist. At the third node the first two have
    // already left the world, so a walk that freed them early would end with fewer than 3.
    int Visit(ADrawContext&, TraversalState* s, Grafo::Objects::IWorldIterator**) override
    {
        // Every node of the walk is still alive, removed or not.
        visited += s->RenderNode() && g_alive == 3 ? 1 : 0;
        return 1;
    }
    int visited = 0;
};

} // namespace

TEST(GrafoCatalogue, NodesRemovedDuringAWalkLiveUntilItHasPassed)
{
    AutoPtr<ARenderList> world(new ARenderList);
    for (int i = 0; i < 3; ++i)
        world->Add(new CountedNode);
    ASSERT_EQ(g_alive, 3);
    AutoPtr<CheckingAgent> checking(new CheckingAgent);
    AutoPtr<ListOfAgents> list(new ListOfAgents);
    // Must come before the checking agent, so that each node has already been removed when it is
    // checked.
    list->AddAgent(new RemovingAgent(world.get()));
    list->AddAgent(checking.get());
    AutoPtr<Grafo::Graphics::APipeline> pipeline(new Grafo::Graphics::APipeline);
    pipeline->Agents(list.get());
    // This walk draws nothing, so the context gets no device and the test can run without one.
    ADrawContext context(nullptr);
    pipeline->Run(context, nullptr, world.get());
    // Three counted visits also show that removing nodes did not make the walk skip the ones that
    // followed.
    EXPECT_EQ(checking->visited, 3);
    EXPECT_EQ(world->Count(), 0);
    EXPECT_EQ(g_alive, 0); // freed once the walk let go
}
