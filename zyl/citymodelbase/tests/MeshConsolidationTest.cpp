/*
 * Checks how meshes are gathered by effect and vertex format, and how the gathered meshes are
 * walked. Meshes with an equal key are appended to one mesh, with indices raised, the offset added
 * and ids filled in where asked for. A small effect type ordered by name takes the place of real
 * definitions, so separate objects can form equal keys. The last test feeds two consolidations in
 * different orders and expects identical walks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshConsolidation.h"

using namespace zyl;

namespace {

// Stands in for the effect definitions: ordered by name, so two objects of
// one name are one key.
struct TestEffect {
    std::string name;
    bool operator<(const TestEffect& o) const { return name < o.name; }
};
typedef BasicMeshConsolidation<TestEffect> Consolidation;

// Integer division places the corners at (x0,0), (x0+1,0), (x0,1) and (x0+1,1). The triangles are
// 0-1-2 and 2-1-3, so a quad has 4 positions and 6 indices, the last of them 3.
void makeQuad(TriangleMesh& m, double x0, bool normals)
{
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(Vec3d(x0 + i % 2, i / 2, 0));
        if (normals)
            m.normals.push_back(Vec3f(0, 0, 1));
    }
    for (unsigned int i : {0u, 1u, 2u, 2u, 1u, 3u})
        m.indices.push_back(i);
}

} // namespace

TEST(MeshConsolidation, SameKeyMergesWithRaisedIndices)
{
    TestEffect effect{"a"};
    TriangleMesh a, b;
    makeQuad(a, 0, false);
    makeQuad(b, 5, false);
    Consolidation c;
    c.addMesh(a, &effect, nullptr, false, 0);
    c.addMesh(b, &effect, nullptr, false, 0);
    ASSERT_EQ(c.getConsolidation().size(), 1u);
    const TriangleMesh& m = *c.getConsolidation().begin()->second;
    EXPECT_EQ(m.positions.size(), 8u);
    ASSERT_EQ(m.indices.size(), 12u);
    // The second quad starts after 4 positions, so its indices grow by 4: its first, 0, becomes 4
    // and its last, 3, becomes 7. Without that it would draw the first quad again.
    EXPECT_EQ(m.indices[6], 4u);
    EXPECT_EQ(m.indices[11], 7u);
    EXPECT_EQ(m.positions[4], b.positions[0]);
    EXPECT_TRUE(m.ids.empty());
}

TEST(MeshConsolidation, FormatsSplitAndAreWalkedInFormatOrder)
{
    TestEffect effect{"a"};
    TriangleMesh withNormals, plain;
    makeQuad(withNormals, 0, true);
    makeQuad(plain, 0, false);
    Consolidation c;
    c.addMesh(withNormals, &effect, nullptr, false, 0);
    c.addMesh(plain, &effect, nullptr, false, 0);
    ASSERT_EQ(c.getConsolidation().size(), 2u);
    auto it = c.getConsolidation().begin();
    // Key 3 stands for positions with indices, and normals add 4 to make 7. The plain mesh was
    // added second but is walked first, so the key decides and not the order of adding.
    EXPECT_EQ(it->first.format.key(), 3);
    EXPECT_TRUE(it->second->normals.empty());
    ++it;
    EXPECT_EQ(it->first.format.key(), 7);
    EXPECT_EQ(it->second->normals.size(), it->second->positions.size());
}

TEST(MeshConsolidation, IdsAndOffset)
{
    TriangleMesh noIds, withIds;
    makeQuad(noIds, 100, false);
    makeQuad(withIds, 100, false);
    withIds.ids.push_back(7, 4);
    Consolidation c;
    const Vec3d offset(-100, -200, 0);
    // With the flag set, a mesh without ids gets 42 for each vertex, while a mesh with ids keeps
    // its own 7. Both then have the same format and share one entry. A null effect is a usable
    // key.
    c.addMesh(noIds, nullptr, &offset, true, 42);
    c.addMesh(withIds, nullptr, &offset, true, 42);
    ASSERT_EQ(c.getConsolidation().size(), 1u);
    const auto& entry = *c.getConsolidation().begin();
    EXPECT_TRUE(entry.first.format.hasIDs());
    const TriangleMesh& m = *entry.second;
    ASSERT_EQ(m.ids.size(), 8u);
    EXPECT_EQ(m.ids[0], 42u);
    EXPECT_EQ(m.ids[4], 7u);
    // Corner 1 lies at (101, 0, 0); adding (-100, -200, 0) gives (1, -200, 0).
    EXPECT_EQ(m.positions[1], Vec3d(1, -200, 0));

    TriangleMesh target;
    // The static form appends straight into a given mesh without any key. A null offset leaves
    // positions as they are, and no ids are made when the flag is false.
    Consolidation::AddMesh(noIds, target, nullptr, false, 0);
    EXPECT_EQ(target.positions[1], noIds.positions[1]);
    EXPECT_TRUE(target.ids.empty());
}

TEST(MeshConsolidation, EmptyMeshAndClearedEntries)
{
    TestEffect effect{"a"};
    Consolidation c;
    c.addMesh(TriangleMesh(), &effect, nullptr, false, 0);
    EXPECT_TRUE(c.getConsolidation().empty());
    TriangleMesh q;
    makeQuad(q, 0, false);
    c.addMesh(q, &effect, nullptr, false, 0);
    // Taken as a copy, so the key passed to the clearing call is not a reference into the map
    // being changed.
    const auto key = c.getConsolidation().begin()->first;
    c.clearConsolidationEntry(key);
    // Clearing releases the mesh but keeps the key with an empty pointer, so the positions of
    // other entries in the walk don't shift. Whoever walks the map must expect empty entries. The
    // next add starts a new mesh of 4 positions, not 8.
    ASSERT_EQ(c.getConsolidation().size(), 1u);
    EXPECT_FALSE(c.getConsolidation().begin()->second);
    c.addMesh(q, &effect, nullptr, false, 0);
    EXPECT_EQ(c.getConsolidation().begin()->second->positions.size(), 4u);
}

// The generator numbers its hierarchies by the position of each merged mesh
// in the walk; the renderer, fed the same meshes in another order and with
// its own (equal) effect objects, must walk the same keys in the same order.
TEST(MeshConsolidation, WalkOrderIsTheSameOnBothSides)
{
    TestEffect genWall{"wall"}, genRoof{"roof"}, genWater{"water"};
    TestEffect rndWall{"wall"}, rndRoof{"roof"}, rndWater{"water"};
    TriangleMesh plain, normals, coloured;
    makeQuad(plain, 0, false);
    makeQuad(normals, 0, true);
    makeQuad(coloured, 0, false);
    coloured.colors.push_back(Color4B(1, 2, 3, 4), 4);
    coloured.indices.push_back(0); // 7 triangles' worth of corners: tells meshes apart
    coloured.indices.push_back(1);
    coloured.indices.push_back(2);

    struct Feed {
        const TriangleMesh* mesh;
        int effect;
    };
    // Both lists hold the same six pairs of mesh and effect in different orders, and no pair
    // repeats, so each side ends up with six entries.
    const std::vector<Feed> generatorOrder = {{&normals, 0}, {&plain, 1},    {&coloured, 2},
                                              {&plain, 0},   {&coloured, 0}, {&normals, 1}};
    const std::vector<Feed> rendererOrder = {{&coloured, 0}, {&normals, 1}, {&plain, 0},
                                             {&coloured, 2}, {&normals, 0}, {&plain, 1}};
    Consolidation generator, renderer;
    const TestEffect* gen[3] = {&genWall, &genRoof, &genWater};
    const TestEffect* rnd[3] = {&rndWall, &rndRoof, &rndWater};
    for (const Feed& f : generatorOrder)
        generator.addMesh(*f.mesh, gen[f.effect], nullptr, true, 1);
    for (const Feed& f : rendererOrder)
        renderer.addMesh(*f.mesh, rnd[f.effect], nullptr, true, 1);

    ASSERT_EQ(generator.getConsolidation().size(), renderer.getConsolidation().size());
    std::vector<std::string> names;
    auto g = generator.getConsolidation().begin();
    auto r = renderer.getConsolidation().begin();
    // Only g is tested against its end; the size check above is what keeps r from running past its
    // own.
    for (; g != generator.getConsolidation().end(); ++g, ++r) {
        EXPECT_EQ(g->first.effect->name, r->first.effect->name);
        EXPECT_EQ(g->first.format, r->first.format);
        // Same triangle count at the same position: the hierarchies pair up.
        EXPECT_EQ(g->second->indices.size(), r->second->indices.size());
        // Asking for ids adds 16 to each format key, and colours add 8: plain becomes 3 + 16 = 19,
        // with normals 23, coloured 27.
        names.push_back(g->first.effect->name + ":" + std::to_string(g->first.format.key()));
    }
    // Effects by their own order, formats ascending within one effect.
    EXPECT_EQ(names, (std::vector<std::string>{"roof:19", "roof:23", "wall:19", "wall:23", "wall:27", "water:27"}));
}
