#pragma once

// Internal to the usage-data logger: one named, typed value of a state,
// turned into the client's attribute when an event is reported. Held by
// shared pointers made from the concrete type, so no virtual destructor.

#include <cstdint>
#include <string>

namespace uxm {
class UxlAttribute;
}

namespace zyl {

class UFPAttribute {
public:
    explicit UFPAttribute(const std::wstring& name) : m_name(name) {}
    const std::wstring& name() const { return m_name; }
    // The client's attribute for this value; may be null.
    virtual uxm::UxlAttribute* createClientAttribute() const = 0;

protected:
    ~UFPAttribute() = default;

private:
    std::wstring m_name;
};

class UFPBoolAttribute final : public UFPAttribute {
public:
    UFPBoolAttribute(const std::wstring& name, bool value) : UFPAttribute(name), m_value(value) {}
    uxm::UxlAttribute* createClientAttribute() const override;

private:
    bool m_value;
};

class UFPIntAttribute final : public UFPAttribute {
public:
    UFPIntAttribute(const std::wstring& name, int64_t value) : UFPAttribute(name), m_value(value) {}
    uxm::UxlAttribute* createClientAttribute() const override;

private:
    int64_t m_value;
};

class UFPDoubleAttribute final : public UFPAttribute {
public:
    UFPDoubleAttribute(const std::wstring& name, double value) : UFPAttribute(name), m_value(value) {}
    uxm::UxlAttribute* createClientAttribute() const override;

private:
    double m_value;
};

class UFPStringAttribute final : public UFPAttribute {
public:
    UFPStringAttribute(const std::wstring& name, const std::wstring& value) : UFPAttribute(name), m_value(value) {}
    uxm::UxlAttribute* createClientAttribute() const override;

private:
    std::wstring m_value;
};

} // namespace zyl
