#include "DataProvider.h"

#include "Model.h"
#include "Enumerators.h"
#include "ScriptEnumerators.h"
#include "ScriptErrors.h"
#include "ValueConversions.h"

#include "DataImportConfig.h"
#include "IDataArray.h"
#include "IDataProvider.h"

#include <string>
#include <vector>

namespace vlmr {
namespace js {

// A provider's exception becomes a script error of the calling script
// (GuardScriptCall): it must not unwind through the script engine, which
// would end the process. The configurations delivered before it are kept.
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
    zyl::EnumerateIntoQStringPushBackContainer<QStringList> sink(list);
    GuardScriptCall(currentContext(), [&] { m_provider->getExtensions(sink); });
    return list;
}

QVector<DataImportConfig*> DataProvider::FilesConnect(Model* model, QStringList filenames)
{
    if (!model || !model->GetCityModel()) {
        ThrowTypeError(QStringLiteral("FilesConnect"), {QStringLiteral("(Model, Array)")});
        return {};
    }
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<size_t>(filenames.size()));
    for (const QString& name : filenames)
        paths.push_back(name.toStdWString());
    CoreConfigs configs;
    EnumerateIntoPushBackContainer<std::shared_ptr<zyl::api::DataImportConfig>, CoreConfigs> sink(configs);
    const zyl::IDataArray<const std::wstring> array(paths.empty() ? nullptr : paths.data(), paths.size());
    GuardScriptCall(currentContext(), [&] { m_provider->filesConnect(model->GetCityModel(), sink, array); });
    return Wrap(configs);
}

QVector<DataImportConfig*> DataProvider::FileConnect(Model* model, QString filename)
{
    if (!model || !model->GetCityModel()) {
        ThrowTypeError(QStringLiteral("FileConnect"), {QStringLiteral("(Model, String)")});
        return {};
    }
    const std::wstring path = filename.toStdWString();
    CoreConfigs configs;
    EnumerateIntoPushBackContainer<std::shared_ptr<zyl::api::DataImportConfig>, CoreConfigs> sink(configs);
    GuardScriptCall(currentContext(), [&] { m_provider->fileConnect(model->GetCityModel(), sink, path.c_str()); });
    return Wrap(configs);
}

} // namespace js
} // namespace vlmr
