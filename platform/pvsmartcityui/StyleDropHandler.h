#pragma once

#include "pvsmartcityui_export.h"

#include "CatalogueType.h"
#include "ObjectInfo.h"
#include "Tools/ADragDropEventHandler.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QMimeData;

namespace zyl {
class ZylDocument;
class ZylView;
} // namespace zyl

namespace SmartCityUI {

// A style dragged from the style palette (its content items, or a style of
// the style catalogue model) and dropped on a feature in a 3D view: the
// feature takes the style as its manual style, or, when the feature is
// selected, every selected feature of a class the style applies to does;
// the tiles of what changed are regenerated. The write is one edit of the
// document (zyl::FeatureEditCommand), so Edit > Undo takes it back.
//
// The drag is taken on entering a document view when it carries styles; it
// may be dropped where the pixel under the cursor shows a feature of a
// class that one of the styles applies to (SmartCityUIWrapperImpl::
// CatalogueTypes), and is refused elsewhere.
//
// One handler serves every view (the widget of each call is the view). GUI
// thread only.
class PVSMARTCITYUI_EXPORT StyleDropHandler : public zyl::ADragDropEventHandler {
    Q_OBJECT
public:
    StyleDropHandler();
    ~StyleDropHandler() override;

    bool dragEnterEvent(QWidget* widget, QDragEnterEvent* event) override;
    void dragMoveEvent(QWidget* widget, QDragMoveEvent* event) override;
    void dropEvent(QWidget* widget, QDropEvent* event) override;

    // The reference ids ("<catalogue id>:<style id>") of the styles the drag
    // data names, with the style type when the data knows it (NoCatalogue
    // otherwise).
    struct DraggedStyle {
        SmartCity::APIStyles::CatalogueType type = SmartCity::APIStyles::NoCatalogue;
        QString refId;
    };
    static std::vector<DraggedStyle> StylesOf(const QMimeData* data);

    // The first of the styles that applies to features of the class type,
    // as the catalogue type and reference id it is applied with; false when
    // none does.
    static bool StyleFor(const std::vector<DraggedStyle>& styles, int classType, DraggedStyle& applied);

    // Gives the features the style (each the first style that applies to its
    // class) as one edit of the document; the number of features changed, 0
    // when none was (nothing applied or the write failed).
    static int ApplyStyles(zyl::ZylDocument& document, const std::vector<zyl::ObjectInfo>& features,
                           const std::vector<DraggedStyle>& styles);

    // The features a drop at the pixel of the view gives the style: the
    // feature there, or the selection when it holds that feature; empty when
    // no feature of a class the styles apply to is there.
    static std::vector<zyl::ObjectInfo> DropTargets(zyl::ZylView& view, const QPoint& pixel,
                                                    const std::vector<DraggedStyle>& styles);
};

} // namespace SmartCityUI
