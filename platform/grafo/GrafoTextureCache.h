#pragma once

#include <map>
#include <mutex>
#include <string>

#include "ASimpleTexture.h"
#include "AutoPtr.h"
#include "grafo_export.h"

namespace Grafo::Devices {

// Textures by name. A name is resolved through the image folders of the
// file handler (Sys::FileHandler), loaded with the image handler and kept,
// so the same file gives the same texture until it is dropped. Textures made
// by a caller can be registered under a name. Thread-safe; loading happens
// outside the cache's lock, so two threads asking for one new name may both
// load it and the first one stored wins.
// (The file is named for the layer: pvcitymodelbase has a TextureCache.h of
// its own, and the libraries above use both.)
class GRAFO_EXPORT TextureCache {
public:
    // Null (with a warning) when the name cannot be found or loaded.
    Objects::AutoPtr<ASimpleTexture> Acquire(const std::wstring& name);
    // Makes a texture from the description and data and keeps it under the
    // name (replacing an earlier one); null for an invalid description.
    Objects::AutoPtr<ASimpleTexture> Acquire(const std::wstring& name, const TextureAttribute& attribute,
                                             const ImageData* data);
    bool Contains(const std::wstring& name) const;
    // Forgets a name; holders keep their texture.
    void Drop(const std::wstring& name);
    // Loads the file of a name again (new texture object).
    Objects::AutoPtr<ASimpleTexture> Reload(const std::wstring& name);
    void Clear();
    size_t Count() const;

private:
    Objects::AutoPtr<ASimpleTexture> Load(const std::wstring& name);

    mutable std::mutex m_mutex;
    std::map<std::wstring, Objects::AutoPtr<ASimpleTexture>> m_textures;
};

} // namespace Grafo::Devices
