#pragma once

#include "VexaICommand.h"

#include <string>

// Command 9: adds a spatial context (a named coordinate system). An existing
// context of the same name is kept unless update-existing is set.
class VEXA_EXPORT VexaICreateSpatialContext : public VexaICommand {
public:
    wchar_t const* GetName() const { return m_name.c_str(); }
    void SetName(wchar_t const* v) { m_name = v ? v : L""; }
    wchar_t const* GetDescription() const { return m_description.c_str(); }
    void SetDescription(wchar_t const* v) { m_description = v ? v : L""; }
    wchar_t const* GetCoordinateSystem() const { return m_cs.c_str(); }
    void SetCoordinateSystem(wchar_t const* v) { m_cs = v ? v : L""; }
    wchar_t const* GetCoordinateSystemWkt() const { return m_wkt.c_str(); }
    void SetCoordinateSystemWkt(wchar_t const* v) { m_wkt = v ? v : L""; }
    bool GetUpdateExisting() const { return m_update; }
    void SetUpdateExisting(bool v) { m_update = v; }
    virtual void Execute() = 0;

protected:
    VexaICreateSpatialContext() = default;
    ~VexaICreateSpatialContext() override;

    std::wstring m_name, m_description, m_cs, m_wkt;
    bool m_update = false;
};
