#pragma once

#include "pvframework_export.h"

#include "Commands/ICommandActionTarget.h"
#include "GrafoView.h"

#include "BBox.h"
#include "ViewPoint.h"

#include <memory>

namespace zyl {

class DragDropEventHandlers;
class CRSHelper;
class GenerationContext;
class GrafoGraphicsContext;
class ZylDocument;

namespace api {
class HighlightingManager;
}

// The view of a document: the widget that shows one document's model. The
// document adds it (ZylDocument::AddView) and binds itself to it
// (SetDocument); closing the widget removes the view from its document.
//
// It is the 3D canvas of its document: binding a document initialises the
// canvas's graphics context on the widget's native window (where the
// platform has OpenGL windows; a view of the "offscreen" platform stays
// without graphics), registers the model's tile sets with the tile
// generator and places the camera at the model's home view point.
// Unbinding takes the tile sets out again.
//
// The animation pause counter (GrafoView) is process-wide: the model's
// generation raises it while it runs; views do not animate while it is
// above 0.
//
// GUI thread only, except the pause counter (atomic).
class PVFRAMEWORK_EXPORT ZylView : public GrafoView, public ICommandActionTarget {
    Q_OBJECT
public:
    explicit ZylView(QWidget* parent = nullptr);
    ~ZylView() override;

    ZylDocument* Document() { return m_document; }
    const ZylDocument* Document() const { return m_document; }
    // Binds the view to a document (null unbinds it). The same document
    // again does nothing; a second document while one is bound is refused
    // with a debug message.
    virtual void SetDocument(ZylDocument* document);

    // The view's own highlighting manager.
    virtual std::shared_ptr<api::HighlightingManager> getHighlightingManager() const;
    // Saves the view's storyboard as "Reelcast.xml" in the model's data
    // folder; false without a navigation manager, document or model, or
    // while the storyboard has no model coordinate frame.
    virtual bool writeReelcastState();
    // Installs the model's coordinate frame in the storyboard (which clears
    // it) and loads "Reelcast.xml" of the model's data folder; false without
    // a navigation manager or document, without a valid frame or file.
    virtual bool readReelcastState();
    // The view's graphics context; null before a document is shown. Both
    // forms answer through the const one, which subclasses override.
    GrafoGraphicsContext* GetGC() override;
    virtual GrafoGraphicsContext* GetGC() const;
    // Moves the camera to the home view point: above the south of the
    // model's tiles, looking at their middle.
    virtual void ResetViewPoint();
    using GrafoView::Update;
    // Frames a scene box, keeping the viewing direction: one animated
    // pan-and-zoom of the navigation library. Nothing for an invalid box
    // (max below min on an axis, or NaN) or without a graphics context or
    // navigation manager.
    virtual void ZoomToExtent(const BBox<3, float>& box);
    // The eye's displacement along the camera's right, forward and up axes
    // that frames the box from the view point with the given fields of view
    // (radians); the target is the box centre, never below groundHeight
    // (-infinity: no ground found). False for an invalid box or a view
    // point without a direction.
    static bool ExtentDisplacement(const ViewPoint<float>& viewPoint, float fovX, float fovY,
                                   const BBox<3, float>& box, float groundHeight, float displacement[3]);
    // The view's own drag-and-drop handler chain (its parent widget is the
    // view); the view's drag events go to it.
    DragDropEventHandlers& dragDropEventHandlers() { return *m_dragDrop; }
    virtual void showModelessProgress();
    virtual void hideModelessProgress();
    virtual QObject* ThisQObject();
    // Makes the widget's window-system resources now (a view is added to a
    // document only once it has them).
    void ensureCreated() { create(); }

    // The view answers no command action itself (the program's view class
    // answers for its own).
    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

    // Resolves a model's sky texture reference: ":/Resources/NAME" in the
    // default sky folder, ":/User/NAME" in the model's skies folder. A
    // reference without one of the prefixes, or one that leaves its folder
    // once resolved (".." or an absolute name), is Refused; a resolved file
    // that does not exist is Missing.
    enum class SkyReference { Resolved, Missing, Refused };
    static SkyReference ResolveSkyTexture(const QString& reference, const QString& defaultFolder,
                                          const QString& userFolder, QString& resolved);
    // The model point (user coordinates) under the cursor at its last move
    // over the model; false while the cursor has not been over the model.
    virtual bool lastCursorCoordinate(Vec<3, double>& point) const;
    // Whether views of this process can have graphics (false on Qt's
    // "offscreen" platform, which has no OpenGL windows).
    static bool GraphicsAvailable();

public slots:
    virtual void onCityGenerateStarted();
    virtual void onUserCsHasChanged();

protected:
    // Called by SetDocument around a change of documents.
    virtual void LoadDocument();
    // Switches the graphics context to the model's sky (see
    // ResolveSkyTexture); a missing texture switches the sky off in the
    // view and in the model, a refused one leaves the view without a sky.
    void LoadSky();
    virtual void UnloadDocument();
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;

private:
    ZylDocument* m_document = nullptr;
    std::shared_ptr<api::HighlightingManager> m_highlighting;
    DragDropEventHandlers* m_dragDrop;
    std::shared_ptr<GenerationContext> m_generation;
    // The coordinate helper of the model and view, made on first use and
    // dropped when the document or the user's system changes.
    std::shared_ptr<CRSHelper> m_crs;
    Vec<3, double> m_cursor{0, 0, 0};
    bool m_cursorKnown = false;
};

} // namespace zyl
