// Object identity on the device: ID colour codes, tile indices, gizmo IDs,
// highlighting tables and the highlight mask, and ID-buffer picking of a
// rendered scene (drawn headless on Mesa).
#include "GrafoTestSupport.h"
#include "SceneTestSupport.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "ADrawContext.h"
#include "ARenderList.h"
#include "ASimpleTexture.h"
#include "ClassFactory.h"
#include "FileHandler.h"
#include "FragmentGraph.h"
#include "GrafoNodes.h"
#include "GroupNode.h"
#include "HighlightingAgent.h"
#include "IRenderEffect.h"
#include "IDBufferSelection.h"
#include "IHighlighting.h"
#include "IndexBufferBuilder.h"
#include "ObjModel.h"
#include "ObjectInfoManager.h"
#include "RayIntersectionPicker.h"
#include "ScriptFragment.h"
#include "ScriptInterpreter.h"
#include "TraversalState.h"
#include "SelectionShaders.h"
#include "Sys.h"
#include "TileIDDataBuilder.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"

#include <gtest/gtest.h>
#include "TestPaths.h"

using namespace grafotest;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;
using Grafo::Objects::Intern;
using zyl::Color4B;
using zyl::HighlightingAgent;
using zyl::IDBufferSelection;
using zyl::ObjectInfo;
using zyl::ObjectInfoManager;
using zyl::SelectionShaders;
using zyl::TileCoords;
using zyl::TileID;
using zyl::TileIDData;
using zyl::TileIDDataBuilder;

namespace {

using IDColor = IDBufferSelection::IDColor;

// The ID and highlight-mask effect files of the library's source tree.
std::wstring ShaderFolder()
{
    // Not __FILE__: with ccache's base folder it is relative to the build.
    const std::string folder = PLENVIA_SOURCE_DIR + "/zyl/Visualization/shaders";
    // The path is widened one char at a time, which gives the right wide string for ASCII
    // characters; the folder therefore has to have an ASCII path.
    return std::wstring(folder.begin(), folder.end());
}

// Builds the identity of one building part. The part comes in as a plain short and is cast to the
// enum, so the tests can use the running numbers 1, 2, 3 that MakeTile gives its parts.
ObjectInfo Part(short cls, int64_t feature, short part)
{
    ObjectInfo info(cls, feature);
    info.setBuildingPart(static_cast<ObjectInfo::BuildingPart>(part), 0);
    return info;
}

// A highlighting source over a fixed map.
class MapHighlighting : public zyl::IHighlighting {
public:
    // The caller passes a map whose keys are the objects it asks about. A key found in the table
    // has its colour overwritten, one that is missing keeps the colour it came with, and the
    // result is true as soon as one key was found. With an empty table or an empty request it is
    // false.
    bool getColors(std::map<ObjectInfo, Color4B>& colors) override
    {
        bool any = false;
        for (auto& c : colors) {
            auto it = table.find(c.first);
            if (it != table.end()) {
                c.second = it->second;
                any = true;
            }
        }
        return any;
    }
    bool isEmpty() const override { return table.empty(); }
    // Public, so that tests write their colours straight into it. Nothing here tells a manager
    // about a change; the tests call updateAllHighlighting afterwards to have the map read again.
    std::map<ObjectInfo, Color4B> table;
};

// One tile mesh of quads in the plane z = 0, quad i centred at centres[i]
// (half side 6) with local ID ids[i] in every vertex.
AutoPtr<SimpleMesh> QuadsWithIDs(const std::vector<vec3<float>>& centres, const std::vector<uint32_t>& ids,
                                 uint32_t tableSide)
{
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    // The ID field has to be in the format before the vertex builder below is made from it, since
    // SetIDColors later fills that field in the finished buffer.
    ObjectInfoManager::AddVertexIDField(*format);
    const uint32_t count = uint32_t(centres.size() * 4);
    std::vector<float> p;
    std::vector<uint32_t> indices;
    // One entry per vertex, not per quad: it must end up with as many entries as the buffer has
    // vertices, here four times the number of centres.
    zyl::DynamicBuffer<unsigned int> perVertex;
    for (size_t q = 0; q < centres.size(); ++q) {
        const vec3<float>& c = centres[q];
        const float h = 6;
        // The corners run (+,+), (-,+), (-,-), (+,-) around the centre, twelve floats in all. The
        // indices below rely on this order: both triangles share the diagonal from corner 0 to
        // corner 2.
        const float quad[] = {c.x + h, c.y + h, 0, c.x - h, c.y + h, 0, c.x - h, c.y - h, 0, c.x + h, c.y - h, 0};
        p.insert(p.end(), quad, quad + 12);
        // Quads share no vertices, so each has its own four, starting at q * 4. Quad 1 starts at 4
        // and gets the triangles 4, 5, 6 and 4, 6, 7. With shared corners a vertex would need two
        // IDs at once.
        const uint32_t b = uint32_t(q * 4);
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        for (int k = 0; k < 4; ++k)
            perVertex.push_back(ids[q]);
    }
    VertexBufferBuilder vb(count, format);
    vb.SetPositions(0, count, p.data());
    AutoPtr<AVertexBuffer> vertices = vb.ToVertexBuffer();
    // The local IDs are turned into colour codes that depend on tableSide. It has to be the side
    // of the table belonging to the same tile's TileIDData, or the codes drawn would decode to
    // other local IDs.
    ObjectInfoManager::SetIDColors(*vertices, perVertex, tableSide, false);
    IndexBufferBuilder ib(uint32_t(indices.size()));
    ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
    // The bounding box is fixed and not computed from the centres. With a half side of 6, centres
    // must stay within 54 of the origin in x and y for every quad to lie inside it.
    return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vertices, ib.ToIndexBuffer(nullptr, true),
                                              SBox3(vec3<float>(-60, -60, 0), vec3<float>(60, 60, 0))));
}

// What a test has to know about a tile to predict a pick. One index ties the members together:
// centres[i] is where the quad with local ID i is drawn, and that quad stands for building part i
// + 1.
struct SceneTile {
    TileID tile;
    std::shared_ptr<TileIDData> ids;
    std::vector<vec3<float>> centres; // one quad per part
};

// A tile showing one feature with one quad per building part.
SceneTile MakeTile(const TileID& tile, short cls, int64_t feature, const std::vector<vec3<float>>& centres)
{
    // The objects are nested as class, then feature, then part, and each beginObject needs its own
    // endObject. The data is taken from the builder after the outermost object has been closed.
    TileIDDataBuilder builder;
    builder.beginObject(uint64_t(cls));
    builder.beginObject(uint64_t(feature));
    for (size_t i = 0; i < centres.size(); ++i) {
        builder.beginObject(uint64_t(i + 1)); // building part i + 1
        // Called for its effect, as the result is dropped: the open part takes the next local ID.
        // The parts so get 0, 1, 2 in loop order, which the meshes and the expected colour codes
        // of the tests count on.
        builder.currentLocalID();
        builder.endObject();
    }
    builder.endObject();
    builder.endObject();
    return SceneTile{tile, builder.tileIDData(), centres};
}

// Draws the world into the highlight mask through the highlighting agent.
void RenderMask(ARenderList* world, ARenderCamera* camera, const std::shared_ptr<ObjectInfoManager>& manager,
                ATarget* mask, ATarget* depth)
{
    AutoPtr<Grafo::Graphics::ScriptFragment> f(new Grafo::Graphics::ScriptFragment(Intern(L"Mask")));
    f->InParameter(Intern(L"world"), 27);
    f->InParameter(Intern(L"camera"), 25);
    f->InParameter(Intern(L"target"), 31);
    f->InParameter(Intern(L"depth"), 31);
    // The agents are given by name, and ZYL_HighlightingAgent is the name under which the agent is
    // registered further down. It stands before DrawAgent, so the effect override it sets on the
    // context is in place when a node is drawn.
    f->AddCommand(L"SetRenderer", L"ScriptPipeRenderer", L"RealizeBoxAgent,ZYL_HighlightingAgent,DrawAgent");
    f->AddCommand(L"SetTarget", L"0", L"@target");
    f->AddCommand(L"SetDepthStencil", L"@depth");
    f->AddCommand(L"SetCamera", L"@camera");
    // Clearing to all zeros makes 0 the value of a pixel that no highlighted object covers, which
    // the tests compare against. It comes after SetTarget and SetDepthStencil, so it acts on the
    // targets passed in. Depth starts at the far value 1.0, against which ZLessEqual lets the
    // first surface through.
    f->AddCommand(L"Clear", L"0.0,0.0,0.0,0.0", L"1.0", L"");
    f->AddCommand(L"SetViewport", L"0.0,0.0,0.0,0.0");
    f->AddCommand(L"SetState", L"RenderState", L"FillZNoBlendNoCull");
    f->AddCommand(L"SetState", L"DepthStencilState", L"ZLessEqual");
    f->AddCommand(L"Render", L"@world");
    AutoPtr<FragmentGraph> graph(new FragmentGraph);
    graph->AddGraph(f.get());
    // The input names must match the InParameter declarations above; the commands refer to the
    // same names with a leading @. All four are set before the graph is interpreted.
    graph->Inputs()->Find(L"world")->SetObject(world);
    graph->Inputs()->Find(L"camera")->SetObject(camera);
    graph->Inputs()->Find(L"target")->SetObject(mask);
    graph->Inputs()->Find(L"depth")->SetObject(depth);
    // Registered before Interpret, because the script finds the agent by its name. ReplaceObject
    // is given a new agent on each call, bound to the manager of the running test.
    Grafo::Objects::ObjModel::Factory().ReplaceObject(
        Intern(L"ZYL_HighlightingAgent"),
        AutoPtr<Grafo::Objects::AObject>(new HighlightingAgent(manager, HighlightingAgent::Highlighting)));
    AutoPtr<ADrawContext> context(new ADrawContext(Device()));
    Grafo::Graphics::ScriptInterpreter interpreter(context.get());
    // EXPECT and not ASSERT: a failed assertion would return at once and leave the agent
    // registered under its name after this function has ended.
    EXPECT_TRUE(graph->Interpret(interpreter));
    Grafo::Objects::ObjModel::Factory().RemoveObject(Intern(L"ZYL_HighlightingAgent"));
}

class IDBufferScene : public ::testing::Test {
protected:
    // Side of the square view, mask and depth targets, and the size with which PixelOf projects.
    // Valid pixels run from 0 to 63 in both directions.
    static constexpr uint32_t kSize = 64;

    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests of this fixture can
        // use the members without testing them for null.
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        Sys::FileHandler().AddShaderPath(ShaderFolder());
        shaders = std::make_shared<SelectionShaders>(*Device());
        // Asking for an effect compiles it, so this loads all eight in advance. A missing or
        // broken effect file then stops the test here with its number, instead of showing up later
        // as a wrong pixel.
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(shaders->effect(i)) << "effect " << i << " of the selection shaders did not load";
        manager = std::make_shared<ObjectInfoManager>(Device(), shaders);
        highlighting = std::make_shared<MapHighlighting>();
        manager->setHighlighting(highlighting);
        world = new ARenderList;
        // Seen from above, +x is on the left of the screen.
        tiles.push_back(
            MakeTile(TileID(TileCoords(4, 1, 1), 7), 3, 100, {vec3<float>(20, 20, 0), vec3<float>(20, -20, 0)}));
        tiles.push_back(MakeTile(TileID(TileCoords(4, 1, 2), 7), 3, 200,
                                 {vec3<float>(-20, 20, 0), vec3<float>(-20, 0, 0), vec3<float>(-20, -20, 0)}));
        // Quad i gets local ID i, the order in which MakeTile numbered the parts. Tile indices
        // start at two and follow the order of registration, so feature 100 gets index 2 and
        // feature 200 gets index 3.
        for (const SceneTile& t : tiles) {
            std::vector<uint32_t> ids;
            for (uint32_t i = 0; i < t.centres.size(); ++i)
                ids.push_back(i);
            AutoPtr<zyl::TileGeometryNode> node(new zyl::TileGeometryNode(t.tile, 0));
            // The mesh is encoded with the table side of this very tile. The first tile has two
            // parts and a side of 2, so its part 1 is drawn as 0x00010000 and its part 2 as
            // 0x00000001.
            node->RenderGeometry(QuadsWithIDs(t.centres, ids, t.ids->highlightingTableSize()).get());
            world->Add(node.get());
            manager->registerTile(t.tile, t.ids);
        }
        camera = CameraLookingDown();
        view = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
        picker.reset(new IDBufferSelection(Device(), *shaders, true));
        // The agent shares the manager with PickObject. The group number written while drawing is
        // the tile index that decodeIDColors looks up afterwards, so both have to come from the
        // same manager.
        picker->registerGroupIDAgent(
            AutoPtr<HighlightingAgent>(new HighlightingAgent(manager, HighlightingAgent::IDBuffer)).get());
    }

    // Projects a world point with the fixture's camera, view matrix first and then projection, and
    // gives the pixel it falls on. It is valid for the kSize targets of this fixture only.
    zyl::Vec<2, int> PixelOf(const vec3<float>& p) const
    {
        int x = 0, y = 0;
        ToPixel(p, ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix()), float(kSize), float(kSize),
                x, y);
        return zyl::Vec<2, int>(x, y);
    }

    // Both corners belong to the region, so p0 == p1 reads one pixel. Corners may lie outside the
    // view, as (-5, -5) to (100, 100) does in one test, while a second corner left of the first
    // gives an empty set. Being a set, the result holds each colour once and in order.
    std::set<IDColor> Pick(const zyl::Vec<2, int>& p0, const zyl::Vec<2, int>& p1)
    {
        std::set<IDColor> result;
        picker->getIDBufferRegion(p0, p1, camera.get(), view.get(), nullptr, world.get(), result);
        return result;
    }

    // What the pick of one pixel decodes to: the invalid identity for the
    // background.
    ObjectInfo PickObject(const vec3<float>& p, TileID* tile = nullptr)
    {
        const std::set<IDColor> colors = Pick(PixelOf(p), PixelOf(p));
        EXPECT_EQ(colors.size(), 1u);
        ObjectInfo info;
        TileID t;
        // When decoding fails the function returns before the caller's tile is written, so that
        // tile keeps its former value.
        if (!colors.empty() && !manager->decodeIDColors(*colors.begin(), t, info))
            return ObjectInfo();
        if (tile)
            *tile = t;
        return info;
    }

    std::shared_ptr<SelectionShaders> shaders;
    std::shared_ptr<ObjectInfoManager> manager;
    std::shared_ptr<MapHighlighting> highlighting;
    AutoPtr<ARenderList> world;
    // The tests address these by position: tiles[0] shows feature 100 with two parts at x = 20,
    // tiles[1] feature 200 with three parts at x = -20.
    std::vector<SceneTile> tiles;
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> view;
    // Declared last and so destroyed first, while the device targets, the world and the shaders it
    // worked with still exist.
    std::unique_ptr<IDBufferSelection> picker;
};

} // namespace

TEST(ObjectInfoManagerCodes, ColourCodeVectorsOfTheTable)
{
    // A code is id + 1 split by the side: the remainder goes into the upper bytes, low byte first,
    // and the quotient into the lowest byte. For 70000 and 512, 70001 is 136 * 512 + 369; 369 is
    // 0x171, giving 0x71 and 0x01, and 136 is 0x88, together 0x00710188. For 0 and 1 the remainder
    // is 0 and the quotient 1, hence 0x00000001.
    const struct {
        uint32_t id, side, code;
    } cases[] = {{0, 1, 0x00000001}, {0, 4, 0x00010000}, {300, 512, 0x002D0100}, {70000, 512, 0x00710188}};
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectInfoManager::LocalID2ColorCode(c.id, c.side), c.code) << c.id << "/" << c.side;
        EXPECT_EQ(ObjectInfoManager::ColorCode2LocalID(c.code, c.side), c.id) << c.id << "/" << c.side;
    }
    // Because a valid ID is raised by one before it is split, code 0 is free to mean "no object",
    // whatever the side. A background cleared to zero relies on this.
    for (uint32_t w : {1u, 2u, 512u, 32768u}) {
        EXPECT_EQ(ObjectInfoManager::LocalID2ColorCode(TileIDData::UndefLocalID, w), 0u);
        EXPECT_EQ(ObjectInfoManager::ColorCode2LocalID(0, w), TileIDData::UndefLocalID);
    }
}

TEST(ObjectInfoManagerTiles, IndicesFromTwoAndTheLastReleasedIsReusedFirst)
{
    // Null device and shaders are enough here: index bookkeeping and decoding work on the CPU and
    // draw nothing.
    ObjectInfoManager manager(nullptr, nullptr);
    auto ids = std::make_shared<TileIDData>();
    // A single object, so local ID 0 is the one that decodes to (1, 5). All tiles below share this
    // data, which is why findContainingTiles can report several of them.
    ids->objectInfos = {ObjectInfo(1, 5)};
    const TileID a(TileCoords(2, 0, 0), 1), b(TileCoords(2, 0, 1), 1), c(TileCoords(2, 1, 0), 1),
        d(TileCoords(2, 1, 1), 1);
    manager.registerTile(a, ids);
    manager.registerTile(b, ids);
    manager.registerTile(c, ids);
    EXPECT_EQ(manager.tileIndex(a), 2u);
    EXPECT_EQ(manager.tileIndex(b), 3u);
    EXPECT_EQ(manager.tileIndex(c), 4u);
    // The order matters: a gives back index 2 first and c index 4 after it. The next tile
    // registered takes 4, and the one after that takes 2.
    manager.unregisterTile(a, ids);
    manager.unregisterTile(c, ids);
    TileID t;
    ObjectInfo info;
    EXPECT_FALSE(manager.decodeIDColors(2, 0x00010000, t, info)) << "released index";
    manager.registerTile(d, ids);
    EXPECT_EQ(manager.tileIndex(d), 4u) << "the most recently released index first";
    manager.registerTile(a, ids);
    EXPECT_EQ(manager.tileIndex(a), 2u);

    // Decoding: group 0 is nothing, group 1 a gizmo (tile untouched), a
    // tile's code its identity.
    EXPECT_FALSE(manager.decodeIDColors(0, 0x00010000, t, info));
    EXPECT_FALSE(manager.decodeIDColors(99, 0x00010000, t, info));
    // The tile is preset to b so that the check after decoding a gizmo can tell "left alone" from
    // "reset".
    t = b;
    // For group 1 the code is taken as the gizmo's number itself, not split by a table side, so 77
    // gives (-42, 77). No gizmo has been registered here; decoding does not look one up.
    ASSERT_TRUE(manager.decodeIDColors(1, 77, t, info));
    EXPECT_EQ(info, ObjectInfo(-42, 77));
    EXPECT_EQ(t, b);
    ASSERT_TRUE(manager.decodeIDColors(4, ObjectInfoManager::LocalID2ColorCode(0, 2), t, info));
    EXPECT_EQ(t, d);
    EXPECT_EQ(info, ObjectInfo(1, 5));
    // c is missing from the expected set because it was released and not registered again, whereas
    // a came back under its old index and d took over the index of c.
    std::set<TileID> containing;
    manager.findContainingTiles({1, 5}, containing);
    EXPECT_EQ(containing, (std::set<TileID>{a, b, d}));
}

TEST(ObjectInfoManagerGizmos, RegisteringTwiceGivesTheSameIdentity)
{
    ObjectInfoManager manager(nullptr, nullptr);
    AutoPtr<GroupNode> node(new GroupNode), other(new GroupNode);
    const ObjectInfo id = manager.registerGizmo(node.get());
    EXPECT_EQ(id.classID(), -42);
    // Registration is keyed by the node, so a repeated call returns the identity already given and
    // uses up no new number.
    EXPECT_EQ(manager.registerGizmo(node.get()), id);
    const ObjectInfo second = manager.registerGizmo(other.get());
    EXPECT_NE(second, id);
    ObjectInfo got;
    ASSERT_TRUE(manager.getGizmoID(got, other.get()));
    EXPECT_EQ(got, second);
    manager.setGizmoHighlighting(id, Color4B(1, 2, 3, 4));
    EXPECT_EQ(manager.getGizmoHighlighting(id).packed(), Color4B(1, 2, 3, 4).packed());
    // Unregistering drops both the node's identity and the highlight colour stored under it; the
    // two checks below cover one each.
    manager.unregisterGizmo(node.get());
    EXPECT_FALSE(manager.getGizmoID(got, node.get()));
    EXPECT_TRUE(manager.getGizmoHighlighting(id).isNone());
}

TEST_F(IDBufferScene, RegionPickGivesEachObjectOnceInOrderAndNothingOnTheBackground)
{
    // The whole view: every part of both tiles, and the background.
    const std::set<IDColor> all = Pick(zyl::Vec<2, int>(-5, -5), zyl::Vec<2, int>(100, 100));
    // Six entries are expected: (0, 0) for the background, two for the parts of the first tile and
    // three for those of the second.
    std::vector<IDColor> expected{IDColor(0, 0)};
    for (const SceneTile& t : tiles)
        for (uint32_t i = 0; i < t.centres.size(); ++i)
            expected.push_back(IDColor(manager->tileIndex(t.tile),
                                       ObjectInfoManager::LocalID2ColorCode(i, t.ids->highlightingTableSize())));
    // Ordered by group, then by code (not by local ID: local ID 0 of side
    // 2 is 0x00010000, local ID 1 is 0x00000001).
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<IDColor>(all.begin(), all.end()), expected);

    for (const SceneTile& t : tiles)
        for (size_t i = 0; i < t.centres.size(); ++i) {
            TileID tile;
            // Local ID i decodes to building part i + 1, the numbering of MakeTile. The feature is
            // read from the tile's own data, so the same check serves both tiles.
            EXPECT_EQ(PickObject(t.centres[i], &tile), Part(3, t.ids->objectInfos[0].featureID(), short(i + 1)))
                << "part " << i;
            EXPECT_EQ(tile, t.tile);
        }
    EXPECT_FALSE(PickObject(vec3<float>(0, 35, 0)).valid()) << "background";
    // Four background pixels still give one entry, as the result is a set.
    const std::set<IDColor> background = Pick(zyl::Vec<2, int>(0, 0), zyl::Vec<2, int>(1, 1));
    EXPECT_EQ(std::vector<IDColor>(background.begin(), background.end()), std::vector<IDColor>{IDColor(0, 0)});
    EXPECT_TRUE(Pick(zyl::Vec<2, int>(5, 5), zyl::Vec<2, int>(4, 5)).empty()) << "an empty rectangle";
}

TEST_F(IDBufferScene, RePickOfAnUnchangedFrameRendersNothingAndAMovedGizmoIsSeenAtItsNewPlace)
{
    const vec3<float> place(-20, 20, 0);
    const zyl::Vec<2, int> p = PixelOf(place);
    // The result is dropped on purpose: this pick fills the cache that the next one has to be
    // answered from.
    Pick(p, p);
    const uint64_t rendered = picker->renderCount();
    const std::set<IDColor> again = Pick(p, p);
    EXPECT_EQ(picker->renderCount(), rendered) << "the cache answers";
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.begin()->groupIDColor, manager->tileIndex(tiles[1].tile));

    // A gizmo: a group node with a quad, placed beside the tiles and then
    // moved over the picked pixel (in front of the tile).
    AutoPtr<GroupNode> gizmo(new GroupNode(new ARenderList));
    AutoPtr<GeometryNode> handle(
        new GeometryNode(QuadMesh(vec3<float>(0, 0, 5), 4, vec3<float>(0, 0, 1)).get(), nullptr));
    gizmo->AddChild(handle.get());
    const ObjectInfo gizmoID = manager->registerGizmo(gizmo.get());
    // Matrices use row vectors, so the translation stands in row 3, and the default matrix serves
    // as the identity to start from.
    ADevMatrix aside;
    aside(3, 0) = 35; // off the picked pixel
    aside(3, 1) = -35;
    gizmo->WorldMatrix(new Grafo::Objects::SharedMatrix(aside));
    world->Add(gizmo.get());
    uint64_t changes = 1;
    // Adding the gizmo to the world does not by itself outdate the cached ID buffer. A changed
    // count is what tells the picker to draw again although camera and size are the same.
    picker->setSceneChangeCount(changes);
    // The gizmo is now in the scene but off this pixel, so the tile's part must still be found.
    // This makes sure that the later change is due to the move.
    EXPECT_EQ(PickObject(place), Part(3, 200, 1));
    EXPECT_EQ(PickObject(vec3<float>(35, -35, 5)), gizmoID) << "the gizmo where it was put";

    ADevMatrix over;
    over(3, 0) = place.x;
    over(3, 1) = place.y;
    gizmo->WorldMatrix(new Grafo::Objects::SharedMatrix(over));
    const uint64_t before = picker->renderCount();
    picker->setSceneChangeCount(++changes); // what the gizmo list's owner does on a move
    EXPECT_EQ(PickObject(place), gizmoID) << "a still camera sees the moved gizmo";
    EXPECT_GT(picker->renderCount(), before);
}

TEST_F(IDBufferScene, PickProjectionOfTheFullViewportIsTheProjection)
{
    const ADevMatrix projection = camera->ProjectionMatrix();
    // The corners are inclusive, so 0 to 63 covers all 64 pixels of the viewport. Restricting the
    // projection to that region must change nothing, apart from rounding.
    const Grafo::mat4<float> full = IDBufferSelection::PickProjection(projection, 0, 0, 63, 63, 64, 64);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(full(r, c), projection(r, c), 1e-6f) << r << "," << c;
}

TEST_F(IDBufferScene, HighlightMaskShowsHighlightedObjectsWithTheirTableValue)
{
    EXPECT_FALSE(manager->getHighlightingTable(tiles[0].tile)) << "nothing highlighted: no table";
    // Without a highlighting table the tile has no effect for the mask, while the ID buffer, which
    // needs no colours, has one. The same tile can thus be left out of one pass and drawn in the
    // other.
    EXPECT_FALSE(manager->getEffectInstance(tiles[0].tile, 0, false, HighlightingAgent::Highlighting));
    EXPECT_TRUE(manager->getEffectInstance(tiles[0].tile, 0, false, HighlightingAgent::IDBuffer));

    // Part 2 of feature 100 on its own colour, all of feature 200 through
    // its feature colour.
    const Color4B partColour(200, 10, 20, 255), featureColour(5, 180, 90, 255);
    highlighting->table[Part(3, 100, 2)] = partColour;
    // An identity without a building part stands for the whole feature. Its parts have no entry of
    // their own and take this colour.
    highlighting->table[ObjectInfo(3, 200)] = featureColour;
    // Needed after the map has been changed, since the source sends no notice. The manager builds
    // the tables from it here.
    manager->updateAllHighlighting();
    ASSERT_TRUE(manager->getHighlightingTable(tiles[0].tile));

    AutoPtr<ATarget> mask = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(kSize, kSize);
    auto render = [&]() { RenderMask(world.get(), camera.get(), manager, mask.get(), depth.get()); };
    // The mask holds a colour 0xAARRGGBB as the bytes blue, green, red,
    // alpha: the table's texel.
    auto maskValue = [&](const Frame& f, const vec3<float>& p) {
        const zyl::Vec<2, int> px = PixelOf(p);
        uint32_t v;
        // The four bytes are copied instead of read through a cast pointer, which avoids alignment
        // and aliasing trouble. On a little-endian machine blue, green, red, alpha read as
        // 0xAARRGGBB.
        std::memcpy(&v, f.at(uint32_t(px.x), uint32_t(px.y)), 4);
        return v;
    };
    // Packs a colour the way maskValue reads it: partColour (200, 10, 20, 255) becomes 0xFFC80A14.
    auto argb = [](const Color4B& c) { return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; };
    // A gizmo with a highlight colour of its own, beside the tiles.
    AutoPtr<GroupNode> gizmo(new GroupNode(new ARenderList));
    AutoPtr<GeometryNode> handle(
        new GeometryNode(QuadMesh(vec3<float>(0, -35, 5), 4, vec3<float>(0, 0, 1)).get(), nullptr));
    gizmo->AddChild(handle.get());
    world->Add(gizmo.get());
    const ObjectInfo gizmoID = manager->registerGizmo(gizmo.get());
    const Color4B gizmoColour(30, 60, 250, 128);
    manager->setGizmoHighlighting(gizmoID, gizmoColour);
    render();
    Frame f = ReadFrame(mask.get());
    EXPECT_EQ(maskValue(f, vec3<float>(0, -35, 5)), argb(gizmoColour)) << "the gizmo's own colour";
    // Part 1 of feature 100 has an entry neither for itself nor for its feature. Its tile does
    // have a table because of part 2, so the pixel must stay 0 through the table's content and not
    // because the tile was skipped.
    EXPECT_EQ(maskValue(f, tiles[0].centres[0]), 0u) << "a part that is not highlighted";
    EXPECT_EQ(maskValue(f, tiles[0].centres[1]), argb(partColour));
    for (const vec3<float>& c : tiles[1].centres)
        EXPECT_EQ(maskValue(f, c), argb(featureColour)) << "parts show their feature's colour";
    SaveFrameIfFailed(f, "mask");

    // A change of one part's colour is written into its range only; a
    // cleared layer leaves its tiles out of the mask.
    manager->updateHighlighting(std::map<ObjectInfo, Color4B>{{Part(3, 100, 2), Color4B()}});
    render();
    f = ReadFrame(mask.get());
    // The source's map still holds partColour for this part. The 0 comes from the default colour
    // passed to updateHighlighting, which is applied without reading the source again.
    EXPECT_EQ(maskValue(f, tiles[0].centres[1]), 0u) << "hidden again";
    EXPECT_EQ(maskValue(f, tiles[1].centres[0]), argb(featureColour));
    // 7 is the layer number that both tiles carry in their TileID, so this takes the highlighting
    // from both at once.
    manager->clearHighlighting(7);
    render();
    f = ReadFrame(mask.get());
    EXPECT_EQ(maskValue(f, tiles[1].centres[0]), 0u);
}

TEST_F(IDBufferScene, RayPickResolvesTheHitTrianglesObjectAndKeepsTheStagesOrder)
{
    zyl::RayIntersectionPicker picker;
    // The request refers to the fixture's objects and can be used again: the quad added to the
    // world further down is found by the next pick without setting the request up anew.
    zyl::RayPickRequest request;
    request.width = int(kSize);
    request.height = int(kSize);
    request.world = world.get();
    request.camera = camera.get();
    request.manager = manager.get();

    std::vector<zyl::GraphicsContext::IntersectionInfo> hits;
    // Hits are appended to the vector, which is why it is cleared before each later pick that
    // counts its entries.
    picker.pick(PixelOf(vec3<float>(0, 35, 0)), false, request, hits);
    EXPECT_TRUE(hits.empty()) << "a miss appends nothing";

    const vec3<float> part(-20, 0, 0);
    picker.pick(PixelOf(part), false, request, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, Part(3, 200, 2));
    // The ray goes through a pixel, which covers a patch of ground, so x and y are matched with a
    // tolerance. The height is exact, as the whole quad lies in the plane z = 0.
    EXPECT_NEAR(hits[0].position.x, part.x, 1.5f);
    EXPECT_NEAR(hits[0].position.y, part.y, 1.5f);
    EXPECT_FLOAT_EQ(hits[0].position.z, 0.f);
    // The tile mesh has positions and IDs but no normals; the hit then reports a zero vector.
    EXPECT_EQ(hits[0].normal.x, 0.f);
    EXPECT_EQ(hits[0].normal.y, 0.f);
    EXPECT_EQ(hits[0].normal.z, 0.f);

    // A quad without ID field in front of the part: two entries, nearest
    // first, the quad's with the default identity.
    AutoPtr<GeometryNode> cover(
        new GeometryNode(QuadMesh(vec3<float>(0, 0, 5), 3, vec3<float>(0, 0, 1)).get(), nullptr));
    ADevMatrix shift;
    shift(3, 0) = part.x;
    shift(3, 1) = part.y;
    // The quad is modelled around the origin and brought over the part by its world matrix alone,
    // so a correct hit position shows that the matrix was applied.
    cover->WorldMatrix(new Grafo::Objects::SharedMatrix(shift));
    world->Add(cover.get());
    hits.clear();
    picker.pick(PixelOf(part), false, request, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_FALSE(hits[0].object.valid());
    EXPECT_NEAR(hits[0].position.z, 5.f, 1e-4f) << "the world point of a moved node";
    EXPECT_NEAR(hits[0].position.x, part.x, 1.5f);
    EXPECT_EQ(hits[1].object, Part(3, 200, 2));

    // Without a manager nothing is resolved.
    request.manager = nullptr;
    hits.clear();
    picker.pick(PixelOf(part), true, request, hits);
    ASSERT_EQ(hits.size(), 1u) << "the hint keeps the nearest only";
    EXPECT_FALSE(hits[0].object.valid());
}

TEST(SelectionShaderEffects, AnEffectIsCompiledWhenFirstAskedForAndCopiesShareIt)
{
    if (!Device())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    Sys::FileHandler().AddShaderPath(ShaderFolder());
    SelectionShaders shaders(*Device());
    EXPECT_EQ(shaders.compiledEffects(), 0) << "compiled before any was asked for";
    const SelectionShaders copy(shaders);
    // The first request for an effect made through the copy. The count is then read from the
    // original, which sees it because both share one set of compiled effects.
    const AutoPtr<EffectInstance> plain =
        copy.newIDBufferEffectInstance(SelectionShaders::PerVertexIDs, vec4<float>(0, 0, 0, 0));
    ASSERT_TRUE(plain);
    EXPECT_EQ(shaders.compiledEffects(), 1) << "the copy's effect is the original's";
    EXPECT_EQ(shaders.effect(SelectionShaders::PerVertexIDs), copy.effect(SelectionShaders::PerVertexIDs));
    // Valid effect numbers run from 0 to 7. The one after them yields null and, as the next check
    // shows, compiles nothing.
    EXPECT_EQ(shaders.effect(8), nullptr);
    EXPECT_EQ(shaders.compiledEffects(), 1);
}

// A view's selections get an agent of their own at once: they compile no
// effect until something is picked; one without an agent makes its two
// effects for its first rendering.
TEST(SelectionShaderEffects, ASelectionCompilesItsOwnEffectsOnlyWhenItDrawsWithThem)
{
    if (!Device())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    Sys::FileHandler().AddShaderPath(ShaderFolder());
    const auto shaders = std::make_shared<SelectionShaders>(*Device());
    auto manager = std::make_shared<ObjectInfoManager>(Device(), shaders);
    IDBufferSelection withAgent(Device(), *shaders, true);
    // This selection draws nothing in the test. It is there to show that registering an agent
    // leaves the effect count at zero.
    withAgent.registerGroupIDAgent(
        AutoPtr<HighlightingAgent>(new HighlightingAgent(manager, HighlightingAgent::IDBuffer)).get());
    IDBufferSelection plain(Device(), *shaders, false);
    EXPECT_EQ(shaders->compiledEffects(), 0) << "compiled as the selections were made";

    AutoPtr<ARenderList> world(new ARenderList);
    AutoPtr<ARenderCamera> camera = CameraLookingDown();
    ASSERT_TRUE(plain.createIDTexture(8, 8, camera.get(), world.get()));
    EXPECT_EQ(shaders->compiledEffects(), 2) << "the plain and the instanced ID effect";
    EXPECT_TRUE(shaders->effect(SelectionShaders::PerVertexIDs));
    EXPECT_TRUE(shaders->effect(SelectionShaders::Instancing));
    // A second rendering uses the two effects made for the first, so the count must not rise.
    ASSERT_TRUE(plain.createIDTexture(8, 8, camera.get(), world.get()));
    EXPECT_EQ(shaders->compiledEffects(), 2);
}

TEST(HighlightingAgentForms, FixedEffectsNeedBothAndClonesBehaveAlike)
{
    if (!Device())
        GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    Sys::FileHandler().AddShaderPath(ShaderFolder());
    SelectionShaders shaders(*Device());
    AutoPtr<EffectInstance> plain =
        shaders.newIDBufferEffectInstance(SelectionShaders::PerVertexIDs, vec4<float>(0, 0, 0, 0));
    AutoPtr<EffectInstance> instanced =
        shaders.newIDBufferEffectInstance(SelectionShaders::Instancing, vec4<float>(0, 0, 0, 0));
    ASSERT_TRUE(plain && instanced);
    AutoPtr<GeometryNode> node(
        new GeometryNode(QuadMesh(vec3<float>(0, 0, 0), 1, vec3<float>(0, 0, 1)).get(), nullptr));
    AutoPtr<Grafo::Graphics::TraversalState> root(Grafo::Graphics::TraversalState::NewTraversalState());
    AutoPtr<Grafo::Graphics::TraversalState> state(Grafo::Graphics::TraversalState::NewTraversalState(root.get()));
    // Entering the node by hand gives the state that Visit looks at, without running a whole
    // traversal.
    state->Enter(node.get(), *root, false);
    ADrawContext context(Device());

    AutoPtr<HighlightingAgent> half(new HighlightingAgent(plain.get(), nullptr));
    // The node is not instanced, so the plain effect alone would do for it, yet an agent with one
    // effect missing leaves the node out.
    EXPECT_EQ(half->Visit(context, state.get(), nullptr), Grafo::Graphics::AGENT_LEAVE_OUT);
    AutoPtr<HighlightingAgent> both(new HighlightingAgent(plain.get(), instanced.get()));
    AutoPtr<HighlightingAgent> clone(static_cast<HighlightingAgent*>(both->Clone()));
    for (HighlightingAgent* agent : {both.get(), clone.get()}) {
        // Reset in each round; otherwise the clone's check could pass on the override that the
        // original agent had set before it.
        context.SetOverrideEffectInstance(nullptr);
        EXPECT_EQ(agent->Visit(context, state.get(), nullptr), Grafo::Graphics::AGENT_CONTINUE);
        EXPECT_EQ(context.OverrideEffectInstance(), plain.get());
    }

    // The manager form leaves out a node that is neither a tile mesh nor a
    // registered gizmo.
    auto manager = std::make_shared<ObjectInfoManager>(Device(), std::make_shared<SelectionShaders>(shaders));
    AutoPtr<HighlightingAgent> managed(new HighlightingAgent(manager, HighlightingAgent::IDBuffer));
    EXPECT_EQ(managed->Visit(context, state.get(), nullptr), Grafo::Graphics::AGENT_LEAVE_OUT);
    // Registering the node is the one thing that changes between the two visits: the same agent
    // now continues and sets the gizmo's effect.
    manager->registerGizmo(node.get());
    context.SetOverrideEffectInstance(nullptr);
    EXPECT_EQ(managed->Visit(context, state.get(), nullptr), Grafo::Graphics::AGENT_CONTINUE);
    // Pointers are compared, so the manager must hand out the same instance again when asked for
    // the same node and mode.
    EXPECT_EQ(context.OverrideEffectInstance(),
              manager->getGizmoEffectInstance(node.get(), HighlightingAgent::IDBuffer));
}

TEST_F(IDBufferScene, ImpostorShapesDrawTheirIDTextureIntoTheIDBuffer)
{
    // An impostor tile: one quad whose ID texture holds four objects, one
    // per quarter (the texel bytes are the codes in memory order).
    const SceneTile impostor =
        MakeTile(TileID(TileCoords(4, 2, 1), 7), 3, 300, {vec3<float>(), vec3<float>(), vec3<float>(), vec3<float>()});
    const uint32_t side = impostor.ids->highlightingTableSize();
    ImageData pixels;
    pixels.width = 2;
    pixels.height = 2;
    pixels.format = FORMAT_RGBA8;
    // Texels are written row by row, and texel id holds the code of local ID id. The bytes are
    // copied as they lie in memory, without swapping any channels.
    for (uint32_t id = 0; id < 4; ++id) {
        const uint32_t code = ObjectInfoManager::LocalID2ColorCode(id, side);
        const auto* b = reinterpret_cast<const uint8_t*>(&code);
        pixels.bytes.insert(pixels.bytes.end(), b, b + 4);
    }
    AutoPtr<ASimpleTexture> idTexture = ASimpleTexture::Create(pixels);
    ASSERT_TRUE(idTexture);

    // Seen from above +x is on the left: (8, 8) is the top-left corner.
    const float p[] = {8, 8, 0, -8, 8, 0, -8, -8, 0, 8, -8, 0};
    // The corner at (8, 8) has texture coordinate (0, 0), so texel 0 covers the quarter around (4,
    // 4), texel 1 the one around (-4, 4), texel 2 (4, -4) and texel 3 (-4, -4). The quarters array
    // below follows this order.
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    // The format has no ID field: one quad carries four objects, which four vertex IDs could not
    // tell apart. The identity of a pixel comes from the texture.
    VertexBufferBuilder vb(4, VF_POSITION | VF_TEXCOORD(0));
    vb.SetPositions(0, 4, p);
    vb.SetTexCoord2D(0, 0, 4, uv);
    IndexBufferBuilder ib(6);
    ib.SetIndices(0, 0, 6, indices);
    // The 5 links the node to its ID texture: registerTile is given the texture under the same
    // number.
    AutoPtr<zyl::TileGeometryNode> node(new zyl::TileGeometryNode(impostor.tile, 5));
    node->RenderGeometry(
        AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), ib.ToIndexBuffer(nullptr, true),
                                           SBox3(vec3<float>(-8, -8, 0), vec3<float>(8, 8, 0))))
            .get());
    world->Add(node.get());
    manager->registerTile(impostor.tile, impostor.ids, {{5u, idTexture.get()}});
    picker->setSceneChangeCount(1);

    const vec3<float> quarters[] = {vec3<float>(4, 4, 0), vec3<float>(-4, 4, 0), vec3<float>(4, -4, 0),
                                    vec3<float>(-4, -4, 0)};
    for (short i = 0; i < 4; ++i) {
        TileID tile;
        EXPECT_EQ(PickObject(quarters[i], &tile), Part(3, 300, short(i + 1))) << "quarter " << i;
        EXPECT_EQ(tile, impostor.tile);
    }

    // In the highlight mask the impostor's objects take their table colour
    // through the same ID texture.
    const Color4B colour(250, 128, 7, 255);
    highlighting->table[Part(3, 300, 3)] = colour;
    manager->updateAllHighlighting();
    AutoPtr<ATarget> mask = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(kSize, kSize);
    RenderMask(world.get(), camera.get(), manager, mask.get(), depth.get());
    const Frame f = ReadFrame(mask.get());
    for (short i = 0; i < 4; ++i) {
        const zyl::Vec<2, int> px = PixelOf(quarters[i]);
        uint32_t v;
        std::memcpy(&v, f.at(uint32_t(px.x), uint32_t(px.y)), 4);
        // Part 3 has local ID 2 and is drawn in quarter 2, the only one with a colour. (250, 128,
        // 7, 255) reads as 0xFFFA8007; the other quarters belong to the same quad and must stay 0.
        EXPECT_EQ(v, i == 2 ? (255u << 24 | 250u << 16 | 128u << 8 | 7u) : 0u) << "quarter " << i;
    }
    SaveFrameIfFailed(f, "impostor-mask");
}
