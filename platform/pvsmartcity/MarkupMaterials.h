#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Color4B.h"
#include "pvsmartcity_export.h"

namespace zyl {
class EffectDefinition;
} // namespace zyl

namespace SmartCity {

struct MarkupStyle;

// The materials of drawn markups, made once per colour and fill image and
// kept for the owner's life: processors hold on to material pointers until
// their model ends, and the preview's model ends after the markup
// generator has returned. Markups are drawn unlit (no normals), so a
// sketch shows the colour that was chosen.
//
// Threads: belongs to the thread of its owner's runs.
class PVSMARTCITY_EXPORT MarkupMaterials {
public:
    MarkupMaterials();
    ~MarkupMaterials();
    MarkupMaterials(const MarkupMaterials&) = delete;
    MarkupMaterials& operator=(const MarkupMaterials&) = delete;

    // The outline's material: the style's colour, with the style's stroke
    // image as texture when it names a usable one.
    const zyl::EffectDefinition* outline(const MarkupStyle& style);
    // The area's material: the style's colour at half its opacity, with the
    // style's fill image as texture when it names a usable one.
    const zyl::EffectDefinition* fill(const MarkupStyle& style);

    // The colour of a style's 0xAARRGGBB value. 0 (no colour chosen) gives
    // DefaultColor; a colour of alpha 0 with some red, green or blue was
    // written without its alpha and is taken as opaque.
    static zyl::Color4B StyleColor(uint32_t argb);
    // The fill image of a style when it is a plain file name (no folders, no
    // ".."); empty otherwise.
    static std::wstring FillImage(const MarkupStyle& style);
    // The same for the stroke image.
    static std::wstring StrokeImage(const MarkupStyle& style);

    static const zyl::Color4B DefaultColor;

private:
    // The material of that kind (outline or fill), colour and image, made
    // on first use.
    const zyl::EffectDefinition* material(int kind, const zyl::Color4B& color, const std::wstring& image);

    std::map<std::pair<int, std::wstring>, std::unique_ptr<zyl::EffectDefinition>> m_materials;
};

} // namespace SmartCity
