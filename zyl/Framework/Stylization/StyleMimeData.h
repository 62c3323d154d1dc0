#pragma once

#include <atomic>
#include <string>

#include <QMimeData>

#include "CatalogueManager.h"
#include "CatalogueType.h"
#include "StyleBase.h"
#include "pvframework_export.h"

namespace zyl {

// The drag payload of one style: carries the style object itself (not
// owned; it belongs to its catalogue) instead of encoded data, so it has no
// formats and receivers recognise it by its class (qobject_cast).
//
// Because the catalogue may drop the style while the payload travels, the
// payload also keeps the style's type and reference id: resolve() looks the
// style up again when it is dropped and gives null when it has been removed
// or its catalogues were cleared or reloaded meanwhile. reference() gives
// the pointer as it was taken and must only be used while it is known to
// be alive.
class PVFRAMEWORK_EXPORT StyleMimeData : public QMimeData, private SmartCity::CatalogueManager::Listener {
    Q_OBJECT
public:
    explicit StyleMimeData(const SmartCity::APIStyles::StyleBase* style);
    ~StyleMimeData() override;

    const SmartCity::APIStyles::StyleBase* reference() const { return m_style; }
    // The style type and reference id of the style at construction
    // (NoCatalogue and empty for a null style).
    SmartCity::APIStyles::CatalogueType styleType() const { return m_type; }
    const std::wstring& referenceId() const { return m_refId; }
    // The style, when it is still the one held by the catalogue manager
    // under its type and reference id; null otherwise.
    const SmartCity::APIStyles::StyleBase* resolve() const;

private:
    void catalogsWillChange() override;

    const SmartCity::APIStyles::StyleBase* m_style;
    SmartCity::APIStyles::CatalogueType m_type = SmartCity::APIStyles::NoCatalogue;
    std::wstring m_refId;
    std::atomic<bool> m_dropped{false};
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::StyleMimeData*)
