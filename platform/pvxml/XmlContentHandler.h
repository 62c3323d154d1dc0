#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "pvxml_export.h"

namespace XML {

class XmlAttributes;

// What a streamed document reports, in document order. Text may arrive in
// several characters() calls between two element events. A handler may throw
// to stop reading: XmlStopParsing ends the read quietly (the parse returns
// false), XmlContentError becomes an XmlParseError with the position where
// the handler found the fault, any other exception passes out of the parse
// unchanged.
//
// Defined here whole, so that its type information is every user's own: a
// library that links pvxml_lazy derives handlers before pvxml is loaded.
class PVXML_EXPORT XmlContentHandler {
public:
    virtual ~XmlContentHandler() = default;
    virtual void startElement(std::u16string_view localName, const XmlAttributes& attributes) = 0;
    virtual void endElement(std::u16string_view localName) = 0;
    virtual void characters(std::u16string_view text) {}
};

// Thrown by a handler that has read what it needs.
struct XmlStopParsing {};

// Thrown by a handler that finds the content wrong (a number that is not
// one, a root element of another format); what() is UTF-8.
struct XmlContentError : std::runtime_error {
    explicit XmlContentError(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace XML
