#pragma once

#include "pvframework_export.h"

#include "Commands/ICommandActionTarget.h"

#include <QWidget>

#include <atomic>
#include <memory>

namespace zyl {

class DragDropEventHandlers;
class GrafoGraphicsContext;
class ZylDocument;

namespace api {
class HighlightingManager;
}

// The view of a document: the widget that shows one document's model. The
// document adds it (ZylDocument::AddView) and binds itself to it
// (SetDocument); closing the widget removes the view from its document.
//
// This base has no graphics: it has its own highlighting manager without a
// graphics context, no navigation manager (writeReelcastState answers
// false) and no tools. The 3D view derives from it, keeps these operations
// and adds the canvas, the graphics context and the tools.
//
// The animation pause counter is process-wide: the model's generation
// raises it while it runs; views do not animate while it is above 0.
//
// GUI thread only, except the pause counter (atomic).
class PVFRAMEWORK_EXPORT ZylView : public QWidget, public ICommandActionTarget {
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
    // Saves the view's storyboard beside the model; false without a
    // navigation manager (always in this base).
    virtual bool writeReelcastState();
    // The view's graphics context; none in this base.
    virtual GrafoGraphicsContext* GetGC() const;
    // Moves the camera to the home view point; nothing in this base.
    virtual void ResetViewPoint();
    // Repaints the view.
    virtual void Update();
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

    // The process-wide animation pause counter: pause raises it, unpause
    // lowers it unless it is 0 and returns the new value.
    static void pauseAnimation();
    static int unpauseAnimation();
    static int pauseAnimationCount();

public slots:
    virtual void onCityGenerateStarted();
    virtual void onUserCsHasChanged();

protected:
    // Called by SetDocument around a change of documents.
    virtual void LoadDocument();
    virtual void UnloadDocument();
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;

private:
    ZylDocument* m_document = nullptr;
    std::shared_ptr<api::HighlightingManager> m_highlighting;
    DragDropEventHandlers* m_dragDrop;
    static std::atomic<int> s_animationPause;
};

} // namespace zyl
