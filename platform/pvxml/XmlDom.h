#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include "XmlParserLimits.h"
#include "pvxml_export.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace XML {

// The document-model side of the layer: a whole document parsed into a
// Xerces DOM tree, read with a few getters, built with a few adders and
// written back pretty-printed. Parsing is as hardened as the streaming
// reader's: the bytes pass the same checks first (no DOCTYPE, attribute
// value length and count, nesting depth), no DTD, schema or external entity
// is ever loaded, and entity expansion is capped.

// Parses the file at path (UTF-8 file name). Empty when the file cannot be
// read or is refused; error (when given) then says why. The document holds
// the library initialised while it lives.
//
// schema, when not empty, makes the parse validating: it names one local
// schema file, as a plain path, as a "file:" URL ("file:///a/b%20c.xsd",
// percent escapes decoded) or as a schema location pair "<namespace>
// file:///..." whose namespace the document's root element must be in.
// Only that file is read, with the same checks on its bytes as a document's
// (no DOCTYPE, the limits); nothing it includes or imports and no schema
// location a document names is ever opened, and any other URL is refused.
// A document that does not validate is refused with the parser's reason.
PVXML_EXPORT std::shared_ptr<xercesc::DOMDocument> ParseDocument(const std::string& path,
                                                                 const std::string& schema = std::string(),
                                                                 std::string* error = nullptr,
                                                                 const XmlParserLimits& limits = XmlParserLimits());
// The same over bytes in memory.
PVXML_EXPORT std::shared_ptr<xercesc::DOMDocument>
ParseDocumentFromMemory(const std::string& bytes, std::string* error = nullptr,
                        const XmlParserLimits& limits = XmlParserLimits());

// An empty document with the root element of that name; holds the library
// initialised while it lives.
PVXML_EXPORT std::shared_ptr<xercesc::DOMDocument> CreateDocument(const std::wstring& rootName);

// The text content of the first child element of that name of element;
// false (text untouched) when element has none.
PVXML_EXPORT bool GetXMLElementValue(const xercesc::DOMElement* element, const std::wstring& name, std::wstring& text);
// The value of the attribute of that name; false (text untouched) when the
// element lacks it.
PVXML_EXPORT bool GetXMLAttributeValue(const xercesc::DOMElement* element, const std::wstring& name,
                                       std::wstring& text);
// The same of the first child element of element whose local name is
// childName; false (text untouched) without such a child or attribute.
PVXML_EXPORT bool GetXMLAttributeValue(const xercesc::DOMElement* element, const std::wstring& childName,
                                       const std::wstring& name, std::wstring& text);
// An element's name without its namespace prefix.
PVXML_EXPORT std::wstring ElementLocalName(const xercesc::DOMElement* element);
// An element's namespace URI; empty when it is in no namespace.
PVXML_EXPORT std::wstring ElementNamespace(const xercesc::DOMElement* element);
PVXML_EXPORT void SetXMLAttributeValue(xercesc::DOMElement* element, const std::wstring& name,
                                       const std::wstring& value);
// The element's name and whole text content.
PVXML_EXPORT std::wstring ElementName(const xercesc::DOMElement* element);
PVXML_EXPORT std::wstring ElementText(const xercesc::DOMElement* element);

// Appends to parent a new element of that name holding the text (or the
// decimal number) and returns it. namespaceUri must be empty (no namespace).
PVXML_EXPORT xercesc::DOMElement* AddElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                             const std::wstring& name);
PVXML_EXPORT xercesc::DOMElement* AddStringElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                                   const std::wstring& name, const std::wstring& text,
                                                   const std::wstring& namespaceUri = std::wstring());
PVXML_EXPORT xercesc::DOMElement* AddIntElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                                const std::wstring& name, int64_t value,
                                                const std::wstring& namespaceUri = std::wstring());

// "true" or "false".
PVXML_EXPORT std::wstring ToString(bool value);

// Writes the document as UTF-8 with pretty-printing to path: into a
// temporary file beside it that replaces the old file only when complete
// and flushed. False (error says why) when anything failed; the old file is
// then as it was.
PVXML_EXPORT bool SerializeDocument(const xercesc::DOMDocument* document, const std::string& path,
                                    std::string* error = nullptr);
// The same bytes into memory (bytes is replaced); false (error says why)
// when the document could not be serialized.
PVXML_EXPORT bool SerializeDocumentToMemory(const xercesc::DOMDocument* document, std::string& bytes,
                                            std::string* error = nullptr);

} // namespace XML
