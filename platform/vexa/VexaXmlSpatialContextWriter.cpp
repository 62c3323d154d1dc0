/*
 * Turns the values held by the setters into one nested element on the XML writer. The values stay
 * after a write, so whatever is not set again appears in the next element too.
 */
#include "VexaXmlSpatialContextWriter.h"

#include "VexaException.h"
#include "VexaRef.h"
#include "VexaXmlWriter.h"

VexaXmlSpatialContextWriter* VexaXmlSpatialContextWriter::Create(VexaXmlWriter* writer)
{
    auto* w = new VexaXmlSpatialContextWriter();
    try {
        vexaref::Assign(w->m_writer, writer, L"A spatial context writer needs an XML writer.");
    } catch (...) {
        // No caller holds the new object yet, so it must be released here.
        w->Release();
        throw;
    }
    return w;
}

VexaXmlSpatialContextWriter::~VexaXmlSpatialContextWriter()
{
    vexaref::Drop(m_writer);
}

void VexaXmlSpatialContextWriter::WriteSpatialContext()
{
    // Checked before the first write, so a refusal leaves no half-written element behind.
    if (m_name.empty())
        throw VexaException::Create(L"A spatial context needs a name.");
    m_writer->WriteStartElement(L"SpatialContext");
    m_writer->WriteAttribute(L"name", m_name.c_str());
    m_writer->WriteAttribute(L"description", m_description.c_str());
    m_writer->WriteAttribute(L"coordinateSystem", m_cs.c_str());
    // Well-known texts are long; as character data they stay readable.
    m_writer->WriteStartElement(L"CoordinateSystemWkt");
    m_writer->WriteCharacters(m_wkt.c_str());
    m_writer->WriteEndElement();
    m_writer->WriteEndElement();
}
