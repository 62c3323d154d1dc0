#pragma once

#include "AObject.h"
#include "AutoPtr.h"
#include "ParameterValues.h"
#include "grafo_export.h"

namespace Grafo::Devices {

class ADrawContext;
class IRenderEffect;

// The per-object settings of an effect: one value per parameter of the
// effect (by index, with dirty flags), a slot for the effect's own data
// (NestedEffectData for effects that draw through compiled variants) and an
// explicit transparency flag. An instance keeps its effect alive.
class GRAFO_EXPORT EffectInstance : public Objects::AObject {
public:
    explicit EffectInstance(IRenderEffect* effect, unsigned serial = 0);

    IRenderEffect* Effect() const { return m_effect.get(); }
    unsigned Serial() const { return m_serial; }

    ParameterValues& Values() { return m_values; }
    const ParameterValues& Values() const { return m_values; }
    bool IsDirty() const { return m_values.IsDirty(); }
    void ClearDirty() { m_values.ClearDirty(); }
    // The index of a parameter of the effect, -1 when it has none.
    int IndexOf(const Objects::Name* name) const;

    // The effect's data for this instance (null when none).
    Objects::AObject* EffectData() const { return m_effectData.get(); }
    void EffectData(Objects::AObject* data) { m_effectData = data; }

    // Drawn after the opaque items when true. The base answers the explicit
    // flag; effects with an opacity answer more.
    virtual bool IsTransparent(const ADrawContext& context) const;
    bool ExplicitTransparency() const { return m_transparent; }
    void SetTransparent(bool on) { m_transparent = on; }

    const Objects::Name* ClassName() const override;
    Objects::AObject* GetInterface(const Objects::Name* name) override;
    // A new instance of the same effect with the same values, flag and a
    // clone of the effect data.
    Objects::AObject* Clone() const override;

protected:
    EffectInstance(const EffectInstance& other);
    ~EffectInstance() override;
    // Copies values, flag and a clone of the effect data from another
    // instance (subclasses' Clone).
    void CopyFrom(const EffectInstance& other);

private:
    Objects::AutoPtr<IRenderEffect> m_effect;
    unsigned m_serial;
    ParameterValues m_values;
    Objects::AutoPtr<Objects::AObject> m_effectData;
    bool m_transparent = false;
};

} // namespace Grafo::Devices
