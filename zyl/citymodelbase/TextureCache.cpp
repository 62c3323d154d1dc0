#include "TextureCache.h"

#include <chrono>
#include <exception>
#include <thread>

#include "ImageUtil.h"
#include "Log.h"
#include "wexception.h"

namespace zyl {

namespace {

// How long a thread waits for another thread's load of the same name before
// loading it itself: PollCount pauses of PollInterval each.
constexpr int PollCount = 10;
constexpr std::chrono::milliseconds PollInterval(10);

uint64_t sizeOf(const IImageConstPtr& image)
{
    return image ? image->sizeInBytes() : 0;
}

} // namespace

TextureCache::TextureCache(const PathResolver& resolver, uint64_t byteLimit)
    : m_byteLimit(byteLimit)
    , m_resolver(resolver)
{
}

TextureCache::~TextureCache() = default;

IImageConstPtr TextureCache::readImage(const std::wstring& path)
{
    return ImageUtil::Load(path, IImage::Unknown);
}

void TextureCache::pauseForPendingLoad()
{
    std::this_thread::sleep_for(PollInterval);
}

void TextureCache::updateLRUEntry(const std::wstring& name, Entry& entry)
{
    m_recency.erase(std::make_pair(entry.lastAccess, name));
    entry.lastAccess = m_accessCounter;
    m_recency.emplace(m_accessCounter, name);
}

IImageConstPtr TextureCache::acquireTexture(const std::wstring& name)
{
    if (name.empty())
        return IImageConstPtr();

    std::unique_lock<std::mutex> lock(m_lock);
    ++m_accessCounter;

    auto found = m_entries.find(name);
    if (found != m_entries.end()) {
        updateLRUEntry(name, found->second);
        return found->second.image;
    }

    if (m_loading.count(name)) {
        // Another thread loads the name: take its result when it comes in
        // time. A failed load does not end the waiting, so a late success
        // (by a thread that gave up waiting itself) is still taken.
        for (int attempt = 0; attempt < PollCount; ++attempt) {
            lock.unlock();
            pauseForPendingLoad();
            lock.lock();
            if (m_loading.count(name))
                continue;
            found = m_entries.find(name);
            if (found == m_entries.end() || !found->second.image)
                continue;
            updateLRUEntry(name, found->second);
            return found->second.image;
        }
        // Too long: load it here as if nobody did.
    }

    std::wstring path;
    try {
        m_resolver.resolve(path, name);
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"Failed to resolve texture name " << name << L": " << e.what());
        path.clear();
    }
    if (path.empty())
        return IImageConstPtr();

    m_loading.insert(name);
    lock.unlock();
    const IImageConstPtr image = load(name, path);
    lock.lock();
    m_loading.erase(name);
    storeLoaded(name, image);
    return image;
}

IImageConstPtr TextureCache::load(const std::wstring& name, const std::wstring& path)
{
    IImageConstPtr image;
    try {
        image = readImage(path);
        // A reader that returns nothing could not read the file either.
        if (!image)
            throw wexception(L"No image in " + path);
    } catch (...) {
        ZYL_LOG_WARN(L"Failed to open image file: " << name);
        return IImageConstPtr();
    }
    try {
        // An image that cannot become RGBA gives an empty pointer and the
        // conversion's own warning.
        return ImageUtil::ForceFormat(image, IImage::RGBA);
    } catch (...) {
        ZYL_LOG_WARN(L"Failed to open image file: " << name);
        return IImageConstPtr();
    }
}

void TextureCache::storeLoaded(const std::wstring& name, const IImageConstPtr& image)
{
    auto stored = m_entries.find(name);
    if (stored != m_entries.end()) {
        // Another thread finished the same name meanwhile: the later load stands.
        m_recency.erase(std::make_pair(stored->second.lastAccess, name));
        m_byteCount -= sizeOf(stored->second.image);
    } else {
        stored = m_entries.emplace(name, Entry()).first;
    }
    Entry& entry = stored->second;
    entry.image = image;
    entry.lastAccess = m_accessCounter;
    m_recency.emplace(m_accessCounter, name);
    m_byteCount += sizeOf(image);

    while (m_byteCount > m_byteLimit && !m_recency.empty()) {
        const std::wstring victim = m_recency.begin()->second;
        m_recency.erase(m_recency.begin());
        auto it = m_entries.find(victim);
        if (it == m_entries.end())
            continue;
        m_byteCount -= sizeOf(it->second.image);
        m_entries.erase(it);
    }
}

} // namespace zyl
