#pragma once

#include <string>

#include "AutoPtr.h"
#include "ImageData.h"
#include "YbxScene.h"
#include "pvybx_export.h"

namespace Grafo::Devices {
class ASimpleTexture;
class BasicMaterialEffect;
class BasicMaterialEffectInstance;
} // namespace Grafo::Devices

namespace ybx {

// The values a scene's material gives the graphics layer's basic material:
// colours 0 to 1 (emissive not below 0), glossiness 1 to 128, opacity 0 to
// 1; a value the basic material refuses keeps its default (emissive black,
// ambient and diffuse white, specular black, glossiness 32, opacity 1).
struct PVYBX_EXPORT MaterialValues {
    Color diffuse{1, 1, 1};
    Color ambient{1, 1, 1};
    Color specular{0, 0, 0};
    Color emissive{0, 0, 0};
    float glossiness = 32;
    float opacity = 1;

    // Each value set as the basic material's setters take it.
    void SetDiffuse(const Color& c);
    void SetAmbient(const Color& c);
    void SetSpecular(const Color& c);
    void SetEmissive(const Color& c);
    void SetGlossiness(float g);
    void SetOpacity(float o);
};

// The material library of model files: turns a scene's material into an
// instance of the graphics layer's basic material, with its colours,
// glossiness, opacity and base texture. Textures named by a path are read
// (read-only) from the path as given, against the model's folder, or by
// their bare file name in the model's folder, and only from the model's
// folder and below (ResolveTexturePath); the texture remembers the file it
// came from as its source name. Textures stored in the model file
// are decoded from it and have no source name.
//
// Keeps no state: one process-wide object (CMLibraryUtility::Library) that
// every thread may use at once.
class PVYBX_EXPORT MaterialLibrary {
public:
    // A new instance of effect for material index of the scene; null for an
    // index that names no material. A texture that cannot be read leaves
    // the material untextured, with a warning through the graphics layer's
    // error handler.
    Grafo::Objects::AutoPtr<Grafo::Devices::BasicMaterialEffectInstance>
    Translate(const Scene& scene, int index, const std::wstring& modelFolder,
              Grafo::Devices::BasicMaterialEffect& effect) const;

    // The graphics layer's address mode (ADDRESS_WRAP, ...) of a wrap mode,
    // as the texture's sampler gets it.
    static int AddressMode(WrapMode mode);

    // What Translate gives the basic material, without its texture.
    static MaterialValues Values(const Material& material);

    // The pixels of a material's texture (rows from the top, 32 bits a
    // pixel) and the file they came from (empty for a texture stored in the
    // model file); false, with a warning through the graphics layer's error
    // handler, when the material has none or it cannot be read. No graphics
    // device is needed.
    static bool LoadImage(const Scene& scene, const Material& material, const std::wstring& modelFolder,
                          Grafo::Devices::ImageData& image, std::wstring& source);

    // The texture of a material (null when it has none or it cannot be read).
    static Grafo::Objects::AutoPtr<Grafo::Devices::ASimpleTexture>
    LoadTexture(const Scene& scene, const Material& material, const std::wstring& modelFolder);

    // Where the file of a texture path lies: the path (absolute, or against
    // the model's folder), else its bare file name in the model's folder,
    // whichever exists first and lies in the model's folder or below it
    // with every link followed; the path when none exists. Empty when it
    // lies elsewhere: a texture is one of the model's files, and a model
    // names nothing outside its folder (a step up, an absolute path, a
    // link); refused then names the file. Backslashes count as folder
    // separators.
    static std::wstring ResolveTexturePath(const std::string& texturePath, const std::wstring& modelFolder,
                                           std::wstring* refused = nullptr);
};

} // namespace ybx
