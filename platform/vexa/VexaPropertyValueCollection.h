#pragma once

#include "VexaCollection.h"

class VexaPropertyValue;

// The property values of an insert or update, in order.
class VEXA_EXPORT VexaPropertyValueCollection : public VexaCollection<VexaPropertyValue> {
public:
    static VexaPropertyValueCollection* Create();
    // The value for a property name (a reference for the caller), or null.
    VexaPropertyValue* FindItem(wchar_t const* name);

protected:
    VexaPropertyValueCollection() = default;
    ~VexaPropertyValueCollection() override;
};
