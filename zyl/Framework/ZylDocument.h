#pragma once

#include "pvframework_export.h"

#include "Commands/CommandManager.h"
#include "Commands/ICommandActionTarget.h"
#include "DocumentItemModels.h"
#include "DocumentServices.h"

#include "BBox.h"
#include "Color4B.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QWidget;

Q_DECLARE_INTERFACE(zyl::ICommandActionTarget, "ICommandActionTarget")

namespace zyl {

class ModelCity;
class SelectionSet;
class ZylView;
struct YBXExportConfig;

namespace api {
struct NewCityModelConfig;
}

// One open city model in the application: the model object, the views that
// show it, the undo/redo manager, the selection with the highlighting
// colours, and the document's services (DocumentServices), among them the
// item models of DocumentItemModels.h.
//
// The application makes a document through its factory, calls New or Open,
// lists it and later asks AllowClose and calls CloseDocument. With autoClose
// (the default) the document closes and deletes itself when its last view
// goes.
//
// Selection: the selection set's signals are relayed through the
// document's signals of the same names to its slots with direct
// connections, so every view is recoloured inside the selection change.
// A change of fewer than 100 features before and after recolours feature by
// feature; from 100 on the whole class is recoloured at once.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT ZylDocument : public QObject, public ICommandActionTarget {
    Q_OBJECT
    // qt_metacast("ICommandActionTarget") gives the command-action side.
    Q_INTERFACES(zyl::ICommandActionTarget)
public:
    enum HighlightingColorTypes : int {
        HighlightingColorType0 = 0,
        SelectionColor = 1,
        HighlightingColorType2 = 2,
        HighlightingColorType3 = 3,
        HighlightingColorType4 = 4,
        HighlightingColorType5 = 5,
    };
    // The number of remembered features from which a selection change
    // recolours the whole class.
    static constexpr int RecolourClassThreshold = 100;
    // The default colours of the types 0 to 5.
    static QColor DefaultHighlightingColor(int type);

    ZylDocument();
    ~ZylDocument() override;

    // Creates a new model named by config in the folder dataURI. False,
    // with a critical message where the reason is the document's.
    virtual bool New(const api::NewCityModelConfig& config, const QString& dataURI, const QString& credentials);
    // Opens the model file. False, with a critical message where the reason
    // is the document's: a network path, a model file that is not readable
    // and writable, a resource folder that cannot be written.
    virtual bool Open(const QString& cityURI, const QString& credentials);
    // The checks of Open on the file and its resource folder, with the same
    // critical message, before any model is opened.
    static bool CanOpen(const QString& cityURI);
    virtual const std::shared_ptr<ModelCity>& City() const;
    virtual QString Uri() const;
    virtual QString Name() const;
    virtual QString Description() const;
    // Whether the model holds edits that no version of it holds yet: a
    // feature written (by the window, a script or a tool of its own) since
    // the last version was made (an import makes one, so do the proposals'
    // switches). The edits are in the model file already; a model without
    // versions is never modified.
    virtual bool IsModified() const;
    // Lets every view write its storyboard. The model's edits are written
    // at once, so nothing is asked; true.
    virtual bool SaveModified();
    // False while an export holds the model; closing never loses an edit.
    virtual bool AllowClose();
    virtual void WillBeClosed();
    // Closes the document: its views go, and with autoClose the document is
    // deleted (the caller must not use it afterwards).
    virtual void CloseDocument();
    virtual int ViewCount() const;
    virtual bool AddView(ZylView* view);
    virtual void Commit(ZylView* view);
    virtual void RemoveView(ZylView* view);
    virtual void RemoveAllViews();
    virtual int IndexOfView(const ZylView* view) const;
    virtual ZylView* ViewAt(int index) const;
    virtual void UpdateViews();
    virtual CommandManagerPtr GetCommandManager();
    virtual QObject* ThisQObject();
    virtual QColor HighlightingColor(HighlightingColorTypes type);
    virtual Color4B HighlightingColor4B(HighlightingColorTypes type);
    virtual void SetHighlightingColor(const QColor& color, HighlightingColorTypes type);
    virtual std::shared_ptr<SelectionSet> GetSelectionSet();
    // Asks, then deletes every selected feature (with the markups linked to
    // them) as one edit (FeatureEditCommand: one transaction, the regions
    // they covered regenerated once, undone by Edit > Undo). True when
    // features of a class with geometry were deleted; false when the user
    // said no, nothing was selected, or the delete failed (nothing deleted).
    virtual bool DeleteSelection();
    // The document's T (DocumentServices): made on first use by the factory
    // registered for T; null without one, or once the document closed.
    template <class T>
    std::shared_ptr<T> Service()
    {
        return m_services.Get<T>();
    }
    // The document's T when it was made; never makes one.
    template <class T>
    std::shared_ptr<T> FindService() const
    {
        return m_services.Find<T>();
    }
    // The style catalogue model (the service IStyleModel) brought up to date
    // for the model: a tree dropped since it was last asked for (another
    // document reloaded the catalogues) is built again.
    virtual std::shared_ptr<IStyleModel> GetStyleModel();
    // Replaces the selection by the features that match the filter text in
    // every selectable class it applies to. False, with the reasons in
    // messages, when the text is no filter or fits no class.
    virtual bool DoScriptSelection(const QString& expression, QStringList& messages);
    // Whether the text reads as a filter (DoScriptSelection's input); any
    // other text is a name or an id (DoNameSelection's).
    static bool IsFilterText(const QString& text);
    // Replaces the selection by the features of the selectable classes
    // whose name holds the text (ASCII letters in either case; % and _ stand
    // for any run and any one character) or whose id is the text. Returns
    // how many were found; with none the selection stays and messages says
    // so.
    virtual int64_t DoNameSelection(const QString& text, QStringList& messages);
    // The distinct names of the features of the selectable classes, sorted,
    // at most limit of them (the first in sort order).
    QStringList SelectableFeatureNames(int limit) const;

    // The undo and redo actions.
    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

    // Export and send-to of YBX 3D model files. ExportToYBX() picks a region
    // and exports it with the dialog to a default file; the configured form
    // exports every target of config (a non-empty file runs the dialog) and
    // hands each file to an available peer; SendToRegion exports a picked
    // region to a temporary file for the peer, SendToSelection the selected
    // features. Files for a peer go to a private folder removed at shut-down.
    virtual void ExportToYBX();
    virtual void ExportToYBX(const YBXExportConfig& config, const QString& file, const QString& peer);
    virtual void SendToRegion(const QString& peer);
    virtual void SendToSelection(const QString& peer);
    // Whether an export of this document runs (its closing is refused then).
    bool isExporting() const { return m_exports > 0; }

    // Writes the model's thumbnail from the view (forced, or when it has
    // none yet); an entry of AppServices. Unset: no thumbnail is written.
    struct ThumbnailWriter : AppService<void(ZylView* view, bool force)> {};

    // The region picker (true and the region when the user picked one) and
    // the export dialog (true when accepted; it writes the user's choices
    // into the configuration and the folder chosen last into recentPath):
    // entries of AppServices that the program sets to the export's own.
    // Without a picker no region is picked; without a dialog the configured
    // export runs as it is.
    struct RegionPicker : AppService<bool(BBox<2, double>& region)> {};
    struct ExportDialog : AppService<bool(YBXExportConfig& config, QWidget* parent, QString& recentPath)> {};
    // The private folder (mode 0700) of the files made for a peer; made on
    // first use, removed at shut-down.
    static QString PeerExportFolder();

    bool autoClose() const { return m_autoClose; }
    void setAutoClose(bool on) { m_autoClose = on; }

signals:
    void Modified(ZylDocument* document);
    void ViewAdded(ZylView* view);
    void ViewWillBeRemoved(ZylView* view);
    void SelectionWillChange(int classId);
    void SelectionChanged(int classId);
    void SelectableClassIDsHaveChanged();
    void FeaturesChanged(int classId);
    void FeatureChanged(int classId, qint64 featureId);
    void UserCsHasChanged();

public slots:
    void OnSelectionWillChange(int classId);
    void OnSelectionChanged(int classId);
    void OnSelectableClassIDsHaveChanged();
    void OnFeaturesChanged(int classId);
    void OnFeatureChanged(int classId, qint64 featureId);
    void OnDocumentModified();

protected:
    void InitializeSelectionSet();
    // The common end of a successful New and Open.
    void BindModel();

private:
    void removeAllViewsNow();
    void unbindView(ZylView* view);
    static void criticalMessage(const QString& title, const QString& text);

    bool m_autoClose = true;
    std::shared_ptr<ModelCity> m_city;
    int m_exports = 0;
    std::shared_ptr<SelectionSet> m_selectionSet;
    CommandManagerPtr m_commandManager;
    QList<ZylView*> m_views;
    // After the model, the selection and the views: the services go before
    // them, so that their destructors still find them.
    DocumentServices m_services;
    QMap<int, QColor> m_highlightingColors;
    QVector<std::pair<short, int64_t>> m_featuresBeforeSelectionChange;
};

} // namespace zyl
