#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BBox.h"
#include "Color4B.h"
#include "EffectDefinition.h"
#include "TriangleMesh.h"
#include "pvsmartcity_export.h"

namespace SmartCity::APIStyles {
class CatalogueCollection;
class StyleBase;
} // namespace SmartCity::APIStyles

namespace SmartCity {

// A small piece of city drawn with one style, for its preview: built with
// the generator's mesh code from the style's values, in metres around the
// origin, z up:
//   street and railway styles: a ribbon of their width along a bend;
//   barriers: a wall of their height and thickness along a corner;
//   pipelines: a tube of their cross section and sides along a bend;
//   connectors: a box of their sizes; water: a square with its effect;
//   facades: a block with its walls and roof (themes: a row of theirs);
//   materials: a lit, faceted ball (groups: a row of theirs);
//   models: their model file, or the built-in model (a cone), at their
//   height.
class PVSMARTCITY_EXPORT StyleSample {
public:
    struct Part {
        std::unique_ptr<zyl::TriangleMesh> mesh = std::make_unique<zyl::TriangleMesh>();
        zyl::EffectDefinition material;
    };
    std::vector<Part> parts;
    // The model file a model style places (empty for the others); its
    // placement scales it to modelHeight.
    std::wstring modelFile;
    double modelHeight = 0.0;
    zyl::BBox<3, double> box;

    // References (materials, facades) are looked up in the collection (may
    // be null: then their own colours are used).
    static StyleSample Make(const APIStyles::StyleBase& style, const APIStyles::CatalogueCollection* collection);
    // The colour that stands for the style in a painted swatch, and its
    // texture file (empty when none).
    static zyl::Color4B MainColor(const APIStyles::StyleBase& style, const APIStyles::CatalogueCollection* collection);
    static std::wstring TextureFile(const APIStyles::StyleBase& style,
                                    const APIStyles::CatalogueCollection* collection);
};

} // namespace SmartCity
