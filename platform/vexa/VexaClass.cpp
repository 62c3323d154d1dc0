/*
 * Creates classes that carry no main geometry, leaving the property lists to the base class.
 */
#include "VexaClass.h"

VexaClass* VexaClass::Create(wchar_t const* name, wchar_t const* description)
{
    return new VexaClass(name, description);
}

VexaClass::~VexaClass() = default;
