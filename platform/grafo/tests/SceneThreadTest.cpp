// Nodes added and removed on other threads while frames draw: through the
// object manager (applied at synchronisation) and straight into a render
// list (taking effect at the next walk). Walkers keep the nodes they pass
// alive, so a node dropped by every other holder mid-frame is still drawn
// safely.

#include "SceneTestSupport.h"

#include <atomic>
#include <thread>

#include "ARenderList.h"
#include "BaseStage.h"
#include "DepthStencilStates.h"
#include "EffectCache.h"
#include "GeometryNode.h"
#include "GroupNode.h"
#include "RasterizerStates.h"
#include "StandardObjectManager.h"

using namespace grafotest;
using Grafo::Devices::EffectInstance;
using Grafo::Devices::IRenderEffect;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::ARenderNode;
using Grafo::Graphics::BaseStage;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;
using Grafo::Graphics::StandardObjectManager;

namespace {

const char* kEffect = R"(
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(grafoWorldViewProjection * vec4(aPosition, 1.0)); }
[pass 0 fragment]
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

} // namespace

TEST(GrafoSceneThreads, ObjectManagerQueuesUntilSynchronised)
{
    AutoPtr<ARenderList> list(new ARenderList);
    AutoPtr<StandardObjectManager> manager(new StandardObjectManager(list.get()));
    AutoPtr<GeometryNode> a(new GeometryNode), b(new GeometryNode);
    manager->AddNode(a.get());
    manager->AddNode(b.get());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(manager->SyncChanges(), 2u);
    EXPECT_EQ(list->Count(), 2);
    // Added and removed before a synchronisation: never enters.
    AutoPtr<GeometryNode> c(new GeometryNode);
    manager->AddNode(c.get());
    manager->RemoveNode(c.get());
    manager->RemoveNode(a.get());
    manager->SyncChanges();
    EXPECT_EQ(list->Count(), 1);
    EXPECT_FALSE(list->Contains(a.get()));
    EXPECT_TRUE(list->Contains(b.get()));
    // A snapshot keeps what it listed, whatever happens to the list.
    ARenderList::Snapshot snapshot = list->Items();
    list->Remove(b.get());
    b = nullptr;
    ASSERT_EQ(snapshot->size(), 1u);
    EXPECT_EQ((*snapshot)[0]->RefCount(), 1);
    EXPECT_EQ(list->Count(), 0);
}

TEST(GrafoSceneThreads, NodesComeAndGoWhileFramesDraw)
{
    GRAFO_REQUIRE_DEVICE();
    TempDir dir;
    WriteText(dir.file("ThreadWhite10.fx"), kEffect);
    AutoPtr<IRenderEffect> effect = AcquireEffect(Device(), dir.wfile("ThreadWhite10.fx"), nullptr);
    ASSERT_TRUE(effect);
    AutoPtr<EffectInstance> white(effect->NewInstance());
    AutoPtr<SimpleMesh> box = BoxMesh(vec3<float>(0, 0, 0), 2);

    AutoPtr<ARenderList> world(new ARenderList);
    AutoPtr<StandardObjectManager> manager(new StandardObjectManager(world.get()));
    AutoPtr<GroupNode> group(new GroupNode);
    world->Add(group.get());

    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(32, 32, FORMAT_RGBA8);
    AutoPtr<BaseStage> stage(new BaseStage(Device()));
    stage->Arguments()->Find(L"World")->SetObject(world.get());
    stage->Arguments()->Find(L"Camera")->SetObject(CameraLookingDown().get());
    stage->Arguments()->Find(L"Target")->SetObject(target.get());

    std::atomic<bool> stop{false};
    constexpr int kRounds = 300;
    // Builds nodes on its own thread, hands them to the manager, and takes
    // them out again; drops its references at once.
    std::thread producer([&] {
        for (int i = 0; i < kRounds; ++i) {
            AutoPtr<GeometryNode> node(new GeometryNode(box.get(), white.get()));
            node->WorldMatrix(new SharedMatrix(ADevMatrix::Translation(float(i % 20) - 10, 0, 0)));
            manager->AddNode(node.get());
            if (i % 3 == 0)
                manager->RemoveNode(node.get());
        }
    });
    // Changes the group's own list directly.
    std::thread editor([&] {
        std::vector<AutoPtr<ARenderNode>> added;
        for (int i = 0; i < kRounds; ++i) {
            AutoPtr<GeometryNode> node(new GeometryNode(box.get(), white.get()));
            group->AddChild(node.get());
            added.push_back(node.get());
            if (added.size() > 5) {
                group->RemoveChild(added.front().get());
                added.erase(added.begin());
            }
        }
        stop = true;
    });
    int frames = 0;
    while (!stop || frames < 10) {
        manager->SyncChanges();
        ContextLock lock;
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull(Device())).get());
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        ASSERT_TRUE(stage->Run(0.0, nullptr));
        ++frames;
    }
    producer.join();
    editor.join();
    manager->SyncChanges();
    ContextLock lock;
    ASSERT_TRUE(stage->Run(0.0, nullptr));
    // Two thirds of the producer's nodes stay, and the editor's last five.
    const uint64_t expected = uint64_t(kRounds - (kRounds + 2) / 3) + 5;
    EXPECT_EQ(stage->DrawContext().ItemsDrawn(), expected);
    EXPECT_EQ(world->Count(), int(expected - 5 + 1));
    EXPECT_EQ(ReadFrame(target.get()).at(16, 16)[0], 255);
}
