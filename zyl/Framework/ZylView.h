#pragma once

#include "pvframework_export.h"

#include "Commands/ICommandActionTarget.h"
#include "GrafoView.h"

#include "BBox.h"
#include "ViewPoint.h"

#include <memory>
#include <vector>

namespace zyl {

class Database;
class AnimatedImageGizmo;
class DragDropEventHandlers;
class SpaceMouseDevice;
class Themings;
class ObjectInfo;
class CRSHelper;
class GenerationContext;
class GrafoGraphicsContext;
class ZylDocument;

namespace api {
class HighlightingManager;
class SelectionSet;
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

    // The view's own highlighting manager, and its themings.
    virtual std::shared_ptr<api::HighlightingManager> getHighlightingManager() const;
    virtual std::shared_ptr<Themings> getThemings() const;
    // Read by the navigation tools: whether clicking a feature follows its
    // link (off by default) and whether hovering shows its tooltip (on).
    virtual bool linksEnabled() const { return m_linksEnabled; }
    virtual void setLinksEnabled(bool enabled) { m_linksEnabled = enabled; }
    virtual bool toolTipsEnabled() const { return m_toolTipsEnabled; }
    virtual void setToolTipsEnabled(bool enabled) { m_toolTipsEnabled = enabled; }
    // Switches the view and the model to a sky texture: file is a name in
    // the model's skies folder (userSky) or in the default sky folder; a
    // DDS cube map becomes a box sky, any other image a sphere sky. An
    // empty name, or a file that is not there (logged), switches the sky
    // off; a name that leaves its folder is refused the same way. Nothing
    // without a document.
    virtual void SetSky(const QString& file, bool userSky);
    // Saves the view's storyboard as "Reelcast.xml" in the model's data
    // folder; false without a started navigation, document or model, or
    // while the storyboard has no model coordinate frame.
    virtual bool writeReelcastState();
    // Whether the model keeps a storyboard ("Reelcast.xml", a link
    // included).
    bool hasReelcastFile() const;
    // Installs the model's coordinate frame in the storyboard (which clears
    // it) and loads "Reelcast.xml" of the model's data folder; false without
    // a navigation manager or document, without a valid frame or file.
    virtual bool readReelcastState();
    // The storyboard file of the model; empty without a model.
    QString reelcastFile() const;
    // The view's graphics context; null before a document is shown. Both
    // forms answer through the const one, which subclasses override.
    GrafoGraphicsContext* GetGC() override;
    virtual GrafoGraphicsContext* GetGC() const;
    // Moves the camera to the home view point: above the south of the
    // model's tiles, looking at their middle.
    virtual void ResetViewPoint();
    // The home view point is placed before the tiles are in, at a guessed
    // height: once the ground under its target is shown, the camera moves
    // up or down with it (keeping its direction and distance), unless the
    // target was moved meanwhile. Armed by ResetViewPoint; callers that
    // place a home view point themselves arm it after.
    void FollowGroundUnderHome();
    // Whether the home view still waits for the ground under its target.
    bool homeAwaitsGround() const { return m_homeAwaitsGround; }
    // Whether the view shows what it should: a frame drawn, the home view
    // on its ground, and every tile in sight loaded.
    bool showsWholeView() const;
    // Draws frames, with the events processed between them (the window's
    // layout gives a view just made its size), until the view shows the
    // whole view in a frame drawn after the call began, or nothing has been
    // on its way for a few frames (a model without tiles), or ms have
    // passed (false). For pictures taken at once after a model is opened.
    bool waitForWholeView(int ms);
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
    static bool ExtentDisplacement(const ViewPoint<float>& viewPoint, float fovX, float fovY, const BBox<3, float>& box,
                                   float groundHeight, float displacement[3]);
    // Frames the features selected in the document (ZoomToExtent of their
    // box): their footprints from the model database, raised by their
    // heights, and the drawn shapes of the first MaxDrawnObjects of them.
    // Nothing without a document, a selection or a selected feature with
    // geometry.
    virtual void ZoomToSelection();
    static constexpr size_t MaxDrawnObjects = 10;
    // The box, in the model database's system, of the selected features of
    // the feature classes (terrain and sketch classes are left out): each
    // footprint from 0 up to (or down to) the sum of the feature's
    // elevation offset, model z translation and, for buildings, roof height
    // (negative values count as 0). The first MaxDrawnObjects features
    // with a footprint are listed in objects. Empty when no selected
    // feature has a footprint; a database error is logged and ends the
    // pass with what was read.
    static BBox<3, double> SelectionDatabaseExtent(api::SelectionSet& selection, const Database& database,
                                                   std::vector<ObjectInfo>& objects);
    // The scene box once the drawn shapes of the listed objects are known:
    // no drawn shapes (an empty box) raise a flat box by 5; a full list
    // (MaxDrawnObjects) keeps the footprints and takes the heights of the
    // drawn shapes; a shorter one is replaced by them.
    static BBox<3, float> FitDrawnShapes(const BBox<3, float>& scene, const BBox<3, float>& drawn, size_t listed);
    // The view's own drag-and-drop handler chain (its parent widget is the
    // view); the view's drag events go to it.
    DragDropEventHandlers& dragDropEventHandlers() { return *m_dragDrop; }
    // The animated busy indicator in the lower right corner (twelve frames
    // from the graphics context's resource folder, a third of an inch
    // high); shown once, it stays until the document is unloaded. Nothing
    // without a graphics context.
    virtual void showModelessProgress();
    // Leaves the indicator as it is: it stays until the document goes.
    virtual void hideModelessProgress();
    AnimatedImageGizmo* progressIndicator() const { return m_progress; }
    // The 3D mouse that drives this view (its motion goes to the view's
    // tool stack); made when the view's graphics start and a 3D mouse is
    // attached, null otherwise.
    SpaceMouseDevice* spaceMouse() const { return m_spaceMouse; }
    // The user settings the view reads when it loads a document: the level
    // of detail quality ("LOD Quality", a positive number, 1 by default)
    // and the generator's level of detail ("View/LOD": 0, 1 or 2, 1 by
    // default). A value out of range is logged and the default taken.
    static double LodQualitySetting();
    static int GeneratorLodSetting();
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
    // that does not exist is Missing; a reference into a folder that is not
    // there (the program's default skies not installed) has NoFolder.
    enum class SkyReference { Resolved, Missing, Refused, NoFolder };
    static SkyReference ResolveSkyTexture(const QString& reference, const QString& defaultFolder,
                                          const QString& userFolder, QString& resolved);
    // The model point (user coordinates, the height in the application's
    // length unit) under the cursor at its last move; false when that move
    // was not over the model (the sky) or the cursor has left the view.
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
    // view and in the model, a refused one or one without its folder leaves
    // the view without a sky and the model as it is.
    void LoadSky();
    virtual void UnloadDocument();
    void PostInitialize() override;
    void UnInitialize() override;
    void animate(double elapsed) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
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
    // The busy indicator; owned, null while not shown.
    AnimatedImageGizmo* m_progress = nullptr;
    void placeProgress();
    // Owned; null without a 3D mouse.
    SpaceMouseDevice* m_spaceMouse = nullptr;
    bool m_linksEnabled = false;
    bool m_toolTipsEnabled = true;
    // The home target whose ground is awaited (FollowGroundUnderHome).
    bool m_homeAwaitsGround = false;
    Vec<3, float> m_homeTarget{0, 0, 0};
    // Frames in a row that had every tile in and no ground under the target.
    int m_homeCalmFrames = 0;
    static constexpr int kHomeCalmFrames = 5;
    void liftHomeToGround();
};

} // namespace zyl
