#pragma once

#include "pvjavascript_export.h"

#include "Int64.h"
#include "ObjectWrapper.h"

#include <QList>
#include <QMetaObject>
#include <QString>

namespace zyl {
class ZylDocument;
}

namespace vlmr {
namespace js {

// The framework's document as the application's signals name it.
using zyl::ZylDocument;

// The script global "app": the running application for scripts. It keeps no
// state of its own; every call asks the process's ZylApplication afresh.
// Here: the relay of the active document's selection and feature signals,
// the data folders and Exit; the other services join as the documents and
// models reach the script layer.
//
// Every engine makes one, a child of the engine, so it is deleted (and
// disconnected from the application) with it. Without an application object
// the engine still has "app"; each member that needs the application then
// raises the script error "Failed to open the application instance".
class PVJAVASCRIPT_EXPORT Application : public ObjectWrapper<Application, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString UserDataFolder READ GetUserDataFolder WRITE SetUserDataFolder)
    Q_PROPERTY(QString ResourceDataFolder READ GetResourceDataFolder WRITE SetResourceDataFolder)
    Q_PROPERTY(QString AssetsDataFolder READ GetAssetsDataFolder)

public:
    static const QString NoApplicationText;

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

    // Whether an Exit waits for the event loop to start (process-wide).
    static bool IsExitPending();

signals:
    void SelectionWillChange(int classID);
    void SelectionChanged(int classID);
    void SelectableClassIDsHaveChanged();
    void FeaturesChanged(int classID);
    void FeatureChanged(int classID, vlmr::js::Int64 featID);

public slots:
    // Ends the application (ZylApplication::AppExit). Called before the
    // event loop runs, the request is remembered and carried out as soon as
    // the loop has started.
    virtual void Exit();

private slots:
    // Drops the relays of the earlier document and connects doc's signals to
    // the signals of this object (none for a null document).
    virtual void OnDocumentActivated(ZylDocument* doc);
    virtual void OnFeatureChanged(int classID, qint64 featID);

private:
    // The document as the QObject it is (ZylDocument derives from QObject as
    // its first base).
    void relayDocument(QObject* doc);
    bool requireApplication();

    QList<QMetaObject::Connection> m_relays;
    QMetaObject::Connection m_activation;
};

} // namespace js
} // namespace vlmr
