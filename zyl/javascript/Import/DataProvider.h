#pragma once

// The script view of one data provider of the core's registry: its name,
// its file extensions, and connecting files, which gives the import
// configurations the provider makes, each as the script class of its kind
// (null where a configuration is of no known kind).

#include "pvjavascript_export.h"

#include "JsDataImportConfig.h"
#include "ObjectWrapper.h"

#include <QScriptValue>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace zyl {
namespace api {
class IDataProvider;
}
} // namespace zyl

namespace vlmr {
namespace js {

class Model;

class PVJAVASCRIPT_EXPORT DataProvider : public ObjectWrapper<DataProvider, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName)
    Q_PROPERTY(QStringList Extensions READ GetExtensions)

public:
    explicit DataProvider(const std::shared_ptr<zyl::api::IDataProvider>& provider);
    ~DataProvider() override;

    // "DataProvider*" and "QVector<DataProvider*>".
    static void AddClass(QScriptEngine* engine);

    const std::shared_ptr<zyl::api::IDataProvider>& provider() const { return m_provider; }

    virtual QString GetName() const;
    virtual QStringList GetExtensions() const;

public slots:
    // Both raise the type error for a null or non-Model model (the core
    // would be handed no model), and FilesConnect for paths that are no
    // array (a text would give no path at all); otherwise the provider's configurations,
    // set up as every front end sets them up (the import service), and in
    // app.LastError why a file gave none.
    virtual QVector<vlmr::js::DataImportConfig*> FilesConnect(vlmr::js::Model* model, const QScriptValue& filenames);
    virtual QVector<vlmr::js::DataImportConfig*> FileConnect(vlmr::js::Model* model, QString filename);

private:
    // Through the import service (a file that gives nothing is told in
    // app.LastError).
    QVector<vlmr::js::DataImportConfig*> Connect(Model& model, const QStringList& filenames);

    std::shared_ptr<zyl::api::IDataProvider> m_provider;
};

} // namespace js
} // namespace vlmr
