// Orthographic snapshots of two blocks seen from above: colour, height and
// ID images at their own sizes, row 0 north and column 0 west, the empty-box
// and error paths, and a snapshot from a worker thread while the main thread
// draws frames.

#include "RenderPassTestSupport.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "GrafoNodes.h"
#include "HighlightingAgent.h"
#include "IDBufferSelection.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "ObjectInfoManager.h"
#include "OrthoSnapshot.h"
#include "SelectionShaders.h"
#include "TileIDDataBuilder.h"

using namespace passtest;
using zyl::IDBufferSelection;
using zyl::IImage;
using zyl::IImagePtr;
using zyl::ObjectInfoManager;
using zyl::OrthoSnapshot;

namespace {

// The snapshot frames x and y from 0 to 40; the blocks stand in its
// north-east and south-west.
struct Block {
    // Opposite corners on the ground in world units, with x to the east and y to the north. The
    // block stands on z = 0, so height is also the z of its top, the value expected in the height
    // image.
    float x0, y0, x1, y1, height;
    vec3<float> colour;
    uint32_t localID;
};
// The two blocks differ in size, height, colour and ID and lie on a diagonal, so an image that is
// mirrored, or that mixes them up, cannot pass.
const Block kNorthEast{25, 25, 35, 35, 5, {1, 0, 0}, 0};
const Block kSouthWest{2, 2, 10, 10, 2, {0, 1, 0}, 1};
// A square of 40 units, so one pixel of a 64 x 64 image covers 0.625 units. Under() repeats the 40
// as its own constant; keep the two equal.
const SBox3 kFrame(vec3<float>(0, 0, -1), vec3<float>(40, 40, 5));
// Height written where nothing is drawn. It lies below the ground, so it cannot be mistaken for
// the top of a block at 2 or 5.
constexpr float kOrthoBackground = -1;

// A block whose vertices carry an ID field with its local ID's code.
AutoPtr<SimpleMesh> BlockWithID(const Block& b, uint32_t tableSide)
{
    AutoPtr<SimpleMesh> plain = BoxOnGround(b.x0, b.y0, b.x1, b.y1, b.height);
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION | VF_NORMAL));
    ObjectInfoManager::AddVertexIDField(*format);
    AVertexBuffer* source = plain->VertexBuffer().get();
    const uint32_t n = source->VertexCount();
    // The source vertices are six floats each, position then normal. The pointer holds only until
    // Unlock(), hence the copies into vectors.
    const auto* xyzn = static_cast<const float*>(source->Lock(0, 0, LOCK_READONLY));
    std::vector<float> positions, normals;
    for (uint32_t i = 0; i < n; ++i) {
        // Vertex i starts at float 6 * i. For i = 2 the position is floats 12 to 14 and the normal
        // floats 15 to 17.
        positions.insert(positions.end(), xyzn + 6 * i, xyzn + 6 * i + 3);
        normals.insert(normals.end(), xyzn + 6 * i + 3, xyzn + 6 * i + 6);
    }
    source->Unlock();
    VertexBufferBuilder vb(n, format);
    vb.SetPositions(0, n, positions.data());
    vb.SetNormals(0, n, normals.data());
    AutoPtr<AVertexBuffer> vertices = vb.ToVertexBuffer();
    // One entry per vertex, all alike, so the whole block carries a single ID.
    zyl::DynamicBuffer<unsigned int> ids;
    for (uint32_t i = 0; i < n; ++i)
        ids.push_back(b.localID);
    ObjectInfoManager::SetIDColors(*vertices, ids, tableSide, false);
    // The old index buffer and bounding box still fit, because the vertices were copied in their
    // original order and place.
    return AutoPtr<SimpleMesh>(
        new SimpleMesh(PRIMITIVE_TRIANGLELIST, vertices, plain->IndexBuffer(), plain->BoundingBox()));
}

// Builds a scene of two blocks whose vertices carry IDs, registers their tile with the object info
// manager, and sets up an ID picker whose highlighting agent uses the same manager. Tests take
// snapshots of the scene and compare each pixel with what Under() computes from the block
// constants alone.
class ZylOrthoSnapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        UseProgramEffects();
        shaders = std::make_shared<zyl::SelectionShaders>(*Device());
        manager = std::make_shared<ObjectInfoManager>(Device(), shaders);
        zyl::TileIDDataBuilder builder;
        // The two features are nested in an outer object, so each beginObject needs its endObject,
        // and the ID data is taken after the outermost one is closed.
        builder.beginObject(3);
        for (uint64_t feature : {100u, 200u}) {
            builder.beginObject(feature);
            builder.currentLocalID();
            builder.endObject();
        }
        builder.endObject();
        ids = builder.tileIDData();
        tile = zyl::TileID(zyl::TileCoords(4, 1, 1), 7);
        // The same ID data goes to the manager, gives BlockWithID its table size, and is kept in
        // the fixture for computing the expected codes.
        manager->registerTile(tile, ids);
        std::vector<AutoPtr<GeometryNode>> nodes;
        for (const Block& b : {kNorthEast, kSouthWest}) {
            AutoPtr<zyl::TileGeometryNode> node(new zyl::TileGeometryNode(tile, 0));
            node->RenderGeometry(BlockWithID(b, ids->highlightingTableSize()).get());
            // This node is made just for its effect instance, which gives the tile node a plain
            // colour; the node itself never enters the scene.
            AutoPtr<GeometryNode> coloured = SolidNode(nullptr, b.colour);
            node->EffectInst(coloured->EffectInst());
            nodes.push_back(AutoPtr<GeometryNode>(node.get()));
        }
        scene = Group(nodes);
        picker = std::make_unique<IDBufferSelection>(Device(), *shaders, true);
        picker->registerGroupIDAgent(
            AutoPtr<zyl::HighlightingAgent>(new zyl::HighlightingAgent(manager, zyl::HighlightingAgent::IDBuffer))
                .get());
    }

    // The block under the centre of pixel (column, row) of a w x h image,
    // null where no block is; `clear` tells whether the pixel lies a pixel
    // or more away from every block edge.
    static const Block* Under(uint32_t column, uint32_t row, uint32_t w, uint32_t h, bool& clear)
    {
        const float size = 40;
        // Uses the pixel's centre, and flips y because row 0 is north. In a 64 x 64 image, column
        // 48 and row 16 give x = 48.5 * 0.625 = 30.3 and y = 40 - 16.5 * 0.625 = 29.7, inside the
        // north-east block.
        const float x = (float(column) + 0.5f) * size / float(w), y = size - (float(row) + 0.5f) * size / float(h);
        // The smaller image side has the larger pixels, so this is a full pixel on the coarser
        // axis. For 80 x 40 it is 1 unit, although a pixel is just 0.5 wide in x.
        const float margin = size / float(std::min(w, h));
        clear = true;
        for (const Block* b : {&kNorthEast, &kSouthWest}) {
            const bool inside = x > b->x0 && x < b->x1 && y > b->y0 && y < b->y1;
            // A ring around the block's outline: inside the block grown by the margin, but not
            // inside the block shrunk by it. For the south-west block with a margin of 2.5, the
            // ring runs from -0.5 to 12.5 with 4.5 to 7.5 left out.
            const bool near = x > b->x0 - margin && x < b->x1 + margin && y > b->y0 - margin && y < b->y1 + margin &&
                              !(x > b->x0 + margin && x < b->x1 - margin && y > b->y0 + margin && y < b->y1 - margin);
            if (near)
                clear = false;
            // Returning early skips the edge test of the other block, which does no harm as the
            // blocks lie 15 units apart and the largest margin used here is 2.5. A pixel on the
            // ring still returns its block, so callers must look at clear first.
            if (inside)
                return b;
        }
        return nullptr;
    }

    // Checks every pixel of the three images away from the block edges.
    void ExpectImages(const OrthoSnapshot::Snapshot& s, uint32_t cw, uint32_t ch, uint32_t dw, uint32_t dh, uint32_t iw,
                      uint32_t ih)
    {
        ASSERT_TRUE(s.colorImage && s.depthImage && s.idImage);
        ASSERT_EQ(s.colorImage->width(), cw);
        ASSERT_EQ(s.colorImage->height(), ch);
        ASSERT_EQ(s.colorImage->format(), IImage::RGBA);
        ASSERT_EQ(s.depthImage->width(), dw);
        ASSERT_EQ(s.depthImage->height(), dh);
        ASSERT_EQ(s.depthImage->format(), IImage::Float32);
        ASSERT_EQ(s.idImage->width(), iw);
        ASSERT_EQ(s.idImage->height(), ih);
        int checked = 0;
        for (uint32_t row = 0; row < ch; ++row)
            for (uint32_t column = 0; column < cw; ++column) {
                bool clear = false;
                const Block* b = Under(column, row, cw, ch, clear);
                if (!clear)
                    continue;
                // Four bytes per pixel, with the row address taken from lineData().
                const unsigned char* p = s.colorImage->lineData(row, 0) + 4 * column;
                // The plain block colour without shading, fully opaque; empty pixels are zero in
                // all four channels, alpha included.
                const int expected[4] = {b ? int(255 * b->colour.x) : 0, b ? int(255 * b->colour.y) : 0,
                                         b ? int(255 * b->colour.z) : 0, b ? 255 : 0};
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(int(p[c]), expected[c]) << "colour at column " << column << ", row " << row;
                ++checked;
            }
        for (uint32_t row = 0; row < dh; ++row)
            for (uint32_t column = 0; column < dw; ++column) {
                bool clear = false;
                const Block* b = Under(column, row, dw, dh, clear);
                if (!clear)
                    continue;
                float v = 0;
                // Copied instead of cast, as the image hands out bytes and a float pointer into
                // them would break the aliasing rules.
                std::memcpy(&v, s.depthImage->lineData(row, 0) + 4 * column, 4);
                // The image holds the world height of the surface, not its distance from the
                // camera.
                ASSERT_FLOAT_EQ(v, b ? b->height : kOrthoBackground)
                    << "height at column " << column << ", row " << row;
                ++checked;
            }
        for (uint32_t row = 0; row < ih; ++row)
            for (uint32_t column = 0; column < iw; ++column) {
                bool clear = false;
                const Block* b = Under(column, row, iw, ih, clear);
                if (!clear)
                    continue;
                uint32_t code = 0;
                std::memcpy(&code, s.idImage->lineData(row, 0) + 4 * column, 4);
                // Computed with the conversion and table size that belong to the registered tile;
                // a pixel without a block must be exactly 0.
                const uint32_t expected =
                    b ? ObjectInfoManager::LocalID2ColorCode(b->localID, ids->highlightingTableSize()) : 0;
                ASSERT_EQ(code, expected) << "ID at column " << column << ", row " << row;
                ++checked;
            }
        // Keeps the loops from passing without having compared much. For 64 x 64, 32 x 32 and 16 x
        // 16 there are 5376 pixels, and more than 2688 of them must have been clear of the edges.
        EXPECT_GT(checked, int(cw * ch + dw * dh + iw * ih) / 2);
    }

    std::shared_ptr<zyl::SelectionShaders> shaders;
    std::shared_ptr<ObjectInfoManager> manager;
    std::shared_ptr<zyl::TileIDData> ids;
    zyl::TileID tile;
    AutoPtr<GroupNode> scene;
    std::unique_ptr<IDBufferSelection> picker;
};

// Installs a file handler without folders for its lifetime, then one with
// the folders of the one it replaced.
class NoShaderFolders {
public:
    // The folder lists are copied in the initialisers, before the body installs the empty handler;
    // afterwards they could no longer be read from Sys.
    NoShaderFolders()
        : shaders(Sys::FileHandler().ShaderPaths())
        , includes(Sys::FileHandler().ShaderIncludePaths())
        , images(Sys::FileHandler().ImagePaths())
    {
        Sys::FileHandler(new Grafo::Devices::FileHandler);
    }
    ~NoShaderFolders()
    {
        // The folders are added in their stored order, which keeps the search order, and the
        // handler is installed once it is complete.
        auto* restored = new Grafo::Devices::FileHandler;
        for (const auto& f : shaders)
            restored->AddShaderPath(f);
        for (const auto& f : includes)
            restored->AddShaderIncludePath(f);
        for (const auto& f : images)
            restored->AddImagePath(f);
        Sys::FileHandler(restored);
    }

private:
    std::vector<std::wstring> shaders, includes, images;
};

} // namespace

TEST_F(ZylOrthoSnapshot, ImagesShowTheBlocksNorthUpAndWestLeft)
{
    // A copy, because Create() takes the box by reference and fills in an empty one.
    SBox3 box = kFrame;
    const OrthoSnapshot::Snapshot s =
        OrthoSnapshot::Create(scene, box, 64, 64, 32, 32, 16, 16, Device(), kOrthoBackground, picker.get());
    ExpectImages(s, 64, 64, 32, 32, 16, 16);
    EXPECT_EQ(box, kFrame) << "a given box is kept";
}

// The pixels are not square and differ from image to image: 0.5 x 1 unit for colour, 2 x 0.8 for
// height and 1 x 1.67 for IDs. A scale shared between axes or images would shift the blocks.
TEST_F(ZylOrthoSnapshot, NonSquareSizesScaleEachAxisOnItsOwn)
{
    SBox3 box = kFrame;
    const OrthoSnapshot::Snapshot s =
        OrthoSnapshot::Create(scene, box, 80, 40, 20, 50, 40, 24, Device(), kOrthoBackground, picker.get());
    ExpectImages(s, 80, 40, 20, 50, 40, 24);
}

TEST_F(ZylOrthoSnapshot, EmptyBoxBecomesTheScenesBox)
{
    // Default-constructed, thus empty. Create() replaces it with the union of both blocks, from
    // (2, 2, 0) to (35, 35, 5), and the caller sees the result.
    SBox3 box;
    const OrthoSnapshot::Snapshot s = OrthoSnapshot::Create(scene, box, 32, 32, 0, 0, 0, 0, Device(), 0, nullptr);
    EXPECT_EQ(box, scene->WorldBox());
    EXPECT_EQ(box.Min(), vec3<float>(2, 2, 0));
    EXPECT_EQ(box.Max(), vec3<float>(35, 35, 5));
    ASSERT_TRUE(s.colorImage);
    EXPECT_FALSE(s.depthImage);
    EXPECT_FALSE(s.idImage);
    // The image spans the scene's box: its corners are the blocks' corners.
    EXPECT_EQ(s.colorImage->lineData(0, 0)[0], 0) << "north-west corner is empty";
    // Offset 4 * 31 is the red byte of the last column. In the south-west check, index 1 is the
    // green byte of the first column in the bottom row.
    EXPECT_EQ(s.colorImage->lineData(0, 0)[4 * 31], 255) << "north-east corner is the red block";
    EXPECT_EQ(s.colorImage->lineData(31, 0)[1], 255) << "south-west corner is the green block";
}

TEST_F(ZylOrthoSnapshot, ZeroSizesRenderNothingAndFlatBoxesStillProject)
{
    SBox3 box = kFrame;
    // One zero side is enough to leave an image out: the sizes are 0 x 10, 10 x 0 and 0 x 0.
    const OrthoSnapshot::Snapshot none = OrthoSnapshot::Create(scene, box, 0, 10, 10, 0, 0, 0, Device(), 0, nullptr);
    EXPECT_FALSE(none.colorImage);
    EXPECT_FALSE(none.depthImage);
    EXPECT_FALSE(none.idImage);
    EXPECT_FLOAT_EQ(OrthoSnapshot::FarPlane(0), 33000.011f);
    // A flat box above both blocks: the camera stands 30000.01 above it and
    // sees down to 33000.011 from there.
    SBox3 flat(vec3<float>(0, 0, 6), vec3<float>(40, 40, 6));
    // Here a pixel covers 2.5 units, and the background is -7 so that it differs from the value
    // used by the other tests.
    const OrthoSnapshot::Snapshot s = OrthoSnapshot::Create(scene, flat, 0, 0, 16, 16, 0, 0, Device(), -7, nullptr);
    ASSERT_TRUE(s.depthImage);
    float corner = 0;
    // Row 15, column 0 has its centre at (1.25, 1.25), just outside the south-west block that
    // starts at 2.
    std::memcpy(&corner, s.depthImage->lineData(15, 0), 4);
    EXPECT_FLOAT_EQ(corner, -7) << "background where nothing is drawn";
    float block = 0;
    // Row 4, column 12 has its centre at x = 31.25 and y = 28.75, well inside the north-east
    // block.
    std::memcpy(&block, s.depthImage->lineData(4, 0) + 4 * 12, 4);
    EXPECT_FLOAT_EQ(block, 5) << "the red block's top, below the flat box, is seen";
}

TEST_F(ZylOrthoSnapshot, MissingIDSelectionAndDepthEffectAreReported)
{
    SBox3 box = kFrame;
    {
        zyltest::LogCapture log;
        // An ID image is asked for without a picker. That costs the ID image and one log entry,
        // while the colour image survives.
        const OrthoSnapshot::Snapshot s = OrthoSnapshot::Create(scene, box, 8, 8, 0, 0, 8, 8, Device(), 0, nullptr);
        EXPECT_TRUE(s.colorImage);
        EXPECT_FALSE(s.idImage);
        EXPECT_EQ(log.count("ID Texture creation failed: idSelection is null."), 1);
    }
    {
        // Declared first and so destroyed last: the folders come back after the log and error
        // collectors are gone.
        NoShaderFolders noFolders;
        CollectErrors errors;
        zyltest::LogCapture log;
        // All three images are requested with a valid picker, so the missing depth shader is the
        // reason for the failure. The result is all or nothing here, unlike the missing picker
        // above.
        const OrthoSnapshot::Snapshot s =
            OrthoSnapshot::Create(scene, box, 8, 8, 8, 8, 8, 8, Device(), 0, picker.get());
        EXPECT_FALSE(s.colorImage) << "the colour image made before is dropped";
        EXPECT_FALSE(s.depthImage);
        EXPECT_FALSE(s.idImage);
        EXPECT_EQ(log.count("Failed to acquire depth-write shader."), 1);
    }
}

TEST(ZylOrthoSnapshotDepth2RGB, GreyIsTheTruncatedDepthTimes255ModuloAByte)
{
    IImagePtr depth = zyl::ImageUtil::CreateImage(4, 2, IImage::Float32, 1);
    const float values[8] = {0.5f, 1.0f, 1.5f, 0.0f, 0.2f, 0.999f, 2.0f, 0.004f};
    for (int row = 0; row < 2; ++row)
        std::memcpy(depth->lineData(uint64_t(row), 0), values + 4 * row, 16);
    // Copies one row at a time, four floats or 16 bytes, through lineData().
    IImagePtr grey = OrthoSnapshot::Depth2RGB(depth);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->format(), IImage::RGBA);
    // Cut off, not rounded, and wrapped at 256: 0.5 gives 127.5 and so 127, 1.5 gives 382 - 256 =
    // 126, and 2.0 gives 510 - 256 = 254.
    const int expected[8] = {127, 255, 126, 0, 51, 254, 254, 1};
    for (int i = 0; i < 8; ++i) {
        const unsigned char* p = grey->lineData(uint64_t(i / 4), 0) + 4 * (i % 4);
        EXPECT_EQ(int(p[0]), expected[i]) << values[i];
        EXPECT_EQ(p[1], p[0]);
        EXPECT_EQ(p[2], p[0]);
        EXPECT_EQ(int(p[3]), 255);
    }
    // A null image gives a null result.
    EXPECT_FALSE(OrthoSnapshot::Depth2RGB(nullptr));
}

TEST_F(ZylOrthoSnapshot, WorkerThreadSnapshotIsSerialisedWithFramesOfTheMainThread)
{
    AutoPtr<ARenderCamera> camera =
        Camera(vec3<float>(20, -30, 40), vec3<float>(20, 20, 0), vec3<float>(0, 0, 1), 60, 1);
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(64, 64, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(64, 64);
    DrawScene(scene->World(), camera.get(), target.get(), depth.get());
    // Drawn before the worker exists, so it is an undisturbed picture to compare the later frames
    // with.
    const Frame reference = ReadFrame(target.get());

    std::atomic<bool> started{false};
    // Written by the worker and read after join(), which is what makes the unguarded access sound.
    OrthoSnapshot::Snapshot fromWorker;
    std::thread worker([&] {
        started = true;
        SBox3 box = kFrame;
        fromWorker =
            OrthoSnapshot::Create(scene, box, 64, 64, 32, 32, 16, 16, Device(), kOrthoBackground, picker.get());
    });
    // Waits until the worker is running, so that the frames below have a chance to overlap with
    // its snapshot.
    while (!started)
        std::this_thread::yield();
    // Matches are counted and checked after join(). A fatal assertion inside the loop would return
    // early and destroy a thread that is still joinable, which ends the process.
    int sameFrames = 0;
    for (int frame = 0; frame < 100; ++frame) {
        DrawScene(scene->World(), camera.get(), target.get(), depth.get());
        const Frame f = ReadFrame(target.get());
        sameFrames += f.rgba == reference.rgba ? 1 : 0;
    }
    worker.join();
    EXPECT_EQ(sameFrames, 100) << "every frame of the main thread drew the scene unchanged";
    // The checks run on the main thread, after the worker has ended.
    ExpectImages(fromWorker, 64, 64, 32, 32, 16, 16);
}
