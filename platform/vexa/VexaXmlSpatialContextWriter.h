#pragma once

#include "VexaIDisposable.h"

#include <string>

class VexaXmlWriter;

// Writes spatial contexts into an XML writer, one "SpatialContext" element
// per WriteSpatialContext with the values set before it.
class VEXA_EXPORT VexaXmlSpatialContextWriter : public VexaIDisposable {
public:
    static VexaXmlSpatialContextWriter* Create(VexaXmlWriter* writer);

    void SetName(wchar_t const* v) { m_name = v ? v : L""; }
    void SetDescription(wchar_t const* v) { m_description = v ? v : L""; }
    void SetCoordinateSystem(wchar_t const* v) { m_cs = v ? v : L""; }
    void SetCoordinateSystemWkt(wchar_t const* v) { m_wkt = v ? v : L""; }
    // Throws when no name is set.
    void WriteSpatialContext();

protected:
    VexaXmlSpatialContextWriter() = default;
    ~VexaXmlSpatialContextWriter() override;

private:
    VexaXmlWriter* m_writer = nullptr;
    std::wstring m_name, m_description, m_cs, m_wkt;
};
