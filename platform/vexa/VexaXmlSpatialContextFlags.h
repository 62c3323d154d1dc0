#pragma once

#include "VexaXmlFlags.h"

// Options of the spatial context serialiser. The conflict option says what a
// reader that creates the contexts in a store does with a name that exists
// there; the layer's readers only list contexts, so it is kept for callers.
// Without include-default the context named "Default" is not written.
class VEXA_EXPORT VexaXmlSpatialContextFlags : public VexaXmlFlags {
public:
    enum ConflictOption {
        ConflictOption_Add = 0,
        ConflictOption_Update = 1,
        ConflictOption_Skip = 2,
        ConflictOption_Fail = 3
    };

    static VexaXmlSpatialContextFlags* Create(wchar_t const* url = FeatureSchemaNamespace(),
                                              ErrorLevel level = ErrorLevel_Normal, bool nameAdjust = true,
                                              ConflictOption conflict = ConflictOption_Add,
                                              bool includeDefault = false);
    ConflictOption GetConflictOption() const { return m_conflict; }
    bool GetIncludeDefault() const { return m_includeDefault; }

protected:
    VexaXmlSpatialContextFlags(wchar_t const* url, ErrorLevel level, bool nameAdjust, ConflictOption conflict,
                               bool includeDefault);
    ~VexaXmlSpatialContextFlags() override;

private:
    ConflictOption m_conflict;
    bool m_includeDefault;
};
