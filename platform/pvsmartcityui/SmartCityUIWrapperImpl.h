#pragma once

#include <QSize>

#include <memory>

#include <vector>

#include "CatalogueType.h"

#include "StylePreviewCache.h"
#include "Utils/SmartCityUIWrapper.h"
#include "pvsmartcityui_export.h"

namespace SmartCityUI {

// The city-styles user interface as the framework reaches it
// (zyl::SmartCityUIWrapper): the style previews come from a preview cache
// of its own. The program registers one instance at start-up
// (zyl::SmartCityUIWrapper::SetInstance); GUI thread only.
//
// The style chooser lists the styles of the active document's style model
// for the catalogue types of a feature class; without a screen a user looks
// at, or with dialogs disabled, it asks nobody and answers an empty text
// ("the user chose nothing"), as the material choosers always do here.
class PVSMARTCITYUI_EXPORT SmartCityUIWrapperImpl : public zyl::SmartCityUIWrapper {
public:
    explicit SmartCityUIWrapperImpl(const QSize& previewSize = QSize(64, 64));
    ~SmartCityUIWrapperImpl() override;

    QString chooseMaterial(const QString& current) override;
    QString chooseStyle(const QString& className, const QString& current) override;
    QString chooseStyleByType(int classType, const QString& current) override;
    // The Style Rules panel (StyleRulesWidget).
    QWidget* createStyleRulesWidget(QWidget* parent) override;

    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh) override;
    void invalidateStylePreview(const SmartCity::APIStyles::StyleBase* style, bool removing) override;
    void resetStyles() override;
    void refreshCatalogs(const QStringList& catalogueIds) override;
    // Draws the preview of every style of the catalogue files in the
    // folder's "styles/" anew and writes it as
    // "styles/previews/<catalogue id>/<style id>.png" (the style id's
    // characters that a file name may not hold replaced by "_"), through the
    // graphics device when there is one, as a painted swatch otherwise.
    // False when the folder has no catalogue, a catalogue file does not
    // read or a picture cannot be written (each said in an ERROR line).
    bool preprocessAppResources(const QString& folder) override;
    // The folder the previews of preprocessAppResources go to.
    static QString PreviewFolder(const QString& resourceFolder);

    // The style catalogue types whose styles a feature class of that type
    // code (zyl::ClassType) is drawn with, in the order to look a style up
    // in them; none for a class without styles.
    static void CatalogueTypes(int classType, std::vector<SmartCity::APIStyles::CatalogueType>& types);
    std::vector<int> catalogueTypes(int classType) const override;
    // The style drop of the views (StyleDropHandler), one for all of them.
    std::shared_ptr<zyl::ADragDropEventHandler> StyleDropHandler() override;

    // The cache behind the previews (tests choose its device source).
    StylePreviewCache& previews() { return m_previews; }

private:
    StylePreviewCache m_previews;
    std::shared_ptr<zyl::ADragDropEventHandler> m_dropHandler;
};

} // namespace SmartCityUI
