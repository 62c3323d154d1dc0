#pragma once

#include "pvframework_export.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace SmartCity::APIStyles {
class StyleBase;
}

namespace zyl {

class ADragDropEventHandler;

// The application's handle of the city-styles user-interface library: the
// library implements this interface and registers one instance at start-up
// (SetInstance); the framework reaches its choosers through Instance(). The
// instance is not owned here. Registration and use happen on the GUI thread.
class PVFRAMEWORK_EXPORT SmartCityUIWrapper {
public:
    // The registered instance, or null while none is registered.
    static SmartCityUIWrapper* Instance();
    // Registers the instance, replacing any earlier one; null unregisters.
    static void SetInstance(SmartCityUIWrapper* instance);

    // Modal choosers. Each is given the current value and answers the value
    // the user chose, or an empty text when the user chose nothing.
    // A material of the material catalogue (a material style id).
    virtual QString chooseMaterial(const QString& current) = 0;
    // A style for the feature class of that name.
    virtual QString chooseStyle(const QString& className, const QString& current) = 0;
    // A style for the feature classes of that class type.
    virtual QString chooseStyleByType(int classType, const QString& current) = 0;

    // Style previews. The preview of the style (made anew when refresh is
    // true, else possibly kept from before); the pixmap stays valid until
    // the next call.
    virtual const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase* style, bool refresh) = 0;
    // The style is about to be removed (removing true) or has changed:
    // its kept preview goes. Nothing by default, for wrappers that keep no
    // previews.
    virtual void invalidateStylePreview(const SmartCity::APIStyles::StyleBase* style, bool removing);
    // Drops every kept preview (the catalogues are being cleared or
    // reloaded).
    virtual void resetStyles() = 0;
    // The catalogues with these ids have changed: their previews are made
    // anew on the next request.
    virtual void refreshCatalogs(const QStringList& catalogueIds) = 0;

    // Rebuilds what the library derives from the application resources in
    // the folder (the resource data folder, ending with a separator); true
    // when that succeeded. Nothing to do by default: false.
    virtual bool preprocessAppResources(const QString& folder);

    // The content of the Style Rules panel (the active document's style
    // rules), or null when the library has none. The caller owns it.
    virtual QWidget* createStyleRulesWidget(QWidget* parent);
    // The handler of styles dropped on a view (the first of each 3D view's
    // drag-and-drop chain); none by default.
    virtual std::shared_ptr<ADragDropEventHandler> StyleDropHandler();
    // The style catalogue types (SmartCity::APIStyles::CatalogueType) whose
    // styles a feature class of that type code is drawn with, in the order a
    // style is looked up in them; none by default.
    virtual std::vector<int> catalogueTypes(int classType) const;

    virtual ~SmartCityUIWrapper();

protected:
    SmartCityUIWrapper() = default;
    SmartCityUIWrapper(const SmartCityUIWrapper&) = default;
    SmartCityUIWrapper& operator=(const SmartCityUIWrapper&) = default;
};

} // namespace zyl
