#pragma once

#include <string>

#include <QImage>
#include <QSize>

#include "pvsmartcityui_export.h"

#include "BBox.h"

namespace Grafo::Devices {
class AVirtualDevice;
}
namespace Grafo::Graphics {
class GroupNode;
}
namespace SmartCity::APIStyles {
class CatalogueCollection;
class StyleBase;
} // namespace SmartCity::APIStyles

namespace SmartCityUI {

// Draws a style's sample (SmartCity::StyleSample) off-screen through the
// graphics layer: the sample's meshes as scene nodes with the effects their
// materials name (the lit material effect, the built-in water effect, a
// texture from the resources' "assets" folder), seen from the south-west
// and above with a perspective camera fitted to the sample, into an
// off-screen target that is read back as the orthographic snapshots are.
//
// Threads: the caller's; the process-wide draw lock is held while drawing,
// so drawing is serialised with the frames of the views.
class PVSMARTCITYUI_EXPORT StylePreviewRenderer {
public:
    // The picture (ARGB32, transparent background), or a null image when
    // the device is null or drawing fails. resourcePath: the program's
    // resource folder (ending with a separator or empty), for textures.
    static QImage Render(Grafo::Devices::AVirtualDevice* device, const SmartCity::APIStyles::StyleBase& style,
                         const SmartCity::APIStyles::CatalogueCollection* collection, const QSize& size,
                         const std::wstring& resourcePath);

    // Draws a scene group off-screen as Render does, seen along the
    // direction (viewX, viewY, viewZ) from the box's centre, at
    // distanceFactor times the distance at which the box's bounding sphere
    // fills the picture (Z up), under the draw lock. A null image
    // when the device is null, the box empty or drawing fails.
    static QImage Draw(Grafo::Devices::AVirtualDevice* device, Grafo::Graphics::GroupNode* group,
                       const zyl::BBox<3, double>& box, const QSize& size, double viewX, double viewY, double viewZ,
                       double distanceFactor);

    // Puts the resource folder's "shaders/" on the graphics layer's shader,
    // include and image paths, as the application's graphics share does
    // (nothing when it is there already or the folder is empty).
    static void UseResourceShaders(const std::wstring& resourcePath);

    // A painted swatch: the style's colour (or its texture, when the file is
    // found) on a rounded square with a thin outline.
    static QImage Swatch(const SmartCity::APIStyles::StyleBase& style,
                         const SmartCity::APIStyles::CatalogueCollection* collection, const QSize& size,
                         const std::wstring& resourcePath);
};

} // namespace SmartCityUI
