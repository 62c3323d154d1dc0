#pragma once

#include "VexaICommand.h"

#include <string>

class VexaFilter;

// A command on the features of one class, optionally restricted by a filter.
// The class name is "Class", "Schema:Class" or ":Class".
class VEXA_EXPORT VexaIFeatureCommand : public VexaICommand {
public:
    wchar_t const* GetFeatureClassName() const { return m_className.c_str(); }
    void SetFeatureClassName(wchar_t const* name) { m_className = name ? name : L""; }
    // The filter (a reference for the caller); null means every feature.
    VexaFilter* GetFilter();
    void SetFilter(VexaFilter* filter);
    // Parses the text (VexaFilter::Parse); null or empty clears the filter.
    void SetFilter(wchar_t const* text);

protected:
    VexaIFeatureCommand() = default;
    ~VexaIFeatureCommand() override;

    std::wstring m_className;
    VexaFilter* m_filter = nullptr;
};
