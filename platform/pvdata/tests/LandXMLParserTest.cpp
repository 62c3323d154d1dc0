/*
 * Checks LandXMLParser from the text of a document to the LX element tree, the maps by name and
 * the name lists filtered by state. Tests of the fixture share one sample document holding
 * elements of many kinds; the others load small documents made for one rule, from memory or from a
 * scratch folder. A load either gives a complete document or leaves the parser empty with a
 * message in lastError, and both outcomes are tested. The chunked array is tested directly for its
 * memory use and stable addresses, and a large grid surface closes the file.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "LandXML/LXChunkedArray.h"
#include "LandXML/LandXMLParser.h"
#include "LandXMLSamples.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"

namespace {

using zyl::LandXMLParser;

// Error messages start with this sentence and may go on with details, so the tests compare it as a
// prefix with rfind(NotParsed, 0) == 0, which looks at position 0 alone.
const std::wstring NotParsed = L"The LandXML document couldn't be parsed.";

bool Load(LandXMLParser& parser, const std::string& xml)
{
    return parser.loadLandXMLData(xml.data(), xml.size());
}

void WriteFile(const std::string& path, const std::string& content)
{
    // Binary mode keeps line ends and zero bytes exactly as given, which the binary and truncated
    // samples depend on.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Cuts each wide character down to a char. That is enough for readable failure messages in ASCII,
// but not a conversion to use on real names.
std::string Narrow(const std::wstring& s)
{
    return std::string(s.begin(), s.end());
}

// Its tests take raw pointers out of the parser's maps, and none of them loads a second document
// while it uses them. The plain TESTs use another suite name because GoogleTest does not allow
// TEST and TEST_F in one suite.
class LandXMLParserTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
    // loaded document.
    void SetUp() override { ASSERT_TRUE(Load(parser, lxsamples::AllKinds())) << Narrow(parser.lastError()); }
    LandXMLParser parser;
};

TEST_F(LandXMLParserTest, ListsTheElementsOfEachKindByNameInDocumentOrder)
{
    // The list functions share one signature, so a table of member pointers runs the same check on
    // each of the kinds.
    const struct {
        void (LandXMLParser::*list)(std::vector<std::wstring>&, LX::Filter::State) const;
        std::vector<std::wstring> names;
    } kinds[] = {
        {&LandXMLParser::getTerrainSurfaceNames, {L"Ground", L"Top"}},
        {&LandXMLParser::getRoadwayNames, {L"R1", L"R2"}},
        {&LandXMLParser::getParcelNames, {L"Block", L"Single"}},
        {&LandXMLParser::getPipeNames, {L"P", L"E", L"L", L"Q", L"C"}},
        {&LandXMLParser::getStructNames, {L"S1", L"S2", L"S3"}},
        {&LandXMLParser::getAlignmentNames, {L"A1", L"A2"}},
    };
    for (const auto& kind : kinds) {
        // The vector starts with an entry to show that the parser appends to it and does not clear
        // what the caller already has.
        std::vector<std::wstring> names{L"kept"};
        (parser.*kind.list)(names, LX::Filter::State(15));
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), kind.names.begin(), kind.names.end());
        EXPECT_EQ(names, expected);
    }
    // The maps hold the same elements as the lists, keyed by name. A map alone could not show
    // document order, which is why the lists are checked separately: the pipes come as P, E, L, Q,
    // C, not sorted.
    EXPECT_EQ(parser.getSurfaceMap()->size(), 2u);
    EXPECT_EQ(parser.getRoadwayMap()->size(), 2u);
    EXPECT_EQ(parser.getParcelMap()->size(), 2u);
    EXPECT_EQ(parser.getPipeMap()->size(), 5u);
    EXPECT_EQ(parser.getStructMap()->size(), 3u);
    EXPECT_EQ(parser.getAlignmentMap()->size(), 2u);
    EXPECT_EQ(parser.getSurfaceMap()->at(L"Top")->name, L"Top");
    EXPECT_EQ(parser.getLandXMLContent()->version, L"1.2");
}

TEST_F(LandXMLParserTest, StateFilterSelectsByTheStateAttribute)
{
    // Filters are bits and can be combined with |. S3, whose state attribute is "abandoned",
    // appears under All and under Abandoned | Destroyed but not under Existing or Proposed. None
    // lists nothing, not even Ground, S1 and S2, which pass all the other filters here.
    const struct {
        unsigned filter;
        std::vector<std::wstring> surfaces;
        std::vector<std::wstring> structs;
    } cases[] = {
        {LX::Filter::All, {L"Ground", L"Top"}, {L"S1", L"S2", L"S3"}},
        {LX::Filter::Existing, {L"Ground"}, {L"S1", L"S2"}},
        {LX::Filter::Proposed, {L"Ground", L"Top"}, {L"S1", L"S2"}},
        {LX::Filter::Abandoned | LX::Filter::Destroyed, {L"Ground"}, {L"S1", L"S2", L"S3"}},
        {LX::Filter::None, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> surfaces, structs;
        parser.getTerrainSurfaceNames(surfaces, LX::Filter::State(c.filter));
        parser.getStructNames(structs, LX::Filter::State(c.filter));
        EXPECT_EQ(surfaces, c.surfaces) << c.filter;
        EXPECT_EQ(structs, c.structs) << c.filter;
    }
}

TEST_F(LandXMLParserTest, SurfacePointsAndFaces)
{
    // at() throws for a missing name, so a lost surface fails the test instead of leading to a
    // null pointer.
    const LX::Surface* ground = parser.getSurfaceMap()->at(L"Ground");
    EXPECT_EQ(ground->desc, L"Existing ground");
    ASSERT_TRUE(ground->definition);
    EXPECT_EQ(ground->definition->surfType, L"TIN");
    EXPECT_EQ(ground->definition->elevMax, 104.0);
    const LX::Pnts& pnts = *ground->definition->pnts;
    ASSERT_EQ(pnts.size(), 4u);
    // Northing first: x is the second coordinate.
    EXPECT_EQ(pnts.x(0), 100.0);
    // The file's first number becomes y and its second x. Swapping them would mirror the whole
    // terrain without any error.
    EXPECT_EQ(pnts.y(0), 200.0);
    EXPECT_EQ(pnts.z(0), 101.0);
    EXPECT_EQ(pnts.coordinateCount(0), 3);
    // The fourth point has two coordinates, and its z reads as 0. Code that must tell a missing
    // elevation from a real 0 has to ask coordinateCount.
    EXPECT_EQ(pnts.coordinateCount(3), 2);
    EXPECT_EQ(pnts.z(3), 0.0);
    ASSERT_TRUE(pnts.hasName(0));
    EXPECT_EQ(*pnts.name(0), L"NW");
    EXPECT_FALSE(pnts.hasName(1));
    EXPECT_EQ(pnts.id(2), 3);
    // Id 3 is found at index 2. With four points, subtracting one from the id would give index 4
    // for id 5, one past the end, and wrap around for id 0, so both must come back empty.
    EXPECT_EQ(pnts.indexOfId(3), 2u);
    EXPECT_FALSE(pnts.indexOfId(5));
    EXPECT_FALSE(pnts.indexOfId(0));

    const LX::Faces& faces = *ground->definition->faces;
    ASSERT_EQ(faces.size(), 2u);
    // Faces store the ids of points, not their indices; a reader has to go through indexOfId to
    // reach the coordinates.
    EXPECT_EQ(faces.pointId(0, 0), 1);
    EXPECT_EQ(faces.pointId(0, 2), 3);
    EXPECT_FALSE(faces.invisible(0));
    EXPECT_TRUE(faces.invisible(1));

    // Ids out of order are found through the sorted table; a quad becomes
    // two triangles.
    const LX::Definition& top = *parser.getSurfaceMap()->at(L"Top")->definition;
    // Index 0 is a valid hit, so the result has to be tested for being empty and not for being
    // zero.
    EXPECT_EQ(top.pnts->indexOfId(30), 0u);
    EXPECT_EQ(top.pnts->indexOfId(10), 1u);
    EXPECT_EQ(top.pnts->indexOfId(40), 3u);
    EXPECT_FALSE(top.pnts->indexOfId(11));
    // size counts the faces after splitting: the single quad adds one to splitQuads and gives two
    // triangles.
    ASSERT_EQ(top.faces->size(), 2u);
    EXPECT_EQ(top.faces->splitQuads(), 1u);
    // pointIds gives a pointer to the three ids of one face. The second triangle starts at corner
    // 30, then takes 20 and 40.
    const int64_t* second = top.faces->pointIds(1);
    EXPECT_EQ((std::vector<int64_t>{second[0], second[1], second[2]}), (std::vector<int64_t>{30, 20, 40}));
}

TEST_F(LandXMLParserTest, AlignmentGeometryKeepsLinesSpiralsAndCurvesWithTheirAttributes)
{
    const LX::Alignment* a1 = parser.getAlignmentMap()->at(L"A1");
    EXPECT_EQ(a1->desc, L"Main road");
    EXPECT_EQ(a1->staStart, 1000.0);
    ASSERT_TRUE(a1->coordGeom);
    const auto& elements = a1->coordGeom->elements;
    ASSERT_EQ(elements.size(), 5u);

    // kind() and the dynamic type must agree, since code may branch on either. A failed cast gives
    // null, which the next assertion catches before the members are read.
    ASSERT_EQ(elements[0]->kind(), LX::GeomElement::Kind::Line);
    const auto* line = dynamic_cast<const LX::Line*>(elements[0].get());
    ASSERT_TRUE(line && line->start && line->end);
    EXPECT_EQ(line->staStart, 1000.0);
    EXPECT_EQ(line->end->x(), 100.0);
    EXPECT_EQ(line->end->y(), 0.0);
    EXPECT_FALSE(line->end->hasElevation());

    const auto* spiral = dynamic_cast<const LX::Spiral*>(elements[1].get());
    ASSERT_TRUE(spiral);
    EXPECT_EQ(spiral->spiType, L"clothoid");
    EXPECT_FALSE(spiral->clockwise());
    // A radius of INF marks the straight end of the spiral and is kept as an infinite number,
    // different from an absent radius.
    EXPECT_TRUE(std::isinf(*spiral->radiusStart));
    EXPECT_EQ(spiral->radiusEnd, 200.0);
    EXPECT_EQ(spiral->length, 50.0);
    // Angles stay as written in the document. Here 50 / (2 * 200) = 0.125 rad is 7.161972 degrees,
    // so code that needs radians has to convert it with AngleToRadians.
    EXPECT_EQ(spiral->theta, 7.161972);
    EXPECT_EQ(spiral->tanShort, 16.6863);
    ASSERT_TRUE(spiral->pi && spiral->end);
    EXPECT_EQ(spiral->end->x(), 149.9219);
    EXPECT_EQ(spiral->end->y(), 2.0817);

    const auto* curve = dynamic_cast<const LX::Curve*>(elements[2].get());
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->radius, 200.0);
    EXPECT_EQ(curve->delta, 8.199);
    EXPECT_EQ(curve->crvType, L"arc");
    // An attribute that is not given stays empty and does not become 0.
    EXPECT_FALSE(curve->chord);
    // The centre given by reference to a CgPoint.
    ASSERT_TRUE(curve->center);
    // The reference is resolved during loading: the point has the coordinates of CG1 and still
    // keeps the name it got them by.
    EXPECT_EQ(curve->center->pntRef, L"CG1");
    EXPECT_EQ(curve->center->count(), 3);
    EXPECT_EQ(curve->center->x(), 1000.25);
    EXPECT_EQ(curve->center->y(), 5000.5);
    EXPECT_EQ(curve->center->z(), 12.0);
    ASSERT_TRUE(curve->pi);
    EXPECT_EQ(curve->pi->elementName(), std::wstring(L"PI"));

    const auto* irregular = dynamic_cast<const LX::IrregularLine*>(elements[3].get());
    ASSERT_TRUE(irregular);
    EXPECT_EQ(irregular->dimension, 2);
    // The coordinates are one flat list and dimension says how to group it: six numbers by two
    // make three points.
    EXPECT_EQ(irregular->points, (std::vector<double>{6.2, 178.3, 7, 185, 8, 190}));

    const auto* chain = dynamic_cast<const LX::Chain*>(elements[4].get());
    ASSERT_TRUE(chain);
    // All three names are kept, but points holds the two that were found. After a missing name the
    // two lists no longer run in parallel, so an index into one must not be used for the other.
    EXPECT_EQ(chain->pointNames, (std::vector<std::wstring>{L"CG1", L"CG2", L"Missing"}));
    ASSERT_EQ(chain->points.size(), 2u);
    EXPECT_EQ(chain->points[1].y(), 5010.0);

    ASSERT_EQ(a1->profiles.size(), 1u);
    ASSERT_EQ(a1->profiles[0]->profAligns.size(), 1u);
    const auto& profile = a1->profiles[0]->profAligns[0]->points;
    // Profile points of different kinds share one list in their order along the profile; kind
    // tells which of the extra fields, such as length or radius, to expect.
    ASSERT_EQ(profile.size(), 4u);
    EXPECT_EQ(profile[1].kind, LX::ProfilePoint::Kind::ParaCurve);
    EXPECT_EQ(profile[1].station, 1080.0);
    EXPECT_EQ(profile[1].elevation, 104.0);
    EXPECT_EQ(profile[1].length, 40.0);
    EXPECT_EQ(profile[2].radius, 1000.0);
}

TEST_F(LandXMLParserTest, RoadwaysNameTheirAlignments)
{
    const LX::Roadway* r1 = parser.getRoadwayMap()->at(L"R1");
    ASSERT_TRUE(r1->alignmentRefs);
    // Alignment names are kept as text and not resolved: "Gone" stays in the list although the
    // document has no such alignment. Whoever follows them must expect misses.
    EXPECT_EQ(*r1->alignmentRefs, (std::vector<std::wstring>{L"A1", L"A2", L"Gone"}));
    EXPECT_EQ(r1->desc, L"Main corridor");
    // With no reference attribute the value is absent, which is different from an empty list.
    EXPECT_FALSE(parser.getRoadwayMap()->at(L"R2")->alignmentRefs);
}

TEST_F(LandXMLParserTest, NestedParcelsStayInsideTheirParcel)
{
    const LX::Parcel* block = parser.getParcelMap()->at(L"Block");
    // Block has no outline of its own and merely groups three lots. The lots are reached through
    // it and left out of the parcel map, so the map holds top-level parcels.
    EXPECT_FALSE(block->coordGeom);
    ASSERT_TRUE(block->parcels);
    ASSERT_EQ(block->parcels->parcels.size(), 3u);
    EXPECT_EQ(block->parcels->parcels[0]->name, L"Lot1");
    EXPECT_EQ(block->parcels->parcels[0]->area, 100.0);
    EXPECT_EQ(block->parcels->parcels[0]->coordGeom->elements.size(), 3u);
    ASSERT_TRUE(block->parcels->parcels[2]->center);
    EXPECT_EQ(block->parcels->parcels[2]->center->x(), 5.0);
    EXPECT_EQ(parser.getParcelMap()->count(L"Lot1"), 0u);
    EXPECT_TRUE(parser.getParcelMap()->at(L"Single")->coordGeom);
}

TEST_F(LandXMLParserTest, PipesAndStructuresWithEveryShape)
{
    const auto& pipes = *parser.getPipeMap();
    const auto* p = pipes.at(L"P");
    // A pipe names the structures at its ends; the structure in turn names the pipe at its
    // inverts, as S1 does for P below.
    EXPECT_EQ(p->refStart, L"S1");
    EXPECT_EQ(p->refEnd, L"S2");
    EXPECT_EQ(p->desc, L"main");
    EXPECT_EQ(p->slope, -0.0325);
    // A pipe without a Center is straight. Pipe E further down has one, which makes it an arc.
    EXPECT_FALSE(p->center);
    // The shape is held by its base type, so the cast both checks which shape element was read and
    // gives access to its own sizes.
    const auto* circ = dynamic_cast<const LX::CircPipe*>(p->shape.get());
    ASSERT_TRUE(circ);
    EXPECT_EQ(circ->diameter, 600.0);
    EXPECT_EQ(circ->material, L"PVC");

    const auto* egg = dynamic_cast<const LX::EggPipe*>(pipes.at(L"E")->shape.get());
    ASSERT_TRUE(egg);
    EXPECT_EQ(egg->height, 900.0);
    EXPECT_EQ(egg->span, 600.0);
    ASSERT_TRUE(pipes.at(L"E")->center);
    EXPECT_EQ(pipes.at(L"E")->center->x(), 1060.0);
    const auto* elli = dynamic_cast<const LX::ElliPipe*>(pipes.at(L"L")->shape.get());
    ASSERT_TRUE(elli);
    EXPECT_EQ(elli->span, 800.0);
    const auto* rect = dynamic_cast<const LX::RectPipe*>(pipes.at(L"Q")->shape.get());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->height, 400.0);
    // span is a call on a rectangular pipe, while the egg and elliptical pipes have it as a field.
    EXPECT_EQ(rect->span(), 700.0);
    const auto* channel = dynamic_cast<const LX::Channel*>(pipes.at(L"C")->shape.get());
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->widthBottom, 2000.0);
    EXPECT_EQ(channel->widthTop, 3000.0);
    EXPECT_EQ(channel->elementName(), std::wstring(L"Channel"));

    const auto& structs = *parser.getStructMap();
    const auto* s1 = structs.at(L"S1");
    EXPECT_EQ(s1->elevRim, 104.0);
    EXPECT_EQ(s1->elevSump, 100.5);
    ASSERT_TRUE(s1->center);
    EXPECT_EQ(s1->center->x(), 1000.0);
    EXPECT_EQ(s1->center->z(), 104.0);
    const auto* circStruct = dynamic_cast<const LX::CircStruct*>(s1->shape.get());
    ASSERT_TRUE(circStruct);
    EXPECT_EQ(circStruct->diameter, 1200.0);
    EXPECT_EQ(circStruct->thickness, 100.0);
    // An invert ties an elevation to one pipe by name. S2 has three, kept in their order, and the
    // differences in elev and flowDir show that they are not mixed up.
    ASSERT_EQ(s1->inverts.size(), 1u);
    EXPECT_EQ(s1->inverts[0]->elev, 101.5);
    EXPECT_EQ(s1->inverts[0]->refPipe, L"P");

    const auto* s2 = structs.at(L"S2");
    const auto* rectStruct = dynamic_cast<const LX::RectStruct*>(s2->shape.get());
    ASSERT_TRUE(rectStruct);
    EXPECT_EQ(rectStruct->length, 1500.0);
    EXPECT_EQ(rectStruct->width, 1000.0);
    ASSERT_EQ(s2->inverts.size(), 3u);
    EXPECT_EQ(s2->inverts[1]->elev, 100.2);
    EXPECT_EQ(s2->inverts[2]->flowDir, L"out");
    EXPECT_TRUE(dynamic_cast<const LX::InletStruct*>(structs.at(L"S3")->shape.get()));
    // attribute gives the text as written in the file. The state filter test relies on this value
    // for S3.
    EXPECT_EQ(*structs.at(L"S3")->attribute(L"state"), L"abandoned");
}

TEST_F(LandXMLParserTest, UnitsAndCoordinateSystemOfTheDocument)
{
    // Lengths and diameters have separate units: this document places its pipes in metres and
    // sizes them in millimetres, so a diameter of 600 is 0.6 m.
    EXPECT_EQ(parser.getSourceUnits(), zyl::Meters);
    EXPECT_EQ(parser.getSourceDiameterUnits(), zyl::Millimeters);
    const LX::LandXML* doc = parser.getLandXMLContent();
    ASSERT_TRUE(doc->coordinateSystem);
    EXPECT_EQ(doc->coordinateSystem->epsgCode, L"25832");
    const auto cs = parser.getCoordinateSystem();
    ASSERT_TRUE(cs);
    // EPSG 25832 is a projected system, so its coordinates are metres and not degrees.
    EXPECT_FALSE(cs->IsGeographic());
    EXPECT_EQ(cs->GetUnitCode(), zyl::SRSCoordSys::UnitMeter);
}

TEST(LandXMLParser, UnitsOfMetricAndImperialDocuments)
{
    // Besides plain mappings the cases pin the defaults. Metric without units gives metres and
    // millimetres, Imperial gives feet and inches, and a missing angular unit means decimal
    // degrees. The diameter unit is read on its own: with feet for both, sizes are feet and not
    // inches.
    const struct {
        std::string units;
        zyl::Unit length;
        zyl::Unit size;
        LX::AngularUnit angles;
    } cases[] = {
        {"<Metric linearUnit=\"meter\" diameterUnit=\"millimeter\" areaUnit=\"squareMeter\" "
         "volumeUnit=\"cubicMeter\"/>",
         zyl::Meters, zyl::Millimeters, LX::AngularUnit::DecimalDegrees},
        {"<Metric linearUnit=\"kilometer\" diameterUnit=\"centimeter\" areaUnit=\"squareMeter\" "
         "volumeUnit=\"cubicMeter\" "
         "angularUnit=\"grads\"/>",
         zyl::Kilometers, zyl::Centimeters, LX::AngularUnit::Grads},
        {"<Metric areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\"/>", zyl::Meters, zyl::Millimeters,
         LX::AngularUnit::DecimalDegrees},
        {"<Imperial linearUnit=\"USSurveyFoot\" diameterUnit=\"inch\" areaUnit=\"squareFoot\" volumeUnit=\"cubicFeet\" "
         "angularUnit=\"radians\"/>",
         zyl::USSurveyFeet, zyl::Inches, LX::AngularUnit::Radians},
        {"<Imperial linearUnit=\"foot\" diameterUnit=\"foot\" areaUnit=\"squareFoot\" volumeUnit=\"cubicFeet\" "
         "angularUnit=\"decimal dd.mm.ss\"/>",
         zyl::Feet, zyl::Feet, LX::AngularUnit::DegreesMinutesSeconds},
        {"<Imperial areaUnit=\"squareFoot\" volumeUnit=\"cubicFeet\"/>", zyl::Feet, zyl::Inches,
         LX::AngularUnit::DecimalDegrees},
    };
    for (const auto& c : cases) {
        LandXMLParser parser;
        ASSERT_TRUE(Load(parser, lxsamples::Header(c.units) + lxsamples::Footer())) << Narrow(parser.lastError());
        EXPECT_EQ(parser.getSourceUnits(), c.length) << c.units;
        EXPECT_EQ(parser.getSourceDiameterUnits(), c.size) << c.units;
        EXPECT_EQ(parser.getLandXMLContent()->units.angleUnit(), c.angles) << c.units;
    }

    // No document: metres and millimetres.
    LandXMLParser empty;
    EXPECT_EQ(empty.getSourceUnits(), zyl::Meters);
    EXPECT_EQ(empty.getSourceDiameterUnits(), zyl::Millimeters);
    EXPECT_FALSE(empty.getLandXMLContent());
    // The maps exist before any load; they are empty rather than null.
    EXPECT_TRUE(empty.getSurfaceMap()->empty());
}

TEST(LandXMLParser, AnglesInEveryUnitBecomeRadians)
{
    const double pi = 3.14159265358979323846;
    // In the dd.mm.ss form the digits after the point are minutes and seconds: 12.3045 is 12° 30'
    // 45", or 12.5125 degrees. 90.30 is stored slightly below its decimal value, so cutting off
    // digits would give 29 minutes instead of 30. In -0.0030 the degrees are 0, so the sign has to
    // be taken from the whole number, not from its degree part.
    const struct {
        double value;
        LX::AngularUnit unit;
        double radians;
    } cases[] = {
        {1.5, LX::AngularUnit::Radians, 1.5},
        {100.0, LX::AngularUnit::Grads, pi / 2},
        {-45.0, LX::AngularUnit::DecimalDegrees, -pi / 4},
        {12.3045, LX::AngularUnit::DegreesMinutesSeconds, (12 + 30 / 60.0 + 45 / 3600.0) * pi / 180},
        {90.30, LX::AngularUnit::DegreesMinutesSeconds, 90.5 * pi / 180},
        {-0.0030, LX::AngularUnit::DegreesMinutesSeconds, -(30 / 3600.0) * pi / 180},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LX::AngleToRadians(c.value, c.unit), c.radians, 1e-12) << c.value;
}

TEST(LandXMLParser, CoordinateSystemTextsOnlyReachTheEngineInTheirExpectedForm)
{
    // A code passes as digits, with or without "EPSG:" in front, and a name as a plain word. A
    // prefix without digits, a space inside the code, a definition string, a path or a URL gives
    // no system, because a coordinate library may take such text as an instruction to open a file
    // or an address.
    const struct {
        std::string element;
        bool made;
    } cases[] = {
        {"", false},
        {"<CoordinateSystem epsgCode=\"4326\"/>", true},
        {"<CoordinateSystem epsgCode=\"EPSG:31467\"/>", true},
        {"<CoordinateSystem epsgCode=\"EPSG:\"/>", false},
        {"<CoordinateSystem horizontalCoordinateSystemName=\"LL84\"/>", true},
        {"<CoordinateSystem epsgCode=\"43 26\"/>", false},
        {"<CoordinateSystem horizontalCoordinateSystemName=\"+proj=longlat +init=/etc/passwd\"/>", false},
        {"<CoordinateSystem horizontalCoordinateSystemName=\"/etc/passwd\"/>", false},
        {"<CoordinateSystem ogcWktCode=\"https://example.org/crs\"/>", false},
        {"<CoordinateSystem name=\"Local\"/>", false},
    };
    for (const auto& c : cases) {
        LandXMLParser parser;
        // The document still loads when its coordinate system is turned down; the geometry remains
        // usable without one.
        ASSERT_TRUE(Load(parser, lxsamples::Header() + c.element + lxsamples::Footer()));
        EXPECT_EQ(parser.getCoordinateSystem() != nullptr, c.made) << c.element;
    }
}

TEST(LandXMLParser, RepeatedAndMissingNamesGetUniqueKeys)
{
    const std::string xml =
        lxsamples::Header() +
        "<Surfaces><Surface name=\"S\"/><Surface/><Surface name=\"S\"/><Surface name=\"S (2)\"/></Surfaces>"
        "<PipeNetworks>"
        "<PipeNetwork name=\"N1\"><Pipes><Pipe name=\"P\" refStart=\"A\" refEnd=\"B\"><CircPipe "
        "diameter=\"1\"/></Pipe></Pipes></PipeNetwork>"
        "<PipeNetwork name=\"N2\"><Pipes><Pipe name=\"P\" refStart=\"A\" refEnd=\"B\"><CircPipe "
        "diameter=\"2\"/></Pipe></Pipes></PipeNetwork>"
        "</PipeNetworks>" +
        lxsamples::Footer();
    LandXMLParser parser;
    ASSERT_TRUE(Load(parser, xml));
    std::vector<std::wstring> surfaces, pipes;
    parser.getTerrainSurfaceNames(surfaces, LX::Filter::All);
    parser.getPipeNames(pipes, LX::Filter::All);
    // The second surface has no name and is called by its kind and position. The third is a
    // repeated S and becomes "S (2)", so the fourth, which really has that name, must move on to
    // "S (2) (2)". Checking new keys against the raw names alone would miss this collision.
    EXPECT_EQ(surfaces, (std::vector<std::wstring>{L"S", L"Surface 2", L"S (2)", L"S (2) (2)"}));
    EXPECT_EQ(pipes, (std::vector<std::wstring>{L"P", L"P (2)"}));
    // Pipes of different networks share one map. The diameter of 2 proves that "P (2)" is the pipe
    // of N2 and that the first P was not overwritten.
    EXPECT_EQ(dynamic_cast<const LX::CircPipe*>(parser.getPipeMap()->at(L"P (2)")->shape.get())->diameter, 2.0);
    // A Surface element without a Definition is accepted, so readers have to check definition
    // before using it.
    EXPECT_FALSE(parser.getSurfaceMap()->at(L"S")->definition);
}

TEST(LandXMLParser, DocumentsThatAreNotLandXMLAreRefusedWithTheMessage)
{
    plenviatest::ScratchFolder folder("lxparse");
    // The binary sample passes its length explicitly, because its zero bytes would otherwise end
    // the string early.
    const struct {
        const char* file;
        std::string content;
    } cases[] = {
        {"other.xml", "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>"},
        {"empty.xml", ""},
        {"text.xml", "just some text"},
        {"binary.xml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file(c.file);
        WriteFile(path, c.content);
        LandXMLParser parser;
        // Both entry points are checked on the same file: the quick test must not accept what the
        // full load then refuses.
        EXPECT_FALSE(parser.isLandXMLFileValid(folder.wfile(c.file))) << c.file;
        EXPECT_FALSE(parser.loadLandXMLFile(folder.wfile(c.file))) << c.file;
        EXPECT_EQ(parser.lastError().rfind(NotParsed, 0), 0u) << Narrow(parser.lastError());
        EXPECT_FALSE(parser.getLandXMLContent());
    }
    LandXMLParser parser;
    // A file that cannot be opened is reported like one that cannot be parsed, through the return
    // value and the same first sentence.
    EXPECT_FALSE(parser.loadLandXMLFile(folder.wfile("missing.xml")));
    EXPECT_EQ(parser.lastError().rfind(NotParsed, 0), 0u);

    // A real one passes both and leaves no error.
    WriteFile(folder.file("site.landxml"), lxsamples::AllKinds());
    // This is the parser that has just failed on the missing file, so the empty lastError at the
    // end also shows that a good load clears the earlier message.
    EXPECT_TRUE(parser.isLandXMLFileValid(folder.wfile("site.landxml")));
    EXPECT_TRUE(parser.loadLandXMLFile(folder.wfile("site.landxml")));
    EXPECT_TRUE(parser.lastError().empty());
}

TEST(LandXMLParser, BillionLaughsAndExternalEntityFilesAreRefused)
{
    plenviatest::ScratchFolder folder("lxparse");
    // The file the entity points to really exists, so the refusal cannot be the result of a failed
    // lookup.
    WriteFile(folder.file("secret.txt"), "SECRET");
    // Entity a has 10 characters and each of the eight that follow repeats the one before ten
    // times, so expanding i would give 10 * 10^8, a billion characters, from less than a kilobyte
    // of XML.
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n <!ENTITY a \"aaaaaaaaaa\">\n"
        " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
        " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
        " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n <!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">\n]>\n"
        "<LandXML version=\"1.2\"><Surfaces><Surface name=\"&i;\"/></Surfaces></LandXML>\n";
    const std::string external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY x SYSTEM \"file://" + folder.file("secret.txt") +
        "\">]>\n<LandXML version=\"1.2\"><Surfaces><Surface name=\"&x;\"/></Surfaces></LandXML>\n";
    // The first element spells out its type so that the second can be a bare brace list.
    for (const auto& [file, content] :
         {std::pair<std::string, std::string>("laughs.xml", laughs), {"xxe.xml", external}}) {
        WriteFile(folder.file(file), content);
        LandXMLParser parser;
        EXPECT_FALSE(parser.loadLandXMLFile(folder.wfile(file))) << file;
        // The message must name the DOCTYPE, which shows that the declaration itself is the ground
        // for refusal and not something found after expanding the entities.
        EXPECT_NE(parser.lastError().find(L"DOCTYPE"), std::wstring::npos) << Narrow(parser.lastError());
        EXPECT_FALSE(parser.getLandXMLContent());
    }
}

TEST(LandXMLParser, BrokenFilesGiveAClearErrorWithThePosition)
{
    const std::string good = lxsamples::AllKinds();
    // The first cut falls 4 characters into the text of a point, as the tag <P id="3"> has 10 of
    // the 14; the second falls in the closing tag. The others break one rule each: a decimal
    // comma, one coordinate or four, an id with a letter, a face of two points, the letter O for
    // zero in a radius, and a text stretched by 5,000 spaces. The sample with the comma also stops
    // short, yet must be reported for the number, which comes first.
    const struct {
        std::string xml;
        std::wstring says;
    } cases[] = {
        // Truncated in the middle of the surfaces, and in a tag.
        {good.substr(0, good.find("<P id=\"3\">") + 14), L"line "},
        {good.substr(0, good.size() - 4), L"line "},
        {lxsamples::Header() + "<Surfaces><Surface name=\"S\"><Definition><Pnts><P id=\"1\">1,5 2 3</P>",
         L"is not a number: \"1,5\""},
        {lxsamples::Header() +
             "<Surfaces><Surface name=\"S\"><Definition><Pnts>\n<P "
             "id=\"1\">15</P></Pnts></Definition></Surface></Surfaces>" +
             lxsamples::Footer(),
         L"1 coordinates"},
        {lxsamples::Header() +
             "<Surfaces><Surface name=\"S\"><Definition><Pnts><P id=\"x1\">1 2 "
             "3</P></Pnts></Definition></Surface></Surfaces>" +
             lxsamples::Footer(),
         L"the id of P is not a number"},
        {lxsamples::Header() +
             "<Surfaces><Surface name=\"S\"><Definition><Faces><F>1 2</F></Faces></Definition></Surface></Surfaces>" +
             lxsamples::Footer(),
         L"2 points"},
        {lxsamples::Header() +
             "<Alignments><Alignment name=\"A\"><CoordGeom><Curve rot=\"cw\" "
             "radius=\"2OO\"/></CoordGeom></Alignment></Alignments>" +
             lxsamples::Footer(),
         L"the attribute radius of Curve is not a number: \"2OO\""},
        {lxsamples::Header() +
             "<PipeNetworks><PipeNetwork name=\"N\"><Structs><Struct name=\"S\"><Center>1 2 3 "
             "4</Center></Struct></Structs></PipeNetwork></PipeNetworks>" +
             lxsamples::Footer(),
         L"more than 3 coordinates"},
        {lxsamples::Header() + "<Surfaces><Surface name=\"S\"><Definition><Pnts><P id=\"1\">1 2" +
             std::string(5000, ' ') + "3</P></Pnts></Definition></Surface></Surfaces>" + lxsamples::Footer(),
         L"longer than 4096 characters"},
    };
    for (const auto& c : cases) {
        LandXMLParser parser;
        EXPECT_FALSE(Load(parser, c.xml)) << c.xml;
        EXPECT_EQ(parser.lastError().rfind(NotParsed, 0), 0u) << Narrow(parser.lastError());
        EXPECT_NE(parser.lastError().find(c.says), std::wstring::npos) << Narrow(parser.lastError());
        // Every failure has to tell the line, also when the fault is in a value and the XML itself
        // is well formed.
        EXPECT_NE(parser.lastError().find(L"line "), std::wstring::npos) << Narrow(parser.lastError());
        // Surfaces read before the fault must not stay behind: a caller sees either the whole
        // document or none.
        EXPECT_FALSE(parser.getLandXMLContent());
        EXPECT_TRUE(parser.getSurfaceMap()->empty());
    }
}

TEST(LandXMLParser, AFailedLoadDropsTheEarlierDocument)
{
    LandXMLParser parser;
    ASSERT_TRUE(Load(parser, lxsamples::AllKinds()));
    // An element that is never closed makes the second load fail after it has begun. Pointers
    // taken from the first document must not be used from here on.
    EXPECT_FALSE(Load(parser, "<LandXML>"));
    EXPECT_FALSE(parser.getLandXMLContent());
    EXPECT_TRUE(parser.getPipeMap()->empty());
    std::vector<std::wstring> names;
    parser.getPipeNames(names, LX::Filter::All);
    EXPECT_TRUE(names.empty());
}

// Numbers are the same whatever the C library's locale says (a German
// locale writes the decimal comma).
TEST(LandXMLParser, NumbersAreReadWithoutTheLocale)
{
    // Called with nullptr, setlocale just reports the current locale. The text is copied because
    // the next call may overwrite the buffer it points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // If the locale is not installed, setlocale gives null and changes nothing, and the test goes
    // on in the locale it started with.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const std::string xml = lxsamples::Header() +
                            "<Surfaces><Surface name=\"S\"><Definition><Pnts>"
                            "<P id=\" 7 \">1234.5 +2.25e1 -0.125</P><P id=\"8\">\n\t1E3  -INF NaN\n</P>"
                            "</Pnts></Definition></Surface></Surfaces>" +
                            lxsamples::Footer();
    LandXMLParser parser;
    const bool loaded = Load(parser, xml);
    // The locale is put back before the first assertion: a failing ASSERT leaves the function and
    // would hand the German locale to the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(loaded) << Narrow(parser.lastError());
    if (!german)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed; read under the C locale only";
    const LX::Pnts& p = *parser.getSurfaceMap()->at(L"S")->definition->pnts;
    // The text " 7 " and the tabs and line ends around the second point's numbers also show that
    // white space is skipped, and +2.25e1 that a plus sign and an exponent are accepted.
    EXPECT_EQ(p.y(0), 1234.5);
    EXPECT_EQ(p.x(0), 22.5);
    EXPECT_EQ(p.z(0), -0.125);
    EXPECT_EQ(p.id(0), 7);
    EXPECT_EQ(p.y(1), 1000.0);
    // INF and NaN are valid XML Schema doubles. They get through the parser, so code that uses
    // coordinates has to be ready for values that are not finite. NaN differs even from itself and
    // needs isnan.
    EXPECT_TRUE(std::isinf(p.x(1)) && p.x(1) < 0);
    EXPECT_TRUE(std::isnan(p.z(1)));
}

// An element that counts how many of its kind were made: a block of the
// array makes all of its elements at once.
struct Counted {
    static size_t made;
    // Default construction alone is counted. The implicit copy adds nothing, so pushing a copy of
    // an existing element shows up in made just when the array creates a new block.
    Counted() { ++made; }
    size_t value = 0;
};
size_t Counted::made = 0;

// The arrays of a surface's points and faces take room by need, a few
// elements for a small surface, and keep each element at its address and
// index however far they grow.
TEST(LandXMLChunkedArray, BlocksAreMadeByNeedAndElementsStayWhereTheyAre)
{
    {
        // The counter is static and keeps its value between uses, so it starts afresh here.
        Counted::made = 0;
        LX::ChunkedArray<Counted> small;
        for (size_t i = 0; i < 3; ++i)
            small.push_back(Counted{});
        // The three temporaries passed to push_back and the 64 elements of the first block make
        // 67.
        EXPECT_EQ(Counted::made, size_t(3) + 64) << "one block of 64, not 65,536";
    }
    LX::ChunkedArray<Counted> array;
    Counted value;
    value.value = 0;
    array.push_back(value);
    const Counted* first = &array[0];
    // Three full blocks and 17 elements of a fourth, so that the array has to cross several block
    // borders and ends in a partly filled block.
    const size_t count = 3 * LX::ChunkedArray<Counted>::BlockSize + 17;
    const Counted* kept = nullptr;
    for (size_t i = 1; i < count; ++i) {
        value.value = i;
        array.push_back(value);
        // A second address is kept from further inside the array, beside that of the first
        // element, to be compared after the growth.
        if (i == 1000)
            kept = &array[1000];
    }
    ASSERT_EQ(array.size(), count);
    // Mismatches are added up and checked once; an expectation per element would be slow and could
    // flood the log.
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        wrong += array[i].value != i;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(first, &array[0]);
    EXPECT_EQ(kept, &array[1000]);
    // The counter still includes the 67 from the small array and the one value object, which the
    // 128 covers. The remaining room may exceed the number of elements by no more than half.
    EXPECT_LT(Counted::made, count + count / 2 + 128) << "room grows with the elements";
}

// A large surface is streamed into flat arrays: every point and face is
// there, and ids find their points without a table (they are sequential).
TEST(LandXMLParser, LargeGridSurface)
{
    plenviatest::ScratchFolder folder("lxparse");
    const int n = 300;
    ASSERT_TRUE(lxsamples::WriteGridSurface(folder.file("grid.xml"), n));
    LandXMLParser parser;
    ASSERT_TRUE(parser.loadLandXMLFile(folder.wfile("grid.xml"))) << Narrow(parser.lastError());
    const LX::Definition& d = *parser.getSurfaceMap()->at(L"Grid")->definition;
    // For n = 300 that is 90,000 points and 2 * 299 * 299 = 178,802 triangles, two for each cell
    // of the grid.
    ASSERT_EQ(d.pnts->size(), size_t(n) * n);
    EXPECT_EQ(d.faces->size(), size_t(2) * (n - 1) * (n - 1));
    const size_t last = size_t(n) * n - 1;
    // Ids start at 1, so the last point, at index 89,999, has id 90,000.
    EXPECT_EQ(d.pnts->id(last), int64_t(n) * n);
    EXPECT_EQ(d.pnts->indexOfId(int64_t(n) * n), last);
    // The last point is the one that shows a loss or shift anywhere before it. Its values are y =
    // 5299.25, x = 1299.5 and z = 100 + 598 % 7 + 0.125 = 103.125, fractions that a double holds
    // exactly, so no tolerance is needed.
    EXPECT_EQ(d.pnts->y(last), 5000 + n - 1 + 0.25);
    EXPECT_EQ(d.pnts->x(last), 1000 + n - 1 + 0.5);
    EXPECT_EQ(d.pnts->z(last), 100 + (2 * (n - 1)) % 7 + 0.125);
    const size_t lastFace = d.faces->size() - 1;
    EXPECT_EQ(d.faces->pointId(lastFace, 1), int64_t(n) * n);
}

} // namespace
