#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include <QPixmap>
#include <QSize>
#include <QStringList>

#include "CatalogueManager.h"
#include "pvsmartcityui_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
}
namespace SmartCity::APIStyles {
class StyleBase;
}

namespace SmartCityUI {

// The previews of styles, by reference id: a style's preview is drawn on
// first request (StylePreviewRenderer, through the graphics device) and kept
// until it is refreshed, invalidated or the cache is reset. Without a
// graphics device a painted swatch stands in (said once at INFO).
//
// References of the styles (materials, facades) and the folders of their
// files come from the catalogue manager. When the manager clears or
// replaces its collection (a load, perhaps of another version), every
// preview is drawn anew on its next request.
//
// Threads: the GUI thread (QPixmap); only the manager's notice may come
// from the thread that loads, and it merely marks the previews stale.
class PVSMARTCITYUI_EXPORT StylePreviewCache : private SmartCity::CatalogueManager::Listener {
public:
    // Where the device comes from: the application's shared device when it
    // has one, else one made for the previews on first use (null when no
    // device can be made).
    using DeviceSource = std::function<Grafo::Devices::AVirtualDevice*()>;

    explicit StylePreviewCache(const QSize& size = QSize(64, 64));
    ~StylePreviewCache() override;
    StylePreviewCache(const StylePreviewCache&) = delete;
    StylePreviewCache& operator=(const StylePreviewCache&) = delete;

    // The preview of the style, drawn anew when refresh is true or there is
    // none yet. The reference stays valid until the next call that changes
    // the cache. A null style gives an empty pixmap.
    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh);
    // Forgets the style's preview (the style is being removed or changed).
    void invalidateStylePreview(const SmartCity::APIStyles::StyleBase* style, bool removing);
    // Forgets every preview.
    void resetStyles();
    // Forgets the previews of the styles of the named catalogues (by id);
    // an empty list forgets all.
    void refreshCatalogs(const QStringList& catalogues);

    size_t size() const { return m_stale ? 0 : m_previews.size(); }
    QSize previewSize() const { return m_size; }
    // Previews drawn so far (drawn or painted), for the curious and tests.
    int drawCount() const { return m_draws; }
    bool usesGraphics() const;

    // Replaces where the device comes from (tests: a source giving null).
    void setDeviceSource(DeviceSource source);
    static DeviceSource DefaultDeviceSource();

private:
    QPixmap draw(const SmartCity::APIStyles::StyleBase& style);
    void catalogsWillChange() override;
    void dropIfStale();

    QSize m_size;
    std::map<std::wstring, QPixmap> m_previews;
    QPixmap m_empty;
    DeviceSource m_deviceSource;
    int m_draws = 0;
    bool m_toldNoDevice = false;
    std::atomic<bool> m_stale{false};
};

} // namespace SmartCityUI
