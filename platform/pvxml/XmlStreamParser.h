#pragma once

#include <cstddef>
#include <string>

#include "InitializeAndTerminationGuard.h"
#include "XmlParserLimits.h"
#include "pvxml_export.h"

namespace XML {

class XmlContentHandler;

// The hardened streaming reader: a document is read once, front to back,
// and reported to a handler; nothing of it is kept. Its set-up never reads
// an external DTD, never opens an entity's system id (file or network), never
// loads a schema, refuses a DOCTYPE (XmlParserLimits::refuseDoctype), caps
// entity expansion and element depth.
//
// A reader belongs to one thread at a time; separate readers may run on
// separate threads.
class PVXML_EXPORT XmlStreamParser {
public:
    explicit XmlStreamParser(const XmlParserLimits& limits = XmlParserLimits());

    // Reads the file (opened read-only; a UTF-8 path). True when the whole
    // document was read; false when the handler stopped it with
    // XmlStopParsing. Throws XmlParseError for a file that cannot be opened
    // or a document that is malformed, truncated or refused; exceptions of
    // the handler pass out unchanged.
    bool parseFile(const std::string& path, XmlContentHandler& handler) const;
    // The same over bytes in memory.
    bool parseMemory(const char* data, size_t size, XmlContentHandler& handler) const;

    const XmlParserLimits& limits() const { return m_limits; }

private:
    InitializeAndTerminationGuard m_guard;
    XmlParserLimits m_limits;
};

} // namespace XML
