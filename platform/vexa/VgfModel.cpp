/*
 * Turns geometry bytes into a tree of Geometry nodes and back, and turns the same tree into
 * well-known text and back. DecodeOne and EncodeOne walk the byte layout in the same order, so a
 * change to one needs the matching change in the other; WriteBody and WktReader::Body pair up the
 * same way for text. Multi types recurse into complete member geometries, while the other types
 * fill rings or curves with flat runs of ordinates whose stride comes from the dimensionality. Bad
 * bytes and bad text are reported by throwing a VexaException, and the trees are built in local
 * values, so a caller never receives a half-read geometry. The functions share no mutable state; a
 * text parse keeps its position in its own WktReader.
 */
#include "VgfModel.h"

#include "VexaException.h"
#include "VexaText.h"
#include "VgfByteCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>

namespace vgf {

namespace {

// Nesting of multi-geometries inside multi-geometries.
constexpr int kMaxDepth = 32;

[[noreturn]] void Invalid(std::wstring const& what)
{
    // The joined string is a temporary that lives until the end of this full expression, so the
    // pointer from c_str() is valid during Create.
    throw VexaException::Create((L"Invalid VGF stream! " + what).c_str());
}

// Reports the faults found by the cursor through Invalid, so a truncated stream raises the same
// exception type as a bad code found by the decoder itself.
class Reader final : public vgf::ByteCursor {
public:
    Reader(uint8_t const* data, size_t length) : ByteCursor(data, length) {}

private:
    [[noreturn]] void Raise(Fault fault) const override { Invalid(FaultText(fault)); }
};

// Reads the dimensionality code and checks it before it reaches Ordinates, whose result sizes the
// reads that follow. The accepted codes 0 to 3 are plain x/y, z, m, and both.
int Dim(Reader& r)
{
    int const d = r.I32();
    if (d < 0 || d > 3)
        Invalid(L"Unknown dimensionality " + std::to_wstring(d) + L".");
    return d;
}

// Reads one curve: a start position, a segment count, then the segments. A segment does not repeat
// the point it starts from, so its ordinates hold only the positions after that point.
void DecodeSegments(Reader& r, int dim, CurveRing& ring)
{
    size_t const n = static_cast<size_t>(Ordinates(dim));
    r.Doubles(n, ring.start);
    // The number given to SignedCount here and below is a lower bound for the bytes one element
    // takes in the stream; a segment has at least its 4-byte type.
    size_t const count = r.SignedCount(4);
    for (size_t i = 0; i < count; ++i) {
        Segment s;
        s.type = r.I32();
        // An arc has no count in the stream because it is fixed at two positions: with z that is 2
        // * 3 = 6 doubles.
        if (s.type == VgfSegmentType_CircularArc)
            r.Doubles(2 * n, s.ords);
        else if (s.type == VgfSegmentType_LineString)
            r.Doubles(r.SignedCount(8 * n) * n, s.ords);
        else
            Invalid(L"Unknown segment type " + std::to_wstring(s.type) + L".");
        ring.segments.push_back(std::move(s));
    }
}

// Reads one geometry and, for multi types, calls itself for the members. The outermost geometry
// has depth 0.
Geometry DecodeOne(Reader& r, int depth)
{
    // Bounds the recursion, since a few bytes per level are enough to nest collections and would
    // otherwise use up the stack. Depths 0 to 32 are accepted.
    if (depth > kMaxDepth)
        Invalid(L"Geometry nested too deeply.");
    Geometry g;
    g.type = r.I32();
    if (vgf::IsMulti(g.type)) {
        int const member = MemberType(g.type);
        size_t const count = r.SignedCount(8);
        for (size_t i = 0; i < count; ++i) {
            g.parts.push_back(DecodeOne(r, depth + 1));
            // VexaGeometryType_None from MemberType stands for no restriction on the members. The
            // check comes after the member is decoded, because its type is the first thing in its
            // own bytes.
            if (member != VexaGeometryType_None && g.parts.back().type != member)
                Invalid(L"Member of type " + std::to_wstring(g.parts.back().type) + L" in a geometry of type " +
                        std::to_wstring(g.type) + L".");
        }
        // A multi geometry stores no dimensionality of its own, so it takes that of its first
        // member. An empty one keeps 0.
        if (!g.parts.empty())
            g.dim = g.parts.front().dim;
        return g;
    }
    switch (g.type) {
    case VexaGeometryType_Point:
        g.dim = Dim(r);
        g.rings.emplace_back();
        r.Doubles(size_t(Ordinates(g.dim)), g.rings.back());
        break;
    case VexaGeometryType_LineString:
    case VexaGeometryType_Polygon: {
        g.dim = Dim(r);
        size_t const n = size_t(Ordinates(g.dim));
        // Only a polygon stores a ring count; a line string goes straight to its position count
        // and is kept as a single ring.
        size_t const rings = g.type == VexaGeometryType_LineString ? 1 : r.SignedCount(4);
        for (size_t i = 0; i < rings; ++i) {
            g.rings.emplace_back();
            // The count is in positions, the read in doubles: 5 positions with z give 5 * 3 = 15
            // doubles of 8 bytes.
            r.Doubles(r.SignedCount(8 * n) * n, g.rings.back());
        }
        break;
    }
    case VexaGeometryType_CurveString:
    case VexaGeometryType_CurvePolygon: {
        g.dim = Dim(r);
        size_t const rings = g.type == VexaGeometryType_CurveString ? 1 : r.SignedCount(8);
        for (size_t i = 0; i < rings; ++i) {
            g.curves.emplace_back();
            DecodeSegments(r, g.dim, g.curves.back());
        }
        break;
    }
    default: Invalid(L"Unknown geometry type " + std::to_wstring(g.type) + L".");
    }
    return g;
}

// Appends the integer with the low byte first whatever the machine's order: 258 becomes 02 01 00
// 00.
void PutInt(std::vector<uint8_t>& out, int32_t v)
{
    // The unsigned copy gives negative values their two's complement bytes without shifting a
    // signed number.
    uint32_t const u = static_cast<uint32_t>(v);
    size_t const at = out.size();
    out.resize(at + 4);
    for (int b = 0; b < 4; ++b)
        out[at + size_t(b)] = uint8_t(u >> (8 * b));
}

// Little-endian, whatever the machine's order; the room for all of them is
// made once.
void PutDoubles(std::vector<uint8_t>& out, std::vector<double> const& values)
{
    size_t at = out.size();
    out.resize(at + 8 * values.size());
    for (double d : values) {
        uint64_t bits;
        // Copying the bytes gets at the bit pattern without reading a double through an integer
        // pointer, which the language does not allow.
        std::memcpy(&bits, &d, 8);
        for (int b = 0; b < 8; ++b)
            out[at++] = uint8_t(bits >> (8 * b));
    }
}

// Expects whole positions, as the division drops a remainder: 6 ordinates with z are 2 positions.
// Both parsers fill the vectors in whole positions; a hand-built tree must do so too.
int32_t PositionCount(std::vector<double> const& ords, int dim)
{
    return static_cast<int32_t>(ords.size() / size_t(Ordinates(dim)));
}

void EncodeCurve(std::vector<uint8_t>& out, CurveRing const& ring, int dim)
{
    PutDoubles(out, ring.start);
    PutInt(out, static_cast<int32_t>(ring.segments.size()));
    for (Segment const& s : ring.segments) {
        PutInt(out, s.type);
        // Only line segments get a count. An arc must therefore hold exactly two positions, or
        // DecodeSegments would take the following bytes for the wrong thing.
        if (s.type == VgfSegmentType_LineString)
            PutInt(out, PositionCount(s.ords, dim));
        PutDoubles(out, s.ords);
    }
}

// Appends one geometry in the order DecodeOne reads it. An unknown type throws after part of the
// output is written, which stays in Encode's local vector and is discarded.
void EncodeOne(std::vector<uint8_t>& out, Geometry const& g)
{
    PutInt(out, g.type);
    if (IsMulti(g.type)) {
        // Members follow the count directly, each with its own type, and no dimensionality is
        // written for the multi geometry.
        PutInt(out, static_cast<int32_t>(g.parts.size()));
        for (Geometry const& p : g.parts)
            EncodeOne(out, p);
        return;
    }
    PutInt(out, g.dim);
    switch (g.type) {
    // at(0) throws std::out_of_range for a tree without the ring its type requires; the plain
    // index in the line string case relies on the at(0) just before it.
    case VexaGeometryType_Point: PutDoubles(out, g.rings.at(0)); break;
    case VexaGeometryType_LineString:
        PutInt(out, PositionCount(g.rings.at(0), g.dim));
        PutDoubles(out, g.rings[0]);
        break;
    case VexaGeometryType_Polygon:
        PutInt(out, static_cast<int32_t>(g.rings.size()));
        for (auto const& ring : g.rings) {
            PutInt(out, PositionCount(ring, g.dim));
            PutDoubles(out, ring);
        }
        break;
    case VexaGeometryType_CurveString: EncodeCurve(out, g.curves.at(0), g.dim); break;
    case VexaGeometryType_CurvePolygon:
        PutInt(out, static_cast<int32_t>(g.curves.size()));
        for (CurveRing const& ring : g.curves)
            EncodeCurve(out, ring, g.dim);
        break;
    default: Invalid(L"Unknown geometry type " + std::to_wstring(g.type) + L".");
    }
}

// ---- text form ----

wchar_t const* TypeName(int type)
{
    // These names are also the keywords the parser looks up. They must stay in upper case, because
    // Word converts the input to upper case before comparing.
    switch (type) {
    case VexaGeometryType_Point: return L"POINT";
    case VexaGeometryType_LineString: return L"LINESTRING";
    case VexaGeometryType_Polygon: return L"POLYGON";
    case VexaGeometryType_MultiPoint: return L"MULTIPOINT";
    case VexaGeometryType_MultiLineString: return L"MULTILINESTRING";
    case VexaGeometryType_MultiPolygon: return L"MULTIPOLYGON";
    case VexaGeometryType_MultiGeometry: return L"GEOMETRYCOLLECTION";
    case VexaGeometryType_CurveString: return L"CURVESTRING";
    case VexaGeometryType_CurvePolygon: return L"CURVEPOLYGON";
    case VexaGeometryType_MultiCurveString: return L"MULTICURVESTRING";
    case VexaGeometryType_MultiCurvePolygon: return L"MULTICURVEPOLYGON";
    default: return nullptr;
    }
}

wchar_t const* DimTag(int dim)
{
    // The tags bring their own leading space, so plain x/y adds nothing after the type name.
    static wchar_t const* const tags[] = {L"", L" Z", L" M", L" ZM"};
    return tags[dim & 3];
}

void WritePositions(std::wstring& out, std::vector<double> const& ords, int dim)
{
    size_t const n = size_t(Ordinates(dim));
    out += L'(';
    for (size_t i = 0; i < ords.size(); ++i) {
        // A comma starts a new position and a space separates ordinates within one: with n = 2,
        // the values 1 2 3 4 give (1 2, 3 4). No ordinates give (), which PositionList accepts
        // where its minimum is 0.
        if (i > 0)
            out += i % n == 0 ? L", " : L" ";
        out += vexatext::Ordinate(ords[i]);
    }
    out += L')';
}

void WriteCurve(std::wstring& out, CurveRing const& ring, int dim)
{
    // (x y (CIRCULARARCSEGMENT (x y, x y), LINESTRINGSEGMENT (x y, ...)))
    WritePositions(out, ring.start, dim);
    // Drops the closing parenthesis that WritePositions added, so the segment list lands inside
    // the same pair as the start position. The two parentheses at the end close the list and then
    // the curve.
    out.erase(out.size() - 1);
    out += L" (";
    for (size_t i = 0; i < ring.segments.size(); ++i) {
        if (i > 0)
            out += L", ";
        out += ring.segments[i].type == VgfSegmentType_CircularArc ? L"CIRCULARARCSEGMENT " : L"LINESTRINGSEGMENT ";
        WritePositions(out, ring.segments[i].ords, dim);
    }
    out += L"))";
}

// The body of a geometry without its type name and tag.
void WriteBody(std::wstring& out, Geometry const& g)
{
    switch (g.type) {
    case VexaGeometryType_Point: WritePositions(out, g.rings.at(0), g.dim); return;
    case VexaGeometryType_LineString:
        // An empty line string still has one ring, with no ordinates in it, whereas an empty
        // polygon has no rings at all.
        if (g.rings.at(0).empty())
            out += L"EMPTY";
        else
            WritePositions(out, g.rings[0], g.dim);
        return;
    case VexaGeometryType_Polygon:
        if (g.rings.empty()) {
            out += L"EMPTY";
            return;
        }
        out += L'(';
        for (size_t i = 0; i < g.rings.size(); ++i) {
            if (i > 0)
                out += L", ";
            WritePositions(out, g.rings[i], g.dim);
        }
        out += L')';
        return;
    case VexaGeometryType_CurveString: WriteCurve(out, g.curves.at(0), g.dim); return;
    case VexaGeometryType_CurvePolygon:
        if (g.curves.empty()) {
            out += L"EMPTY";
            return;
        }
        out += L'(';
        for (size_t i = 0; i < g.curves.size(); ++i) {
            if (i > 0)
                out += L", ";
            WriteCurve(out, g.curves[i], g.dim);
        }
        out += L')';
        return;
    default: break;
    }
    // Multi types.
    if (g.parts.empty()) {
        out += L"EMPTY";
        return;
    }
    out += L'(';
    for (size_t i = 0; i < g.parts.size(); ++i) {
        if (i > 0)
            out += L", ";
        // Members of a collection are written by ToWkt with their own name and tag, so their
        // dimensionality may differ. Members of the other multi types are bare bodies under one
        // shared tag and have to agree.
        if (g.type == VexaGeometryType_MultiGeometry) {
            out += ToWkt(g.parts[i]);
        } else {
            if (g.parts[i].dim != g.parts[0].dim)
                throw VexaException::Create(
                    L"A multi-geometry whose members differ in dimensionality has no text form.");
            WriteBody(out, g.parts[i]);
        }
    }
    out += L')';
}

// A recursive descent parser with one cursor, m_pos. The small helpers skip white space before
// they look, so the grammar methods need not care about it, and a method that tries something and
// gives up puts the cursor back.
class WktReader {
public:
    explicit WktReader(std::wstring const& text) : m_text(text) {}

    Geometry Read()
    {
        Geometry g = ReadGeometry(0);
        Skip();
        // White space may follow the geometry, but anything else is an error, unlike Decode, which
        // ignores trailing bytes.
        if (m_pos != m_text.size())
            Fail(L"unexpected text after the geometry");
        return g;
    }

private:
    // Reports the cursor as a position counted from 1. Callers that have read past the faulty
    // token first move m_pos back, so that the message points at its start.
    [[noreturn]] void Fail(std::wstring const& what) const
    {
        throw VexaException::Create(
            (L"Invalid geometry text at position " + std::to_wstring(m_pos + 1) + L": " + what + L".").c_str());
    }

    void Skip()
    {
        while (m_pos < m_text.size() && std::iswspace(m_text[m_pos]))
            ++m_pos;
    }

    // Takes a run of ASCII letters and returns it in upper case, or an empty string when there is
    // none. It stops at digits and parentheses, so Z(1 2 3) yields Z, but POINTZ is one word and
    // matches no type.
    std::wstring Word()
    {
        Skip();
        size_t const start = m_pos;
        while (m_pos < m_text.size() &&
               ((m_text[m_pos] >= L'A' && m_text[m_pos] <= L'Z') || (m_text[m_pos] >= L'a' && m_text[m_pos] <= L'z')))
            ++m_pos;
        std::wstring w = m_text.substr(start, m_pos - start);
        for (wchar_t& c : w)
            c = static_cast<wchar_t>(std::towupper(c));
        return w;
    }

    bool Peek(wchar_t c)
    {
        Skip();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }

    void Expect(wchar_t c)
    {
        if (!Peek(c))
            Fail(std::wstring(L"expected '") + c + L"'");
        ++m_pos;
    }

    // Consumes the word when it is EMPTY and returns true; otherwise the cursor goes back in front
    // of the word. After true the caller must not read the word again.
    bool PeekEmpty()
    {
        Skip();
        size_t const save = m_pos;
        if (Word() == L"EMPTY")
            return true;
        m_pos = save;
        return false;
    }

    // Looks at the first character only; whether the whole token is a number is decided in Number.
    bool PeekNumber()
    {
        Skip();
        if (m_pos >= m_text.size())
            return false;
        wchar_t const c = m_text[m_pos];
        return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'.';
    }

    double Number()
    {
        Skip();
        size_t const start = m_pos;
        std::string digits;
        // Collects characters that can occur in a number and leaves their order to ParseReal. They
        // are all ASCII, so the narrowing cast below loses nothing. At most 64 are taken.
        while (m_pos < m_text.size() && m_pos - start < 64) {
            wchar_t const c = m_text[m_pos];
            if (!((c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'.' || c == L'e' || c == L'E'))
                break;
            digits += static_cast<char>(c);
            ++m_pos;
        }
        double v = 0.0;
        if (!vexatext::ParseReal(digits, v)) {
            m_pos = start;
            Fail(L"expected a number");
        }
        return v;
    }

    // One position; fixes the geometry's ordinate count on first use when
    // the type carried no tag.
    void Position(std::vector<double>& out, int& dim, bool& dimKnown)
    {
        size_t const start = m_pos;
        std::vector<double> ords;
        // Stops after four ordinates. A fifth number stays unread and makes the caller fail where
        // it expects a comma or a closing parenthesis.
        while (PeekNumber() && ords.size() < 4)
            ords.push_back(Number());
        if (!dimKnown) {
            if (ords.size() < 2)
                Fail(L"a position needs at least x and y");
            // Without a tag, three ordinates mean z; m alone can only be given with a tag.
            dim = ords.size() == 2   ? VexaDimensionality_XY
                  : ords.size() == 3 ? VexaDimensionality_Z
                                     : VexaDimensionality_Z | VexaDimensionality_M;
            dimKnown = true;
        }
        // Holds every later position to the first one's count: in (1 2, 3 4 5) the first fixes two
        // ordinates and the second is refused.
        if (ords.size() != size_t(Ordinates(dim))) {
            m_pos = start;
            Fail(L"expected " + std::to_wstring(Ordinates(dim)) + L" ordinates");
        }
        out.insert(out.end(), ords.begin(), ords.end());
    }

    // Reads a parenthesised list into one flat vector. The dimensionality and its flag are
    // references, so what the first position settles also applies to the lists read after this
    // one.
    std::vector<double> PositionList(int& dim, bool& dimKnown, size_t minimum)
    {
        std::vector<double> ords;
        Expect(L'(');
        size_t n = 0;
        if (minimum == 0 && Peek(L')')) {
            ++m_pos;
            return ords;
        }
        // The loop condition steps over a comma only when Peek has found one. A comma thus demands
        // another position, and (1 2,) fails.
        do {
            Position(ords, dim, dimKnown);
            ++n;
        } while (Peek(L',') && (++m_pos, true));
        Expect(L')');
        if (n < minimum)
            Fail(L"too few positions");
        return ords;
    }

    // Reads the form WriteCurve produces: a start position followed by the segments in their own
    // parentheses. At least one segment is required, as the loop body runs before the first test.
    CurveRing Curve(int& dim, bool& dimKnown)
    {
        CurveRing ring;
        Expect(L'(');
        Position(ring.start, dim, dimKnown);
        Expect(L'(');
        do {
            std::wstring const kind = Word();
            Segment s;
            if (kind == L"CIRCULARARCSEGMENT") {
                s.type = VgfSegmentType_CircularArc;
                s.ords = PositionList(dim, dimKnown, 2);
                // The minimum of 2 above catches too few positions; this catches three or more.
                if (s.ords.size() != 2 * size_t(Ordinates(dim)))
                    Fail(L"an arc segment has exactly two positions");
            } else if (kind == L"LINESTRINGSEGMENT") {
                s.type = VgfSegmentType_LineString;
                s.ords = PositionList(dim, dimKnown, 0);
            } else {
                Fail(L"expected CIRCULARARCSEGMENT or LINESTRINGSEGMENT");
            }
            ring.segments.push_back(std::move(s));
        } while (Peek(L',') && (++m_pos, true));
        Expect(L')');
        Expect(L')');
        return ring;
    }

    // Reads the body of a geometry of the given type and dimensionality.
    void Body(Geometry& g, bool& dimKnown, int depth)
    {
        switch (g.type) {
        case VexaGeometryType_Point:
            g.rings.push_back(PositionList(g.dim, dimKnown, 1));
            // The list was read with a minimum of one position, so this refuses a second one. The
            // word EMPTY is not accepted for a point, since the list must open with a parenthesis.
            if (g.rings[0].size() != size_t(Ordinates(g.dim)))
                Fail(L"a point has one position");
            return;
        case VexaGeometryType_LineString:
            // EMPTY stores one ring without ordinates instead of no ring, because EncodeOne and
            // WriteBody both read ring 0 of a line string.
            g.rings.push_back(PeekEmpty() ? std::vector<double>() : PositionList(g.dim, dimKnown, 1));
            return;
        case VexaGeometryType_Polygon:
            if (PeekEmpty())
                return;
            Expect(L'(');
            do
                g.rings.push_back(PositionList(g.dim, dimKnown, 0));
            while (Peek(L',') && (++m_pos, true));
            Expect(L')');
            return;
        case VexaGeometryType_CurveString:
            if (PeekEmpty())
                Fail(L"a curve string has a start position");
            g.curves.push_back(Curve(g.dim, dimKnown));
            return;
        case VexaGeometryType_CurvePolygon:
            if (PeekEmpty())
                return;
            Expect(L'(');
            do
                g.curves.push_back(Curve(g.dim, dimKnown));
            while (Peek(L',') && (++m_pos, true));
            Expect(L')');
            return;
        default: break;
        }
        if (PeekEmpty())
            return;
        Expect(L'(');
        do {
            if (g.type == VexaGeometryType_MultiGeometry) {
                g.parts.push_back(ReadGeometry(depth + 1));
                // In a do loop, continue goes to the condition, so the comma after this member is
                // still consumed.
                continue;
            }
            Geometry part;
            part.type = MemberType(g.type);
            // The member starts from the dimensionality known so far and hands it back after
            // reading. Untagged members therefore share what the first position fixed.
            part.dim = g.dim;
            // Decided for each member separately, so MULTIPOINT (1 2, (3 4)) is read as well.
            if (part.type == VexaGeometryType_Point && !Peek(L'(')) {
                // MULTIPOINT (1 2, 3 4): members without their own parentheses.
                part.rings.emplace_back();
                Position(part.rings[0], part.dim, dimKnown);
            } else {
                Body(part, dimKnown, depth + 1);
            }
            g.dim = part.dim;
            g.parts.push_back(std::move(part));
        } while (Peek(L',') && (++m_pos, true));
        Expect(L')');
    }

    // Reads a type name, an optional tag and the body. Collection members come back here with a
    // greater depth, which gives nested text the same limit as nested bytes.
    Geometry ReadGeometry(int depth)
    {
        if (depth > kMaxDepth)
            Fail(L"geometry nested too deeply");
        Geometry g;
        std::wstring const name = Word();
        for (int type = VexaGeometryType_Point; type <= VexaGeometryType_MultiCurvePolygon; ++type)
            if (TypeName(type) && name == TypeName(type))
                g.type = type;
        if (g.type == VexaGeometryType_None)
            Fail(L"expected a geometry type");
        bool dimKnown = true;
        // The word after the name may belong to the body. In LINESTRING EMPTY it is no tag, so the
        // cursor returns to it and PeekEmpty takes it in Body.
        size_t const save = m_pos;
        std::wstring const tag = Word();
        if (tag == L"Z" || tag == L"XYZ")
            g.dim = VexaDimensionality_Z;
        else if (tag == L"M" || tag == L"XYM")
            g.dim = VexaDimensionality_M;
        else if (tag == L"ZM" || tag == L"XYZM")
            g.dim = VexaDimensionality_Z | VexaDimensionality_M;
        else if (tag == L"XY")
            g.dim = VexaDimensionality_XY;
        else {
            m_pos = save;
            dimKnown = false;
        }
        Body(g, dimKnown, depth);
        // Follows DecodeOne: a collection takes the dimensionality of its first member, even when
        // it had a tag of its own. Members do not inherit that tag.
        if (g.type == VexaGeometryType_MultiGeometry && !g.parts.empty())
            g.dim = g.parts.front().dim;
        return g;
    }

    // A reference, not a copy: the text has to outlive the reader, as it does within FromWkt.
    std::wstring const& m_text;
    size_t m_pos = 0;
};

// Takes the first two ordinates of each position and steps over z and m: with a step of 3 and 6
// ordinates it uses indices 0, 1 and 3, 4.
void Widen(double box[4], double const* ords, size_t count, size_t step)
{
    for (size_t i = 0; i + 1 < count; i += step) {
        // The box value comes first in min and max on purpose: comparisons with NaN are false, and
        // the first argument is then returned, so a NaN ordinate leaves the box unchanged.
        box[0] = std::min(box[0], ords[i]);
        box[1] = std::min(box[1], ords[i + 1]);
        box[2] = std::max(box[2], ords[i]);
        box[3] = std::max(box[3], ords[i + 1]);
    }
}

void WidenAll(double box[4], Geometry const& g)
{
    size_t const step = size_t(Ordinates(g.dim));
    for (auto const& ring : g.rings)
        Widen(box, ring.data(), ring.size(), step);
    for (CurveRing const& c : g.curves) {
        Widen(box, c.start.data(), c.start.size(), step);
        for (Segment const& s : c.segments)
            Widen(box, s.ords.data(), s.ords.size(), step);
    }
    // Each member is walked with the stride of its own dimensionality, which matters in
    // collections that mix them.
    for (Geometry const& p : g.parts)
        WidenAll(box, p);
}

} // namespace

Geometry Decode(uint8_t const* data, size_t length)
{
    Reader r(data, length);
    return DecodeOne(r, 0);
}

std::vector<uint8_t> Encode(Geometry const& g)
{
    std::vector<uint8_t> out;
    EncodeOne(out, g);
    return out;
}

std::wstring ToWkt(Geometry const& g)
{
    wchar_t const* name = TypeName(g.type);
    // The type must be checked here, because WriteBody treats every type it does not list as a
    // multi type.
    if (!name)
        Invalid(L"Unknown geometry type " + std::to_wstring(g.type) + L".");
    std::wstring out = name;
    // A collection gets no tag, as its members carry theirs: GEOMETRYCOLLECTION (POINT Z (1 2 3)).
    if (g.type != VexaGeometryType_MultiGeometry)
        out += DimTag(g.dim);
    out += L' ';
    WriteBody(out, g);
    return out;
}

Geometry FromWkt(std::wstring const& text)
{
    return WktReader(text).Read();
}

bool Bounds(Geometry const& g, double box[4])
{
    double const big = std::numeric_limits<double>::max();
    // The box starts inside out, so the first position replaces all four values. It is left that
    // way, with false returned, when nothing widened it.
    box[0] = box[1] = big;
    box[2] = box[3] = -big;
    WidenAll(box, g);
    return box[0] <= box[2];
}

} // namespace vgf
