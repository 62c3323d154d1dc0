// Range meshes: visibility by local object ID (ranges recomputed, shown
// again, hiding winning over showing, subsets extracted), and drawing only
// the visible triangles or instances.
#include <set>

#include "TileGpuTestSupport.h"

#include "ModelData.h"
#include "RangeInstancedMesh.h"
#include "RangeSimpleMesh.h"
#include "Tile2GPU.h"

using namespace tilegpu;
using zyl::MeshRange;
using zyl::MeshRangeList;
using zyl::RangeInstancedMesh;
using zyl::RangeSimpleMesh;

namespace {

using IDSet = std::set<unsigned int>;

// The ID list gets one entry per triangle in index order, copied from the row into a vector of its
// own. A quad is two triangles, so MakeQuadRow({5, 6, 7}) gives six entries, and object 6 owns
// triangles 2 and 3.
AutoPtr<RangeSimpleMesh> RangeMesh(const QuadRow& row)
{
    return AutoPtr<RangeSimpleMesh>(new RangeSimpleMesh(std::make_shared<std::vector<unsigned int>>(row.triangleIDs),
                                                        PRIMITIVE_TRIANGLELIST, row.vertices, row.indices, row.box));
}

// Instances of one quad (x from -30 to -10), moved 20 units along x each.
AutoPtr<RangeInstancedMesh> InstancedRow(const std::vector<unsigned int>& ids, bool withIDs = true)
{
    // Only the geometry and box of this quad are used; its own triangle ID 0 is not passed on, as
    // identity here belongs to the instances.
    QuadRow quad = MakeQuadRow({0});
    std::vector<zyl::Instance> instances(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        // Instance 0 stays at x -30 to -10, instance 1 lands on -10 to 10 and instance 2 on 10 to
        // 30, so each fills a strip the drawing tests can count alone.
        instances[i].matrix = ADevMatrix::Translation(20.0f * float(i), 0, 0);
        instances[i].localID = ids[i];
    }
    AutoPtr<AVertexBuffer> buffer = zyl::Tile2GPU::InstanceData2InstanceBuffer(
        instances, std::vector<unsigned int>(ids.size(), 0), *Device(), Effects());
    // Without IDs the mesh gets a null list, although the records in the instance buffer still
    // carry their localID. The box is computed over the moved instances, not just the single quad.
    return AutoPtr<RangeInstancedMesh>(new RangeInstancedMesh(
        withIDs ? std::make_shared<std::vector<unsigned int>>(ids) : nullptr, PRIMITIVE_TRIANGLELIST, quad.vertices,
        quad.indices, buffer, zyl::Tile2GPU::InstancesBox(quad.box, instances)));
}

// Ranges are half open: the second number is one past the last visible position, so {2, 4} covers
// positions 2 and 3.
MeshRangeList Ranges(std::initializer_list<std::pair<uint32_t, uint32_t>> list)
{
    MeshRangeList out;
    for (const auto& r : list)
        out.push_back(MeshRange{r.first, r.second});
    return out;
}

} // namespace

TEST(ZylMeshRanges, VisibilityChangesRecomputeTheRanges)
{
    // Triangles: 1 1 2 2 3 3 2 2.
    const std::vector<unsigned int> ids = {1, 1, 2, 2, 3, 3, 2, 2};
    const MeshRangeList all = Ranges({{0, 8}});
    // The cases point at these sets rather than copying them, so they must outlive the table. A
    // null pointer in a case means that nothing is shown, or nothing hidden, by that call.
    const IDSet two = {2}, three = {3}, twoAndThree = {2, 3}, none = {99};
    struct Case {
        const char* what;
        MeshRangeList old;
        const IDSet* show;
        const IDSet* hide;
        MeshRangeList expected;
    };
    // For hiding over showing, the old list {0, 2} has only object 1 visible. Showing 2 and 3
    // would add positions 2 to 7, but hiding 2 takes out 2, 3, 6 and 7, which leaves {0, 2} and
    // {4, 6}.
    const Case cases[] = {
        {"nothing to change rebuilds the same list", all, nullptr, nullptr, all},
        {"hiding the middle object leaves two ranges", all, nullptr, &three, Ranges({{0, 4}, {6, 8}})},
        {"hiding an object in several places", all, nullptr, &two, Ranges({{0, 2}, {4, 6}})},
        {"showing it again merges the ranges", Ranges({{0, 4}, {6, 8}}), &three, nullptr, all},
        {"hiding wins over showing", Ranges({{0, 2}}), &twoAndThree, &two, Ranges({{0, 2}, {4, 6}})},
        {"unknown IDs change nothing", all, &none, &none, all},
        {"touching ranges come out as one", Ranges({{0, 3}, {3, 8}}), nullptr, nullptr, all},
        {"showing from nothing", MeshRangeList(), &two, nullptr, Ranges({{2, 4}, {6, 8}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Triangles whose ID is in neither set keep the state the old ranges gave them, which is
        // why the old list is an input and not just the IDs.
        EXPECT_EQ(zyl::RecomputeMeshRanges(ids, c.old, c.show, c.hide), c.expected);
    }
}

TEST(ZylRangeSimpleMesh, StartsVisibleAndCopiesShareTheRanges)
{
    AutoPtr<RangeSimpleMesh> mesh = RangeMesh(MakeQuadRow({5, 6, 7}));
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 6}}));
    AutoPtr<RangeSimpleMesh> copy(new RangeSimpleMesh(*mesh));
    // This compares the pointers, not the contents: both meshes must refer to one and the same
    // range list.
    EXPECT_EQ(copy->ranges(), mesh->ranges());
    EXPECT_EQ(copy->localIDs(), mesh->localIDs());

    const IDSet six = {6};
    copy->changeVisibility(nullptr, &six);
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 2}, {4, 6}})) << "the copy's change is the mesh's";
    // Clearing with false empties the list and with true restores the full range, whatever was
    // hidden before; object 6 is visible again without being named.
    mesh->clearVisibility(false);
    EXPECT_TRUE(copy->ranges()->empty());
    mesh->clearVisibility(true);
    EXPECT_EQ(*copy->ranges(), Ranges({{0, 6}}));
}

TEST(ZylRangeSimpleMesh, ExtractSubsetMovesOneObjectsTriangles)
{
    AutoPtr<RangeSimpleMesh> mesh = RangeMesh(MakeQuadRow({5, 6, 7}));
    // An ID that no triangle carries yields a null result instead of a mesh with empty ranges, so
    // callers have to test for it.
    EXPECT_EQ(mesh->extractSubset({42}), nullptr);
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 6}})) << "nothing changed";

    AutoPtr<RangeSimpleMesh> subset(mesh->extractSubset({6}));
    ASSERT_TRUE(subset);
    EXPECT_EQ(*subset->ranges(), Ranges({{2, 4}}));
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 2}, {4, 6}}));
    // IDs, vertices and indices are shared by pointer. Triangle numbers therefore mean the same in
    // both meshes, and {2, 4} needs no renumbering in the subset.
    EXPECT_EQ(subset->localIDs(), mesh->localIDs());
    EXPECT_EQ(subset->VertexBuffer(), mesh->VertexBuffer());
    EXPECT_EQ(subset->IndexBuffer(), mesh->IndexBuffer());
    EXPECT_FALSE(subset->drawCallback());
    // Unlike a copy, a subset needs a separate list: with a shared one, taking triangles away from
    // the mesh would take them from the subset too.
    EXPECT_NE(subset->ranges(), mesh->ranges()) << "the subset's ranges are its own";
}

TEST(ZylRangeSimpleMesh, HidingALocalIDRemovesExactlyItsPixels)
{
    GRAFO_REQUIRE_DEVICE();
    passtest::UseProgramEffects();
    AutoPtr<EffectInstance> red = SolidInstance(vec3<float>(1, 0, 0), false);
    // A range has to start at the same triangle whichever index width the buffer uses, so both are
    // drawn.
    for (bool shortIndices : {true, false}) {
        SCOPED_TRACE(shortIndices ? "16-bit indices" : "32-bit indices");
        AutoPtr<RangeSimpleMesh> mesh = RangeMesh(MakeQuadRow({5, 6, 7}, shortIndices));
        // The mesh is captured by reference, so each later call draws whatever ranges it has at
        // that moment.
        auto draw = [&](ADrawContext& context) { RenderItem::DrawWith(context, red.get(), mesh.get()); };
        const Frame before = DrawFrame(draw);
        const int left = CountDrawn(before, -30, -10), middle = CountDrawn(before, -10, 10),
                  right = CountDrawn(before, 10, 30);
        // These must hold before anything is hidden: with an empty first frame, the comparisons of
        // equal counts below would pass without proving anything.
        ASSERT_GT(left, 0);
        ASSERT_GT(middle, 0);
        ASSERT_GT(right, 0);

        const IDSet six = {6};
        mesh->changeVisibility(nullptr, &six);
        const Frame hidden = DrawFrame(draw);
        // Equal counts on both sides show that the two remaining ranges, {0, 2} and {4, 6}, are
        // both drawn and that the gap does not shift the second one.
        EXPECT_EQ(CountDrawn(hidden, -30, -10), left);
        EXPECT_EQ(CountDrawn(hidden, -10, 10), 0);
        EXPECT_EQ(CountDrawn(hidden, 10, 30), right);

        mesh->changeVisibility(&six, nullptr);
        EXPECT_EQ(CountDrawn(DrawFrame(draw), -10, 10), middle);
        SaveFrameIfFailed(hidden);
    }
}

TEST(ZylRangeInstancedMesh, HidingALocalIDRemovesExactlyItsInstance)
{
    GRAFO_REQUIRE_DEVICE();
    passtest::UseProgramEffects();
    AutoPtr<EffectInstance> green = SolidInstance(vec3<float>(0, 1, 0), true);
    AutoPtr<RangeInstancedMesh> mesh = InstancedRow({5, 6, 7});
    // Here a range counts instances, not triangles: three quads give {0, 3}, where the simple mesh
    // with three quads has {0, 6}.
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 3}}));
    auto draw = [&](ADrawContext& context) { RenderItem::DrawWith(context, green.get(), mesh.get()); };
    const Frame before = DrawFrame(draw);
    const int left = CountDrawn(before, -30, -10), middle = CountDrawn(before, -10, 10),
              right = CountDrawn(before, 10, 30);
    ASSERT_GT(left, 0) << "the first instance stays where the quad is";
    ASSERT_GT(middle, 0) << "the second moves 20 along x";
    ASSERT_GT(right, 0);
    // The third instance ends at x 30, so anything drawn beyond it would be an instance too many.
    EXPECT_EQ(CountDrawn(before, 30, 41), 0);

    const IDSet six = {6};
    mesh->changeVisibility(nullptr, &six);
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 1}, {2, 3}}));
    const Frame hidden = DrawFrame(draw);
    EXPECT_EQ(CountDrawn(hidden, -30, -10), left);
    EXPECT_EQ(CountDrawn(hidden, -10, 10), 0);
    EXPECT_EQ(CountDrawn(hidden, 10, 30), right) << "the third instance is read from its own record";
    // Two ranges of one instance each have just been drawn, and the mesh must not be left with the
    // count of a single range.
    EXPECT_EQ(mesh->InstanceCount(), 3u) << "the full count again after the draw";
    SaveFrameIfFailed(hidden);

    // Object 6 is still hidden at this point. Only the visible {2, 3} moves to the subset, the
    // mesh keeps {0, 1}, and the hidden instance is in neither.
    AutoPtr<RangeInstancedMesh> subset(mesh->extractSubset({7}));
    ASSERT_TRUE(subset);
    EXPECT_EQ(*subset->ranges(), Ranges({{2, 3}}));
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 1}}));
    // With the buffer shared, position 2 still names the third record, so the subset draws at x 10
    // to 30 and not where the first instance stands.
    EXPECT_EQ(subset->InstanceBuffer(), mesh->InstanceBuffer());
    const Frame onlySubset =
        DrawFrame([&](ADrawContext& context) { RenderItem::DrawWith(context, green.get(), subset.get()); });
    EXPECT_EQ(CountDrawn(onlySubset, -30, 10), 0);
    EXPECT_EQ(CountDrawn(onlySubset, 10, 30), right);
}

TEST(ZylRangeInstancedMesh, WithoutLocalIDsVisibilityChangesAreIgnored)
{
    GRAFO_REQUIRE_DEVICE();
    passtest::UseProgramEffects();
    AutoPtr<RangeInstancedMesh> mesh = InstancedRow({5, 6}, false);
    const IDSet five = {5};
    // With a null ID list no instance can be matched to object 5, so the call has to leave the
    // full range as it is.
    mesh->changeVisibility(nullptr, &five);
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 2}}));
    EXPECT_EQ(mesh->extractSubset(five), nullptr);
    // Clearing works on the range as a whole and needs no IDs, so it still takes effect here.
    mesh->clearVisibility(false);
    EXPECT_TRUE(mesh->ranges()->empty());
    mesh->clearVisibility(true);
    EXPECT_EQ(*mesh->ranges(), Ranges({{0, 2}}));
}
