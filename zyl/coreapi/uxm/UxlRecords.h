#pragma once

#include "pvcoreapi_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace uxm {

// The usage-data client's own records of one event: a waypoint holds
// states, a state holds typed attributes. Made with Create and handed to
// the owner named at each call (a state owns its attributes, a waypoint its
// states, the facade the waypoint it is given); never released by the
// caller afterwards.
class PVCOREAPI_EXPORT UxlAttribute {
public:
    enum Kind { Bool, Int64, Double, Text };

    static UxlAttribute* Create(const wchar_t* name, bool value);
    static UxlAttribute* Create(const wchar_t* name, int64_t value);
    static UxlAttribute* Create(const wchar_t* name, double value);
    static UxlAttribute* Create(const wchar_t* name, const wchar_t* value);

    const std::wstring& name() const { return m_name; }
    Kind kind() const { return m_kind; }
    bool boolValue() const { return m_bool; }
    int64_t intValue() const { return m_int; }
    double doubleValue() const { return m_double; }
    const std::wstring& textValue() const { return m_text; }

private:
    UxlAttribute(const wchar_t* name, Kind kind);

    std::wstring m_name;
    Kind m_kind;
    bool m_bool = false;
    int64_t m_int = 0;
    double m_double = 0.0;
    std::wstring m_text;
};

class PVCOREAPI_EXPORT UxlState {
public:
    // Null for a null name.
    static UxlState* Create(const wchar_t* name);
    ~UxlState();

    // Takes ownership; a null attribute is ignored.
    void AddAttribute(UxlAttribute* attribute);

    const std::wstring& name() const { return m_name; }
    const std::vector<std::unique_ptr<UxlAttribute>>& attributes() const { return m_attributes; }

private:
    explicit UxlState(const wchar_t* name);

    std::wstring m_name;
    std::vector<std::unique_ptr<UxlAttribute>> m_attributes;
};

class PVCOREAPI_EXPORT UxlWaypoint {
public:
    // Null for a null or empty name.
    static UxlWaypoint* Create(const wchar_t* name);
    ~UxlWaypoint();

    // Takes ownership; a null state is ignored.
    void AddState(UxlState* state);

    const std::wstring& name() const { return m_name; }
    const std::vector<std::unique_ptr<UxlState>>& states() const { return m_states; }

private:
    explicit UxlWaypoint(const wchar_t* name);

    std::wstring m_name;
    std::vector<std::unique_ptr<UxlState>> m_states;
};

} // namespace uxm
