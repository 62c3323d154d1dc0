#pragma once

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "DataProvider.h"
#include "Enums.h"
#include "Int64.h"
#include "JsDocument.h"
#include "JsReelcast.h"
#include "JsSelectionSet.h"
#include "Model.h"
#include "NewModelConfig.h"
#include "ObjectWrapper.h"
#include "Themes.h"
#include "Vec2d.h"
#include "VexaDb.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zyl {
class ZylDocument;
}

namespace vlmr {
namespace js {

// The framework's document as the application's signals name it.
using zyl::ZylDocument;

// The script global "app": the running application for scripts. It keeps no
// state of its own; every call asks the process's ZylApplication afresh:
// the active document's signals relayed, the data folders, models and
// documents, the data providers, the peers of the application link, and the
// services of the active view and model (snapshots, tile generation,
// reprojection, the storyboard player).
//
// Every engine makes one, a child of the engine, so it is deleted (and
// disconnected from the application) with it. Without an application object
// the engine still has "app"; each member that needs the application then
// raises the script error "Failed to open the application instance".
// Objects handed out are new wrappers that the engine owns.
class PVJAVASCRIPT_EXPORT Application : public ObjectWrapper<Application, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString UserDataFolder READ GetUserDataFolder WRITE SetUserDataFolder)
    Q_PROPERTY(QString ResourceDataFolder READ GetResourceDataFolder WRITE SetResourceDataFolder)
    Q_PROPERTY(QString AssetsDataFolder READ GetAssetsDataFolder)
    Q_PROPERTY(vlmr::js::Model* ActiveModel READ GetActiveModel)
    Q_PROPERTY(vlmr::js::VexaDatabase* ActiveModelDb READ GetActiveModelDb)
    Q_PROPERTY(QVector<vlmr::js::Model*> OpenModels READ GetOpenModels)
    Q_PROPERTY(vlmr::js::SelectionSet* ActiveSelectionSet READ GetActiveSelectionSet)
    Q_PROPERTY(vlmr::js::Themes* Themes READ GetThemes)
    Q_PROPERTY(vlmr::js::Reelcast* Reelcast READ GetReelcast)
    Q_PROPERTY(QStringList RemoteApps READ GetRemoteApps)
    // Why the last import call that gave a false or empty result failed
    // (FileConnect, FilesConnect, Import): the source and the cause; empty
    // after one that worked.
    Q_PROPERTY(QString LastError READ GetLastError)

public:
    static const QString NoApplicationText;
    static const QString NoViewText;
    static const QString NoDocumentText;

    // Bound to engine and its child; relays the active document's signals
    // from the application's DocumentActivated on.
    explicit Application(QScriptEngine* engine);
    ~Application() override;

    // The folders of the core application; an empty text when the core has
    // none. Writes go to the core unchecked (it logs a folder it refuses).
    virtual QString GetUserDataFolder();
    virtual void SetUserDataFolder(const QString& folder);
    virtual QString GetResourceDataFolder();
    virtual void SetResourceDataFolder(const QString& folder);
    virtual QString GetAssetsDataFolder();
    // The active document's model; null without one.
    virtual Model* GetActiveModel();
    // A pooled connection of the active model's database; null without one.
    virtual VexaDatabase* GetActiveModelDb();
    virtual QVector<Model*> GetOpenModels();
    virtual SelectionSet* GetActiveSelectionSet();
    // The active view's themes (null when it has none) and storyboard.
    virtual Themes* GetThemes();
    virtual Reelcast* GetReelcast();
    // The peer applications of the application link; empty without a link.
    virtual QStringList GetRemoteApps();
    virtual QString GetLastError() const;

    // Whether an Exit waits for the event loop to start (process-wide).
    static bool IsExitPending();
    // The property StayOpen sets on its engine: the engine is to be kept
    // after its group, for the handlers its script connected.
    static constexpr const char* StayOpenProperty = "vlmrStayOpen";

    // The path of a model file: uri with ".sqlite" appended unless it ends
    // so already (in any case).
    static QString WithModelSuffix(const QString& uri);

signals:
    void SelectionWillChange(int classID);
    void SelectionChanged(int classID);
    void SelectableClassIDsHaveChanged();
    void FeaturesChanged(int classID);
    void FeatureChanged(int classID, vlmr::js::Int64 featID);

public slots:
    virtual void ZoomToSelection();
    // Opens (or finds open) the model of the path, without a document or a
    // view; null when it cannot be opened. The path keeps its form (a
    // relative path stays relative).
    virtual vlmr::js::Model* OpenModel(QString modelUri, QString credentials = QString());
    // Creates a model at the absolute form of the path; null on failure.
    virtual vlmr::js::Model* NewModel(vlmr::js::NewModelConfig* config, QString modelUri,
                                      QString credentials = QString());
    // Whether the core holds the model of the path as given (no suffix added).
    virtual bool IsOpenModel(QString modelUri);
    // A pooled connection of a newly created model's database; null for a
    // missing configuration or path, or a failed creation.
    virtual vlmr::js::VexaDatabase* CreateModelDb(vlmr::js::NewModelConfig* config, QString modelUri);
    // Waits, processing events (user input included) meanwhile.
    virtual void Sleep(double seconds);
    // Generates the active model's tiles again on the global pool and waits
    // (events processed, progress shown).
    virtual void GenerateTileCache(bool waitForCompletion = true, bool centerView = true);
    // Regenerates one class (or every class for a negative id) in a region
    // (or whole without one) and waits.
    virtual void InvalidateTileCache(int classID = -1, vlmr::js::BBox2d* bbox = nullptr);
    // Renders the active view at the size into an image file.
    virtual void CreateSnapshot(QString outputFileName, int width, int height);
    virtual void UpdateProjectThumbnail();
    // The ids "catalogue:style" of the active document's styles of a type.
    virtual QStringList GetStyles(vlmr::js::Enums::CatalogType type);
    // The well-known text of the UTM zone that fits the box given in the
    // system of sourceWkt; "" for an invalid box or system.
    virtual QString GetBestFittingUTM84ProjectionWkt(vlmr::js::BBox2d* bbox,
                                                     QString sourceWkt = QStringLiteral("LL84"));
    // Copies transformed between the active model's system and longitude /
    // latitude; null without a model database or its system. A copy of the
    // argument comes back unchanged when no transform can be made.
    virtual vlmr::js::Vec2d* ReprojectPointDbToLL84(vlmr::js::Vec2d* point);
    virtual vlmr::js::Vec2d* ReprojectPointLL84ToDb(vlmr::js::Vec2d* point);
    virtual vlmr::js::BBox2d* ReprojectBBoxDbToLL84(vlmr::js::BBox2d* bbox);
    virtual vlmr::js::BBox2d* ReprojectBBoxLL84ToDb(vlmr::js::BBox2d* bbox);
    // Opens the URL (user input form) with the desktop's handler.
    virtual bool OpenUrl(QString url);
    virtual QString MakeConnectionString(QString providerName, QString connectionString);
    // The file providers of the extension (dot and case as registered).
    virtual QVector<vlmr::js::DataProvider*> GetDataProviders(QString fileExtension);
    // Ends the application (ZylApplication::AppExit). Called before the
    // event loop runs, the request is remembered and carried out as soon as
    // the loop has started.
    virtual void Exit();
    virtual bool IsRemoteAppAvailable(QString appName);

    // The application's documents.
    virtual int DocumentCount();
    virtual vlmr::js::Document* DocumentAt(int idx);
    virtual int IndexOfDocument(QString cityName);
    virtual vlmr::js::Document* NewDocument(vlmr::js::NewModelConfig* config, QString modelURI,
                                            QString credentials = QString());
    virtual vlmr::js::Document* OpenDocument(QString modelURI, QString credentials = QString());
    virtual bool AllowDocumentClose(vlmr::js::Document* doc);
    virtual bool CloseDocument(vlmr::js::Document* doc);
    virtual bool CloseAllDocuments();
    virtual bool SaveAllDocuments();
    virtual vlmr::js::Document* ActiveDocument();

private slots:
    // Drops the relays of the earlier document and connects doc's signals to
    // the signals of this object (none for a null document).
    virtual void OnDocumentActivated(ZylDocument* doc);
    virtual void OnFeatureChanged(int classID, qint64 featID);

public slots:
    // Ends the application as Exit() does, the process then ending with
    // status (0 to 255); another number is a script error and ends nothing.
    virtual void Exit(int status);
    // A run with command-line scripts ends by itself after its last group;
    // this keeps it open instead, until app.Exit() or the user closes the
    // window (from then on dialogs wait for the user again).
    virtual void StayOpen();

private:
    // The document as the QObject it is (ZylDocument derives from QObject as
    // its first base).
    void relayDocument(QObject* doc);
    bool requireApplication();
    // Runs the active model's generation with the regions on the global
    // pool and waits for it under a progress window titled title; a
    // generation that did not do its work is the script error of call.
    void generate(const QString& call, const QString& title, bool hasRegions, int classID, const BBox2d* bbox,
                  bool start, bool reset);
    Vec2d* reprojectPoint(Vec2d* point, bool toLL84);
    BBox2d* reprojectBox(BBox2d* bbox, bool toLL84);

    QList<QMetaObject::Connection> m_relays;
    QMetaObject::Connection m_activation;
};

} // namespace js
} // namespace vlmr
