#pragma once

#include "EffectInstance.h"
#include "TextureInstance.h"
#include "Vectors.h"
#include "mat4.h"
#include "pvvisualization_export.h"

namespace zyl {

// Where the diffuse colour of a material comes from.
enum ColorSource : int { ColorSourceMaterial = 0, ColorSourceExtraColor = 1, ColorSourceVertexColors = 2 };
// 1 lays the texture over the diffuse colour by its alpha (decal); every
// other value multiplies (plain).
enum TextureBlendMode : int { TextureBlendPlain = 0, TextureBlendDecal = 1 };

// The per-object values of a ZYLBasicMaterialEffect. Setters refuse values
// outside their range silently and keep the old value. The instance keeps
// the key its effect last computed for it.
class PVVISUALIZATION_EXPORT ZYLBasicMaterialEffectInstance : public Grafo::Devices::EffectInstance {
public:
    ZYLBasicMaterialEffectInstance(Grafo::Devices::IRenderEffect& effect, unsigned serial);

    static int NetObjectCount();

    Grafo::vec3<float> EmissiveColor() const;
    void EmissiveColor(const Grafo::vec3<float>& c);
    Grafo::vec3<float> AmbientColor() const;
    void AmbientColor(const Grafo::vec3<float>& c);
    Grafo::vec3<float> DiffuseColor() const;
    void DiffuseColor(const Grafo::vec3<float>& c);
    ColorSource DiffuseColorSource() const;
    void DiffuseColorSource(ColorSource source);
    Grafo::vec3<float> SpecularColor() const;
    void SpecularColor(const Grafo::vec3<float>& c);
    float Glossiness() const;
    void Glossiness(float g);
    float Opacity() const;
    void Opacity(float o);
    Grafo::Devices::TextureInstance* BaseTexture() const;
    void BaseTexture(Grafo::Devices::TextureInstance* t);
    bool BaseTextureAlphaFlag() const;
    void BaseTextureAlphaFlag(bool on);
    TextureBlendMode BaseTextureBlendMode() const;
    void BaseTextureBlendMode(TextureBlendMode mode);
    Grafo::Devices::TextureInstance* EnvironmentTexture() const;
    void EnvironmentTexture(Grafo::Devices::TextureInstance* t);
    float ReflectionBlend() const;
    void ReflectionBlend(float b);
    bool TwoSidedLightingFlag() const;
    void TwoSidedLightingFlag(bool on);
    bool InstancedFlag() const;
    void InstancedFlag(bool on);
    bool UVClipFlag() const;
    void UVClipFlag(bool on);
    Grafo::mat4<float> UVClipTransform() const;
    void UVClipTransform(const Grafo::mat4<float>& m);
    bool UseIBLFlag() const;
    void UseIBLFlag(bool on);
    bool VertexColorAlphaFlag() const;
    void VertexColorAlphaFlag(bool on);

    bool IsTransparent(const Grafo::Devices::ADrawContext& context) const override;
    Grafo::Objects::AObject* Clone() const override;

    // The key of macro bits for these values and a context (null: none).
    // With a context, it notes the scheme's receive-shadow state and, when it
    // recomputes, the device's scene stamp.
    unsigned ComputeSpecializationKey(const Grafo::Devices::ADrawContext* context, unsigned maxLights);
    unsigned key() const { return m_key; }
    void key(unsigned k) { m_key = k; }

    const Grafo::Objects::Name* ClassName() const override;
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override;

protected:
    ~ZYLBasicMaterialEffectInstance() override;

private:
    unsigned m_key = 0;
    uint64_t m_sceneStamp = 0;
    bool m_receiveShadow = true;
};

} // namespace zyl
