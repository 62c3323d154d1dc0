/*
 * Offers the registry's data access providers in a combo box and connects through the chosen one.
 * Each entry shows the display name but carries the provider name as its data, and that name is
 * what the connecting code uses. The typed text is first brought into the provider's connection
 * string form, then passed on with the optional configuration string. The chosen index lives in a
 * static member, so a widget created later starts with the same choice.
 */
#include "GenericConnectionWidget.h"

#include "ConnectionText.h"

#include "ui_GenericConnectionWidget.h"

#include "GenericVexaDataProvider.h"
#include "MakeConnectionString.h"
#include "VexaCatch.h"
#include "VexaFeatureAccessManager.h"
#include "VexaIProviderRegistry.h"
#include "VexaProvider.h"
#include "VexaProviderCollection.h"
#include "VexaPtr.h"

namespace zyl {

// -1 until a provider is picked. It is a position in the filtered list, so the constructor checks
// it against the current count before using it.
int GenericConnectionWidget::s_lastProviderIndex = -1;

namespace {

// Served by widgets of their own, or not importable as vector data.
const char* const kExcludedProviders[] = {"Tesmo.WMS", "Tesmo.ODBC", "Velmora.Raster", "Velmora.SqlServer",
                                          "Tesmo.Gdal"};

} // namespace

// An excluded name matches anywhere inside the given one: "Tesmo.WMS.Extra" is left out as well,
// while "tesmo.wms" is not, because case counts. An empty name is left out too.
bool GenericConnectionWidget::isExcludedProvider(const QString& name)
{
    if (name.isEmpty())
        return true;
    for (const char* excluded : kExcludedProviders)
        if (name.contains(QLatin1String(excluded), Qt::CaseSensitive))
            return true;
    return false;
}

GenericConnectionWidget::GenericConnectionWidget(api::CoreCityModel* model,
                                                 const std::shared_ptr<api::GenericVexaDataProvider>& provider,
                                                 QWidget* parent)
    : ConnectionWidget(QStringLiteral("GenericConnectionWidget"), model, parent)
    , m_ui(std::make_shared<Ui_GenericConnectionWidget>())
    , m_provider(provider)
{
    m_ui->setupUi(this);
    // A return inside the lambda leaves only the lambda. Without a registry the list stays empty,
    // and the signals below are still connected.
    VexaCatch([this] {
        VexaPtr<VexaIProviderRegistry> registry(VexaFeatureAccessManager::GetProviderRegistry());
        if (!registry)
            return;
        VexaPtr<VexaProviderCollection> providers(registry->GetProviders());
        if (!providers)
            return;
        for (int i = 0; i < providers->GetCount(); ++i) {
            VexaPtr<VexaProvider> entry(providers->GetItem(i));
            if (!entry || !entry->GetName())
                continue;
            const QString name = QString::fromWCharArray(entry->GetName());
            if (isExcludedProvider(name))
                continue;
            const wchar_t* display = entry->GetDisplayName();
            // Without a display name the provider name serves as the label; it is the item data in
            // either case.
            m_ui->comboProvider->addItem(display ? QString::fromWCharArray(display) : name, name);
        }
    });
    // On an empty combo box the index stays -1, which isReadyForConnect() reports as not ready.
    m_ui->comboProvider->setCurrentIndex(0);
    if (s_lastProviderIndex >= 0 && s_lastProviderIndex < m_ui->comboProvider->count())
        m_ui->comboProvider->setCurrentIndex(s_lastProviderIndex);
    // Connected only now: the selection above is not the user's choice.
    connect(m_ui->comboProvider, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GenericConnectionWidget::onSelectProvider);
    connect(m_ui->leConnectionString, &QLineEdit::textChanged, this,
            &GenericConnectionWidget::onConnectionStringChanged);
}

GenericConnectionWidget::~GenericConnectionWidget() = default;

QString GenericConnectionWidget::getProviderName() const
{
    return m_ui->comboProvider->currentData().toString();
}

QString GenericConnectionWidget::getConnectionString() const
{
    return m_ui->leConnectionString->text().trimmed();
}

bool GenericConnectionWidget::isReadyForConnect() const
{
    return m_ui->comboProvider->currentIndex() >= 0 && !getConnectionString().isEmpty();
}

QString GenericConnectionWidget::makeProviderConnectionString() const
{
    const QString connection = getConnectionString();
    // Only keys are searched, not values: "DataFile=C:/a" is returned as typed, whereas "Path=my
    // file" and the bare path "C:/files/a" go through MakeConnectionString(). A part that starts
    // with "=" has no key and is passed over.
    for (const QString& part : connection.split(QLatin1Char(';'))) {
        const int equals = part.indexOf(QLatin1Char('='));
        if (equals > 0 && part.left(equals).contains(QLatin1String("file"), Qt::CaseInsensitive))
            return connection;
    }
    const std::wstring provider = getProviderName().toStdWString();
    const std::wstring text = connection.toStdWString();
    return QString::fromStdWString(vexa::MakeConnectionString(provider.c_str(), text.c_str()));
}

void GenericConnectionWidget::connectDataSource(ConfigSink& sink)
{
    if (!isReadyForConnect() || !m_provider)
        return;
    const std::wstring connection = makeProviderConnectionString().toStdWString();
    const std::wstring provider = getProviderName().toStdWString();
    // An empty configuration goes out as nullptr rather than as an empty string, and blanks are
    // not trimmed. The wide strings are named locals because their c_str() pointers must stay
    // valid throughout the call.
    const QString typedConfiguration = m_ui->leConfigurationString->text();
    const std::wstring configuration = typedConfiguration.toStdWString();
    m_provider->connect(cityModel(), sink, connection.c_str(), provider.c_str(),
                        typedConfiguration.isEmpty() ? nullptr : configuration.c_str());
}

QString GenericConnectionWidget::getDataSourceName() const
{
    return maskPasswords(getConnectionString());
}

QString GenericConnectionWidget::maskPasswords(const QString& connection)
{
    return ConnectionText::MaskPasswords(connection);
}

// Runs for changes after construction only, so restoring the remembered index does not count as a
// new choice.
void GenericConnectionWidget::onSelectProvider(int index)
{
    s_lastProviderIndex = index;
}

void GenericConnectionWidget::onConnectionStringChanged(const QString&)
{
    emit readyForConnectChanged();
}

} // namespace zyl
