/*
 * Keeps one pixmap per style reference id and draws it when it is first asked for. stylePreview
 * searches the map and calls draw on a miss, which renders through the device and falls back to a
 * painted swatch. A change of the catalogues takes another path: the manager's notice sets an
 * atomic flag, and the next lookup or partial invalidation clears the map through dropIfStale
 * before touching it.
 */
#include "StylePreviewCache.h"

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "CatalogueManager.h"
#include "GrafoGraphicsShare.h"
#include "Log.h"
#include "StyleBase.h"
#include "StylePreviewRenderer.h"
#include "Sys.h"

namespace SmartCityUI {

StylePreviewCache::StylePreviewCache(const QSize& size) : m_size(size), m_deviceSource(DefaultDeviceSource())
{
    // The manager now holds this object's address, which is why the class cannot be copied.
    SmartCity::CatalogueManager::GetInstance().addListener(this);
}

// Leaves the manager's list before the members are destroyed; otherwise a later notice would reach
// a dead object.
StylePreviewCache::~StylePreviewCache()
{
    SmartCity::CatalogueManager::GetInstance().removeListener(this);
}

void StylePreviewCache::catalogsWillChange()
{
    // The map has no lock, so clearing it here could collide with a lookup on the GUI thread.
    m_stale = true;
}

void StylePreviewCache::dropIfStale()
{
    // Reads and resets the flag in one step. A notice that arrives just after it sets the flag
    // again and is honoured by the next call.
    if (m_stale.exchange(false))
        m_previews.clear();
}

StylePreviewCache::DeviceSource StylePreviewCache::DefaultDeviceSource()
{
    // The choice is made on each call, so a shared device that appears later takes over from the
    // previews' own.
    return []() -> Grafo::Devices::AVirtualDevice* {
        if (zyl::GrafoGraphicsShare::Initialized() && zyl::GrafoGraphicsShare::Instance()->device())
            return zyl::GrafoGraphicsShare::Instance()->device().get();
        // The previews' own device, made once; kept for the process's life
        // like the application's shared one.
        static auto* own = new Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>(
            Grafo::Devices::Sys::CreateVirtualDevice(Grafo::Devices::ACreationParameters()));
        // The static is initialised once, so a failed creation is not repeated and later calls get
        // null again.
        return own->get();
    };
}

void StylePreviewCache::setDeviceSource(DeviceSource source)
{
    // An empty function restores the default, so the source can be called without a test. Previews
    // already drawn stay as they are.
    m_deviceSource = source ? std::move(source) : DefaultDeviceSource();
}

bool StylePreviewCache::usesGraphics() const
{
    // Asking may itself create the device, as the default source makes one on first use.
    return m_deviceSource() != nullptr;
}

const QPixmap& StylePreviewCache::stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh)
{
    if (!style)
        return m_empty;
    dropIfStale();
    const std::wstring key = style->getRefID();
    auto it = m_previews.find(key);
    if (it == m_previews.end() || refresh) {
        // Drawn before the map is touched: if drawing throws, an older preview is still in place.
        QPixmap made = draw(*style);
        it = m_previews.insert_or_assign(key, std::move(made)).first;
    }
    return it->second;
}

QPixmap StylePreviewCache::draw(const SmartCity::APIStyles::StyleBase& style)
{
    ++m_draws;
    SmartCity::CatalogueManager& manager = SmartCity::CatalogueManager::GetInstance();
    std::wstring resources = manager.getLoadedResourcePath();
    // The renderer appends folder names directly, so the path must end in a slash: "data" becomes
    // "data/", then "data/assets/...".
    if (!resources.empty() && resources.back() != L'/')
        resources += L'/';
    Grafo::Devices::AVirtualDevice* device = m_deviceSource();
    if (device) {
        // The shader folder has to be known before Render creates its effects.
        StylePreviewRenderer::UseResourceShaders(resources);
        const QImage image = StylePreviewRenderer::Render(device, style, &manager, m_size, resources);
        // A null image, for instance from a model that cannot be read, falls through to the swatch
        // below.
        if (!image.isNull())
            return QPixmap::fromImage(image);
    } else if (!m_toldNoDevice) {
        m_toldNoDevice = true;
        ZYL_LOG_INFO(L"No graphics device for style previews; painted swatches stand in.");
    }
    return QPixmap::fromImage(StylePreviewRenderer::Swatch(style, &manager, m_size, resources));
}

// Removal and change are treated alike. The style is still asked for its id, so it must be alive
// during the call.
void StylePreviewCache::invalidateStylePreview(const SmartCity::APIStyles::StyleBase* style, bool)
{
    dropIfStale();
    if (style)
        m_previews.erase(style->getRefID());
}

void StylePreviewCache::resetStyles()
{
    m_previews.clear();
}

void StylePreviewCache::refreshCatalogs(const QStringList& catalogues)
{
    dropIfStale();
    if (catalogues.isEmpty()) {
        m_previews.clear();
        return;
    }
    for (auto it = m_previews.begin(); it != m_previews.end();) {
        // The part of the key before the style id names the catalogue: "cat:roof" belongs to
        // "cat".
        const std::wstring catalogue = SmartCity::APIStyles::CatalogueCollection::SplitID(it->first).first;
        if (catalogues.contains(QString::fromStdWString(catalogue)))
            it = m_previews.erase(it);
        else
            ++it;
    }
}

} // namespace SmartCityUI
