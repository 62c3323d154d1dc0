#pragma once

#include "Renderer.h"
#include "pvnavoraui_export.h"

#include <QCursor>
#include <QImage>
#include <QList>
#include <QTranslator>

#include <string>

class QWidget;

namespace zyl {

// The host's answers to the navigation library's resource requests: cursors
// by Navora::CursorID, the images of a Navora::TextureID and the texts of the
// library's string ids, all from Qt resources compiled into pvnavoraui. It
// also installs the translations of the navigation dialogs and menus in the
// application. Owned by the one navigation renderer that made it; GUI thread
// only.
class PVNAVORAUI_EXPORT ZylResources {
public:
    // Loads the string file and the cursors, and installs the dialog
    // translations application-wide (they stay with the application).
    ZylResources();
    ~ZylResources();
    ZylResources(const ZylResources&) = delete;
    ZylResources& operator=(const ZylResources&) = delete;

    // Sets the widget's cursor: ids 0 to 24 their cursor (0 is blank), 26 the
    // arrow. False for a null widget or any other id, which changes nothing.
    bool SetCursorIcon(QWidget* widget, Navora::CursorID id);
    // The text of a string id; ids 95 to 102 give the key of their rich
    // tooltip ("#GYRANT", ...) when the installed translations know it.
    // Empty for unknown ids or when the string file did not load.
    std::wstring LoadStringResource(int id);
    // The images of a texture, largest first: one, or for a picture in
    // several sizes the full size and every consecutive half size that
    // exists. Empty for unknown ids and missing images (logged at DEBUG).
    QList<QImage> AcquireImages(Navora::TextureID id);

private:
    void LoadCursors();

    QCursor cursors[25];
    QTranslator translator;
};

} // namespace zyl
