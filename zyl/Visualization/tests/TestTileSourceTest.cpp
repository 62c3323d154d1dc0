// The synthetic tile source: one root tile, a flat textured square over
// every tile's footprint at any level, children that cover their parent,
// the texture read from its file, the warning of a model request, and a
// converted tile drawing where its footprint is.
#include <cmath>

#include "TileGpuTestSupport.h"
#include "WideErrCapture.h"

#include "BuiltInStyles.h"
#include "IImage.h"
#include "RastixImageHandler.h"
#include "Sys.h"
#include "TestTileSource.h"
#include "Tile2GPU.h"
#include "TileData.h"
#include "TileRenderData.h"

using namespace tilegpu;
using zyl::TestTileSource;
using zyl::TileCoords;

namespace {

// The three coordinates differ and none is 0, so a forgotten offset or swapped axes change the
// expected numbers.
const vec3<float> kOrigin(100, 200, 5);
const float kRoot = 64;

// The four corners of the square and their texture coordinates, as stored.
struct SquareTile {
    std::vector<float> positions, uv;
    std::vector<uint32_t> indices;
};

// Copies the mesh's buffers into plain lists, positions as x, y, z and texture coordinates as u, v
// for each vertex, so that a whole tile can be compared in one expectation.
SquareTile ReadSquare(const zyl::ModelData& mesh)
{
    SquareTile s;
    AVertexBuffer& vertices = *mesh.vertexBuffer;
    const VertexFormat& format = *vertices.Format();
    const auto* bytes = static_cast<const uint8_t*>(vertices.Lock(0, 0, LOCK_READONLY));
    const VertexField* position = format.Find(USAGE_POSITION);
    const VertexField* uv = format.Find(USAGE_TEXCOORD, 0);
    // The loop condition also covers a failed lock and a missing attribute. The lists then stay
    // empty, and the comparison with the expected corners fails instead of a null pointer being
    // read.
    for (uint32_t v = 0; bytes && position && uv && v < vertices.VertexCount(); ++v) {
        const auto* p = reinterpret_cast<const float*>(bytes + v * vertices.Stride() + position->offset);
        const auto* t = reinterpret_cast<const float*>(bytes + v * vertices.Stride() + uv->offset);
        s.positions.insert(s.positions.end(), {p[0], p[1], p[2]});
        s.uv.insert(s.uv.end(), {t[0], t[1]});
    }
    vertices.Unlock();
    for (uint32_t i = 0; i < mesh.indexBuffer->IndexCount(); ++i)
        s.indices.push_back(mesh.indexBuffer->Index(i));
    return s;
}

} // namespace

TEST(ZylTestTileSource, OneRootTileOfItsOwnSize)
{
    TestTileSource source(kOrigin, kRoot, L"ground.png");
    std::vector<TileCoords> roots;
    source.getRootTiles(roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], TileCoords(0, 0, 0));
    // The size of the root is its edge length, and every level below halves it.
    EXPECT_EQ(source.getRootTileSize(), 64.0);
}

TEST(ZylTestTileSource, EveryTileIsOneTexturedSquareOverItsFootprint)
{
    TestTileSource source(kOrigin, kRoot, L"ground.png");
    struct Case {
        TileCoords tile;
        float x0, y0, edge;
    };
    // The edge is 64 / 2^level, with the column counting along x and the row along y. For (2, 3,
    // 1) it is 16, so x starts at 100 + 1 * 16 and y at 200 + 3 * 16.
    const Case cases[] = {
        {TileCoords(0, 0, 0), 100, 200, 64},
        {TileCoords(2, 3, 1), 100 + 16, 200 + 48, 16},
        {TileCoords(12, 4095, 0), 100, 200 + 64 - 64.0f / 4096, 64.0f / 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile.level << " " << c.tile.row << " " << c.tile.column);
        std::shared_ptr<zyl::TileData> tile = source.loadTileData(c.tile, false);
        ASSERT_TRUE(tile);
        ASSERT_EQ(tile->meshes.size(), 1u);
        EXPECT_TRUE(tile->instancedModels.empty());
        EXPECT_FALSE(tile->idData);
        const zyl::ModelData& mesh = tile->meshes[0];
        // The square is flat, so the lowest and the highest z are both the origin's 5. All numbers
        // here, even the edge 1/64 at level 12, are exact as floats, which is why the boxes can be
        // compared for equality.
        const SBox3 expected(vec3<float>(c.x0, c.y0, 5), vec3<float>(c.x0 + c.edge, c.y0 + c.edge, 5));
        EXPECT_EQ(mesh.box, expected);
        EXPECT_EQ(source.footprint(c.tile), expected);
        // Both a missing buffer and an empty one are accepted as having no vertex IDs.
        EXPECT_FALSE(mesh.vertexIDs && mesh.vertexIDs->size());
        const SquareTile s = ReadSquare(mesh);
        const float x1 = c.x0 + c.edge, y1 = c.y0 + c.edge;
        // The corners come in the order south-west, south-east, north-west, north-east, and u and
        // v run along x and y in the same order.
        EXPECT_EQ(s.positions, std::vector<float>({c.x0, c.y0, 5, x1, c.y0, 5, c.x0, y1, 5, x1, y1, 5}));
        EXPECT_EQ(s.uv, std::vector<float>({0, 0, 1, 0, 0, 1, 1, 1}));
        // Seen from above, (0, 1, 2) and (2, 1, 3) both run counter-clockwise, so the two halves
        // of the square face up.
        EXPECT_EQ(s.indices, std::vector<uint32_t>({0, 1, 2, 2, 1, 3}));
        EXPECT_EQ(mesh.material.effectName, zyl::BuiltInStyles::LitTexturedID());
        ASSERT_EQ(mesh.material.textures.size(), 1u);
        // The tile only names the file. Its image is loaded in a separate step with loadTexture.
        EXPECT_EQ(mesh.material.textures[0].fileName, L"ground.png");
        EXPECT_EQ(mesh.material.diffuseColor.a, 255) << "the square is opaque";
    }
}

TEST(ZylTestTileSource, FourChildrenCoverTheirParentExactly)
{
    TestTileSource source(kOrigin, kRoot, L"ground.png");
    // For the parent (3, 5, 2) the edge is 8. Its children are rows 10 and 11 and columns 4 and 5
    // of level 4, each with an edge of 4.
    for (const TileCoords parent : {TileCoords(0, 0, 0), TileCoords(3, 5, 2)}) {
        SBox3 children;
        float area = 0;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                const SBox3 b =
                    source.footprint(TileCoords(parent.level + 1, 2 * parent.row + r, 2 * parent.column + c));
                children.IncludeBox(b);
                area += (b.max.x - b.min.x) * (b.max.y - b.min.y);
            }
        const SBox3 p = source.footprint(parent);
        // The joint box alone would also match if children overlapped or left a gap inside. The
        // sum of the areas adds that check, for this parent 4 * 16 = 64.
        EXPECT_EQ(children, p);
        EXPECT_FLOAT_EQ(area, (p.max.x - p.min.x) * (p.max.y - p.min.y)) << "no overlap";
    }
}

TEST(ZylTestTileSource, TexturesComeFromTheFileAndModelsAreRefused)
{
    // Images are read through the graphics layer's image handler, which the
    // program installs with its graphics share.
    Grafo::Devices::Sys::ImageHandler(new Grafo::Devices::RastixImageHandler(false));
    TempDir dir;
    // Width and height differ, so an image read with the two swapped would be noticed.
    QImage picture(8, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("ground.png"))));
    TestTileSource source(kOrigin, kRoot, dir.wfile("ground.png"));
    std::shared_ptr<const zyl::IImage> image = source.loadTexture(dir.wfile("ground.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 8u);
    EXPECT_EQ(image->height(), 4u);

    // The capture starts after the texture has been loaded, so the text it holds comes from the
    // model request.
    vistest::WideErrCapture err;
    // A tile of this source has no instanced models, so a request for a shared model gets a null
    // result and a warning with this exact text.
    EXPECT_FALSE(source.loadModel(L"anything.sff"));
    EXPECT_NE(err.text().find(L"warning: false loadModel() should never be called because this TileSource does not "
                              L"produce references to shared models."),
              std::wstring::npos)
        << std::string(err.text().begin(), err.text().end());
}

TEST(ZylTestTileSource, AConvertedTileDrawsWhereItsBoxSays)
{
    GRAFO_REQUIRE_DEVICE();
    TempDir dir;
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(255, 255, 255, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("white.png"))));
    // Tile (1, 0, 1) of a grid whose root covers x from -40 to 40: x from 0
    // to 40, y from -40 to 0.
    TestTileSource source(vec3<float>(-40, -40, 0), 80, dir.wfile("white.png"));
    std::shared_ptr<zyl::TileData> tile = source.loadTileData(TileCoords(1, 0, 1), false);
    ASSERT_TRUE(tile);
    // The images have to be set before the conversion, as loadTileData fills in only the file
    // names.
    for (zyl::EffectDefinition::Texture& t : tile->meshes[0].material.textures)
        t.image = source.loadTexture(t.fileName);
    std::shared_ptr<zyl::TileRenderData> data = zyl::Tile2GPU::Tile2RenderData(tile, *Device(), Effects());
    ASSERT_EQ(data->meshNodes.size(), 1u);
    // The box of the converted node is compared in world coordinates, so an offset lost or applied
    // twice in the conversion shows up before anything is drawn.
    EXPECT_EQ(data->meshNodes[0]->WorldBox(), source.footprint(TileCoords(1, 0, 1)));

    const Frame f = DrawFrame([&](ADrawContext& context) {
        RenderItem::DrawWith(context, data->meshNodes[0]->EffectInst(), data->meshNodes[0]->RenderGeometry());
    });
    // Frame pixels of scene points: the camera looks down with +y up.
    AutoPtr<ARenderCamera> camera = CameraLookingDown();
    const ADevMatrix viewProjection = ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix());
    // Projects a scene point to its pixel and reports whether something covers it. Pure blue (0,
    // 0, 255) counts as background; any other colour counts as drawn.
    auto drawnAt = [&](float x, float y) {
        int px = 0, py = 0;
        ToPixel(vec3<float>(x, y, 0), viewProjection, float(f.width), float(f.height), px, py);
        const uint8_t* c = f.at(uint32_t(px), uint32_t(py));
        return !(c[0] == 0 && c[1] == 0 && c[2] == 255);
    };
    // The centre of the tile and points 2 units inside two opposite corners must be covered, so a
    // square that is too small or shifted fails.
    EXPECT_TRUE(drawnAt(20, -20));
    EXPECT_TRUE(drawnAt(2, -2));
    EXPECT_TRUE(drawnAt(38, -38));
    // One point in each of the other three quadrants must stay background. A square drawn for the
    // whole root, or mirrored in x or y, would cover at least one of them.
    EXPECT_FALSE(drawnAt(-20, -20));
    EXPECT_FALSE(drawnAt(20, 20));
    EXPECT_FALSE(drawnAt(-20, 20));
    // This has to come after the expectations, because it depends on whether one of them has
    // failed.
    SaveFrameIfFailed(f);
}
