/*
 * Loads a LandXML document through a streaming XML reader, takes the finished records from the
 * content handler and indexes them by unique name for each kind of element. The parser owns the
 * document, while the index holds plain pointers into it, so the two are replaced together on
 * every load. Name lists and maps come from the same index, so a listed name is also a key of the
 * matching map. The root check and the file sniffing read a file without touching the loaded
 * document.
 */
#include "LandXMLParser.h"

#include <cwctype>

#include <fstream>

#include <cwchar>
#include <set>

#include "LandXMLContentHandler.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"
#include "XmlAttributes.h"
#include "XmlParseError.h"
#include "XmlStreamParser.h"
#include "XmlText.h"

namespace zyl {

namespace {

const wchar_t* const NotParsed = L"The LandXML document couldn't be parsed.";

// Elements of one kind under their unique names, in document order.
template <typename T>
struct KindIndex {
    // Kept beside the map because the map sorts by name, while the name lists have to follow
    // document order.
    std::vector<std::pair<std::wstring, const T*>> entries;
    // Created with the index, so the map getters return an empty map rather than null before a
    // load.
    std::shared_ptr<LandXMLParser::ElementMap<T>> map = std::make_shared<LandXMLParser::ElementMap<T>>();

    // The element's name, or "<kind> <n>" for an unnamed one; a name taken
    // by an earlier element of the kind gets " (2)", " (3)", ...
    void add(const T* element, const std::wstring& name, const wchar_t* kind)
    {
        // The number counts all earlier elements of the kind, named ones too: the names "A", "",
        // "A" become "A", "Surface 2", "A (2)".
        std::wstring key = name.empty() ? std::wstring(kind) + L" " + std::to_wstring(entries.size() + 1) : name;
        if (map->count(key)) {
            // A candidate can itself be taken, by a third repeat or by an element really named "A
            // (2)", so the count goes on until a free key turns up. Generated names pass through
            // here as well.
            for (int n = 2;; ++n) {
                const std::wstring candidate = key + L" (" + std::to_wstring(n) + L")";
                if (!map->count(candidate)) {
                    key = candidate;
                    break;
                }
            }
        }
        map->emplace(key, element);
        entries.emplace_back(key, element);
    }

    // The filter only hides entries and never renumbers them: with the second of three unnamed
    // surfaces filtered out, the list reads "Surface 1", "Surface 3".
    void names(std::vector<std::wstring>& out, LX::Filter::State filter) const
    {
        for (const auto& entry : entries) {
            if (LX::PassesFilter(entry.second->state(), filter))
                out.push_back(entry.first);
        }
    }
};

// A sniffing handler: stops at the root element.
class RootReader : public XML::XmlContentHandler {
public:
    void startElement(std::u16string_view name, const XML::XmlAttributes&) override
    {
        // Set before the throw, since nothing after it runs and the caller reads the flag once
        // parsing has ended.
        isLandXML = name == u"LandXML";
        throw XML::XmlStopParsing();
    }
    void endElement(std::u16string_view) override {}
    bool isLandXML = false;
};

// Accepts one to nine ASCII digits, so the value stays below 1,000,000,000 and fits a 32-bit
// integer. An empty code is refused here, which lets getCoordinateSystem move on to the next
// source.
bool IsDigits(const std::wstring& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return true;
}

// An engine code: letters, digits and a few marks, nothing a path or an
// option of the engine could be made of.
bool IsEngineCode(const std::wstring& text)
{
    if (text.empty() || text.size() > 64 || text[0] == L'+' || text[0] == L'-' || text[0] == L'.')
        return false;
    for (wchar_t c : text) {
        const bool ok = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
                        c == L'_' || c == L'.';
        if (!ok)
            return false;
    }
    return true;
}

// Tests only how the text begins, after leading blanks; the match is case-sensitive and the
// bracket must follow the keyword directly. For blank text begin equals the size, which compare
// accepts, and the empty remainder matches no keyword.
bool LooksLikeWkt(const std::wstring& text)
{
    static const wchar_t* const keywords[] = {L"PROJCS[",  L"GEOGCS[",  L"GEOCCS[",  L"COMPD_CS[",    L"LOCAL_CS[",
                                              L"PROJCRS[", L"GEOGCRS[", L"GEODCRS[", L"COMPOUNDCRS[", L"ENGCRS["};
    size_t begin = 0;
    while (begin < text.size() &&
           (text[begin] == L' ' || text[begin] == L'\t' || text[begin] == L'\n' || text[begin] == L'\r'))
        ++begin;
    for (const wchar_t* k : keywords) {
        if (text.compare(begin, std::wcslen(k), k) == 0)
            return true;
    }
    return false;
}

} // namespace

struct LandXMLParser::Index {
    KindIndex<LX::Surface> surfaces;
    KindIndex<LX::Roadway> roadways;
    KindIndex<LX::Parcel> parcels;
    KindIndex<LX::Pipe> pipes;
    KindIndex<LX::Struct> structs;
    KindIndex<LX::Alignment> alignments;

    explicit Index(const LX::LandXML* doc)
    {
        if (!doc)
            return;
        for (const auto& s : doc->surfaces)
            surfaces.add(s.get(), s->name, L"Surface");
        for (const auto& r : doc->roadways)
            roadways.add(r.get(), r->name, L"Roadway");
        for (const auto& p : doc->parcels)
            parcels.add(p.get(), p->name, L"Parcel");
        // Pipes and structs of all networks share one index per kind, so names are made unique
        // across networks: a second network's "P1" is listed as "P1 (2)", and the numbers of
        // unnamed pipes run on from one network to the next.
        for (const auto& n : doc->pipeNetworks) {
            for (const auto& p : n->pipes)
                pipes.add(p.get(), p->name, L"Pipe");
            for (const auto& s : n->structs)
                structs.add(s.get(), s->name, L"Struct");
        }
        for (const auto& a : doc->alignments)
            alignments.add(a.get(), a->name, L"Alignment");
    }
};

// Starts with an empty index, so m_index is never null and the getters use it without a check.
LandXMLParser::LandXMLParser() : m_index(std::make_unique<Index>(nullptr)) {}

// Defined here because destroying the unique_ptr to Index needs the complete type, which the
// header only declares.
LandXMLParser::~LandXMLParser() = default;

bool LandXMLParser::ClaimsFile(const std::wstring& path)
{
    std::ifstream in(W2A_SLOW(path), std::ios::binary);
    if (!in)
        return false;
    // The extension ".landxml" is eight characters long; a shorter path leaves this empty and goes
    // on to the content test.
    std::wstring extension = path.size() >= 8 ? path.substr(path.size() - 8) : std::wstring();
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    if (extension == L".landxml")
        return true;
    char head[4096];
    in.read(head, sizeof head);
    // A file under 4 KiB fills only part of the buffer, so the text is cut to the bytes really
    // read.
    const std::string text(head, static_cast<size_t>(in.gcount()));
    // Goes on past a mention without '<' or ':' before it, such as one in a comment, because the
    // element itself may come later.
    for (size_t at = text.find("LandXML"); at != std::string::npos; at = text.find("LandXML", at + 1)) {
        if (at > 0 && (text[at - 1] == '<' || text[at - 1] == ':'))
            return true;
    }
    return false;
}

bool LandXMLParser::isLandXMLFileValid(const std::wstring& path)
{
    RootReader reader;
    try {
        XML::XmlStreamParser().parseFile(W2A_SLOW(path), reader);
    } catch (const XML::XmlParseError& e) {
        m_lastError = std::wstring(NotParsed) + L" " + A2W_SLOW(e.what());
        return false;
    }
    if (!reader.isLandXML) {
        m_lastError = std::wstring(NotParsed) + L" The root element is not LandXML.";
        return false;
    }
    m_lastError.clear();
    return true;
}

bool LandXMLParser::loadLandXMLFile(const std::wstring& path)
{
    return load(path, nullptr, 0);
}

bool LandXMLParser::loadLandXMLData(const char* data, size_t size)
{
    // Null data becomes an empty string of size 0, because load takes a null pointer to mean "read
    // from the path".
    return load(std::wstring(), data ? data : "", data ? size : 0);
}

bool LandXMLParser::load(const std::wstring& path, const char* data, size_t size)
{
    // The index goes first, as it points into the document. From here on the earlier document is
    // gone, even if this load fails.
    m_index = std::make_unique<Index>(nullptr);
    m_document.reset();
    LandXMLContentHandler handler;
    try {
        const XML::XmlStreamParser reader;
        if (data)
            reader.parseMemory(data, size, handler);
        else
            reader.parseFile(W2A_SLOW(path), handler);
    } catch (const XML::XmlParseError& e) {
        m_lastError = std::wstring(NotParsed) + L" " + A2W_SLOW(e.what());
        return false;
    } catch (const std::bad_alloc&) {
        m_lastError = std::wstring(NotParsed) + L" Out of memory.";
        return false;
    }
    std::unique_ptr<LX::LandXML> document = handler.takeDocument();
    if (!document) {
        m_lastError = std::wstring(NotParsed) + L" The document is empty.";
        return false;
    }
    // Moving the unique_ptr leaves the records where they are; the index is built afterwards from
    // the document the parser now owns.
    m_document = std::move(document);
    m_index = std::make_unique<Index>(m_document.get());
    m_lastError.clear();
    return true;
}

Unit LandXMLParser::getSourceUnits() const
{
    return m_document ? m_document->units.lengthUnit() : Meters;
}

Unit LandXMLParser::getSourceDiameterUnits() const
{
    return m_document ? m_document->units.sizeUnit() : Millimeters;
}

// Tries the EPSG code, then the WKT, then the name. A source that has the wrong form, or from
// which no system can be made, falls through to the next.
std::shared_ptr<SRSCoordSys> LandXMLParser::getCoordinateSystem() const
{
    if (!m_document || !m_document->coordinateSystem)
        return {};
    const LX::CoordinateSystem& cs = *m_document->coordinateSystem;
    // Only texts of the expected form reach the engine: a code of digits,
    // a WKT, or a plain engine code.
    std::wstring epsg = cs.epsgCode;
    // Works on a copy, so the record keeps its text: "epsg:25832" becomes "25832" and is passed on
    // as "EPSG:25832". A bare "EPSG:" is left as it is and then fails the digit test.
    if (epsg.size() > 5 && (epsg.compare(0, 5, L"EPSG:") == 0 || epsg.compare(0, 5, L"epsg:") == 0))
        epsg.erase(0, 5);
    if (IsDigits(epsg)) {
        if (auto system = SRSCoordSys::Create(L"EPSG:" + epsg))
            return system;
    }
    if (LooksLikeWkt(cs.ogcWktCode)) {
        if (auto system = SRSCoordSys::Create(cs.ogcWktCode))
            return system;
    }
    // A name with a space, slash or colon is refused: "UTM84-32N" passes, "EPSG:4326" does not.
    if (IsEngineCode(cs.horizontalCoordinateSystemName)) {
        if (auto system = SRSCoordSys::Create(cs.horizontalCoordinateSystemName))
            return system;
    }
    return {};
}

void LandXMLParser::getTerrainSurfaceNames(std::vector<std::wstring>& names, Filter::State filter) const
{
    m_index->surfaces.names(names, filter);
}

void LandXMLParser::getRoadwayNames(std::vector<std::wstring>& names, Filter::State filter) const
{
    m_index->roadways.names(names, filter);
}

void LandXMLParser::getParcelNames(std::vector<std::wstring>& names, Filter::State filter) const
{
    m_index->parcels.names(names, filter);
}

void LandXMLParser::getPipeNames(std::vector<std::wstring>& names, Filter::State filter) const
{
    m_index->pipes.names(names, filter);
}

void LandXMLParser::getStructNames(std::vector<std::wstring>& names, Filter::State filter) const
{
    m_index->structs.names(names, filter);
}

void LandXMLParser::getAlignmentNames(std::vector<std::wstring>& names, Filter::State filter) const
{
    m_index->alignments.names(names, filter);
}

// The returned pointer keeps the map alive past a later load, but not the elements, which belong
// to the document. Callers must fetch the maps again after each load; this holds for the other map
// getters too.
std::shared_ptr<const LandXMLParser::ElementMap<LX::Surface>> LandXMLParser::getSurfaceMap() const
{
    return m_index->surfaces.map;
}

std::shared_ptr<const LandXMLParser::ElementMap<LX::Roadway>> LandXMLParser::getRoadwayMap() const
{
    return m_index->roadways.map;
}

std::shared_ptr<const LandXMLParser::ElementMap<LX::Parcel>> LandXMLParser::getParcelMap() const
{
    return m_index->parcels.map;
}

std::shared_ptr<const LandXMLParser::ElementMap<LX::Pipe>> LandXMLParser::getPipeMap() const
{
    return m_index->pipes.map;
}

std::shared_ptr<const LandXMLParser::ElementMap<LX::Struct>> LandXMLParser::getStructMap() const
{
    return m_index->structs.map;
}

std::shared_ptr<const LandXMLParser::ElementMap<LX::Alignment>> LandXMLParser::getAlignmentMap() const
{
    return m_index->alignments.map;
}

} // namespace zyl
