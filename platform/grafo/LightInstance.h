#pragma once

#include "AObject.h"
#include "AutoPtr.h"
#include "BasicLightProperties.h"
#include "BasicLightValues.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// A light in a graphic scheme: its properties, which the owner may change
// between frames (a headlight follows the camera), and whether it casts
// shadows.
class GRAFO_EXPORT LightInstance : public Objects::AObject {
public:
    explicit LightInstance(const BasicLightValues& values, bool shadowed = false);
    explicit LightInstance(BasicLightProperties* properties, bool shadowed = false);

    BasicLightProperties* Properties() const { return m_properties.get(); }
    bool IsShadowed() const { return m_shadowed; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    Objects::AObject* Clone() const override;

private:
    Objects::AutoPtr<BasicLightProperties> m_properties;
    bool m_shadowed;
};

} // namespace Grafo::Devices
