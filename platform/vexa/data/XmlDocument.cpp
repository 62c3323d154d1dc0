/*
 * Parses UTF-8 XML into a GDAL node tree and answers queries on it as wide strings. The
 * constructor either finds a document element or throws, so Root() is not null on a constructed
 * object. The static helpers walk an element's psChild list, where attributes, text and child
 * elements are mixed and told apart by eType. Node pointers they return point into the tree and
 * die with the XmlDocument.
 */
#include "XmlDocument.h"

#include "../VexaException.h"
#include "Utf8.h"

#include <cpl_error.h>
#include <cpl_minixml.h>

#include <cstring>

namespace vexadata {

namespace {

// Cuts after the last colon: "a:b" gives "b", "b" stays whole. The result points into the
// argument, not a copy.
char const* LocalName(char const* name)
{
    char const* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

} // namespace

XmlDocument::XmlDocument(std::string const& utf8)
{
    // c_str() ends at the first zero byte for the parser, so the rest would be dropped silently.
    if (utf8.find('\0') != std::string::npos)
        throw VexaException::Create(L"The XML document holds a zero byte.");
    CPLErrorReset();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    m_tree = CPLParseXMLString(utf8.c_str());
    CPLPopErrorHandler();
    // Copied before the reset below clears it; the reset above keeps an older error out of this
    // message.
    std::wstring const message = FromUtf8(std::string(CPLGetLastErrorMsg()));
    CPLErrorReset();
    // The parser also keeps <?xml ...?> and <!DOCTYPE ...> as top-level elements, with names
    // starting with '?' or '!'.
    for (CPLXMLNode const* n = m_tree; n; n = n->psNext)
        if (n->eType == CXT_Element && n->pszValue[0] != '?' && n->pszValue[0] != '!') {
            m_root = n;
            break;
        }
    if (!m_root) {
        // The destructor does not run when a constructor throws, so the tree is freed here.
        if (m_tree)
            CPLDestroyXMLNode(m_tree);
        m_tree = nullptr;
        throw VexaException::Create(
            (L"The XML document cannot be read" + (message.empty() ? std::wstring(L".") : L": " + message)).c_str());
    }
}

XmlDocument::~XmlDocument()
{
    if (m_tree)
        CPLDestroyXMLNode(m_tree);
}

std::wstring XmlDocument::Name(CPLXMLNode const* element)
{
    return FromUtf8(std::string(LocalName(element->pszValue)));
}

std::vector<CPLXMLNode const*> XmlDocument::Children(CPLXMLNode const* element, wchar_t const* name)
{
    std::string const wanted = name ? ToUtf8(name) : std::string();
    std::vector<CPLXMLNode const*> out;
    for (CPLXMLNode const* c = element->psChild; c; c = c->psNext)
        if (c->eType == CXT_Element && (!name || wanted == LocalName(c->pszValue)))
            out.push_back(c);
    return out;
}

namespace {

// Unlike element names, attribute names must match with their prefix: "b" does not find "a:b".
CPLXMLNode const* FindAttribute(CPLXMLNode const* element, wchar_t const* name)
{
    std::string const wanted = ToUtf8(name);
    for (CPLXMLNode const* c = element->psChild; c; c = c->psNext)
        if (c->eType == CXT_Attribute && wanted == c->pszValue)
            return c;
    return nullptr;
}

} // namespace

bool XmlDocument::HasAttribute(CPLXMLNode const* element, wchar_t const* name)
{
    return FindAttribute(element, name) != nullptr;
}

std::wstring XmlDocument::Attribute(CPLXMLNode const* element, wchar_t const* name, wchar_t const* fallback)
{
    CPLXMLNode const* a = FindAttribute(element, name);
    if (!a)
        return fallback ? fallback : L"";
    // A present but empty attribute gives an empty string, not the fallback.
    return a->psChild && a->psChild->pszValue ? FromUtf8(std::string(a->psChild->pszValue)) : std::wstring();
}

std::vector<std::wstring> XmlDocument::AttributeNames(CPLXMLNode const* element)
{
    std::vector<std::wstring> out;
    for (CPLXMLNode const* c = element->psChild; c; c = c->psNext)
        if (c->eType == CXT_Attribute)
            out.push_back(FromUtf8(std::string(c->pszValue)));
    return out;
}

// Joins the direct text pieces and skips nested elements: "x<b>y</b>z" gives "xz".
std::wstring XmlDocument::Text(CPLXMLNode const* element)
{
    std::string out;
    for (CPLXMLNode const* c = element->psChild; c; c = c->psNext)
        if (c->eType == CXT_Text && c->pszValue)
            out += c->pszValue;
    return FromUtf8(out);
}

} // namespace vexadata
