/*
 * Builds an LX::LandXML tree from a stream of XML events. A stack holds one Frame for each open
 * element, and the Tag on top decides which children startChild recognises; other elements are
 * pushed as Skip, which ignores their subtree while starts and ends stay paired. Text is gathered
 * for frames that ask for it and parsed by endText when the element closes, together with
 * attribute values that startChild left in members. Point references and chains are noted on the
 * way and resolved in takeDocument, once the CgPoints are all known.
 */
#include "LandXMLContentHandler.h"

#include <charconv>
#include <string_view>
#include <type_traits>
#include <map>
#include <optional>

#include "StringConvert.h"
#include "XmlAttributes.h"
#include "XmlText.h"

namespace zyl {

namespace {

// --- Numbers, read without the C library's locale (xs:double and
// xs:integer: an optional sign, "INF", "-INF" and "NaN" included).

template <typename Char>
bool IsSpace(Char c)
{
    // These are the four whitespace characters of XML. A no-break space is not among them, so it
    // stays in its token and makes a number invalid.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next whitespace-separated token of text from pos; empty at the end.
template <typename Char>
std::basic_string_view<Char> NextToken(std::basic_string_view<Char> text, size_t& pos)
{
    // Leaves pos behind the token, so repeated calls walk the text: " 12 7" gives "12" with pos 3,
    // "7" with pos 5, then an empty token as the end signal. Tokens are views, so the text must
    // outlive them.
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    const size_t begin = pos;
    while (pos < text.size() && !IsSpace(text[pos]))
        ++pos;
    return text.substr(begin, pos - begin);
}

// The token as ASCII in buffer; false when it cannot be a number.
template <typename Char>
bool ToAscii(std::basic_string_view<Char> token, char (&buffer)[64], size_t& length)
{
    // std::from_chars does not accept a leading plus sign, although xs:double and xs:integer allow
    // one.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    // The buffer has a fixed size, so a token of 64 or more characters is refused as a number
    // instead of being cut short.
    if (token.empty() || token.size() >= sizeof(buffer))
        return false;
    for (size_t i = 0; i < token.size(); ++i) {
        // Has to come before the narrowing below. Otherwise a wide character could turn into a
        // digit: U+0131 would be cut to 0x31, which is "1". The test below zero matters where the
        // character type is signed.
        if (token[i] < 0 || token[i] >= 0x80)
            return false;
        buffer[i] = static_cast<char>(token[i]);
    }
    length = token.size();
    return true;
}

template <typename Char>
bool ParseDouble(std::basic_string_view<Char> token, double& value)
{
    char buffer[64];
    size_t length = 0;
    if (!ToAscii(token, buffer, length))
        return false;
    const auto result = std::from_chars(buffer, buffer + length, value);
    // from_chars stops at the first character it cannot use, so the end pointer must be checked as
    // well: "12abc" parses 12 but leaves "abc" and is refused. A value out of range is reported
    // through ec.
    return result.ec == std::errc() && result.ptr == buffer + length;
}

template <typename Char>
bool ParseInteger(std::basic_string_view<Char> token, int64_t& value)
{
    char buffer[64];
    size_t length = 0;
    if (!ToAscii(token, buffer, length))
        return false;
    const auto result = std::from_chars(buffer, buffer + length, value);
    // As the whole token must be used up, "12.0" is not an integer. A number beyond 64 bits fails
    // through ec.
    return result.ec == std::errc() && result.ptr == buffer + length;
}

// The whole text (surrounding whitespace allowed) as one number.
template <typename Char, typename T>
bool ParseWhole(std::basic_string_view<Char> text, T& value)
{
    size_t pos = 0;
    const std::basic_string_view<Char> token = NextToken(text, pos);
    bool ok = false;
    if constexpr (std::is_same_v<T, double>)
        ok = ParseDouble(token, value);
    else
        ok = ParseInteger(token, value);
    // A second token makes the text invalid, so "12 13" fails, and so does empty text, whose first
    // token is empty. On failure value may already have been written, so callers must go by the
    // result.
    return ok && NextToken(text, pos).empty();
}

std::string Quoted(std::u16string_view text)
{
    // Limits how much of the file's text ends up in an error message; longer text is cut after 40
    // UTF-16 units and marked with dots.
    const size_t shown = 40;
    std::string s = XML::ToUtf8(text.substr(0, shown));
    return "\"" + s + (text.size() > shown ? "...\"" : "\"");
}

// Does not return, so callers can use it as the failing branch and go on with a value that is
// known to be parsed.
[[noreturn]] void BadNumber(const char* what, std::u16string_view element, std::u16string_view token)
{
    throw XML::XmlContentError(std::string(what) + " of " + XML::ToUtf8(element) +
                               " is not a number: " + Quoted(token));
}

// Reads up to max numbers of text into values; the count read. More than
// max, or a token that is not a number, is an error.
template <size_t N>
int ParseNumbers(std::u16string_view text, double (&values)[N], std::u16string_view element)
{
    // The maximum is the size of the caller's array. Empty text returns 0 without an error, and
    // entries beyond the count keep what the caller put there; each caller decides which counts it
    // accepts.
    size_t pos = 0;
    int count = 0;
    for (std::u16string_view token = NextToken(text, pos); !token.empty(); token = NextToken(text, pos)) {
        // Checked before the store below, so that a surplus number is reported and not written
        // past the end of the array.
        if (count == static_cast<int>(N))
            throw XML::XmlContentError(XML::ToUtf8(element) + " has more than " + std::to_string(N) + " coordinates");
        if (!ParseDouble(token, values[count]))
            BadNumber("a coordinate", element, token);
        ++count;
    }
    return count;
}

// --- Attributes.

void CopyAttributes(LX::Object& object, const XML::XmlAttributes& attributes)
{
    // Attributes are filed under their local names. Text and Number read from this store and not
    // from the parser, so the copy has to be made before any field is filled.
    for (size_t i = 0; i < attributes.size(); ++i)
        object.m_attributes.emplace(XML::ToWide(attributes.localName(i)), XML::ToWide(attributes.value(i)));
}

// An absent and an empty attribute give the same empty string. Code that must tell them apart asks
// attribute() itself, as the Roadway and RectPipe cases do for presence.
std::wstring Text(const LX::Object& object, const wchar_t* name)
{
    const std::wstring* value = object.attribute(name);
    return value ? *value : std::wstring();
}

// Absence gives nullopt, but an attribute that is there must be a number: even length="" throws.
// "INF" is accepted and gives infinity, which the alignment converter reads as a straight end of a
// spiral.
std::optional<double> Number(const LX::Object& object, const wchar_t* name)
{
    const std::wstring* value = object.attribute(name);
    if (!value)
        return std::nullopt;
    double result = 0.0;
    if (!ParseWhole(std::wstring_view(*value), result)) {
        BadNumber(("the attribute " + W2A_SLOW(name)).c_str(), XML::FromUtf8(W2A_SLOW(object.elementName())),
                  XML::FromUtf8(W2A_SLOW(*value)));
    }
    return result;
}

// An absent attribute reads as 0.0 and raises no error; one that is present but malformed still
// throws through Number.
double RequiredNumber(const LX::Object& object, const wchar_t* name)
{
    return Number(object, name).value_or(0.0);
}

std::vector<std::wstring> Names(const std::wstring& list)
{
    std::vector<std::wstring> names;
    size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && IsSpace(list[pos]))
            ++pos;
        const size_t begin = pos;
        while (pos < list.size() && !IsSpace(list[pos]))
            ++pos;
        // Trailing whitespace leads here with an empty range, which must not become a name: " A1
        // B2 " gives just "A1" and "B2".
        if (pos > begin)
            names.push_back(list.substr(begin, pos - begin));
    }
    return names;
}

// A new record with the element's attributes.
template <typename T>
std::unique_ptr<T> New(const XML::XmlAttributes& attributes)
{
    // The attributes are copied before the record is handed out, so the callers can use Text and
    // Number on it at once.
    auto record = std::make_unique<T>();
    CopyAttributes(*record, attributes);
    return record;
}

// Replaces whatever the slot held, so the last of several such elements wins. Callers that want to
// continue an earlier record test the slot first. The slot keeps ownership; the returned pointer
// is for filling in the fields.
template <typename T>
T* Make(std::unique_ptr<T>& slot, const XML::XmlAttributes& attributes)
{
    slot = New<T>(attributes);
    return slot.get();
}

// The records are allocated one by one, so a returned pointer stays valid when the vector grows.
// Frames on the stack depend on that.
template <typename T>
T* Add(std::vector<std::unique_ptr<T>>& list, const XML::XmlAttributes& attributes)
{
    list.push_back(New<T>(attributes));
    return list.back().get();
}

// The name and desc attributes that most records have.
template <typename T>
T* Named(T* e)
{
    // T is the concrete record type, since these helpers assign members that are looked up in T.
    // Returning e lets Identified and ReadPoint chain onto it.
    e->name = Text(*e, L"name");
    e->desc = Text(*e, L"desc");
    return e;
}

// ... and those with an oID too.
template <typename T>
T* Identified(T* e)
{
    Named(e)->oID = Text(*e, L"oID");
    return e;
}

// Works through the base class, so startChild can call it once after the branch that created the
// concrete element.
void ReadGeomElement(LX::GeomElement& e)
{
    Identified(&e)->staStart = Number(e, L"staStart");
}

void ReadShape(LX::Shape& s)
{
    Named(&s)->material = Text(s, L"material");
    s.thickness = Number(s, L"thickness");
}

void ReadPipeShape(LX::PipeShape& s)
{
    ReadShape(s);
    s.hazenWilliams = Number(s, L"hazenWilliams");
    s.mannings = Number(s, L"mannings");
}

// A point's own attributes (its coordinates are its text).
void ReadPoint(LX::Point& point, std::wstring tag)
{
    // The tag is kept so that endText can name the element in its messages when the coordinates
    // turn out to be bad.
    point.tag = std::move(tag);
    Named(&point)->code = Text(point, L"code");
    point.pntRef = Text(point, L"pntRef");
}

} // namespace

namespace {

constexpr size_t MaxPointText = 4096;
// That is 67,108,864 UTF-16 units, or 128 MiB of text held in memory for one list.
constexpr size_t MaxListText = size_t(64) << 20;

} // namespace

// The states of the reader, which are not one to one with element names. GeomElement stands for
// Line, Curve, Spiral and IrregularLine, PointText for elements whose text is a coordinate tuple,
// and ProfilePoint for the four kinds of vertical point. A new element needs a tag when its
// children or its text have to be read; otherwise Skip is enough.
enum class LandXMLContentHandler::Tag {
    Skip,
    Root,
    Units,
    CgPoints,
    Surfaces,
    Surface,
    Definition,
    Pnts,
    P,
    Faces,
    F,
    Alignments,
    Alignment,
    CoordGeom,
    GeomElement,
    PointText,
    PntList,
    Chain,
    Profile,
    ProfAlign,
    ProfilePoint,
    Roadways,
    Parcels,
    Parcel,
    PipeNetworks,
    PipeNetwork,
    Structs,
    Struct,
    Pipes,
    Pipe,
};

// One open element. The tag implies the real type behind object, and startChild and endText cast
// on that basis, so each push must pair the two correctly.
struct LandXMLContentHandler::Frame {
    Tag tag;
    // Borrowed from the document tree. It is null for containers whose children go straight into
    // the document, and it can be the parent's record when the element has none of its own, as
    // with P, F, Structs and Pipes.
    LX::Object* object;
    // True for elements whose text endText will parse. Child elements of such a frame are skipped.
    bool collectText;
};

// Constructor and destructor are defined here because Frame is complete only in this file, and
// destroying the stack needs its full type.
LandXMLContentHandler::LandXMLContentHandler() = default;
LandXMLContentHandler::~LandXMLContentHandler() = default;

void LandXMLContentHandler::push(Tag tag, LX::Object* object, bool collectText)
{
    m_stack.push_back(Frame{tag, object, collectText});
    // The text is not cleared for a frame that does not collect. A skipped child inside a point
    // thus leaves the text already read in place, and the parent goes on appending after it.
    if (collectText)
        m_text.clear();
    m_collect = collectText;
}

void LandXMLContentHandler::startElement(std::u16string_view name, const XML::XmlAttributes& attributes)
{
    // An empty stack means a root element. If a document already exists at that moment, an earlier
    // root has been closed.
    if (m_stack.empty()) {
        if (m_document)
            throw XML::XmlContentError("more than one root element");
        if (name != u"LandXML")
            throw XML::XmlContentError("the root element is " + XML::ToUtf8(name) + ", not LandXML");
        m_document = std::make_unique<LX::LandXML>();
        CopyAttributes(*m_document, attributes);
        m_document->version = Text(*m_document, L"version");
        m_document->date = Text(*m_document, L"date");
        m_document->time = Text(*m_document, L"time");
        push(Tag::Root, m_document.get());
        return;
    }
    // A copy, not a reference: startChild pushes onto m_stack, which may reallocate it while the
    // parent's frame is still in use.
    const Frame parent = m_stack.back();
    // Inside an ignored element nothing is recognised, whatever its name, so a known tag below an
    // unknown one cannot be attached to the wrong parent.
    if (parent.tag == Tag::Skip || parent.collectText) {
        push(Tag::Skip, nullptr);
        return;
    }
    startChild(parent, name, attributes);
}

// The record exists from the start tag on, but its coordinates are filled in by endText when the
// element closes.
LX::Point* LandXMLContentHandler::startPoint(std::unique_ptr<LX::Point>& slot, std::u16string_view name,
                                             const XML::XmlAttributes& attributes)
{
    LX::Point* point = Make(slot, attributes);
    ReadPoint(*point, XML::ToWide(name));
    push(Tag::PointText, point, true);
    return point;
}

// The attributes are read from the first CoordGeom alone; a later one just adds its elements to
// the same list.
void LandXMLContentHandler::startCoordGeom(std::unique_ptr<LX::CoordGeom>& slot, const XML::XmlAttributes& attributes)
{
    // One CoordGeom per element; a second one continues the first.
    if (!slot)
        Named(Make(slot, attributes));
    push(Tag::CoordGeom, slot.get());
}

// The counterpart of startPoint for slots of type LX::Center, which cannot be passed as a
// reference to a unique_ptr of LX::Point.
LX::Center* LandXMLContentHandler::startCenter(std::unique_ptr<LX::Center>& slot, const XML::XmlAttributes& attributes)
{
    LX::Center* point = Make(slot, attributes);
    ReadPoint(*point, L"Center");
    push(Tag::PointText, point, true);
    return point;
}

// Each path through the switch ends in exactly one push: a recognised child pushes its own frame
// and returns, the rest break to the Skip at the bottom. endElement pops one frame for each
// element, so a path with no push or two would shift all later elements to the wrong parent.
void LandXMLContentHandler::startChild(const Frame& parent, std::u16string_view name,
                                       const XML::XmlAttributes& attributes)
{
    LX::LandXML& doc = *m_document;
    switch (parent.tag) {
    case Tag::Root:
        if (name == u"Units") {
            // Set by the Units element itself, even if no Metric or Imperial child follows.
            doc.hasUnits = true;
            return push(Tag::Units, &doc.units);
        }
        if (name == u"CoordinateSystem") {
            LX::CoordinateSystem* cs = Make(doc.coordinateSystem, attributes);
            Named(cs);
            cs->epsgCode = Text(*cs, L"epsgCode");
            cs->ogcWktCode = Text(*cs, L"ogcWktCode");
            cs->horizontalDatum = Text(*cs, L"horizontalDatum");
            cs->verticalDatum = Text(*cs, L"verticalDatum");
            cs->ellipsoidName = Text(*cs, L"ellipsoidName");
            cs->horizontalCoordinateSystemName = Text(*cs, L"horizontalCoordinateSystemName");
            cs->geographicCoordinateSystemName = Text(*cs, L"geographicCoordinateSystemName");
            cs->projectedCoordinateSystemName = Text(*cs, L"projectedCoordinateSystemName");
            // All that is read from this element is in its attributes, so its children are
            // skipped.
            return push(Tag::Skip, cs);
        }
        if (name == u"CgPoints")
            return push(Tag::CgPoints, nullptr);
        if (name == u"Surfaces")
            return push(Tag::Surfaces, nullptr);
        if (name == u"Alignments")
            return push(Tag::Alignments, nullptr);
        if (name == u"Roadways")
            return push(Tag::Roadways, nullptr);
        if (name == u"Parcels")
            return push(Tag::Parcels, nullptr);
        if (name == u"PipeNetworks")
            return push(Tag::PipeNetworks, nullptr);
        break;

    case Tag::Units:
        if (name == u"Metric" || name == u"Imperial") {
            LX::Units& units = doc.units;
            // The Units record is part of the document and is reused. Without the clear, a second
            // Metric or Imperial child would be mixed with the attributes of the first.
            units.m_attributes.clear();
            CopyAttributes(units, attributes);
            units.metric = name == u"Metric";
            units.linearUnit = Text(units, L"linearUnit");
            units.diameterUnit = Text(units, L"diameterUnit");
            units.areaUnit = Text(units, L"areaUnit");
            units.volumeUnit = Text(units, L"volumeUnit");
            units.angularUnit = Text(units, L"angularUnit");
            units.directionUnit = Text(units, L"directionUnit");
            units.elevationUnit = Text(units, L"elevationUnit");
        }
        break;

    case Tag::CgPoints:
        // Groups may be nested to any depth; their points all end up in the document's one flat
        // list.
        if (name == u"CgPoints")
            return push(Tag::CgPoints, nullptr);
        if (name == u"CgPoint") {
            LX::CgPoint* point = Add(doc.cgPoints, attributes);
            ReadPoint(*point, L"CgPoint");
            return push(Tag::PointText, point, true);
        }
        break;

    case Tag::Surfaces:
        if (name == u"Surface") {
            LX::Surface* surface = Add(doc.surfaces, attributes);
            Named(surface);
            // For surfaces the spelling OID is tried first and oID serves as the fallback, unlike
            // the other records, which read oID alone.
            surface->oID = Text(*surface, L"OID");
            if (surface->oID.empty())
                surface->oID = Text(*surface, L"oID");
            return push(Tag::Surface, surface);
        }
        break;

    case Tag::Surface:
        if (name == u"Definition") {
            auto* surface = static_cast<LX::Surface*>(parent.object);
            LX::Definition* d = Make(surface->definition, attributes);
            d->surfType = Text(*d, L"surfType");
            d->area2DSurf = Number(*d, L"area2DSurf");
            d->area3DSurf = Number(*d, L"area3DSurf");
            d->elevMax = Number(*d, L"elevMax");
            d->elevMin = Number(*d, L"elevMin");
            return push(Tag::Definition, d);
        }
        break;

    case Tag::Definition: {
        auto* d = static_cast<LX::Definition*>(parent.object);
        if (name == u"Pnts") {
            // A further Pnts element adds its points to the first record, so the faces of the
            // surface refer to a single set of points.
            if (!d->pnts)
                Make(d->pnts, attributes);
            return push(Tag::Pnts, d->pnts.get());
        }
        if (name == u"Faces") {
            if (!d->faces)
                Make(d->faces, attributes);
            return push(Tag::Faces, d->faces.get());
        }
        break;
    }

    case Tag::Pnts:
        if (name == u"P") {
            // A surface point gets no record of its own: its id and name wait in members until
            // endText appends them to Pnts. They must be reset for each P, or a point without an
            // id would inherit the previous one.
            m_pointId = LX::Pnts::NoId;
            if (const char16_t* id = attributes.find(u"id")) {
                if (!ParseWhole(std::u16string_view(id), m_pointId))
                    BadNumber("the id", name, id);
            }
            const char16_t* pointName = attributes.find(u"name");
            // m_pointName keeps its old content when the attribute is absent, so this flag decides
            // whether it may be used.
            m_pointHasName = pointName != nullptr;
            if (pointName)
                m_pointName = XML::ToWide(pointName);
            return push(Tag::P, parent.object, true);
        }
        break;

    case Tag::Faces:
        if (name == u"F") {
            const char16_t* invisible = attributes.find(u"i");
            // The text must be exactly "1"; any other value, or no attribute, leaves the face
            // visible.
            m_faceInvisible = invisible && std::u16string_view(invisible) == u"1";
            return push(Tag::F, parent.object, true);
        }
        break;

    case Tag::Alignments:
        if (name == u"Alignment") {
            LX::Alignment* a = Add(doc.alignments, attributes);
            Identified(a);
            a->length = Number(*a, L"length");
            a->staStart = Number(*a, L"staStart");
            return push(Tag::Alignment, a);
        }
        break;

    case Tag::Alignment: {
        auto* a = static_cast<LX::Alignment*>(parent.object);
        if (name == u"CoordGeom")
            return startCoordGeom(a->coordGeom, attributes);
        if (name == u"Profile") {
            LX::Profile* p = Add(a->profiles, attributes);
            Named(p);
            return push(Tag::Profile, p);
        }
        break;
    }

    case Tag::CoordGeom: {
        auto* g = static_cast<LX::CoordGeom*>(parent.object);
        // The element stays local until its attributes are read. A malformed number throws before
        // anything is added to the geometry.
        std::unique_ptr<LX::GeomElement> element;
        if (name == u"Line") {
            auto line = New<LX::Line>(attributes);
            line->dir = Number(*line, L"dir");
            line->length = Number(*line, L"length");
            element = std::move(line);
        } else if (name == u"Curve") {
            auto c = New<LX::Curve>(attributes);
            c->rot = Text(*c, L"rot");
            c->crvType = Text(*c, L"crvType");
            c->radius = Number(*c, L"radius");
            c->length = Number(*c, L"length");
            c->chord = Number(*c, L"chord");
            c->delta = Number(*c, L"delta");
            c->dirStart = Number(*c, L"dirStart");
            c->dirEnd = Number(*c, L"dirEnd");
            c->external = Number(*c, L"external");
            c->midOrd = Number(*c, L"midOrd");
            c->tangent = Number(*c, L"tangent");
            element = std::move(c);
        } else if (name == u"Spiral") {
            auto s = New<LX::Spiral>(attributes);
            s->rot = Text(*s, L"rot");
            s->spiType = Text(*s, L"spiType");
            s->length = Number(*s, L"length");
            s->radiusStart = Number(*s, L"radiusStart");
            s->radiusEnd = Number(*s, L"radiusEnd");
            s->chord = Number(*s, L"chord");
            s->constant = Number(*s, L"constant");
            s->dirStart = Number(*s, L"dirStart");
            s->dirEnd = Number(*s, L"dirEnd");
            s->theta = Number(*s, L"theta");
            s->totalX = Number(*s, L"totalX");
            s->totalY = Number(*s, L"totalY");
            s->tanLong = Number(*s, L"tanLong");
            s->tanShort = Number(*s, L"tanShort");
            element = std::move(s);
        } else if (name == u"IrregularLine") {
            auto l = New<LX::IrregularLine>(attributes);
            l->dir = Number(*l, L"dir");
            l->length = Number(*l, L"length");
            element = std::move(l);
        } else if (name == u"Chain") {
            auto c = New<LX::Chain>(attributes);
            // A chain may name points that come later in the file, so it is noted here and its
            // names are looked up in resolvePointReferences.
            m_chains.push_back(c.get());
            element = std::move(c);
        } else {
            break;
        }
        ReadGeomElement(*element);
        g->elements.push_back(std::move(element));
        LX::GeomElement* e = g->elements.back().get();
        // A chain carries its point names as text, while the other kinds carry their points as
        // child elements. Hence the different tag and the collecting flag.
        return push(e->kind() == LX::GeomElement::Kind::Chain ? Tag::Chain : Tag::GeomElement, e,
                    e->kind() == LX::GeomElement::Kind::Chain);
    }

    case Tag::GeomElement: {
        auto* e = static_cast<LX::GeomElement*>(parent.object);
        // Points to the member that the child fills. It stays null when this kind of element has
        // no such point, for instance a Center within a Spiral, and the child is then skipped.
        std::unique_ptr<LX::Point>* slot = nullptr;
        const bool start = name == u"Start", end = name == u"End", center = name == u"Center", pi = name == u"PI";
        switch (e->kind()) {
        case LX::GeomElement::Kind::Line: {
            auto* l = static_cast<LX::Line*>(e);
            slot = start ? &l->start : end ? &l->end : nullptr;
            break;
        }
        case LX::GeomElement::Kind::Curve: {
            auto* c = static_cast<LX::Curve*>(e);
            slot = start ? &c->start : end ? &c->end : center ? &c->center : pi ? &c->pi : nullptr;
            break;
        }
        case LX::GeomElement::Kind::Spiral: {
            auto* s = static_cast<LX::Spiral*>(e);
            slot = start ? &s->start : end ? &s->end : pi ? &s->pi : nullptr;
            break;
        }
        case LX::GeomElement::Kind::IrregularLine: {
            auto* l = static_cast<LX::IrregularLine*>(e);
            if (name == u"PntList2D" || name == u"PntList3D") {
                // The dimension is needed again when the list closes, to check for whole points,
                // and by the converter as its step through the flat list.
                l->dimension = name == u"PntList2D" ? 2 : 3;
                // A second list replaces the first. Appending could mix 2D and 3D tuples in one
                // array.
                l->points.clear();
                return push(Tag::PntList, l, true);
            }
            slot = start ? &l->start : end ? &l->end : nullptr;
            break;
        }
        case LX::GeomElement::Kind::Chain: break;
        }
        if (slot) {
            startPoint(*slot, name, attributes);
            return;
        }
        break;
    }

    case Tag::Profile:
        if (name == u"ProfAlign") {
            LX::ProfAlign* p = Add(static_cast<LX::Profile*>(parent.object)->profAligns, attributes);
            Named(p);
            return push(Tag::ProfAlign, p);
        }
        break;

    case Tag::ProfAlign: {
        using Kind = LX::ProfilePoint::Kind;
        std::optional<Kind> kind;
        if (name == u"PVI")
            kind = Kind::PVI;
        else if (name == u"ParaCurve")
            kind = Kind::ParaCurve;
        else if (name == u"UnsymParaCurve")
            kind = Kind::UnsymParaCurve;
        else if (name == u"CircCurve")
            kind = Kind::CircCurve;
        if (!kind)
            break;
        // The attributes are read through a scratch record, for their
        // numbers' checks.
        LX::Point scratch;
        scratch.tag = XML::ToWide(name);
        CopyAttributes(scratch, attributes);
        // One member serves all profile points in turn. The reset keeps a radius or length of the
        // previous point from carrying over, and endText stores a copy once station and elevation
        // are known.
        m_profilePoint = LX::ProfilePoint();
        m_profilePoint.kind = *kind;
        m_profilePoint.length = Number(scratch, L"length");
        m_profilePoint.lengthIn = Number(scratch, L"lengthIn");
        m_profilePoint.lengthOut = Number(scratch, L"lengthOut");
        m_profilePoint.radius = Number(scratch, L"radius");
        return push(Tag::ProfilePoint, parent.object, true);
    }

    case Tag::Roadways:
        if (name == u"Roadway") {
            LX::Roadway* r = Add(doc.roadways, attributes);
            Identified(r);
            r->staStart = Number(*r, L"staStart");
            r->staEnd = Number(*r, L"staEnd");
            // A whitespace-separated list in one attribute: "A1 A2" becomes two references.
            if (const std::wstring* refs = r->attribute(L"alignmentRefs"))
                r->alignmentRefs = Names(*refs);
            return push(Tag::Skip, r);
        }
        break;

    case Tag::Parcels:
        if (name == u"Parcel") {
            // Top-level parcels belong to the document, nested ones to the
            // Parcels element of their parcel.
            auto* nested = static_cast<LX::Parcels*>(parent.object);
            // The Parcels frame below the root has a null object, which is how the top level is
            // told from a nested list.
            LX::Parcel* p = Add(nested ? nested->parcels : doc.parcels, attributes);
            Identified(p);
            p->parcelType = Text(*p, L"parcelType");
            p->parcelNum = Text(*p, L"parcelNum");
            p->area = Number(*p, L"area");
            return push(Tag::Parcel, p);
        }
        break;

    case Tag::Parcel: {
        auto* p = static_cast<LX::Parcel*>(parent.object);
        if (name == u"CoordGeom")
            return startCoordGeom(p->coordGeom, attributes);
        if (name == u"Center") {
            startCenter(p->center, attributes);
            return;
        }
        if (name == u"Parcels") {
            // Repeated Parcels elements share one record, whose name and desc come from the first.
            if (!p->parcels) {
                Make(p->parcels, attributes);
                p->parcels->name = Text(*p->parcels, L"name");
                p->parcels->desc = Text(*p->parcels, L"desc");
            }
            return push(Tag::Parcels, p->parcels.get());
        }
        break;
    }

    case Tag::PipeNetworks:
        if (name == u"PipeNetwork") {
            LX::PipeNetwork* n = Add(doc.pipeNetworks, attributes);
            Identified(n);
            n->pipeNetType = Text(*n, L"pipeNetType");
            return push(Tag::PipeNetwork, n);
        }
        break;

    case Tag::PipeNetwork:
        // Structs and Pipes have no record, so the network's own pointer is passed on and their
        // cases cast it back to PipeNetwork.
        if (name == u"Structs")
            return push(Tag::Structs, parent.object);
        if (name == u"Pipes")
            return push(Tag::Pipes, parent.object);
        break;

    case Tag::Structs:
        if (name == u"Struct") {
            LX::Struct* s = Add(static_cast<LX::PipeNetwork*>(parent.object)->structs, attributes);
            Identified(s);
            s->elevRim = Number(*s, L"elevRim");
            s->elevSump = Number(*s, L"elevSump");
            return push(Tag::Struct, s);
        }
        break;

    case Tag::Struct: {
        auto* s = static_cast<LX::Struct*>(parent.object);
        if (name == u"Center") {
            startCenter(s->center, attributes);
            return;
        }
        if (name == u"Invert") {
            LX::Invert* i = Add(s->inverts, attributes);
            i->elev = RequiredNumber(*i, L"elev");
            i->flowDir = Text(*i, L"flowDir");
            i->refPipe = Text(*i, L"refPipe");
            return push(Tag::Skip, i);
        }
        // Held as the base type so that the attributes common to all shapes are read in one place
        // below. An unknown element breaks out before that and leaves the shape already stored
        // untouched.
        std::unique_ptr<LX::StructShape> shape;
        if (name == u"CircStruct") {
            auto c = New<LX::CircStruct>(attributes);
            c->diameter = RequiredNumber(*c, L"diameter");
            shape = std::move(c);
        } else if (name == u"RectStruct") {
            auto r = New<LX::RectStruct>(attributes);
            r->length = RequiredNumber(*r, L"length");
            r->width = RequiredNumber(*r, L"width");
            shape = std::move(r);
        } else if (name == u"InletStruct") {
            shape = New<LX::InletStruct>(attributes);
        } else if (name == u"OutletStruct") {
            shape = New<LX::OutletStruct>(attributes);
        } else if (name == u"Connection") {
            shape = New<LX::Connection>(attributes);
        } else {
            break;
        }
        ReadShape(*shape);
        s->shape = std::move(shape);
        return push(Tag::Skip, s->shape.get());
    }

    case Tag::Pipes:
        if (name == u"Pipe") {
            LX::Pipe* p = Add(static_cast<LX::PipeNetwork*>(parent.object)->pipes, attributes);
            Identified(p);
            p->refStart = Text(*p, L"refStart");
            p->refEnd = Text(*p, L"refEnd");
            p->length = Number(*p, L"length");
            p->slope = Number(*p, L"slope");
            return push(Tag::Pipe, p);
        }
        break;

    case Tag::Pipe: {
        auto* p = static_cast<LX::Pipe*>(parent.object);
        if (name == u"Center") {
            startCenter(p->center, attributes);
            return;
        }
        std::unique_ptr<LX::PipeShape> shape;
        if (name == u"CircPipe") {
            auto c = New<LX::CircPipe>(attributes);
            c->diameter = RequiredNumber(*c, L"diameter");
            shape = std::move(c);
        } else if (name == u"ElliPipe") {
            auto e = New<LX::ElliPipe>(attributes);
            e->height = RequiredNumber(*e, L"height");
            e->span = RequiredNumber(*e, L"span");
            shape = std::move(e);
        } else if (name == u"EggPipe") {
            auto e = New<LX::EggPipe>(attributes);
            e->height = RequiredNumber(*e, L"height");
            e->span = RequiredNumber(*e, L"span");
            shape = std::move(e);
        } else if (name == u"RectPipe") {
            auto r = New<LX::RectPipe>(attributes);
            r->height = RequiredNumber(*r, L"height");
            // The width may be given as width or as span. width has priority, and if neither is
            // present the result is 0.
            r->width = RequiredNumber(*r, r->attribute(L"width") ? L"width" : L"span");
            shape = std::move(r);
        } else if (name == u"Channel") {
            auto c = New<LX::Channel>(attributes);
            c->height = RequiredNumber(*c, L"height");
            c->widthBottom = RequiredNumber(*c, L"widthBottom");
            c->widthTop = RequiredNumber(*c, L"widthTop");
            shape = std::move(c);
        } else {
            break;
        }
        ReadPipeShape(*shape);
        // A pipe has one shape, so a later shape element replaces an earlier one.
        p->shape = std::move(shape);
        return push(Tag::Skip, p->shape.get());
    }

    default: break;
    }
    // Unknown elements still need a frame, since their end tag pops one.
    push(Tag::Skip, nullptr);
}

void LandXMLContentHandler::characters(std::u16string_view text)
{
    // Drops the text between container elements, mostly indentation, without storing it.
    if (!m_collect)
        return;
    // A point is a few numbers; a point list or chain may be long, but not
    // longer than a file would sensibly hold in one element.
    const Tag tag = m_stack.back().tag;
    const size_t limit = tag == Tag::PntList || tag == Tag::Chain ? MaxListText : MaxPointText;
    // Tested before appending, so m_text never grows past the limit. Text may arrive in several
    // pieces, hence the sum; exactly limit characters are still accepted.
    if (m_text.size() + text.size() > limit) {
        throw XML::XmlContentError("the text of an element (" +
                                   std::string(tag == Tag::PntList ? "a point list"
                                               : tag == Tag::Chain ? "Chain"
                                                                   : "a point") +
                                   ") is longer than " + std::to_string(limit) + " characters");
    }
    m_text.append(text);
}

void LandXMLContentHandler::endElement(std::u16string_view)
{
    // A copy, because the frame is needed after pop_back. The name is not checked: the parser has
    // to deliver starts and ends in matching pairs.
    const Frame frame = m_stack.back();
    if (frame.collectText)
        endText(frame);
    // Runs when the list closes, after the text of its last P has been appended.
    if (frame.tag == Tag::Pnts)
        static_cast<LX::Pnts*>(frame.object)->finish();
    m_stack.pop_back();
    // Cleared just for the frame that collected it. When a skipped child ends, the text of the
    // enclosing point must survive.
    if (frame.collectText)
        m_text.clear();
    // Text after a child (an element inside a point, say) still belongs to
    // the parent.
    m_collect = !m_stack.empty() && m_stack.back().collectText;
}

void LandXMLContentHandler::endText(const Frame& frame)
{
    switch (frame.tag) {
    case Tag::P: {
        // Two or three numbers are valid. The count goes to append with the array, so a missing
        // elevation can be told from a real 0.
        double coords[3] = {0.0, 0.0, 0.0};
        const int count = ParseNumbers(m_text, coords, u"P");
        if (count < 2)
            throw XML::XmlContentError("a surface point (P) has " + std::to_string(count) + " coordinates, not 2 or 3");
        // A null pointer stands for "no name attribute", which differs from a name that is empty.
        static_cast<LX::Pnts*>(frame.object)->append(coords, count, m_pointId, m_pointHasName ? &m_pointName : nullptr);
        break;
    }
    case Tag::F: {
        int64_t ids[4] = {0, 0, 0, 0};
        int count = 0;
        size_t pos = 0;
        for (std::u16string_view token = NextToken(std::u16string_view(m_text), pos); !token.empty();
             token = NextToken(std::u16string_view(m_text), pos)) {
            // Checked before ids is written, since a fifth id would go past the end of the array.
            if (count == 4)
                throw XML::XmlContentError("a face (F) has more than 4 points");
            if (!ParseInteger(token, ids[count]))
                BadNumber("a point id", u"F", token);
            ++count;
        }
        if (count < 3)
            throw XML::XmlContentError("a face (F) has " + std::to_string(count) + " points, not 3 or 4");
        auto* faces = static_cast<LX::Faces*>(frame.object);
        faces->append(ids, m_faceInvisible);
        if (count == 4) {
            // A quad is split along the diagonal from its first to its third point: 1 2 3 4 gives
            // the triangles 1 2 3 and 1 3 4. Both keep the quad's winding and its visibility.
            const int64_t second[3] = {ids[0], ids[2], ids[3]};
            faces->append(second, m_faceInvisible);
            // Counts quads, not triangles, so that the number of faces in the file can still be
            // worked out.
            ++faces->m_splitQuads;
        }
        break;
    }
    case Tag::PointText: {
        auto* point = static_cast<LX::Point*>(frame.object);
        const std::u16string element = XML::FromUtf8(W2A_SLOW(point->tag));
        point->m_count = ParseNumbers(m_text, point->m_coords, element);
        if (point->m_count == 1)
            throw XML::XmlContentError(XML::ToUtf8(element) + " has one coordinate, not 2 or 3");
        // Coordinates in the text take precedence; the reference is followed just for a point
        // without any. With neither, the count stays 0 and no error is raised here: the converter
        // reports it if it needs the point.
        if (point->m_count == 0 && !point->pntRef.empty())
            m_references.push_back(point);
        break;
    }
    case Tag::PntList: {
        auto* line = static_cast<LX::IrregularLine*>(frame.object);
        size_t pos = 0;
        for (std::u16string_view token = NextToken(std::u16string_view(m_text), pos); !token.empty();
             token = NextToken(std::u16string_view(m_text), pos)) {
            double v = 0.0;
            if (!ParseDouble(token, v))
                BadNumber("a coordinate", line->dimension == 2 ? u"PntList2D" : u"PntList3D", token);
            line->points.push_back(v);
        }
        // The dimension is 2 or 3, set when the list was opened, so the division is valid. Seven
        // numbers in a PntList3D leave a remainder of 1 and are refused; an empty list passes.
        if (line->points.size() % line->dimension != 0)
            throw XML::XmlContentError("a point list of IrregularLine does not hold whole points");
        break;
    }
    case Tag::Chain: {
        auto* chain = static_cast<LX::Chain*>(frame.object);
        // Just the names are stored here. The points themselves follow in resolvePointReferences.
        chain->pointNames = Names(XML::ToWide(m_text));
        break;
    }
    case Tag::ProfilePoint: {
        double values[2] = {0.0, 0.0};
        // More than two numbers already throw inside ParseNumbers, so this catches the shorter
        // texts.
        if (ParseNumbers(m_text, values, u"PVI") != 2)
            throw XML::XmlContentError("a profile point needs a station and an elevation");
        m_profilePoint.station = values[0];
        m_profilePoint.elevation = values[1];
        static_cast<LX::ProfAlign*>(frame.object)->points.push_back(m_profilePoint);
        break;
    }
    default: break;
    }
}

void LandXMLContentHandler::resolvePointReferences()
{
    if (!m_document)
        return;
    std::map<std::wstring, const LX::CgPoint*> byName;
    for (const auto& p : m_document->cgPoints) {
        // Points without coordinates of their own are not offered as targets, so a reference is
        // followed one step and cannot run in a circle. When a name occurs twice, emplace keeps
        // the first point in file order.
        if (!p->name.empty() && p->count() >= 2)
            byName.emplace(p->name, p.get());
    }
    for (LX::Point* point : m_references) {
        const auto it = byName.find(point->pntRef);
        // An unresolved reference is not an error at this stage. The point keeps its count of 0,
        // and the converter names the element if it needs that point.
        if (it == byName.end())
            continue;
        // Coordinates and count are copied, while the point's own name, code and pntRef remain as
        // the file gave them.
        point->m_count = it->second->m_count;
        for (int k = 0; k < 3; ++k)
            point->m_coords[k] = it->second->m_coords[k];
    }
    for (LX::Chain* chain : m_chains) {
        // Emptied first so that resolving again would not double the vertices. The order of the
        // points follows the names.
        chain->points.clear();
        for (const std::wstring& name : chain->pointNames) {
            const auto it = byName.find(name);
            if (it != byName.end())
                chain->points.push_back(*it->second);
        }
    }
}

std::unique_ptr<LX::LandXML> LandXMLContentHandler::takeDocument()
{
    // Must come after the whole file has been read, since CgPoints may follow the geometry that
    // refers to them, and before the document is moved out, since it works on m_document.
    resolvePointReferences();
    // Both lists hold raw pointers into the tree that now goes to the caller, so the handler must
    // not keep them. If no root element was read, the result is null.
    m_references.clear();
    m_chains.clear();
    return std::move(m_document);
}

} // namespace zyl
