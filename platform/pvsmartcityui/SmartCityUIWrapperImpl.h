#pragma once

#include <QSize>

#include "StylePreviewCache.h"
#include "Utils/SmartCityUIWrapper.h"
#include "pvsmartcityui_export.h"

namespace SmartCityUI {

// The city-styles user interface as the framework reaches it
// (zyl::SmartCityUIWrapper): the style previews come from a preview cache
// of its own. The program registers one instance at start-up
// (zyl::SmartCityUIWrapper::SetInstance); GUI thread only.
//
// The style choosers are not offered here yet: they answer an empty text,
// that is "the user chose nothing".
class PVSMARTCITYUI_EXPORT SmartCityUIWrapperImpl : public zyl::SmartCityUIWrapper {
public:
    explicit SmartCityUIWrapperImpl(const QSize& previewSize = QSize(64, 64));
    ~SmartCityUIWrapperImpl() override;

    QString chooseMaterial(const QString& current) override;
    QString chooseStyle(const QString& className, const QString& current) override;
    QString chooseStyleByType(int classType, const QString& current) override;

    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh) override;
    void resetStyles() override;
    void refreshCatalogs(const QStringList& catalogueIds) override;

    // The cache behind the previews (tests choose its device source).
    StylePreviewCache& previews() { return m_previews; }

private:
    StylePreviewCache m_previews;
};

} // namespace SmartCityUI
