#pragma once

// The script base of every kind of import configuration: the common
// settings, storing and reloading, the import itself, removing what it
// imported, and the extent of the imported features, over a core
// configuration shared with every other holder of it. Scripts never make a
// bare DataImportConfig: the kinds have constructors taking a Model, and
// WrapImportConfig turns a core configuration into the script object of its
// kind. A kind's script class is a part of the kind's registration
// (ImportKindScript), which the program gives it.

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "Int64.h"
#include "JsSelectionSet.h"
#include "ObjectWrapper.h"
#include "Vec3d.h"

#include <QDateTime>
#include <QScriptValue>
#include <QString>

#include <memory>

namespace zyl {
class SRSCoordSys;
namespace api {
struct DataImportConfig;
}
} // namespace zyl

namespace vlmr {
namespace js {

class Model;

class PVJAVASCRIPT_EXPORT DataImportConfig : public ObjectWrapper<DataImportConfig, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString ConnectionString READ GetConnectionString WRITE SetConnectionString)
    Q_PROPERTY(QString TargetClassName READ GetTargetClassName WRITE SetTargetClassName)
    Q_PROPERTY(vlmr::js::Vec3d* Position READ GetPosition WRITE SetPosition)
    Q_PROPERTY(vlmr::js::Vec3d* Offset READ GetOffset WRITE SetOffset)
    Q_PROPERTY(vlmr::js::Vec3d* Rotation READ GetRotation WRITE SetRotation)
    Q_PROPERTY(vlmr::js::Vec3d* Scaling READ GetScaling WRITE SetScaling)
    Q_PROPERTY(double RenderPrio READ GetRenderPrio WRITE SetRenderPrio)
    Q_PROPERTY(bool IsVisible READ GetIsVisible WRITE SetIsVisible)
    Q_PROPERTY(QString SourceCoordSys READ GetSourceCoordSys WRITE SetSourceCoordSys)
    Q_PROPERTY(QString PosCoordSys READ GetPosCoordSys WRITE SetPosCoordSys)
    Q_PROPERTY(QString ProviderGuid READ GetProviderGuid)
    Q_PROPERTY(QDateTime DateOfImport READ GetDateOfImport)
    Q_PROPERTY(bool IsComplete READ GetIsComplete)
    Q_PROPERTY(bool HasBeenImported READ GetHasBeenImported)
    Q_PROPERTY(vlmr::js::Int64 ID READ GetID)

public:
    ~DataImportConfig() override;

    const std::shared_ptr<zyl::api::DataImportConfig>& coreConfig() const { return m_core; }

    // A new script object of the configuration's kind sharing config: the
    // script class of the kind's registration (the core application's
    // ImportKinds), or this class for a kind that has none; null for an
    // empty pointer or a key no kind has.
    static DataImportConfig* WrapImportConfig(const std::shared_ptr<zyl::api::DataImportConfig>& config);
    // "DataImportConfig*" and the list "QVector<DataImportConfig*>".
    static void AddClass(QScriptEngine* engine);
    // The constructors of the kinds of import that have a script class, on
    // parent ("vlmr.RasterImportConfig", ...), in the kinds' order.
    static void AddKindClasses(QScriptEngine* engine, QScriptValue parent);

    virtual QString GetName() const;
    virtual void SetName(const QString& value);
    virtual QString GetDescription() const;
    virtual void SetDescription(const QString& value);
    virtual QString GetConnectionString() const;
    virtual void SetConnectionString(const QString& value);
    virtual QString GetTargetClassName() const;
    virtual void SetTargetClassName(const QString& value);
    virtual Vec3d* GetPosition() const;
    virtual void SetPosition(Vec3d* value);
    virtual Vec3d* GetOffset() const;
    virtual void SetOffset(Vec3d* value);
    virtual Vec3d* GetRotation() const;
    virtual void SetRotation(Vec3d* value);
    virtual Vec3d* GetScaling() const;
    virtual void SetScaling(Vec3d* value);
    virtual double GetRenderPrio() const;
    virtual void SetRenderPrio(double value);
    virtual bool GetIsVisible() const;
    virtual void SetIsVisible(bool value);
    virtual QString GetSourceCoordSys() const;
    virtual void SetSourceCoordSys(const std::shared_ptr<zyl::SRSCoordSys>& cs);
    virtual void SetSourceCoordSys(const QString& value);
    virtual QString GetPosCoordSys() const;
    virtual void SetPosCoordSys(const std::shared_ptr<zyl::SRSCoordSys>& cs);
    virtual void SetPosCoordSys(const QString& value);
    virtual QString GetProviderGuid() const;
    virtual QDateTime GetDateOfImport() const;
    virtual bool GetIsComplete() const;
    virtual bool GetHasBeenImported() const;
    virtual Int64 GetID() const;

public slots:
    virtual void Save();
    virtual void Read(vlmr::js::Int64 id);
    virtual void SetupDefaults();
    // The import run of every front end (the import service). Undefined
    // when it fails, with the source and the cause in app.LastError; else
    // {AffectedExtent, InsertedFeatureCount, UpdatedFeatureCount (features
    // written with other values), UnchangedFeatureCount (features of an
    // earlier import found as they were), RemovedFeatureCount, Warnings
    // (texts, such as data far from the model's extent)}.
    virtual QScriptValue Import();
    virtual vlmr::js::BBox2d* QueryExtent();
    virtual QScriptValue Remove();
    virtual QScriptValue RemoveFeatures();
    // Adds the features this configuration imported to the selection; null
    // does nothing.
    virtual void AddFeaturesTo(vlmr::js::SelectionSet* selectionSet);
    virtual QString DetectCoordSysWktInSource();

protected:
    DataImportConfig();
    explicit DataImportConfig(std::shared_ptr<zyl::api::DataImportConfig> config);

    // The model of a kind's script constructor: exactly one argument that is
    // a Model (or a variant holding one); null otherwise.
    static Model* ModelArgument(QScriptContext* context);

    std::shared_ptr<zyl::api::DataImportConfig> m_core;

private:
    QScriptValue Counts(const zyl::BBox<2, double>& extent, quint64 inserted, quint64 updated, quint64 unchanged,
                        quint64 removed);
};

// The script class of one kind of import, a part of the kind's
// registration (zyl::api::ImportKinds::SetPart, under the key of the kind's
// configurations): the constructor scripts call on "vlmr" under its name,
// and how a core configuration of the kind becomes a script object.
struct PVJAVASCRIPT_EXPORT ImportKindScript {
    QString name;
    // Null for a configuration that is not of the kind's class.
    DataImportConfig* (*wrap)(const std::shared_ptr<zyl::api::DataImportConfig>& config);
    void (*addClass)(QScriptEngine* engine, QScriptValue parent, const QString& name);

    // The script class Script over configurations of the core class Core,
    // constructed as "vlmr.<name>".
    template <class Script, class Core>
    static ImportKindScript Of(const char* name)
    {
        ImportKindScript script;
        script.name = QString::fromLatin1(name);
        // The key names the core class; the cast is checked all the same, so
        // a configuration that claims a key it does not have gives null.
        script.wrap = [](const std::shared_ptr<zyl::api::DataImportConfig>& config) -> DataImportConfig* {
            auto core = std::dynamic_pointer_cast<Core>(config);
            return core ? new Script(core) : nullptr;
        };
        script.addClass = &Script::AddClass;
        return script;
    }
};

} // namespace js
} // namespace vlmr
