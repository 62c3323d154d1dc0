#pragma once

#include "vexa_export.h"

#include <string>

class VexaIConnection;
class VexaISpatialContextReader;
class VexaXmlSpatialContextFlags;
class VexaXmlSpatialContextWriter;

// The spatial contexts of a connection as XML, and back.
class VEXA_EXPORT VexaXmlSpatialContextSerializer {
public:
    VexaXmlSpatialContextSerializer() = delete;

    // Writes every spatial context that the connection's get-spatial-contexts
    // command (11) gives, in its order. Library errors leave as VexaException*.
    static void XmlSerialize(VexaIConnection* connection, VexaXmlSpatialContextWriter* writer,
                             VexaXmlSpatialContextFlags* flags);
    // The "SpatialContext" elements directly inside the document element of
    // a UTF-8 document, in document order (a new reader for the caller).
    // Throws for a document that is not well-formed.
    static VexaISpatialContextReader* XmlDeserialize(std::string const& utf8);
};
