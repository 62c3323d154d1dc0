/*
 * Describes a geometry property by a coarse type mask, an optional list of exact types, elevation,
 * measure and read-only flags, and an optional spatial context. The setters store their values
 * independently: changing the mask does not touch the exact list, and neither is checked against
 * the other here.
 */
#pragma once

#include "VexaPropertyDefinition.h"
#include "VexaTypes.h"

#include <vector>

// A property that holds a geometry (VGF).
class VEXA_EXPORT VexaGeometricPropertyDefinition : public VexaPropertyDefinition {
public:
    static VexaGeometricPropertyDefinition* Create(wchar_t const* name, wchar_t const* description,
                                                   bool system = false);

    VexaPropertyType GetPropertyType() const override { return VexaPropertyType_GeometricProperty; }
    // Bits of VexaGeometricType.
    int GetGeometryTypes() const { return m_types; }
    void SetGeometryTypes(int types) { m_types = types; }
    // The exact geometry types allowed; empty means any of the mask.
    VexaGeometryType const* GetSpecificGeometryTypes(int& count) const;
    // Replaces the whole list with a copy of the first count entries, so the caller keeps its
    // array.
    void SetSpecificGeometryTypes(VexaGeometryType const* types, int count);
    bool GetHasElevation() const { return m_hasElevation; }
    void SetHasElevation(bool value) { m_hasElevation = value; }
    bool GetHasMeasure() const { return m_hasMeasure; }
    void SetHasMeasure(bool value) { m_hasMeasure = value; }
    bool GetReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    // The spatial context's name; null when there is none.
    wchar_t const* GetSpatialContextAssociation() const { return m_hasContext ? m_context.c_str() : nullptr; }
    void SetSpatialContextAssociation(wchar_t const* name);

protected:
    using VexaPropertyDefinition::VexaPropertyDefinition;
    ~VexaGeometricPropertyDefinition() override;

private:
    // A new property starts with the full mask and an empty exact list.
    int m_types = VexaGeometricType_All;
    std::vector<VexaGeometryType> m_specific;
    bool m_hasElevation = false;
    bool m_hasMeasure = false;
    bool m_readOnly = false;
    std::wstring m_context;
    // Lets the getter return null instead of an empty string; it must change together with
    // m_context.
    bool m_hasContext = false;
};
