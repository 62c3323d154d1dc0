#pragma once

// A parsed XML document of the layer's serialisers (internal), over GDAL's
// small XML parser (entities and character references decoded). Element
// names are compared without a namespace prefix.

#include <string>
#include <vector>

struct CPLXMLNode;

namespace vexadata {

class XmlDocument {
public:
    // Throws a VexaException with the parser's message when the text is no
    // well-formed document.
    explicit XmlDocument(std::string const& utf8);
    ~XmlDocument();
    XmlDocument(XmlDocument const&) = delete;
    XmlDocument& operator=(XmlDocument const&) = delete;

    // The document element.
    CPLXMLNode const* Root() const { return m_root; }

    static std::wstring Name(CPLXMLNode const* element);
    // The element children, all or those named so.
    static std::vector<CPLXMLNode const*> Children(CPLXMLNode const* element, wchar_t const* name = nullptr);
    static bool HasAttribute(CPLXMLNode const* element, wchar_t const* name);
    static std::wstring Attribute(CPLXMLNode const* element, wchar_t const* name, wchar_t const* fallback = L"");
    // The names of every attribute.
    static std::vector<std::wstring> AttributeNames(CPLXMLNode const* element);
    // The character data directly inside.
    static std::wstring Text(CPLXMLNode const* element);

private:
    CPLXMLNode* m_tree = nullptr;
    CPLXMLNode const* m_root = nullptr;
};

} // namespace vexadata
