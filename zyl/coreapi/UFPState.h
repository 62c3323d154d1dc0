/*
 * Holds the state's name and its attributes, which hang on shared pointers. The constructors take
 * the first attribute with the name, and addAttribute offers the same value types for further
 * ones.
 */
#pragma once

#include "pvcoreapi_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

// A forward declaration is enough here, as shared_ptr can hold an incomplete type; code that reads
// an attribute needs the full class.
class UFPAttribute;

// A named group of typed attributes of a usage-data event. A copy shares
// the attribute objects of the original.
class PVCOREAPI_EXPORT UFPState {
public:
    UFPState(const std::wstring& name, const std::wstring& attribute, bool value);
    UFPState(const std::wstring& name, const std::wstring& attribute, int64_t value);
    UFPState(const std::wstring& name, const std::wstring& attribute, int value);
    UFPState(const std::wstring& name, const std::wstring& attribute, double value);
    UFPState(const std::wstring& name, const std::wstring& attribute, const std::wstring& value);
    // Without this overload a string literal would pick bool, since pointer to bool is a standard
    // conversion and wstring a user-defined one.
    UFPState(const std::wstring& name, const std::wstring& attribute, const wchar_t* value);

    void addAttribute(const std::wstring& attribute, bool value);
    void addAttribute(const std::wstring& attribute, int64_t value);
    void addAttribute(const std::wstring& attribute, int value);
    void addAttribute(const std::wstring& attribute, double value);
    void addAttribute(const std::wstring& attribute, const std::wstring& value);
    void addAttribute(const std::wstring& attribute, const wchar_t* value);

    std::wstring getName() const { return m_name; }
    const std::vector<std::shared_ptr<UFPAttribute>>& getAttributes() const { return m_attributes; }

private:
    std::wstring m_name;
    std::vector<std::shared_ptr<UFPAttribute>> m_attributes;
};

} // namespace zyl
