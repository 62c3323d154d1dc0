/*
 * Copies spatial contexts between a connection and XML. Writing pulls rows from the connection's
 * reader and pushes them one at a time through the writer's setters; reading gathers the rows of a
 * parsed document into a list and hands that list to a new reader, so the result does not depend
 * on the document object staying alive.
 */
#include "VexaXmlSpatialContextSerializer.h"

#include "VexaException.h"
#include "VexaIConnection.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISpatialContextReader.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"
#include "VexaXmlSpatialContextFlags.h"
#include "VexaXmlSpatialContextWriter.h"
#include "data/SpatialContextListReader.h"
#include "data/XmlDocument.h"

#include <cwchar>

void VexaXmlSpatialContextSerializer::XmlSerialize(VexaIConnection* connection, VexaXmlSpatialContextWriter* writer,
                                                   VexaXmlSpatialContextFlags* flags)
{
    if (!connection || !writer)
        throw VexaException::Create(L"Spatial contexts are written from a connection into a writer.");
    // Null flags include the default context, whereas a flags object made with Create's default
    // arguments leaves it out.
    bool const includeDefault = !flags || flags->GetIncludeDefault();
    VexaPtr<VexaICommand> command(connection->CreateCommand(VexaCommandType_GetSpatialContexts));
    auto* get = dynamic_cast<VexaIGetSpatialContexts*>(command.get());
    if (!get)
        throw VexaException::Create(L"The connection gives no spatial contexts.");
    VexaPtr<VexaISpatialContextReader> reader(get->Execute());
    while (reader->ReadNext()) {
        if (!includeDefault && std::wcscmp(reader->GetName(), L"Default") == 0)
            continue;
        // The writer keeps its values between elements, so all four are set for each row; a
        // skipped setter would carry over the previous context's text.
        writer->SetName(reader->GetName());
        writer->SetDescription(reader->GetDescription());
        writer->SetCoordinateSystem(reader->GetCoordinateSystem());
        writer->SetCoordinateSystemWkt(reader->GetCoordinateSystemWkt());
        writer->WriteSpatialContext();
    }
    reader->Close();
}

VexaISpatialContextReader* VexaXmlSpatialContextSerializer::XmlDeserialize(std::string const& utf8)
{
    using vexadata::XmlDocument;
    XmlDocument doc(utf8);
    std::vector<vexadata::SpatialContextRow> rows;
    for (CPLXMLNode const* e : XmlDocument::Children(doc.Root(), L"SpatialContext")) {
        vexadata::SpatialContextRow row;
        row.name = XmlDocument::Attribute(e, L"name");
        // One nameless element fails the whole call, and no rows are returned.
        if (row.name.empty())
            throw VexaException::Create(L"A spatial context of the XML document has no name.");
        row.description = XmlDocument::Attribute(e, L"description");
        row.cs = XmlDocument::Attribute(e, L"coordinateSystem");
        // If several such children exist, the last one wins; with none, wkt stays empty.
        for (CPLXMLNode const* w : XmlDocument::Children(e, L"CoordinateSystemWkt"))
            row.wkt = XmlDocument::Text(w);
        rows.push_back(std::move(row));
    }
    return vexadata::SpatialContextListReader::Create(std::move(rows));
}
