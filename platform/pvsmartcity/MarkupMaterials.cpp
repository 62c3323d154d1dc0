/*
 * Turns a markup style into the materials its outline and area are drawn with. The colour and the
 * image name are worked out from the style first, and together with the kind they form the key
 * under which a material is looked up or made. Styles that agree in these share one material,
 * whatever their scales or smoothing.
 */
#include "MarkupMaterials.h"

#include "AssetName.h"
#include "EffectDefinition.h"
#include "MarkupStyle.h"

namespace SmartCity {

namespace {

enum Kind { Outline = 0, Fill = 1 };

} // namespace

// A strong orange: seen on terrain, water and roads alike.
const zyl::Color4B MarkupMaterials::DefaultColor(255, 140, 0, 255);

MarkupMaterials::MarkupMaterials() = default;
MarkupMaterials::~MarkupMaterials() = default;

zyl::Color4B MarkupMaterials::StyleColor(uint32_t argb)
{
    if (argb == 0)
        return DefaultColor;
    unsigned char alpha = static_cast<unsigned char>(argb >> 24);
    // Zero as a whole has already returned, so 0x00102030 becomes (16, 32, 48, 255), while opaque
    // black, 0xFF000000, stays black.
    if (alpha == 0)
        alpha = 255;
    return zyl::Color4B(static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                        static_cast<unsigned char>(argb), alpha);
}

std::wstring MarkupMaterials::FillImage(const MarkupStyle& style)
{
    return AssetName::IsSafe(style.fillFile) ? style.fillFile : std::wstring();
}

std::wstring MarkupMaterials::StrokeImage(const MarkupStyle& style)
{
    return AssetName::IsSafe(style.strokeFile) ? style.strokeFile : std::wstring();
}

const zyl::EffectDefinition* MarkupMaterials::outline(const MarkupStyle& style)
{
    return material(Outline, StyleColor(style.argb), StrokeImage(style));
}

const zyl::EffectDefinition* MarkupMaterials::fill(const MarkupStyle& style)
{
    zyl::Color4B color = StyleColor(style.argb);
    // Rounds up, so 255 gives 128 and 1 stays 1: a visible colour never fades to nothing.
    color.a = static_cast<unsigned char>((color.a + 1) / 2);
    return material(Fill, color, FillImage(style));
}

const zyl::EffectDefinition* MarkupMaterials::material(int kind, const zyl::Color4B& color, const std::wstring& image)
{
    // The map holds pointers, so materials already handed out stay where they are when later ones
    // are added.
    std::unique_ptr<zyl::EffectDefinition>& slot = m_materials[{kind, std::to_wstring(color.packed()) + L"|" + image}];
    if (!slot) {
        slot = std::make_unique<zyl::EffectDefinition>();
        slot->diffuseColor = color;
        slot->ambientColor = color;
        if (!image.empty()) {
            zyl::EffectDefinition::Texture texture;
            texture.fileName = image;
            slot->textures.push_back(texture);
        }
    }
    return slot.get();
}

} // namespace SmartCity
