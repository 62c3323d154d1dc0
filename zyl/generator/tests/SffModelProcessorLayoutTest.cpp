/*
 * Writes small SFF files with SffModelProcessor and checks the order and content of what lands in
 * them. A test feeds quads or model placements between BeginObject and EndObject, ends the model,
 * and reads the file back through Words, where a Trace turns the reader's callbacks into short
 * strings. These are compared as a whole list or searched for a run of neighbouring words. The
 * processor lives in an inner block and is destroyed before the file is read. Where warnings
 * matter, a log capture counts them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "GeneratorTestSupport.h"
#include "LogCapture.h"
#include "ModelData.h"
#include "SFF2TileData.h"
#include "ScratchFolder.h"
#include "SffModelProcessor.h"
#include "StringConvert.h"
#include "TileData.h"
#include "bvh/bvh.h"
#include "sff/sff_file_is.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"

using namespace zyl;
using generatortest::Quad;
using generatortest::SolidImage;

namespace {

// World coordinates of the tile. What the processor reports is relative to this point: a placement
// at Origin plus (7, 8, 9) has its box at (7, 8, 9).
const Vec<3, double> Origin(500, 600, 0);
const BBox<2, double> Region(Vec<2, double>(500, 600), Vec<2, double>(625, 725));
constexpr auto Any = SmartCity::IModelProcessor::LODAny;

// The groups and arrays of an SFF file as short words, in file order.
class Trace : public sff_read_callback {
public:
    // Callbacks that are not overridden add nothing, which is how the material's inner records
    // stay out.
    std::vector<std::string> words;

    void begin_model() override { words.push_back("model"); }
    // Also called inside the spatial index, where the number counts the meshes from 0 and is not
    // the id given to BeginObject.
    void begin_object(uint64_t id) override { words.push_back("object " + std::to_string(id)); }
    void begin_mesh(uint64_t) override { words.push_back("mesh"); }
    void begin_material(uint64_t) override { words.push_back("material"); }
    void begin_texture(uint8_t slot) override { words.push_back("texture " + std::to_string(slot)); }
    void begin_instance(uint64_t) override { words.push_back("instance"); }
    void begin_spatial_index() override { words.push_back("spatial"); }
    // All kinds of group end with the same word, so nesting in an expected list is read by
    // counting the ends.
    void end_group(uint32_t, uint64_t) override { words.push_back("end"); }
    void positions(const float*, uint32_t n) override { words.push_back("positions " + std::to_string(n)); }
    void normals(const float*, uint32_t n) override { words.push_back("normals " + std::to_string(n)); }
    void texcoords(const float*, uint32_t n, uint32_t c) override
    {
        words.push_back("uv" + std::to_string(c) + " " + std::to_string(n));
    }
    void colors(const unsigned char*, uint32_t n) override { words.push_back("colors " + std::to_string(n)); }
    void indices(const uint32_t* values, uint32_t n) override
    {
        // The highest index shows whether merged vertices were renumbered: two quads of four
        // vertices reach 7, but only 3 if the second kept its own numbering.
        uint32_t top = 0;
        for (uint32_t i = 0; i < n; ++i)
            top = std::max(top, values[i]);
        words.push_back("indices " + std::to_string(n) + " up to " + std::to_string(top));
    }
    void texture_file(const char* path) override { words.push_back(std::string("file ") + path); }
    void texture_image(const void*, uint32_t) override { words.push_back("image"); }
    void instance_file(const char* path) override { words.push_back(std::string("model ") + path); }
    void bvh_primitives(const uint32_t*, uint32_t n) override { words.push_back("primitives " + std::to_string(n)); }
};

// The file's words without the material's inner records (colours, modes),
// which other tests look at.
std::vector<std::string> Words(const std::wstring& file)
{
    sff_file_is in(W2A_SLOW(file).c_str());
    sff_reader reader(&in);
    Trace trace;
    reader.read(trace);
    return trace.words;
}

// Members are initialised in the order declared, and base needs folder just as file needs base, so
// the order must stay. The processor gets base without an extension; file is what it writes.
struct Scratch {
    plenviatest::ScratchFolder folder{"generator-layout"};
    std::wstring base = A2W_SLOW(folder.file("Ground_0_0_0"));
    std::wstring file = base + L".sff";
};

TEST(SffModelProcessorLayout, AnObjectsPlacementsComeFirstThenItsMeshesMergedPerAttributeSet)
{
    Scratch s;
    EffectDefinition material;
    {
        SffModelProcessor processor(s.base.c_str(), L"_0_0_0", Origin, Region);
        processor.BeginModel();
        processor.BeginObject(8);
        // The first flag gives the quad normals. Quads 1 and 3 have them and quad 2 does not,
        // which makes two attribute sets. The calls are deliberately out of file order: the
        // placement comes second here but first in the file, so the processor has to hold meshes
        // back.
        processor.AddMesh(Any, Quad(Origin, 1, true, false, false).get(), &material);
        processor.AddInstanceMesh(Any, Mat<4, double>(), BuiltInStyles::InstanceModelID().c_str());
        processor.AddMesh(Any, Quad(Origin, 2, false, false, false).get(), &material);
        processor.AddMesh(Any, Quad(Origin, 3, true, false, false).get(), &material);
        processor.EndObject();
        processor.EndModel();
    }
    // A quad is 6 indices or 2 triangles, so the spatial index lists 2 primitives for the mesh
    // without normals and 4 for the merged one.
    const std::vector<std::string> expected = {
        "model", "object 8", "instance", "model " + W2A_SLOW(BuiltInStyles::InstanceModelID()), "end",
        // Without normals first, then the two quads with normals as one
        // mesh whose indices continue after the first quad's vertices.
        "mesh", "material", "end", "positions 4", "indices 6 up to 3", "end", "mesh", "material", "end", "positions 8",
        "normals 8", "indices 12 up to 7", "end", "end", "spatial", "object 0", "primitives 2", "end", "object 1",
        "primitives 4", "end", "end", "end"};
    EXPECT_EQ(expected, Words(s.file));
}

TEST(SffModelProcessorLayout, TheMaterialsFormatDecidesWhatIsWrittenExceptNormals)
{
    // The unlit textured effect reads positions and channel 0 only: colours
    // and channel 1 stay out, normals are written all the same. Both meshes
    // then read back alike, and the reader merges them: one hierarchy.
    Scratch s;
    EffectDefinition unlit;
    unlit.effectName = BuiltInStyles::UnlitTexturedID();
    // Carries more than the effect reads: colours and, from the loop below, a second texture
    // channel with one coordinate per vertex.
    auto rich = Quad(Origin, 1, true, true, true);
    for (int i = 0; i < 4; ++i)
        rich->texCoords[1].push_back(Vec<2, double>(i, i));
    {
        SffModelProcessor processor(s.base.c_str(), L"_0_0_0", Origin, Region);
        processor.BeginModel();
        processor.BeginObject(801);
        processor.AddMesh(Any, rich.get(), &unlit);
        processor.EndObject();
        processor.BeginObject(802);
        processor.AddMesh(Any, Quad(Origin, 2, true, false, true).get(), &unlit);
        processor.EndObject();
        processor.EndModel();
    }
    const std::vector<std::string> words = Words(s.file);
    const std::vector<std::string> richMesh = {"positions 4", "normals 4", "uv0 4", "indices 6 up to 3"};
    // The words must follow each other directly, so a colour or channel 1 array between them would
    // fail the search as well.
    EXPECT_NE(words.end(), std::search(words.begin(), words.end(), richMesh.begin(), richMesh.end()));
    EXPECT_EQ(words.end(), std::find(words.begin(), words.end(), "colors 4"));
    EXPECT_EQ(words.end(), std::find(words.begin(), words.end(), "uv1 4"));

    // Created after the file is written, so it holds the reader's warnings only.
    zyltest::LogCapture capture(LogLevel::Warn);
    const auto tile = SFF2TileData::LoadTileData(s.file, false, true);
    ASSERT_TRUE(tile);
    ASSERT_EQ(1u, tile->meshes.size());
    ASSERT_TRUE(tile->meshes[0].spatialIndex);
    // Two objects of one quad, 2 triangles each, in a single hierarchy.
    EXPECT_EQ(4, tile->meshes[0].spatialIndex->primitive_count());
    EXPECT_TRUE(capture.events().empty());
}

TEST(SffModelProcessorLayout, ATextureWithAnImageIsEmbeddedEvenWithAFileName)
{
    Scratch s;
    EffectDefinition material;
    material.textures.resize(2);
    // This slot has both an image and a name, the next one a name only.
    material.textures[0].image = SolidImage(0xFF0000FFu);
    material.textures[0].fileName = L"ignored.png";
    material.textures[1].fileName = L"walls.dds";
    {
        SffModelProcessor processor(s.base.c_str(), L"_0_0_0", Origin, Region);
        processor.BeginModel();
        processor.BeginObject(801);
        processor.AddMesh(Any, Quad(Origin, 1, true, false, true).get(), &material);
        processor.EndObject();
        processor.EndModel();
    }
    const std::vector<std::string> words = Words(s.file);
    const std::vector<std::string> textures = {"texture 0", "image", "end", "texture 1", "file walls.dds", "end"};
    // The run leaves no room for a file word in slot 0, so the name beside the image is not
    // written.
    EXPECT_NE(words.end(), std::search(words.begin(), words.end(), textures.begin(), textures.end()));
}

TEST(SffModelProcessorLayout, PlacementsOfTheHideModelAreDroppedAndOtherModelTypesWarned)
{
    struct Case {
        std::wstring model;
        bool written;
        bool warned;
    };
    // The extension is compared without regard to case, and a model of another type is warned
    // about but still written. Only the hide model is dropped, without a warning.
    const Case cases[] = {
        {BuiltInStyles::HideModelID(), false, false},
        {BuiltInStyles::InstanceModelID(), true, false},
        {L"assets/tree.sff", true, false},
        {L"assets/TREE.SFF", true, false},
        {L"assets/tree.obj", true, true},
    };
    for (const Case& c : cases) {
        // A fresh folder and capture for each row keep one row's file and warnings out of the
        // next.
        Scratch s;
        zyltest::LogCapture capture(LogLevel::Warn);
        BBox<3, double> box;
        {
            SffModelProcessor processor(s.base.c_str(), L"_0_0_0", Origin, Region);
            processor.BeginModel();
            processor.BeginObject(801);
            Mat<4, double> placement;
            // The translation sits in the fourth row of the matrix and is given in world
            // coordinates.
            placement.m[3][0] = Origin.x + 7;
            placement.m[3][1] = Origin.y + 8;
            placement.m[3][2] = 9;
            processor.AddInstanceMesh(Any, placement, c.model.c_str());
            processor.EndObject();
            processor.EndModel();
            // Copied out while the processor still exists, since the checks run after its block.
            box = processor.getBBox();
        }
        const std::vector<std::string> words = Words(s.file);
        const bool written = std::find(words.begin(), words.end(), "instance") != words.end();
        EXPECT_EQ(c.written, written) << W2A_SLOW(c.model);
        EXPECT_EQ(c.warned, !capture.events().empty()) << W2A_SLOW(c.model);
        if (c.written) {
            // A placement adds just its position to the box; the extent of the placed model is not
            // included.
            const BBox<3, double> point(Vec<3, double>(7, 8, 9), Vec<3, double>(7, 8, 9));
            EXPECT_EQ(point, box) << W2A_SLOW(c.model);
        } else {
            EXPECT_TRUE(box.isEmpty()) << W2A_SLOW(c.model);
        }
    }
}

TEST(SffModelProcessorLayout, UnbalancedObjectsAreClosedAndExtraEndsIgnored)
{
    Scratch s;
    zyltest::LogCapture capture(LogLevel::Warn);
    {
        SffModelProcessor processor(s.base.c_str(), L"_0_0_0", Origin, Region);
        processor.BeginModel();
        // No object is open yet. The call must write nothing, or an additional end would close the
        // model too early.
        processor.EndObject();
        processor.BeginObject(8);
        // Opened while object 8 is still open, so it nests inside it, and EndModel has to close
        // both.
        processor.BeginObject(801);
        processor.EndModel();
    }
    // The first two ends close 801 and 8. The spatial group is written even without a mesh and is
    // therefore empty, and the last end closes the model.
    const std::vector<std::string> expected = {"model", "object 8", "object 801", "end",
                                               "end",   "spatial",  "end",        "end"};
    EXPECT_EQ(expected, Words(s.file));
    // One line for the extra end, one for the objects left open.
    EXPECT_EQ(2u, capture.events().size());
}

} // namespace
