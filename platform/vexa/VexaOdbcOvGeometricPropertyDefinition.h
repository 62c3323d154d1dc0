#pragma once

#include "VexaOdbcOvPropertyDefinition.h"

#include <string>

// Where the geometry of a geometric property is held.
enum VexaSmOvGeometricContentType {
    VexaSmOvGeometricContentType_Default = 0,
    // A point whose X, Y and (optionally) Z ordinates are numeric columns.
    VexaSmOvGeometricContentType_Ordinates = 6
};

// A geometric property; with content type 6 a point made of the X, Y and
// (when named) Z columns of the class's table.
class VEXA_EXPORT VexaOdbcOvGeometricPropertyDefinition : public VexaOdbcOvPropertyDefinition {
public:
    static VexaOdbcOvGeometricPropertyDefinition* Create(wchar_t const* name);
    VexaPropertyType GetPropertyType() const override { return VexaPropertyType_GeometricProperty; }

    VexaSmOvGeometricContentType GetGeometricContentType() const { return m_content; }
    void SetGeometricContentType(VexaSmOvGeometricContentType type) { m_content = type; }
    // Empty when not set.
    wchar_t const* GetXColumnName() const { return m_x.c_str(); }
    void SetXColumnName(wchar_t const* name) { m_x = name ? name : L""; }
    wchar_t const* GetYColumnName() const { return m_y.c_str(); }
    void SetYColumnName(wchar_t const* name) { m_y = name ? name : L""; }
    wchar_t const* GetZColumnName() const { return m_z.c_str(); }
    void SetZColumnName(wchar_t const* name) { m_z = name ? name : L""; }

protected:
    using VexaOdbcOvPropertyDefinition::VexaOdbcOvPropertyDefinition;
    ~VexaOdbcOvGeometricPropertyDefinition() override;

private:
    VexaSmOvGeometricContentType m_content = VexaSmOvGeometricContentType_Default;
    std::wstring m_x, m_y, m_z;
};
