/*
 * Builds a connection's configuration document in a memory stream and hands it back as text.
 * Initialize sets up the stream and XML writer, gathers schema and mapping, and writes the spatial
 * contexts; WriteSchemas then appends what was gathered, ReleaseXmlWriter closes the document and
 * GetXml reads the stream. The raw pointer members each own one reference, given up through Drop.
 * m_initialized is true only after Initialize has run to its end, and both WriteSchemas and GetXml
 * refuse to work without it.
 */
#include "ConfigWriter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "StringConvert.h"
#include "VexaCatch.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaICommandCapabilities.h"
#include "VexaIConnection.h"
#include "VexaIDescribeSchema.h"
#include "VexaIDescribeSchemaMapping.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISpatialContextReader.h"
#include "VexaIoMemoryStream.h"
#include "VexaPhysicalSchemaMapping.h"
#include "VexaPhysicalSchemaMappingCollection.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"
#include "VexaStringCollection.h"
#include "VexaXmlFlags.h"
#include "VexaXmlSchemaSerializer.h"
#include "VexaXmlSpatialContextFlags.h"
#include "VexaXmlSpatialContextSerializer.h"
#include "VexaXmlSpatialContextWriter.h"
#include "VexaXmlWriter.h"

namespace zyl {

namespace {

// Takes the pointer by reference so that the member itself becomes null; a second call then does
// nothing, and tests such as the one in WriteSchemas see that the object is gone.
template <class T>
void Drop(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// Replaces what slot holds by a new object (its reference moves in).
template <class T>
void Replace(T*& slot, T* fresh)
{
    Drop(slot);
    slot = fresh;
}

// The result is empty when the created command is not a T, so callers test it before use. Share is
// used because the local pointer still owns the reference that CreateCommand returned.
template <class T>
VexaPtr<T> MakeCommand(VexaIConnection* connection, int type)
{
    VexaPtr<VexaICommand> command(connection->CreateCommand(type));
    return VexaPtr<T>::Share(dynamic_cast<T*>(command.get()));
}

// Looks the type up in the connection's own command list; an empty list gives false.
bool Offers(VexaIConnection* connection, int type)
{
    VexaPtr<VexaICommandCapabilities> caps(connection->GetCommandCapabilities());
    int count = 0;
    const int* commands = caps->GetCommands(count);
    return std::find(commands, commands + count, type) != commands + count;
}

} // namespace

ConfigWriter::ConfigWriter()
    : m_xmlWriter(nullptr)
    , m_connection(nullptr)
    , m_stream(nullptr)
    , m_schemas(nullptr)
    , m_mappings(nullptr)
    , m_contextNames(nullptr)
    , m_initialized(false)
{
}

ConfigWriter::~ConfigWriter()
{
    // The XML writer holds the stream: it goes first.
    Drop(m_xmlWriter);
    Drop(m_contextNames);
    Drop(m_mappings);
    Drop(m_schemas);
    Drop(m_stream);
    Drop(m_connection);
}

void ConfigWriter::WriteSchemas()
{
    // The writer is null again after ReleaseXmlWriter, so schemas cannot be added to a closed
    // document, even though GetXml still works then.
    if (!m_initialized || !m_xmlWriter)
        throw std::logic_error("Not initialized!");
    VexaPtr<VexaXmlFlags> flags(VexaXmlFlags::Create());
    VexaXmlSchemaSerializer::WriteSchemas(m_xmlWriter, m_schemas, flags.get());
    VexaXmlSchemaSerializer::WriteMappings(m_xmlWriter, m_mappings, flags.get());
}

std::wstring ConfigWriter::GetXml()
{
    if (!m_initialized)
        throw std::logic_error("Not initialized.");
    // All bytes are collected before the conversion, so a character of several bytes that
    // straddles two 4096-byte reads is not converted in halves.
    std::string bytes;
    m_stream->Reset();
    uint8_t buffer[4096];
    for (int64_t n; (n = m_stream->Read(buffer, sizeof buffer)) > 0;)
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    return A2W_SLOW(bytes);
}

void ConfigWriter::ReleaseXmlWriter()
{
    Drop(m_xmlWriter);
}

void ConfigWriter::SetConnection(VexaIConnection* connection)
{
    if (!connection)
        return;
    // The new reference is taken before the old one is dropped: if the same connection is passed
    // again, it cannot lose its last reference in between.
    connection->AddRef();
    Drop(m_connection);
    m_connection = connection;
}

bool ConfigWriter::Initialize(const std::wstring& schemaName, VexaIConnection* connection, bool describe)
{
    // Returns before anything is touched, so an earlier document stays readable after a call with
    // null.
    if (!connection)
        return false;
    // A new document: until it is complete, nothing of an earlier one counts.
    m_initialized = false;
    // The old writer holds the old stream, so it has to go before the stream is replaced.
    Drop(m_xmlWriter);
    Replace(m_stream, VexaIoMemoryStream::Create(4096));
    m_xmlWriter = VexaXmlWriter::Create(m_stream, true, VexaXmlWriter::LineFormat_None, 0);
    Replace(m_contextNames, VexaStringCollection::Create());

    // The lambda returns nothing, so leaving it early for want of a command looks like a normal
    // end, and Initialize goes on with an empty name list.
    if (!VexaCatch([&] {
            auto command = MakeCommand<VexaIGetSpatialContexts>(connection, VexaCommandType_GetSpatialContexts);
            if (!command)
                return;
            VexaPtr<VexaISpatialContextReader> reader(command->Execute());
            while (reader->ReadNext())
                m_contextNames->Add(reader->GetName());
            reader->Close();
        }))
        return false;

    Replace(m_schemas, VexaFeatureSchemaCollection::Create());
    Replace(m_mappings, VexaPhysicalSchemaMappingCollection::Create());

    // Two flags, because "could not ask" and "asked but not there" lead to different results
    // below.
    bool described = false;
    bool found = false;
    if (describe) {
        const bool ok = VexaCatch([&] {
            if (!Offers(connection, VexaCommandType_DescribeSchema))
                return;
            auto command = MakeCommand<VexaIDescribeSchema>(connection, VexaCommandType_DescribeSchema);
            if (!command)
                return;
            VexaPtr<VexaFeatureSchemaCollection> schemas(command->Execute());
            described = true;
            VexaPtr<VexaFeatureSchema> schema(schemas->FindItem(schemaName.c_str()));
            if (!schema)
                return;
            found = true;
            m_schemas->Add(schema.get());
            // The mapping is optional: without the command, or without an entry for this provider
            // and schema, the schema added above stands alone.
            if (!Offers(connection, VexaCommandType_DescribeSchemaMapping))
                return;
            auto mappingCommand =
                MakeCommand<VexaIDescribeSchemaMapping>(connection, VexaCommandType_DescribeSchemaMapping);
            if (!mappingCommand)
                return;
            mappingCommand->SetSchemaName(schemaName.c_str());
            VexaPtr<VexaPhysicalSchemaMappingCollection> mappings(mappingCommand->Execute());
            VexaPtr<VexaPhysicalSchemaMapping> mapping(
                mappings->FindItem(connection->GetProviderName(), schemaName.c_str()));
            if (mapping)
                m_mappings->Add(mapping.get());
        });
        if (!ok) {
            // The schema may already have been added when reading the mapping fails, so both
            // collections are emptied.
            m_schemas->Clear();
            m_mappings->Clear();
            return false;
        }
    }

    // An empty schema is made when no description was asked for, or when one was read and lacks
    // the name. If describing was asked for but the connection offers no such command, m_schemas
    // stays empty.
    if (!schemaName.empty() && (!describe || (described && !found))) {
        if (!VexaCatch([&] {
                VexaPtr<VexaFeatureSchema> empty(VexaFeatureSchema::Create(schemaName.c_str(), nullptr));
                m_schemas->Add(empty.get());
            }))
            return false;
    }

    // Comes after the reads, so a failure in them keeps the earlier connection, and before the
    // serializer, which uses m_connection. The call is virtual, and since that member is private,
    // an override has to pass the connection on to this class.
    SetConnection(connection);

    // A connection whose spatial contexts cannot be written gives no
    // document rather than a broken one.
    if (!VexaCatch([&] {
            VexaPtr<VexaXmlSpatialContextWriter> writer(VexaXmlSpatialContextWriter::Create(m_xmlWriter));
            VexaPtr<VexaXmlSpatialContextFlags> flags(VexaXmlSpatialContextFlags::Create(
                VexaXmlFlags::FeatureSchemaNamespace(), VexaXmlFlags::ErrorLevel_Normal, true,
                VexaXmlSpatialContextFlags::ConflictOption_Skip, true));
            VexaXmlSpatialContextSerializer::XmlSerialize(m_connection, writer.get(), flags.get());
        }))
        return false;

    // Set last, so that each failure return above leaves the writer uninitialized.
    m_initialized = true;
    return true;
}

} // namespace zyl
