/*
 * Draws markup records into a recording processor and checks the resulting meshes, their materials
 * and the nesting of the object calls. Records go into a GenerationContext together with the
 * processor and, in most tests, a model whose sloped terrain the markups are draped on;
 * CreateMarkups then turns each usable record into a fill with an outline, an outline alone or a
 * marker square. The context has to be filled before that call, as it is the only input. Most
 * loops take a new processor and context for each case, so that recorded meshes do not add up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GeometryBuffer.h"
#include "LogCapture.h"
#include "MarkupGenerator.h"
#include "MarkupMaterials.h"
#include "MarkupStyle.h"
#include "ObjectTestModel.h"
#include "SmartCityGenerationContext.h"

using SmartCity::GenerationContext;
using SmartCity::MarkupGenerator;
using SmartCity::MarkupMaterials;
using SmartCity::MarkupStyle;
using namespace objecttest;

namespace {

// A sketch as the drawing tools make it: points appended, no geometry type
// unless given.
std::shared_ptr<zyl::GeometryBuffer> Sketch(const std::vector<Vec2>& points, bool close, int type = 0)
{
    auto g = std::make_shared<zyl::GeometryBuffer>(8, VexaDimensionality_Z, false);
    // The height of 99 is far from the terrain, which is 25 at (20, 20), so a mesh that kept the
    // sketch's own heights would show at once.
    for (size_t i = 0; i < points.size(); ++i)
        g->AddPoint(i == 0, Vec3(points[i].x, points[i].y, 99.0));
    if (close)
        g->Close();
    if (type)
        g->SetGeometryType(type);
    return g;
}

// An argb of 0 means that no colour was chosen. A feature ID of 0 means that the record has none,
// and the generator then uses the record's place in the list, counted from 1.
GenerationContext::MarkupRecord Record(const std::shared_ptr<zyl::GeometryBuffer>& geometry, uint32_t argb,
                                       int64_t featureID = 0)
{
    GenerationContext::MarkupRecord record;
    record.style.argb = argb;
    record.geometry = geometry;
    record.featureID = featureID;
    return record;
}

void Fill(GenerationContext& context, const ObjectModel& model, RecordingProcessor& processor)
{
    // The context is given only the processor's address, so the processor must outlive the
    // generation. The tests declare it before the context.
    context.setModelProcessor(&processor);
    context.setFeatureDb(model.db);
    context.setCityPath(model.db->FilesPath());
}

} // namespace

TEST(MarkupGenerator, TwoMarkupRecordsGiveNestedObjectsWithTheirMeshesOnTheGround)
{
    ObjectModel model;
    RecordingProcessor p;
    GenerationContext context;
    Fill(context, model, p);
    context.markups().push_back(Record(Sketch({{20, 20}, {30, 20}, {30, 28}, {20, 28}}, true), 0xFF00FF00));
    context.markups().push_back(Record(Sketch({{40, 40}, {50, 45}}, false), 0x800000FF, 77));
    ASSERT_TRUE(MarkupGenerator::CreateMarkups(&context));

    // The class id comes from the model, since its number depends on the schema template.
    const std::string markups = std::to_string(model.classID(L"Markups"));
    // One class object encloses one object per markup. The closed sketch gives two meshes under
    // the id 1, taken from its place, and the open one gives a single mesh under its own feature
    // ID 77.
    EXPECT_EQ((std::vector<std::string>{"BeginObject " + markups, "BeginObject 1", "AddMesh", "AddMesh", "EndObject",
                                        "BeginObject 77", "AddMesh", "EndObject", "EndObject"}),
              p.calls);
    ASSERT_EQ(3u, p.meshes.size());
    // In the order of the AddMesh calls. The fill gets half the alpha of the chosen colour, 128
    // for 255, while outlines keep it: 255 for the first sketch and 0x80, which is 128, for the
    // line.
    struct Expected {
        std::vector<int64_t> path;
        zyl::Color4B color;
        double lift;
    } expected[] = {
        {{model.classID(L"Markups"), 1}, zyl::Color4B(0, 255, 0, 128), 0.5},
        {{model.classID(L"Markups"), 1}, zyl::Color4B(0, 255, 0, 255), 0.5 + MarkupGenerator::OutlineLift},
        {{model.classID(L"Markups"), 77}, zyl::Color4B(0, 0, 255, 128), 0.5 + MarkupGenerator::OutlineLift},
    };
    for (size_t i = 0; i < 3; ++i) {
        const RecordedMesh& m = p.meshes[i];
        EXPECT_EQ(expected[i].path, m.path);
        EXPECT_EQ(expected[i].color.packed(), m.materialCopy.diffuseColor.packed()) << i;
        EXPECT_TRUE(m.materialCopy.effectName.empty());
        ASSERT_FALSE(m.positions.empty());
        // Draped on the terrain, whatever heights the sketch carries.
        for (const Vec3& v : m.positions)
            EXPECT_NEAR(Plane(v.x, v.y) + expected[i].lift, v.z, 1e-4) << i << " " << v.x << " " << v.y;
    }
    // The outline is as wide as the style says.
    const Box2 line = p.meshes[2].planBox();
    // The line runs in direction (10, 5), so half the width, set off at right angles, raises its
    // upper edge by about 0.45 of the width. The bounds of 0.2 and 1 leave room for the shape of
    // the line's ends.
    EXPECT_GT(line.max.y, 45.0 + 0.2 * MarkupGenerator::OutlineWidth);
    EXPECT_LT(line.max.y, 45.0 + MarkupGenerator::OutlineWidth);
    // The materials live with the context, past the processor's model.
    MarkupStyle green;
    green.argb = 0xFF00FF00;
    // Compares addresses: asking the context for the outline of an equal style returns the very
    // material that the mesh was given, not a new one.
    EXPECT_EQ(p.meshes[1].material, context.materials().outline(green));
}

TEST(MarkupGenerator, TheContextsRegionClipsAndAnEmptyOneDoesNot)
{
    ObjectModel model;
    // The sketch covers x 20 to 30 and y 20 to 28. A region ending at x = 25 leaves 5 x 8 of it,
    // and one starting at 60 leaves nothing.
    struct Case {
        Box2 region;
        double area;
    } cases[] = {
        {Box2(), 10.0 * 8.0},
        {Box2(Vec2(0, 0), Vec2(25, 100)), 5.0 * 8.0},
        {Box2(Vec2(60, 60), Vec2(70, 70)), 0.0},
    };
    for (const Case& c : cases) {
        RecordingProcessor p;
        GenerationContext context;
        Fill(context, model, p);
        context.setRegion(c.region);
        context.markups().push_back(Record(Sketch({{20, 20}, {30, 20}, {30, 28}, {20, 28}}, true), 0));
        ASSERT_TRUE(MarkupGenerator::CreateMarkups(context));
        double area = 0.0;
        for (const RecordedMesh& m : p.meshes) {
            // Outlines are told from fills by their full alpha. Counting them would add their
            // strips to the area.
            if (m.materialCopy.diffuseColor.a == 255)
                continue; // the outline
            for (size_t t = 0; t < m.triangles(); ++t) {
                const Vec3 a = m.corner(t, 0), b = m.corner(t, 1), d = m.corner(t, 2);
                // The area is signed, so a triangle wound clockwise would be subtracted and the
                // sum would miss the expected value.
                area += 0.5 * ((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
            }
            EXPECT_EQ(MarkupMaterials::DefaultColor.r, m.materialCopy.diffuseColor.r);
        }
        EXPECT_NEAR(c.area, area, 1e-6);
        if (c.area == 0.0) {
            // When everything is clipped away, not even the class object is opened, so the
            // processor gets no empty objects.
            EXPECT_TRUE(p.calls.empty());
        }
    }
}

TEST(MarkupGenerator, StyleColoursAreTheChosenOnesAndNeverInvisible)
{
    // The bytes are alpha, red, green, blue. An alpha of 0 with a colour beside it is read as
    // opaque, and only a value of 0 as a whole falls back to the default, so no style can ask for
    // a fully transparent markup.
    struct Case {
        uint32_t argb;
        zyl::Color4B color;
    } cases[] = {
        {0xFF102030, zyl::Color4B(0x10, 0x20, 0x30, 0xFF)},
        {0x80102030, zyl::Color4B(0x10, 0x20, 0x30, 0x80)},
        // Written without alpha: opaque.
        {0x00FF0000, zyl::Color4B(0xFF, 0, 0, 0xFF)},
        // No colour chosen.
        {0, MarkupMaterials::DefaultColor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.packed(), MarkupMaterials::StyleColor(c.argb).packed()) << std::hex << c.argb;
}

TEST(MarkupGenerator, GeometryKindsAreTakenFromTheTypeOrTheSketchesShape)
{
    // A given type wins over the shape: the closed triangle typed as a line gets no fill, and the
    // open one typed as a polygon gets one. Without a type, a closed sketch is filled, an open one
    // is a line and a single point a marker.
    struct Case {
        std::shared_ptr<zyl::GeometryBuffer> geometry;
        size_t meshes; // fill and outline, or outline only
    } cases[] = {
        {Sketch({{20, 20}, {30, 20}, {25, 28}}, true), 2},
        {Sketch({{20, 20}, {30, 20}, {25, 28}}, false), 1},
        {Sketch({{20, 20}, {30, 20}, {25, 28}}, true, tezora::GeometryType_LineString), 1},
        {Sketch({{20, 20}, {30, 20}, {25, 28}}, false, tezora::GeometryType_Polygon), 2},
        {Sketch({{20, 20}}, false), 1},
    };
    ObjectModel model;
    for (const Case& c : cases) {
        RecordingProcessor p;
        GenerationContext context;
        Fill(context, model, p);
        context.markups().push_back(Record(c.geometry, 0xFF808080));
        ASSERT_TRUE(MarkupGenerator::CreateMarkups(context));
        EXPECT_EQ(c.meshes, p.meshes.size()) << c.geometry->point_count();
    }
    // A point markup is a square of the marker's size.
    RecordingProcessor p;
    GenerationContext context;
    Fill(context, model, p);
    context.markups().push_back(Record(Sketch({{20, 20}}, false), 0));
    MarkupGenerator::CreateMarkups(context);
    ASSERT_EQ(1u, p.meshes.size());
    const Box2 box = p.meshes[0].planBox();
    EXPECT_NEAR(MarkupGenerator::MarkerSize, box.max.x - box.min.x, 1e-9);
}

// The three records are a missing geometry, a polygon whose points all lie on y = 20 and so
// enclose no area, and a good line. Skipping the first two does not make the call fail.
TEST(MarkupGenerator, DegenerateAndMissingGeometryIsPassedOverAndOnlyDegenerateWarned)
{
    ObjectModel model;
    RecordingProcessor p;
    GenerationContext context;
    Fill(context, model, p);
    context.markups().push_back(Record(nullptr, 0));
    context.markups().push_back(Record(Sketch({{20, 20}, {30, 20}, {40, 20}}, true, tezora::GeometryType_Polygon), 0));
    context.markups().push_back(Record(Sketch({{20, 20}, {20, 30}}, false), 0));
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    ASSERT_TRUE(MarkupGenerator::CreateMarkups(context));
    EXPECT_EQ(1u, log.events().size());
    EXPECT_EQ(1, log.count("left out"));
    ASSERT_EQ(1u, p.meshes.size());
    // The line keeps its place as the third record. Skipped records still count, so an id does not
    // depend on whether the markups before it could be drawn.
    EXPECT_EQ(3, p.meshes[0].path[1]);
    // Back at level 0, the objects that were opened have all been closed, in spite of the skipped
    // records.
    EXPECT_EQ(0, p.CurrentLevel());
}

// Two ways to fail, a null context and a context without a processor. Both return false and warn
// once, which makes two events.
TEST(MarkupGenerator, WithoutAContextOrProcessorNothingIsDrawn)
{
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    EXPECT_FALSE(MarkupGenerator::CreateMarkups(nullptr));
    GenerationContext context;
    context.markups().push_back(Record(Sketch({{20, 20}, {30, 20}}, false), 0));
    EXPECT_FALSE(MarkupGenerator::CreateMarkups(context));
    EXPECT_EQ(2u, log.events().size());
}

TEST(MarkupGenerator, WithoutAModelTheMarkupsLieAtTheirOffsetAboveZero)
{
    RecordingProcessor p;
    GenerationContext context;
    context.setModelProcessor(&p);
    context.markups().push_back(Record(Sketch({{20, 20}, {30, 20}, {25, 28}}, true), 0));
    ASSERT_TRUE(MarkupGenerator::CreateMarkups(context));
    ASSERT_EQ(2u, p.meshes.size());
    // With no database to ask, the class id is 0, and the ground counts as height 0.
    EXPECT_EQ(0, p.meshes[0].path[0]);
    for (const Vec3& v : p.meshes[0].positions)
        EXPECT_DOUBLE_EQ(MarkupStyle().heightOffset, v.z);
}

// A name that leads out of its folder, by a parent step or an absolute path, is dropped, and the
// markup is still drawn with a plain fill. The test writes no image file, so the name alone
// decides here.
TEST(MarkupGenerator, OnlyAPlainFillFileNameBecomesTheFillsTexture)
{
    struct Case {
        std::wstring fillFile;
        bool textured;
    } cases[] = {
        {L"hatch.png", true},
        {L"../hatch.png", false},
        {L"/etc/hatch.png", false},
        {L"", false},
    };
    ObjectModel model;
    for (const Case& c : cases) {
        RecordingProcessor p;
        GenerationContext context;
        Fill(context, model, p);
        GenerationContext::MarkupRecord record = Record(Sketch({{20, 20}, {30, 20}, {25, 28}}, true), 0);
        record.style.fillFile = c.fillFile;
        record.style.fillScale = 2.0;
        context.markups().push_back(record);
        ASSERT_TRUE(MarkupGenerator::CreateMarkups(context));
        ASSERT_EQ(2u, p.meshes.size());
        const RecordedMesh& fill = p.meshes[0];
        ASSERT_EQ(c.textured ? 1u : 0u, fill.materialCopy.textures.size()) << W2A_SLOW(c.fillFile);
        if (!c.textured)
            continue;
        EXPECT_EQ(c.fillFile, fill.materialCopy.textures[0].fileName);
        ASSERT_EQ(fill.positions.size(), fill.uv0.size());
        // The texture is laid out from the coordinate origin and repeats every fillScale metres:
        // with a scale of 2, x = 20 gives 10 and x = 30 gives 15. Fills that lie side by side
        // therefore continue the same pattern.
        for (size_t i = 0; i < fill.positions.size(); ++i)
            EXPECT_DOUBLE_EQ(fill.positions[i].x / 2.0, fill.uv0[i].x);
    }
}

TEST(GenerationContext, ACopyOwnsItsGeometriesAndMaterials)
{
    GenerationContext context;
    context.markups().push_back(Record(Sketch({{20, 20}, {30, 20}}, false), 0));
    GenerationContext copy(context);
    // Were only the shared pointer copied, this point would appear in both contexts and the first
    // would also count 3.
    copy.markups()[0].geometry->AddPoint(false, Vec3(40, 40, 0));
    EXPECT_EQ(2, context.markups()[0].geometry->point_count());
    EXPECT_EQ(3, copy.markups()[0].geometry->point_count());
    EXPECT_NE(&context.materials(), &copy.materials());
}

TEST(MarkupGenerator, ASmoothedSketchIsFilledAsTheToolsSmoothIt)
{
    ObjectModel model;
    // One sketch serves all three runs, so the generator must not smooth it in place. Otherwise
    // the later runs would start from a rounded shape.
    const auto square = Sketch({{20, 20}, {30, 20}, {30, 30}, {20, 30}}, true);
    for (double smoothing : {0.0, 0.25, 0.5}) {
        RecordingProcessor p;
        GenerationContext context;
        Fill(context, model, p);
        GenerationContext::MarkupRecord record = Record(square, 0);
        record.style.smoothParam = smoothing;
        context.markups().push_back(record);
        ASSERT_TRUE(MarkupGenerator::CreateMarkups(context));
        ASSERT_EQ(2u, p.meshes.size());
        double area = 0.0;
        for (size_t t = 0; t < p.meshes[0].triangles(); ++t) {
            const Vec3 a = p.meshes[0].corner(t, 0), b = p.meshes[0].corner(t, 1), c = p.meshes[0].corner(t, 2);
            area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        }
        // The area of the outline the tools measure.
        zyl::GeometryBuffer smoothed(16, VexaDimensionality_Z, false);
        // The same tolerance as the generator's is needed, because it decides how finely the
        // curves are split, and a different split encloses a different area.
        if (smoothing > 0.0)
            zyl::GeometryBuffer::SmoothPolygon(smoothed, *square, smoothing, MarkupGenerator::SmoothingTolerance);
        const zyl::GeometryBuffer& outline = smoothing > 0.0 ? smoothed : *square;
        double expected = 0.0;
        // The shoelace sum over neighbouring points. It needs the ring's last point to repeat the
        // first, or the closing edge would be missing from the sum.
        for (int i = 0; i + 1 < outline.point_count(); ++i)
            expected +=
                0.5 * (outline.x_coord(i) * outline.y_coord(i + 1) - outline.x_coord(i + 1) * outline.y_coord(i));
        EXPECT_NEAR(expected, area, 1e-6) << smoothing;
        if (smoothing > 0.0) {
            // The comparison above would also hold if neither side smoothed anything. This makes
            // sure that the corners of the 10 x 10 square are really cut.
            EXPECT_LT(area, 100.0 - 1.0);
        }
    }
}

TEST(MarkupGenerator, AStrokeImageRunsAlongTheOutline)
{
    struct Case {
        std::wstring strokeFile;
        bool textured;
    } cases[] = {{L"dash.png", true}, {L"../dash.png", false}, {L"", false}};
    ObjectModel model;
    for (const Case& c : cases) {
        RecordingProcessor p;
        GenerationContext context;
        Fill(context, model, p);
        GenerationContext::MarkupRecord record = Record(Sketch({{20, 20}, {30, 20}}, false), 0);
        record.style.strokeFile = c.strokeFile;
        record.style.scaleY = 2.0;
        context.markups().push_back(record);
        // The first push_back stored a copy of the record, so giving this one a point geometry
        // leaves the line in the list untouched.
        record.geometry = Sketch({{40, 40}}, false);
        context.markups().push_back(record);
        ASSERT_TRUE(MarkupGenerator::CreateMarkups(context));
        ASSERT_EQ(2u, p.meshes.size());
        for (const RecordedMesh& m : p.meshes) {
            ASSERT_EQ(c.textured ? 1u : 0u, m.materialCopy.textures.size()) << W2A_SLOW(c.strokeFile);
            // Texture coordinates are written only when there is an image, and then one for each
            // vertex.
            ASSERT_EQ(c.textured ? m.positions.size() : 0u, m.uv0.size());
            if (c.textured) {
                EXPECT_EQ(c.strokeFile, m.materialCopy.textures[0].fileName);
            }
        }
        if (!c.textured)
            continue;
        // One repeat per outline width times scale y (0.5 x 2 = 1 m) along
        // the line, 0 to 1 across it.
        const RecordedMesh& line = p.meshes[0];
        for (size_t i = 0; i < line.positions.size(); ++i) {
            EXPECT_NEAR(line.positions[i].x - 20.0, line.uv0[i].x, 1e-9);
            // The line runs towards positive x, so its left edge, above y = 20, gets 1 and its
            // right edge gets 0.
            EXPECT_EQ(line.positions[i].y > 20.0 ? 1.0 : 0.0, line.uv0[i].y);
        }
        // The point's square takes the image once.
        Box2 uv;
        for (const auto& t : p.meshes[1].uv0)
            uv.grow(t);
        EXPECT_EQ(Box2(Vec2(0, 0), Vec2(1, 1)), uv);
    }
}
