// The sketch preview in a view: the preview processor's nodes (meshes
// draped on the rendered surface with an effect chosen from material and
// vertex attributes, placed models as children of the preview), a styled
// polygon's preview drawn in its colour, ten previews that leave only the
// last one's nodes in the scene, and the heights that snapping and vertex
// insertion take from the rendered surface.
#include "TileContextTestSupport.h"

#include <filesystem>

#include "AParameterSet.h"
#include "BasicMaterialEffectInstance.h"
#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "GrafoModelProcessor.h"
#include "Image.h"
#include "LogCapture.h"
#include "MarkupStyle.h"
#include "PlaygroundGenerator.h"
#include "PlaygroundTestSupport.h"
#include "SmartCityGenerationContext.h"
#include "TriangleMesh.h"
#include "VertexColorEffect.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

using namespace tilecontexttest;
using namespace playgroundtest;
using zyl::BBox;
using zyl::EffectDefinition;
using zyl::GrafoModelProcessor;
using zyl::PlaygroundGenerator;
using zyl::TriangleMesh;

namespace {

using Lod = SmartCity::IModelProcessor::ObjectLOD;

// Fixture for the tests that need a graphics device. A skip in SetUp keeps gtest from running the
// test body, so the bodies can make their context without asking for the device again.
class PreviewView : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    }
};

// A square of side s at (x, y), height z, as two triangles; attributes by
// request.
std::unique_ptr<TriangleMesh> Square(double x, double y, double s, double z, bool normals, bool uv, bool colors)
{
    auto mesh = std::make_unique<TriangleMesh>();
    // The corners run counter-clockwise from (x, y): for x = 10, y = 10, s = 5 they are (10, 10),
    // (15, 10), (15, 15), (10, 15). The triangles 0, 1, 2 and 2, 3, 0 and the texture coordinates
    // rely on this order.
    const double xs[] = {x, x + s, x + s, x}, ys[] = {y, y, y + s, y + s};
    for (int i = 0; i < 4; ++i) {
        mesh->positions.push_back(Vec<3, double>(xs[i], ys[i], z));
        if (normals)
            mesh->normals.push_back(Vec<3, float>(0, 0, 1));
        // The conditions convert to 0 or 1: corners 1 and 2 form the right edge, 2 and 3 the upper
        // one, which gives (0, 0), (1, 0), (1, 1), (0, 1).
        if (uv)
            mesh->texCoords[0].push_back(Vec<2, double>(i == 1 || i == 2, i >= 2));
        if (colors)
            mesh->colors.push_back(zyl::Color4B(10, 20, 30, 255));
    }
    for (unsigned i : {0u, 1u, 2u, 2u, 3u, 0u})
        mesh->indices.push_back(i);
    return mesh;
}

// Returns owning pointers, so the children outlive the group and their reference counts can be
// checked after it is gone. A null group, or one whose World is not an ARenderList, gives an empty
// vector, so callers that must tell these cases from a group without children have to check the
// group themselves.
std::vector<AutoPtr<Grafo::Graphics::ARenderNode>> Children(Grafo::Graphics::GroupNode* group)
{
    auto* list = group ? dynamic_cast<ARenderList*>(group->World()) : nullptr;
    if (!list)
        return {};
    const auto items = list->Items();
    return std::vector<AutoPtr<Grafo::Graphics::ARenderNode>>(items->begin(), items->end());
}

// The result is a raw pointer that only the group keeps alive, because the owning copies in
// children are released on return. Callers must hold on to the group while they use the node. Null
// stands for no child, several children, or a single child that is not a GeometryNode.
GeometryNode* OnlyGeometry(Grafo::Graphics::GroupNode* group)
{
    const auto children = Children(group);
    return children.size() == 1 ? dynamic_cast<GeometryNode*>(children.front().get()) : nullptr;
}

zyl::Mat<4, double> PlacementAt(double x, double y, double z)
{
    zyl::Mat<4, double> m;
    // The identity is written out so that nothing depends on what the default constructor leaves
    // in the matrix. The translation then goes into row 3, which the placement test reads back as
    // M41, M42 and M43.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

// A model (UTM, one layer over [0, 1000]^2 with origin 0) and a resource
// folder whose assets hold the model "box.sff".
struct PreviewModel {
    // Both members exist before the constructor body fills them. Tests declare the model ahead of
    // the generator and the processor, so these are destroyed first and the database and the
    // folder outlast their users.
    citytest::CityModel city{L"UTM84-32N", "preview-model"};
    plenviatest::ScratchFolder resources{"preview-resources"};
    PreviewModel()
    {
        // The extent decides which placed models are kept, so the tests place theirs between 0 and
        // 1000. With the origin at 0, scene coordinates equal absolute ones.
        AddLayer(city, BBox<2, double>(Vec<2, double>(0, 0), Vec<2, double>(1000, 1000)), Vec<3, double>(0, 0, 0),
                 L"UTM84-32N");
        std::filesystem::create_directories(resources.file("assets"));
        // The square is centred on the model's own origin, from -1 to 1, so the translation of a
        // placement is the middle of the placed model.
        auto box = Square(-1, -1, 2, 0, true, false, false);
        EXPECT_TRUE(box->writeToSff(resources.wfile("assets/box.sff"), 1));
    }
    std::wstring resourcePath() const { return zyl::A2W_SLOW(resources.path()); }
};

} // namespace

// Sends one mesh per row through BeginModel, AddMesh, EndModel and DetachNode, then identifies the
// chosen effect by its dynamic type or, for water, by a parameter. The rows share one processor,
// so detaching must also leave it ready for the next BeginModel.
TEST_F(PreviewView, MeshesGetTheirEffectFromMaterialAndVertexAttributes)
{
    auto context = MakeContext(32, 32);
    PreviewModel model;
    PlaygroundGenerator generator(model.city.db(), context.get(), model.city.db()->GetCoordinateSystem());
    GrafoModelProcessor processor(&generator, L"", model.resourcePath().c_str());

    // Diffuse, ambient and specular differ so that a mix-up shows: the checks below expect 50 /
    // 255 for diffuse blue, 153 / 255 for ambient blue and 1 for specular red.
    EffectDefinition plain;
    plain.diffuseColor = zyl::Color4B(200, 100, 50, 255);
    plain.ambientColor = zyl::Color4B(51, 102, 153, 255);
    plain.specularColor = zyl::Color4B(255, 0, 0, 255);
    plain.glossiness = 12.f;
    EffectDefinition imaged = plain;
    imaged.textures.resize(1);
    auto image = std::make_shared<zyl::Image>(4, 4, zyl::IImage::RGBA, 1);
    imaged.textures[0].image = image;
    EffectDefinition named = plain;
    named.effectName = L"missing.png";
    EffectDefinition escaping = plain;
    escaping.effectName = L"../box.sff";
    EffectDefinition builtIn = plain;
    builtIn.effectName = zyl::BuiltInStyles::LitUntexturedID();
    // Copied from imaged and not from plain, so the effect name has to win over a usable image as
    // well as over the vertex attributes.
    EffectDefinition water = imaged;
    water.effectName = zyl::BuiltInStyles::WaterEffectID();

    // FlatColor, Textured and Untextured share one effect class. They differ in whether a texture
    // must be set, and only FlatColor rows compare the colour.
    enum Kind { Water, VertexColor, Basic, FlatColor, Textured, Untextured };
    struct Case {
        const char* what;
        bool normals, uv, colors;
        const EffectDefinition* material;
        Kind kind;
        const char* warning;
    };
    // Rows two to five use the same material, so the vertex attributes alone decide there: colours
    // count only beside normals and without texture coordinates, normals alone give the lit
    // material, and the remaining mixes fall back to the flat colour. The order of precedence is
    // what these rows pin down.
    const Case cases[] = {
        {"the water's name wins over everything", true, true, true, &water, Water, nullptr},
        {"colours and normals: vertex colours", true, false, true, &plain, VertexColor, nullptr},
        {"normals: the lit material", true, false, false, &plain, Basic, nullptr},
        {"no attributes: flat colour", false, false, false, &plain, FlatColor, nullptr},
        {"texture coordinates and colours: flat colour", true, true, true, &plain, FlatColor, nullptr},
        {"texture coordinates and an image", false, true, false, &imaged, Textured, nullptr},
        {"texture file not among the assets", false, true, false, &named, Untextured, "missing.png"},
        {"texture name leading out of the assets", false, true, false, &escaping, Untextured, "../box.sff"},
        {"a built-in name that makes no effect of its own", true, false, false, &builtIn, Basic, nullptr},
        {"no material: flat colour", false, true, false, nullptr, FlatColor, nullptr},
    };
    for (const Case& c : cases) {
        // A new capture per row, made before the mesh is added, ties a warning to the row that
        // caused it.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        processor.BeginModel();
        processor.AddMesh(Lod::LODAny, Square(10, 10, 5, 0, c.normals, c.uv, c.colors).get(), c.material);
        processor.EndModel();
        AutoPtr<GroupNode> group = processor.DetachNode();
        GeometryNode* node = OnlyGeometry(group.get());
        ASSERT_TRUE(node) << c.what;
        Grafo::Devices::EffectInstance* effect = node->EffectInst();
        const std::vector<std::string> messages = log.messages();
        bool warned = false;
        for (const std::string& m : messages)
            warned = warned || (c.warning && m.find(c.warning) != std::string::npos);
        EXPECT_EQ(warned, c.warning != nullptr) << c.what;
        switch (c.kind) {
        // Water is recognised by its NormalTexture parameter; a negative index would mean that the
        // effect has no parameter of this name.
        case Water:
            ASSERT_TRUE(effect && effect->Effect() && effect->Effect()->Parameters()) << c.what;
            EXPECT_GE(effect->Effect()->Parameters()->IndexOf(L"NormalTexture"), 0) << c.what;
            break;
        case VertexColor:
            ASSERT_TRUE(effect) << c.what;
            EXPECT_TRUE(dynamic_cast<Grafo::Devices::VertexColorEffect*>(effect->Effect())) << c.what;
            break;
        case Basic: {
            auto* basic = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(effect);
            ASSERT_TRUE(basic) << c.what;
            // Colour bytes arrive as fractions of 255, so 200 becomes about 0.784, and the
            // tolerance absorbs float rounding. Glossiness is not scaled, which is why it is
            // compared exactly with 12.
            EXPECT_NEAR(basic->DiffuseColor().x, 200 / 255.f, 1e-6) << c.what;
            EXPECT_NEAR(basic->DiffuseColor().y, 100 / 255.f, 1e-6) << c.what;
            EXPECT_NEAR(basic->DiffuseColor().z, 50 / 255.f, 1e-6) << c.what;
            EXPECT_NEAR(basic->AmbientColor().z, 153 / 255.f, 1e-6) << c.what;
            EXPECT_NEAR(basic->SpecularColor().x, 1.f, 1e-6) << c.what;
            EXPECT_EQ(basic->Glossiness(), 12.f) << c.what;
            break;
        }
        case FlatColor:
        case Textured:
        case Untextured: {
            auto* solid = dynamic_cast<zyl::ZYLSolidEffectInstance*>(effect);
            ASSERT_TRUE(solid) << c.what;
            // One comparison serves three kinds: the texture must be there for Textured and must
            // be null for FlatColor and Untextured.
            EXPECT_EQ(solid->Texture() != nullptr, c.kind == Textured) << c.what;
            // The row without a material has no colour to compare with, so it only has to give an
            // untextured solid effect.
            if (c.kind == FlatColor && c.material) {
                EXPECT_NEAR(solid->Color().x, 200 / 255.f, 1e-6) << c.what;
                EXPECT_NEAR(solid->Color().y, 100 / 255.f, 1e-6) << c.what;
                EXPECT_NEAR(solid->Color().z, 50 / 255.f, 1e-6) << c.what;
            }
            break;
        }
        }
    }
}

// Takes one processor through four models. The first two are detached without EndModel, the third
// is never detached and gives way to the fourth's BeginModel, and the fourth is ended and
// detached. The final group must hold the fourth model's two meshes and nothing of the third.
TEST_F(PreviewView, ModelsAreGroupsOfTheirOwnAndDetachedOnce)
{
    auto context = MakeContext(32, 32);
    PreviewModel model;
    PlaygroundGenerator generator(model.city.db(), context.get(), model.city.db()->GetCoordinateSystem());
    GrafoModelProcessor processor(&generator, L"", model.resourcePath().c_str());
    EXPECT_FALSE(processor.DetachNode()) << "no model yet";

    processor.BeginModel();
    processor.AddMesh(Lod::LODAny, Square(10, 10, 5, 0, true, false, false).get(), nullptr);
    processor.AddInstanceMesh(Lod::LODAny, PlacementAt(500, 500, 0), L"box.sff");
    // The detached group is a temporary that ends with this statement, while its two children live
    // on in this vector. Their counts can drop to 1 only if the processor keeps no reference to
    // them either, which the loop at the end of the test checks.
    const auto dropped = Children(processor.DetachNode().get());
    ASSERT_EQ(dropped.size(), 2u);

    // A second model without detaching the first drops the first with
    // everything in it.
    processor.BeginModel();
    processor.AddInstanceMesh(Lod::LODAny, PlacementAt(500, 500, 0), L"box.sff");
    const auto firstChildren = Children(processor.DetachNode().get());
    processor.BeginModel();
    processor.AddInstanceMesh(Lod::LODAny, PlacementAt(600, 600, 0), L"box.sff");
    processor.BeginModel();
    processor.AddMesh(Lod::LODAny, Square(10, 10, 5, 0, true, false, false).get(), nullptr);
    processor.AddMesh(Lod::LODAny, Square(20, 10, 5, 0, true, false, false).get(), nullptr);
    processor.EndModel();
    EXPECT_EQ(processor.AddTextureFile(L"t", nullptr, 0), L"");
    AutoPtr<GroupNode> group = processor.DetachNode();
    ASSERT_TRUE(group);
    EXPECT_EQ(Children(group.get()).size(), 2u) << "the last model's two meshes only";
    EXPECT_FALSE(processor.DetachNode()) << "detached once";
    // The loop variable is a reference on purpose: a copied AutoPtr would itself raise the count
    // to 2.
    for (const auto& child : dropped)
        EXPECT_EQ(child->RefCount(), 1) << "only this test holds the dropped model's nodes";
    EXPECT_EQ(context->ObjectManager()->PendingCount(), 0u) << "the processor puts nothing into the scene itself";
}

TEST_F(PreviewView, MeshesTheLayerCannotDrawAreLeftOutWithAWarning)
{
    auto context = MakeContext(32, 32);
    PreviewModel model;
    PlaygroundGenerator generator(model.city.db(), context.get(), model.city.db()->GetCoordinateSystem());
    GrafoModelProcessor processor(&generator, L"", model.resourcePath().c_str());

    // Before any model nothing can be collected.
    {
        // Two calls must give exactly two warnings, one for each. The block ends this capture
        // before the rows below open their own.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        processor.AddMesh(Lod::LODAny, Square(10, 10, 5, 0, true, false, false).get(), nullptr);
        processor.AddInstanceMesh(Lod::LODAny, PlacementAt(500, 500, 0), L"box.sff");
        EXPECT_EQ(log.messages().size(), 2u);
        EXPECT_FALSE(processor.DetachNode());
    }

    auto badIndex = Square(10, 10, 5, 0, true, false, false);
    // The square has vertices 0 to 3, so 4 is the first index out of range. It is also the seventh
    // index and belongs to no whole triangle, so the check has to reach past the last complete
    // one.
    badIndex->indices.push_back(4);
    auto fewNormals = Square(10, 10, 5, 0, true, false, false);
    // Three normals for four positions leave vertex 3 without one; the mesh is refused as a whole
    // and not drawn in part.
    fewNormals->normals.resize(3);
    auto notFinite = Square(10, 10, 5, 0, true, false, false);
    notFinite->positions[2].x = std::nan("");
    auto unindexed = Square(10, 10, 5, 0, true, false, false);
    // Without indices the vertices are read in threes: four of them make one whole triangle, so
    // three are drawn and the fourth is left over.
    unindexed->indices.clear();
    TriangleMesh empty;
    struct Case {
        const char* what;
        const TriangleMesh* mesh;
        uint32_t drawn; // indices of the node; 0: no node
        const char* warning;
    };
    const Case cases[] = {
        {"an index naming a missing vertex", badIndex.get(), 0, "an index names a missing vertex"},
        {"fewer normals than vertices", fewNormals.get(), 0, "normal count differs"},
        {"a position that is no number", notFinite.get(), 0, "not a finite number"},
        {"no indices: a triangle list of the first three", unindexed.get(), 3, nullptr},
        {"no vertex: nothing, silently", &empty, 0, nullptr},
    };
    for (const Case& c : cases) {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        processor.BeginModel();
        processor.AddMesh(Lod::LODAny, c.mesh, nullptr);
        processor.EndModel();
        AutoPtr<GroupNode> group = processor.DetachNode();
        GeometryNode* node = OnlyGeometry(group.get());
        EXPECT_EQ(node != nullptr, c.drawn > 0) << c.what;
        if (node) {
            EXPECT_EQ(node->RenderGeometry()->ElementCount(), c.drawn) << c.what;
        }
        bool warned = false;
        for (const std::string& m : log.messages())
            warned = warned || (c.warning && m.find(c.warning) != std::string::npos);
        EXPECT_EQ(warned, c.warning != nullptr) << c.what;
        // For a row without an expected text, warned stays false whatever is logged, so silence
        // needs a check of its own.
        if (!c.warning) {
            EXPECT_TRUE(log.messages().empty()) << c.what;
        }
    }
}

// Places models in a layer with extent (1000, 2000) to (1100, 2100) and origin (1000, 2000, 5).
// The border belongs to the extent, while x = 1100.001 already lies outside. The origin differs
// from zero on all three axes, so a missing shift to layer coordinates would show in the matrix.
TEST_F(PreviewView, PlacedModelsInsideTheExtentRelativeToTheOrigin)
{
    auto context = MakeContext(32, 32);
    citytest::CityModel city(L"UTM84-32N", "preview-placed");
    AddLayer(city, BBox<2, double>(Vec<2, double>(1000, 2000), Vec<2, double>(1100, 2100)),
             Vec<3, double>(1000, 2000, 5), L"UTM84-32N");
    plenviatest::ScratchFolder resources("preview-placed-resources");
    std::filesystem::create_directories(resources.file("assets"));
    ASSERT_TRUE(Square(-1, -1, 2, 0, true, false, false)->writeToSff(resources.wfile("assets/box.sff"), 1));
    // Both copies have the bytes of a model that loads under its own name. The rows that use them
    // therefore fail because of the folder or the file type, not because a file is missing.
    std::filesystem::copy_file(resources.file("assets/box.sff"), resources.file("outside.sff"));
    std::filesystem::copy_file(resources.file("assets/box.sff"), resources.file("assets/box.obj.bin"));
    PlaygroundGenerator generator(city.db(), context.get(), city.db()->GetCoordinateSystem());
    GrafoModelProcessor processor(&generator, L"", zyl::A2W_SLOW(resources.path()).c_str());

    struct Case {
        const char* what;
        Vec<2, double> at;
        const wchar_t* name;
        bool placed;
        const char* warning;
    };
    // The table keeps only the pointer from c_str(), so this string has to outlive the loop. It
    // names a file that does exist inside the assets, yet it must be refused: names count only
    // relative to that folder.
    const std::wstring absolute = resources.wfile("assets/box.sff");
    const Case cases[] = {
        {"on the extent's corner", {1000, 2000}, L"box.sff", true, nullptr},
        {"on the opposite corner", {1100, 2100}, L"box.sff", true, nullptr},
        {"just outside: dropped without a word", {1100.001, 2050}, L"box.sff", false, nullptr},
        {"the hidden model", {1050, 2050}, L"BUILTIN_HIDE_MODEL", false, nullptr},
        {"no name", {1050, 2050}, L"", false, "Bad code. Want to load a file with empty file path"},
        {"missing file", {1050, 2050}, L"none.sff", false, "Could not resolve instance reference none.sff."},
        {"a name leading out of the assets",
         {1050, 2050},
         L"../outside.sff",
         false,
         "Could not resolve instance reference ../outside.sff."},
        {"an absolute name", {1050, 2050}, absolute.c_str(), false, "Could not resolve instance reference"},
        {"another file type: tried with a warning",
         {1050, 2050},
         L"box.obj.bin",
         false,
         "Unexpected type of model encoutered: box.obj.bin"},
    };
    for (const Case& c : cases) {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        processor.BeginModel();
        // Height 7 less the origin's 5 gives the 2 expected in M43. The factor 2 in the first
        // element has to reach M11, which shows that the scale is carried over along with the
        // translation.
        zyl::Mat<4, double> placement = PlacementAt(c.at.x, c.at.y, 7);
        placement[0][0] = 2.0;
        processor.AddInstanceMesh(Lod::LODAny, placement, c.name);
        processor.EndModel();
        AutoPtr<GroupNode> group = processor.DetachNode();
        const auto children = Children(group.get());
        EXPECT_EQ(children.size(), c.placed ? 1u : 0u) << c.what;
        bool warned = false;
        for (const std::string& m : log.messages())
            warned = warned || (c.warning && m.find(c.warning) != std::string::npos);
        EXPECT_EQ(warned, c.warning != nullptr) << c.what;
        if (c.warning == nullptr) {
            // gtest evaluates the streamed part only when the expectation fails, that is, when
            // there is a message, so front() is not called on an empty list.
            EXPECT_TRUE(log.messages().empty()) << c.what << ": " << log.messages().front();
        }
        // The size check above does not end the row when it fails, so an empty list has to be
        // caught here before front() is used.
        if (!c.placed || children.empty())
            continue;
        auto* instance = dynamic_cast<GroupNode*>(children.front().get());
        ASSERT_TRUE(instance && instance->WorldMatrix()) << c.what;
        const Grafo::Objects::ADevMatrix& m = instance->WorldMatrix()->Matrix();
        EXPECT_EQ(m.M11, 2.f) << c.what;
        EXPECT_EQ(m.M41, float(c.at.x - 1000)) << c.what;
        EXPECT_EQ(m.M42, float(c.at.y - 2000)) << c.what;
        EXPECT_EQ(m.M43, 2.f) << c.what;
        // The group carries the matrix and its World is the model, so placements of one file can
        // share a model while they keep matrices of their own. Comparing pointers rules out a
        // private copy.
        EXPECT_EQ(instance->World(), context->GetInstancedModel(resources.wfile("assets/box.sff").c_str()))
            << c.what << ": the graphics context's shared model";
    }
}

TEST_F(PreviewView, TenPreviewsLeaveOnlyTheLastOnesNodesInTheScene)
{
    auto context = MakeContext(32, 32);
    PreviewModel model;
    PlaygroundGenerator generator(model.city.db(), context.get(), model.city.db()->GetCoordinateSystem());
    GrafoModelProcessor processor(&generator, L"", model.resourcePath().c_str());
    auto* scene = dynamic_cast<ARenderList*>(context->ObjectManager()->World());
    ASSERT_TRUE(scene);
    // Changes still waiting in the object manager are taken in before counting, so that the
    // difference at the end comes from the previews alone.
    context->ObjectManager()->SyncChanges();
    const int before = scene->Count();

    // As the polygon tool does: each new preview replaces the shown one.
    AutoPtr<GroupNode> shown;
    // Collects the children of the previews that were replaced. The tenth stays shown, so nine
    // previews with three children each make the 27 expected below.
    std::vector<AutoPtr<Grafo::Graphics::ARenderNode>> earlier;
    for (int i = 0; i < 10; ++i) {
        // The positions move with i so that the previews differ. The largest placement is x = 469,
        // well inside the extent of 1000, so no model is dropped and the count of three children
        // holds in every round.
        processor.BeginModel();
        processor.AddMesh(Lod::LODAny, Square(400 + i, 400, 50, 0, true, false, false).get(), nullptr);
        processor.AddInstanceMesh(Lod::LODAny, PlacementAt(450 + i, 450, 0), L"box.sff");
        processor.AddInstanceMesh(Lod::LODAny, PlacementAt(460 + i, 450, 0), L"box.sff");
        processor.EndModel();
        AutoPtr<GroupNode> preview = processor.DetachNode();
        ASSERT_TRUE(preview);
        ASSERT_EQ(Children(preview.get()).size(), 3u) << "one mesh and two placed models";
        // In the first round nothing is shown yet. Later the children are copied before the group
        // is removed and before shown is overwritten, since the old group may be gone after that.
        if (shown) {
            for (const auto& child : Children(shown.get()))
                earlier.push_back(child);
            context->ObjectManager()->RemoveNode(shown.get());
        }
        context->ObjectManager()->AddNode(preview.get());
        // One sync per round covers the removal and the addition together, so the count after the
        // loop is that of a settled scene with a single preview in it.
        context->ObjectManager()->SyncChanges();
        shown = preview;
    }
    EXPECT_EQ(scene->Count(), before + 1);
    EXPECT_TRUE(scene->Contains(shown.get()));
    ASSERT_EQ(earlier.size(), 27u);
    for (const auto& node : earlier)
        EXPECT_EQ(node->RefCount(), 1) << "an earlier preview's node is held by nothing but this test";
    zyl::IImagePtr shot = context->screenShot(nullptr);
    EXPECT_TRUE(shot) << "the scene with the preview draws";
}

TEST_F(PreviewView, AStyledPolygonGivesAGroupNodeDrawnInItsColour)
{
    auto context = MakeContext(32, 32);
    PreviewModel model;
    PlaygroundGenerator generator(model.city.db(), context.get(), model.city.db()->GetCoordinateSystem());
    SmartCity::MarkupStyle style;
    // 0xC8 is 200, 0x64 is 100 and 0x32 is 50, under an alpha of 0xFF. The screenshot at the end
    // must show exactly these values.
    style.argb = 0xFFC86432; // (200, 100, 50)
    style.fillFile = L"grass.png";
    // The ring is closed by repeating its first point, so five points describe a square with sides
    // of 200. Its middle is (500, 500), where the camera looks later.
    GeometryBuffer polygon = Geometry(tezora::GeometryType_Polygon,
                                      {{{400, 400, 0}, {600, 400, 0}, {600, 600, 0}, {400, 600, 0}, {400, 400, 0}}});
    // A missing polygon or a missing style gives a null node. The same generator then has to work
    // normally for the calls that follow.
    EXPECT_FALSE(generator.StylizeTemporaryPolygon2D(nullptr, &style));
    EXPECT_FALSE(generator.StylizeTemporaryPolygon2D(&polygon, nullptr));

    AutoPtr<GroupNode> first = generator.StylizeTemporaryPolygon2D(&polygon, &style);
    ASSERT_TRUE(first);
    const auto children = Children(first.get());
    ASSERT_FALSE(children.empty()) << "the polygon's meshes";
    for (const auto& child : children) {
        auto* node = dynamic_cast<GeometryNode*>(child.get());
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->RenderGeometry());
        // Draped half a unit above the (absent) rendered surface.
        EXPECT_NEAR(node->RenderGeometry()->BoundingBox().min.z, 0.5f, 1e-5);
        // Equal lower and upper bounds mean that the whole mesh is flat at 0.5: no terrain is
        // loaded, so the surface counts as 0.
        EXPECT_NEAR(node->RenderGeometry()->BoundingBox().max.z, 0.5f, 1e-5);
        EXPECT_TRUE(node->EffectInst());
    }
    // The record shows what the preview kept of its input: colour and geometry, but not the fill
    // file that was set above. It is read before the second call, which may change the list that
    // this reference points into.
    const SmartCity::GenerationContext::MarkupRecord& record = generator.PreviewContext().markups().front();
    EXPECT_TRUE(record.style.fillFile.empty()) << "the preview leaves the fill image out";
    EXPECT_EQ(record.style.argb, style.argb);
    EXPECT_EQ(record.geometry->point_count(), polygon.point_count());

    AutoPtr<GroupNode> second = generator.StylizeTemporaryPolygon2D(&polygon, &style);
    ASSERT_TRUE(second);
    // The first node is still held here, so its address cannot have been reused, and different
    // pointers do mean different nodes.
    EXPECT_NE(first, second) << "every call makes a new node";

    // Drawn alone, looking straight down on its middle: the style's colour.
    context->ObjectManager()->AddNode(second.get());
    context->ObjectManager()->SyncChanges();
    // The eye is 300 above the polygon's middle and looks along -z, so the up vector has to be y;
    // z would be parallel to the view.
    context->Camera()->SetViewPoint(
        zyl::ViewPoint<float>(Vec<3, float>(500, 500, 300), Vec<3, float>(500, 500, 0), Vec<3, float>(0, 1, 0)));
    zyl::IImagePtr shot = context->screenShot(nullptr);
    ASSERT_TRUE(shot);
    // Pixel (16, 16) lies at the middle of the 32 by 32 image, where the polygon's centre falls.
    // The exact match means that neither lighting nor blending may change the style's colour.
    EXPECT_EQ(ImagePixel(*shot, 16, 16), (Rgb{200, 100, 50}));
}

// Loads terrain of height 120 and checks the three users of the rendered surface in turn: draped
// preview meshes, vertex insertion and snapping. Since the heights come from what has been drawn,
// the view must settle before the first query.
TEST_F(PreviewView, HeightsComeFromTheRenderedSurface)
{
    auto context = MakeTileContext(64, 64);
    const Vec<3, double> origin(1000, 2000, 0);
    const Terrain terrain = MakeTerrain(5, origin, 120.f, 2);
    Load(*context, terrain);
    LookDown(*context, Vec<3, float>(128, 128, 400));
    ASSERT_TRUE(DrawUntilSettled(*context));

    citytest::CityModel city(L"UTM84-32N", "preview-heights");
    PlaygroundGenerator generator(city.db(), context.get(), city.db()->GetCoordinateSystem());

    // A mesh with heights of its own is shown 0.5 above the surface.
    GrafoModelProcessor processor(&generator, L"", L"");
    processor.BeginModel();
    processor.AddMesh(Lod::LODAny, Square(1050, 2050, 10, 55.0, true, false, false).get(), nullptr);
    processor.EndModel();
    AutoPtr<GroupNode> group = processor.DetachNode();
    GeometryNode* node = OnlyGeometry(group.get());
    ASSERT_TRUE(node && node->RenderGeometry());
    const Grafo::Objects::SBox3& box = node->RenderGeometry()->BoundingBox();
    // The mesh's own height of 55 must leave no trace: 120 plus 0.5 gives 120.5, which a float
    // holds exactly. In the plane the origin is subtracted, so 1050 - 1000 = 50 for the lower x
    // and 2060 - 2000 = 60 for the upper y.
    EXPECT_EQ(box.min.z, 120.5f);
    EXPECT_EQ(box.max.z, 120.5f);
    EXPECT_EQ(box.min.x, 50.f) << "in scene coordinates";
    EXPECT_EQ(box.max.y, 60.f);

    // Vertex insertion: z from the surface in a 3D geometry, 0 in a 2D one.
    const GeometryBuffer line3D = Geometry(tezora::GeometryType_LineString, {{{1010, 2010, 3}, {1110, 2010, 4}}}, true);
    GeometryBuffer out3D;
    // The point lies 2 beside the line and is moved onto it, from y = 2012 to 2010, between the
    // two ends and so at index 1. It is halfway along, where interpolating 3 and 4 would give 3.5;
    // the expected 120 shows that the surface is used instead.
    ASSERT_TRUE(generator.AddPoint(Vec<3, double>(1060, 2012, 0), line3D, out3D));
    ASSERT_EQ(out3D.point_count(), 3);
    EXPECT_EQ(out3D.GetPoint(1), (Vec<3, double>(1060, 2010, 120)));
    EXPECT_EQ(out3D.GetPoint(0).z, 3.0) << "the other vertices keep theirs";
    const GeometryBuffer line2D = Geometry(tezora::GeometryType_LineString, {{{1010, 2010, 0}, {1110, 2010, 0}}});
    // The surface is 120 high here too, but a line without z values must not take it up.
    GeometryBuffer out2D(8, VexaDimensionality_XY, true);
    ASSERT_TRUE(generator.AddPoint(Vec<3, double>(1060, 2012, 0), line2D, out2D));
    EXPECT_EQ(out2D.GetPoint(1).z, 0.0);

    // A snapped point takes its height from the surface.
    GeometryBuffer sketch = Geometry(tezora::GeometryType_LineString, {{{1000, 2000, 0}, {1010, 2000, 0}}});
    // With a grid of 10, x goes from 1047 up to 1050 and y from 2062 down to 2060. The height is
    // not rounded: -3 is replaced by the surface's 120. Only the grid flag is passed, so the
    // sketch's own vertices are not meant as targets.
    Vec<3, double> point(1047, 2062, -3);
    ASSERT_TRUE(generator.SnapGeom(point, &sketch, zyl::ClassTypeBuildings, PlaygroundGenerator::SnapFlagGrid, 10));
    EXPECT_EQ(point, (Vec<3, double>(1050, 2060, 120)));
}
