#pragma once

#include <string>

#include "pvcore_export.h"

class VexaFeatureSchemaCollection;
class VexaIConnection;
class VexaIoMemoryStream;
class VexaPhysicalSchemaMappingCollection;
class VexaStringCollection;
class VexaXmlWriter;

namespace zyl {

// Writes the configuration document of a data access connection: its
// spatial contexts, then feature schemas and physical schema mappings, as
// XML into memory. Initialize starts a document for a connection (with the
// connection's own schema and mapping when asked to describe); a derived
// writer adds classes; WriteSchemas writes them; releasing the XML writer
// completes the document, which GetXml returns. Made on the stack by its user.
class PVCORE_EXPORT ConfigWriter {
public:
    ConfigWriter();
    ConfigWriter(const ConfigWriter&) = delete;
    ConfigWriter& operator=(const ConfigWriter&) = delete;
    virtual ~ConfigWriter();

    // Throws std::logic_error "Not initialized!" before a successful Initialize.
    // Library errors leave as VexaException*.
    virtual void WriteSchemas();
    // The document as written so far (complete once ReleaseXmlWriter ran).
    // Throws std::logic_error "Not initialized." before a successful Initialize.
    virtual std::wstring GetXml();
    // Starts a new document for the connection: false for a null connection
    // or when its spatial contexts or (with describe) its schema named
    // schemaName cannot be read. Without describe, or when the connection
    // has no such schema, an empty schema of that name is written.
    virtual bool Initialize(const std::wstring& schemaName, VexaIConnection* connection, bool describe);
    // Keeps the connection (a reference of its own); null is ignored.
    virtual void SetConnection(VexaIConnection* connection);

    // Ends every open element; the document is complete.
    void ReleaseXmlWriter();

protected:
    bool IsInitialized() const { return m_initialized; }
    VexaFeatureSchemaCollection* Schemas() const { return m_schemas; }
    VexaPhysicalSchemaMappingCollection* Mappings() const { return m_mappings; }

private:
    VexaXmlWriter* m_xmlWriter;
    VexaIConnection* m_connection;
    VexaIoMemoryStream* m_stream;
    VexaFeatureSchemaCollection* m_schemas;
    VexaPhysicalSchemaMappingCollection* m_mappings;
    // Names of the connection's spatial contexts (collected, not used further).
    VexaStringCollection* m_contextNames;
    bool m_initialized;
};

} // namespace zyl
