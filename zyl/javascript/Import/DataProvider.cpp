#include "DataProvider.h"

#include "Model.h"
#include "Enumerators.h"
#include "ScriptEnumerators.h"
#include "ScriptErrors.h"
#include "ValueConversions.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "IDataProvider.h"
#include "ImportService.h"

#include <QScriptEngine>

#include <string>
#include <vector>

namespace vlmr {
namespace js {

// The import service turns a provider's exception into the cause of a file
// that gave nothing (app.LastError); anything else that leaves native code
// becomes a script error (GuardScriptCall), never an unwinding through the
// script engine, which would end the process.
namespace {
using CoreConfigs = std::vector<std::shared_ptr<zyl::api::DataImportConfig>>;

QVector<DataImportConfig*> Wrap(const CoreConfigs& configs)
{
    QVector<DataImportConfig*> out;
    out.reserve(static_cast<int>(configs.size()));
    for (const auto& config : configs)
        out << DataImportConfig::WrapImportConfig(config);
    return out;
}
} // namespace

DataProvider::DataProvider(const std::shared_ptr<zyl::api::IDataProvider>& provider) : m_provider(provider) {}

DataProvider::~DataProvider() = default;

void DataProvider::AddClass(QScriptEngine* engine)
{
    ObjectWrapper<DataProvider, QObject>::AddClass(engine);
    RegisterListConversion<QVector<DataProvider*>>(engine, "QVector<DataProvider*>");
}

QString DataProvider::GetName() const
{
    const wchar_t* name = m_provider->getName();
    return name ? QString::fromWCharArray(name) : QString();
}

QStringList DataProvider::GetExtensions() const
{
    QStringList list;
    GuardScriptCall(currentContext(), [&] {
        for (const std::wstring& extension : zyl::api::ImportService::extensionsOf(*m_provider))
            list << QString::fromStdWString(extension);
    });
    return list;
}

QVector<DataImportConfig*> DataProvider::FilesConnect(Model* model, const QScriptValue& filenames)
{
    if (!model || !model->GetCityModel() || !filenames.isArray()) {
        ThrowTypeError(QStringLiteral("FilesConnect"), {QStringLiteral("(Model, Array)")});
        return {};
    }
    return Connect(*model, qscriptvalue_cast<QStringList>(filenames));
}

QVector<DataImportConfig*> DataProvider::FileConnect(Model* model, QString filename)
{
    if (!model || !model->GetCityModel()) {
        ThrowTypeError(QStringLiteral("FileConnect"), {QStringLiteral("(Model, String)")});
        return {};
    }
    return Connect(*model, {filename});
}

QVector<DataImportConfig*> DataProvider::Connect(Model& model, const QStringList& filenames)
{
    ClearLastError(engine());
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<size_t>(filenames.size()));
    for (const QString& name : filenames)
        paths.push_back(name.toStdWString());
    // The files as every front end connects them; a file that gives nothing
    // is told in app.LastError.
    zyl::api::CoreApplication* core = zyl::api::CoreApplication::Instance();
    if (!core) {
        FailCall(engine(), Failing::ByResult, QStringLiteral("no import without the application's core"));
        return {};
    }
    const zyl::api::ImportService::Connected connected =
        GuardScriptCall(currentContext(), zyl::api::ImportService::Connected(),
                        [&] { return core->getImportService().connect(*model.GetCityModel(), paths, m_provider, {}); });
    // A file that gives nothing is told also when others of the call gave
    // configurations.
    QStringList errors;
    for (const std::wstring& error : connected.errors)
        errors << QString::fromStdWString(error);
    if (!errors.isEmpty())
        FailCall(engine(), Failing::ByResult, errors.join(QLatin1Char('\n')));
    return Wrap(connected.configs());
}

} // namespace js
} // namespace vlmr
