/*
 * Builds LandXML documents as plain text for tests to read back. A document is always the opened
 * root element, a body, then the closing tag: Header() leaves the root open and Footer() closes
 * it. AllKinds() joins the three into one string in memory, while WriteGridSurface() sends the
 * same frame to a file piece by piece, so its size is not bounded by a string. The functions share
 * no state and can be called in any order.
 */
#pragma once

// LandXML 1.2 documents written by the tests: one holding every kind the
// reader keeps, and builders for large surfaces.

#include <cstdio>
#include <string>

namespace lxsamples {

// The units text goes in unescaped between the Units tags, so it must be a well-formed XML
// fragment; an empty string gives an empty Units element. The default measures lengths in meters
// but diameters in millimeters, which is why AllKinds() has a pipe of diameter 600 beside
// elevations near 100. The result is not a complete document until Footer() is appended.
inline std::string
Header(const std::string& units = "<Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" "
                                  "temperatureUnit=\"celsius\" pressureUnit=\"milliBars\" diameterUnit=\"millimeter\" "
                                  "angularUnit=\"decimal degrees\" directionUnit=\"decimal degrees\"/>")
{
    // The default namespace is declared on the root, so every element a body adds without a prefix
    // belongs to LandXML 1.2.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:schemaLocation=\"http://www.landxml.org/schema/LandXML-1.2 "
           "http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd\" "
           "date=\"2026-12-17\" time=\"10:00:00\" version=\"1.2\" language=\"English\" readOnly=\"false\">\n"
           "<Units>" +
           units +
           "</Units>\n"
           "<Application name=\"Plenvia tests\" manufacturer=\"Plenvia\" version=\"1\"/>\n";
}

// Returns a string literal, so the pointer stays valid for the whole run and serves both string
// concatenation and fputs.
inline const char* Footer()
{
    return "</LandXML>\n";
}

// Surfaces "Ground" (4 points, 2 faces) and "Top" (3 points, ids 30, 10, 20
// out of order, one quad face); alignment "A1" (a line, a clothoid and an arc,
// with a profile) and "A2"; roadways "R1" (both alignments) and "R2" (no
// alignmentRefs); parcel "Block" divided into "Lot1" to "Lot3", parcel "Single"
// with its own boundary; pipe network "Storm" with structures S1, S2 and S3
// (one of each circular, rectangular, inlet) and pipes P (circular 600 mm,
// inverts 101.5 at S1 and 100.2 at S2), E (egg), L (elliptic), Q
// (rectangular) and C (channel).
inline std::string AllKinds()
{
    // Some entries are irregular and tests may rely on them: "Gone" and "Missing" name nothing
    // defined here, alignmentRefs has a double space, and CG2, point 4 of "Ground" and the center
    // of S3 have no elevation. The face of "Top" uses ids 30, 10, 20 and 40 among just four
    // points, so ids cannot be read as positions. Derived values must change together: the slope
    // of P is (100.2 - 101.5) / 40 = -0.0325, taken from the second of its two inverts at S2, and
    // the spiral's theta is 50 / (2 * 200) = 0.125 rad, or 7.161972 degrees.
    return Header() +
           "<CoordinateSystem name=\"ETRS89 / UTM 32N\" epsgCode=\"25832\" horizontalDatum=\"ETRS89\"/>\n"
           "<CgPoints>\n"
           "  <CgPoint name=\"CG1\" code=\"PK\">5000.5 1000.25 12</CgPoint>\n"
           "  <CgPoint name=\"CG2\">5010 1000</CgPoint>\n"
           "</CgPoints>\n"
           "<Surfaces>\n"
           "  <Surface name=\"Ground\" desc=\"Existing ground\">\n"
           "    <Definition surfType=\"TIN\" elevMax=\"104\" elevMin=\"100\">\n"
           "      <Pnts>\n"
           "        <P id=\"1\" name=\"NW\">200 100 101</P>\n"
           "        <P id=\"2\">200 110 102</P>\n"
           "        <P id=\"3\">210 110 103</P>\n"
           "        <P id=\"4\">210 100</P>\n"
           "      </Pnts>\n"
           "      <Faces>\n"
           "        <F>1 2 3</F>\n"
           "        <F i=\"1\">1 3 4</F>\n"
           "      </Faces>\n"
           "    </Definition>\n"
           "  </Surface>\n"
           "  <Surface name=\"Top\" state=\"proposed\">\n"
           "    <Definition surfType=\"TIN\">\n"
           "      <Pnts><P id=\"30\">0 0 1</P><P id=\"10\">0 10 2</P><P id=\"20\">10 10 3</P><P id=\"40\">10 0 "
           "4</P></Pnts>\n"
           "      <Faces><F>30 10 20 40</F></Faces>\n"
           "    </Definition>\n"
           "  </Surface>\n"
           "</Surfaces>\n"
           "<Alignments name=\"Roads\">\n"
           "  <Alignment name=\"A1\" desc=\"Main road\" length=\"178.54\" staStart=\"1000\">\n"
           "    <CoordGeom name=\"A1 geometry\">\n"
           "      <Line staStart=\"1000\" length=\"100\" dir=\"0\"><Start>0 0</Start><End>0 100</End></Line>\n"
           "      <Spiral length=\"50\" radiusStart=\"INF\" radiusEnd=\"200\" rot=\"ccw\" spiType=\"clothoid\" "
           "theta=\"7.161972\" totalX=\"49.9219\" totalY=\"2.0817\" tanLong=\"33.3682\" tanShort=\"16.6863\">"
           "<Start>0 100</Start><PI>0 133.3682</PI><End>2.0817 149.9219</End></Spiral>\n"
           "      <Curve rot=\"ccw\" radius=\"200\" length=\"28.62\" delta=\"8.199\" crvType=\"arc\" "
           "dirStart=\"7.161972\">"
           "<Start>2.0817 149.9219</Start><Center pntRef=\"CG1\"/><End>6.2 178.3</End><PI>4.0 164.2</PI></Curve>\n"
           "      <IrregularLine><Start>6.2 178.3</Start><End>8 190</End><PntList2D>6.2 178.3 7 185 8 "
           "190</PntList2D></IrregularLine>\n"
           "      <Chain>CG1 CG2 Missing</Chain>\n"
           "    </CoordGeom>\n"
           "    <Profile name=\"A1 profile\">\n"
           "      <ProfAlign name=\"Design\"><PVI>1000 100</PVI><ParaCurve length=\"40\">1080 104</ParaCurve>"
           "<CircCurve length=\"20\" radius=\"1000\">1120 103</CircCurve><PVI>1178.54 102</PVI></ProfAlign>\n"
           "    </Profile>\n"
           "  </Alignment>\n"
           "  <Alignment name=\"A2\" length=\"50\" staStart=\"0\">\n"
           "    <CoordGeom><Line><Start>0 0</Start><End>50 0</End></Line></CoordGeom>\n"
           "  </Alignment>\n"
           "</Alignments>\n"
           "<Roadways>\n"
           "  <Roadway name=\"R1\" alignmentRefs=\"A1  A2 Gone\" desc=\"Main corridor\"/>\n"
           "  <Roadway name=\"R2\"/>\n"
           "</Roadways>\n"
           "<Parcels>\n"
           "  <Parcel name=\"Block\">\n"
           "    <Parcels>\n"
           "      <Parcel name=\"Lot1\" area=\"100\"><CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line>"
           "<Line><Start>0 10</Start><End>10 10</End></Line><Line><Start>10 10</Start><End>0 "
           "0</End></Line></CoordGeom></Parcel>\n"
           "      <Parcel name=\"Lot2\"><CoordGeom><Line><Start>20 0</Start><End>20 "
           "10</End></Line></CoordGeom></Parcel>\n"
           "      <Parcel name=\"Lot3\"><Center>35 5</Center><CoordGeom><Line><Start>30 0</Start><End>30 "
           "10</End></Line></CoordGeom></Parcel>\n"
           "    </Parcels>\n"
           "  </Parcel>\n"
           "  <Parcel name=\"Single\" state=\"existing\"><CoordGeom><Line><Start>50 0</Start><End>50 "
           "10</End></Line></CoordGeom></Parcel>\n"
           "</Parcels>\n"
           "<PipeNetworks>\n"
           "  <PipeNetwork name=\"Storm\" pipeNetType=\"storm\">\n"
           "    <Structs>\n"
           "      <Struct name=\"S1\" elevRim=\"104\" elevSump=\"100.5\">\n"
           "        <Center>5000 1000 104</Center><CircStruct diameter=\"1200\" thickness=\"100\" "
           "material=\"Concrete\"/>\n"
           "        <Invert elev=\"101.5\" flowDir=\"out\" refPipe=\"P\"/>\n"
           "      </Struct>\n"
           "      <Struct name=\"S2\" elevRim=\"103\" elevSump=\"99.5\">\n"
           "        <Center>5000 1040 103</Center><RectStruct length=\"1500\" width=\"1000\"/>\n"
           "        <Invert elev=\"100.4\" flowDir=\"in\" refPipe=\"P\"/><Invert elev=\"100.2\" flowDir=\"in\" "
           "refPipe=\"P\"/>\n"
           "        <Invert elev=\"100.1\" flowDir=\"out\" refPipe=\"E\"/>\n"
           "      </Struct>\n"
           "      <Struct name=\"S3\" state=\"abandoned\"><Center>5000 1080</Center><InletStruct "
           "desc=\"grate\"/></Struct>\n"
           "    </Structs>\n"
           "    <Pipes>\n"
           "      <Pipe name=\"P\" refStart=\"S1\" refEnd=\"S2\" desc=\"main\" length=\"40\" "
           "slope=\"-0.0325\"><CircPipe diameter=\"600\" material=\"PVC\"/></Pipe>\n"
           "      <Pipe name=\"E\" refStart=\"S2\" refEnd=\"S3\"><EggPipe height=\"900\" span=\"600\"/><Center>5020 "
           "1060</Center></Pipe>\n"
           "      <Pipe name=\"L\" refStart=\"S2\" refEnd=\"S3\"><ElliPipe height=\"500\" span=\"800\"/></Pipe>\n"
           "      <Pipe name=\"Q\" refStart=\"S2\" refEnd=\"S3\"><RectPipe height=\"400\" width=\"700\"/></Pipe>\n"
           "      <Pipe name=\"C\" refStart=\"S2\" refEnd=\"S3\"><Channel height=\"1000\" widthBottom=\"2000\" "
           "widthTop=\"3000\"/></Pipe>\n"
           "    </Pipes>\n"
           "  </PipeNetwork>\n"
           "</PipeNetworks>\n" +
           Footer();
}

// A square grid surface of n x n points (ids 1..n*n) and its 2(n-1)^2
// triangles, written straight to a file.
inline bool WriteGridSurface(const std::string& path, int n)
{
    // Binary mode keeps each newline a single byte, and an existing file is replaced. Ids are
    // computed as int, so n * n must fit in one: n may be 46340 at most with 32 bits.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const std::string head = Header() + "<Surfaces><Surface name=\"Grid\"><Definition surfType=\"TIN\"><Pnts>\n";
    std::fputs(head.c_str(), f);
    // Points go out row by row, so ids rise without gaps in file order. With n = 1 there is one
    // point and no face; with n = 0 both lists are empty.
    for (int r = 0; r < n; ++r) {
        // The fractions are literal text after whole numbers, so no floating-point formatting or
        // locale decimal separator affects them. For n = 3, r = 1, c = 2 this writes id 6 at
        // 5001.25 1002.5 103.125. The remainder by 7 keeps heights from 100.125 to 106.125 without
        // making the surface flat.
        for (int c = 0; c < n; ++c)
            std::fprintf(f, "<P id=\"%d\">%d.25 %d.5 %d.125</P>\n", r * n + c + 1, 5000 + r, 1000 + c,
                         100 + (r + c) % 7);
    }
    std::fputs("</Pnts><Faces>\n", f);
    // A cell needs a next row and a next column, so both loops stop one short of n.
    for (int r = 0; r + 1 < n; ++r) {
        for (int c = 0; c + 1 < n; ++c) {
            // The corners a, b, e, d run around the cell, and both triangles share the diagonal
            // a-e and the same winding. For n = 3 the first cell has a = 1, b = 2, d = 4, e = 5,
            // giving faces 1 2 5 and 1 5 4; the four cells give 8 faces.
            const int a = r * n + c + 1, b = a + 1, d = a + n, e = d + 1;
            std::fprintf(f, "<F>%d %d %d</F>\n<F>%d %d %d</F>\n", a, b, e, a, e, d);
        }
    }
    // Closes, innermost first, the elements opened by the head and the Faces tag; the root is left
    // to Footer().
    std::fputs("</Faces></Definition></Surface></Surfaces>", f);
    std::fputs(Footer(), f);
    // Closing writes out what is still buffered, so a failure of that last write returns false.
    // The file is released either way.
    return std::fclose(f) == 0;
}

} // namespace lxsamples
