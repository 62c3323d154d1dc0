#pragma once

#include "VexaIDisposable.h"

class VexaIdentifier;
class VexaValueExpression;

// A property name and the value an insert or update writes into it. A null
// value pointer writes null.
class VEXA_EXPORT VexaPropertyValue : public VexaIDisposable {
public:
    static VexaPropertyValue* Create(wchar_t const* name, VexaValueExpression* value);
    static VexaPropertyValue* Create(VexaIdentifier* name, VexaValueExpression* value);

    VexaIdentifier* GetName();
    void SetName(VexaIdentifier* name);
    void SetName(wchar_t const* name);
    VexaValueExpression* GetValue();
    void SetValue(VexaValueExpression* value);
    // The name's last part, without a reference (valid while the name stays).
    wchar_t const* NameText() const;
    // The value without a reference (valid while it stays); may be null.
    VexaValueExpression* PeekValue() const { return m_value; }

protected:
    VexaPropertyValue() = default;
    ~VexaPropertyValue() override;

private:
    VexaIdentifier* m_name = nullptr;
    VexaValueExpression* m_value = nullptr;
};
