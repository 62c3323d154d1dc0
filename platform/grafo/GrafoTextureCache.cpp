/*
 * Maps names to textures under one mutex, while files are found and decoded without holding it.
 * Lookups by name go through Load on a miss; a failed load stores nothing, so the next request
 * tries again.
 */
#include "GrafoTextureCache.h"

#include "FileHandler.h"
#include "IImageHandler.h"
#include "ObjModel.h"
#include "Sys.h"

namespace Grafo::Devices {

using Objects::AutoPtr;

AutoPtr<ASimpleTexture> TextureCache::Load(const std::wstring& name)
{
    const std::wstring path = Sys::FileHandler().FindImage(name);
    if (path.empty()) {
        Objects::ObjModel::Warning(L"Texture not found: " + name);
        return nullptr;
    }
    ImageData data;
    std::wstring error;
    if (!Sys::ImageHandler().LoadImage(path, data, error))
        return nullptr;
    AutoPtr<ASimpleTexture> texture = ASimpleTexture::Create(std::move(data));
    // Records the name as asked for, not the path it was resolved to.
    if (texture)
        texture->SetSourceName(name);
    return texture;
}

AutoPtr<ASimpleTexture> TextureCache::Acquire(const std::wstring& name)
{
    {
        // The lock ends with this block, so a slow load does not hold up other threads.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_textures.find(name);
        if (it != m_textures.end())
            return it->second;
    }
    AutoPtr<ASimpleTexture> texture = Load(name);
    if (!texture)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace keeps an existing entry: if threads A and B both load one name and A stores first, B
    // gets A's texture and its own is released.
    return m_textures.emplace(name, texture).first->second;
}

AutoPtr<ASimpleTexture> TextureCache::Acquire(const std::wstring& name, const TextureAttribute& attribute,
                                              const ImageData* data)
{
    AutoPtr<ASimpleTexture> texture = ASimpleTexture::Create(attribute, data);
    if (!texture)
        return nullptr;
    texture->SetSourceName(name);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Assignment replaces an entry of that name, where the lookup by name would keep it.
    m_textures[name] = texture;
    return texture;
}

bool TextureCache::Contains(const std::wstring& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_textures.count(name) > 0;
}

void TextureCache::Drop(const std::wstring& name)
{
    // Declared before the lock and so destroyed after it: if this is the last reference, the
    // texture is destroyed with the mutex already free.
    AutoPtr<ASimpleTexture> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_textures.find(name);
    if (it != m_textures.end()) {
        released = it->second;
        m_textures.erase(it);
    }
}

AutoPtr<ASimpleTexture> TextureCache::Reload(const std::wstring& name)
{
    // Loaded before the map is touched, so a failure leaves the earlier texture in place.
    AutoPtr<ASimpleTexture> texture = Load(name);
    if (!texture)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textures[name] = texture;
    return texture;
}

void TextureCache::Clear()
{
    // Takes over the whole map and, being declared before the lock, releases the textures once the
    // mutex is free.
    std::map<std::wstring, AutoPtr<ASimpleTexture>> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    released.swap(m_textures);
}

size_t TextureCache::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_textures.size();
}

} // namespace Grafo::Devices
