/*
 * Declares the value holder for one object drawn with the solid effect. Each property is a getter
 * and setter pair over values kept in the base class, so the only state added here is the cached
 * key. The effect reads the values, computes a key from them and stores it back before drawing.
 */
#pragma once

#include "EffectInstance.h"
#include "TextureInstance.h"
#include "Vectors.h"
#include "ZYLBasicMaterialEffectInstance.h"
#include "pvvisualization_export.h"

namespace zyl {

// The per-object values of a ZYLSolidEffect; setters refuse values outside
// their range silently.
class PVVISUALIZATION_EXPORT ZYLSolidEffectInstance : public Grafo::Devices::EffectInstance {
public:
    // The serial is handed on to the base class; the effect's NewInstance supplies it.
    ZYLSolidEffectInstance(Grafo::Devices::IRenderEffect& effect, unsigned serial);

    static int NetObjectCount();

    Grafo::vec3<float> Color() const;
    void Color(const Grafo::vec3<float>& c);
    float Opacity() const;
    void Opacity(float o);
    Grafo::Devices::TextureInstance* Texture() const;
    void Texture(Grafo::Devices::TextureInstance* t);
    bool TextureAlphaFlag() const;
    void TextureAlphaFlag(bool on);
    zyl::TextureBlendMode TextureBlendMode() const;
    void TextureBlendMode(zyl::TextureBlendMode mode);
    bool UseDrawOrderZ() const;
    void UseDrawOrderZ(bool on);
    bool InstancedFlag() const;
    void InstancedFlag(bool on);

    bool IsTransparent(const Grafo::Devices::ADrawContext& context) const override;
    Grafo::Objects::AObject* Clone() const override;

    // The key for these values and a context (null: none), without the
    // effect's output-depth bit.
    unsigned ComputeSpecializationKey(const Grafo::Devices::ADrawContext* context) const;
    // The key as the effect last stored it, including the output-depth bit that
    // ComputeSpecializationKey strips.
    unsigned key() const { return m_key; }
    void key(unsigned k) { m_key = k; }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    // Protected, so outside code cannot delete an instance directly or put one on the stack.
    ~ZYLSolidEffectInstance() override;

private:
    unsigned m_key = 0;
};

} // namespace zyl
