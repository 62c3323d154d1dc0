/*
 * Turns one path into import configurations for the caller's sink. Typing and browsing both end in
 * the line edit, whose change signal announces that readiness may differ; the answer itself is
 * worked out from the path and the file system at every call, not stored. Connecting repeats that
 * check, runs the import service, keeps its errors for connectErrors() and then passes the
 * configurations on.
 */
#include "FileConnectionWidget.h"

#include "DataSourceAdder.h"

#include "ui_FileConnectionWidget.h"

#include "AtelioMainWindow.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "Enumerators.h"
#include "IDataProvider.h"
#include "ImportService.h"
#include "Log.h"
#include "ZylApplication.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace zyl {

FileConnectionWidget::FileConnectionWidget(api::CoreCityModel* model,
                                           const std::shared_ptr<api::IDataProvider>& provider, QWidget* parent)
    : ConnectionWidget(QStringLiteral("FileConnectionWidget"), model, parent)
    , m_ui(std::make_shared<Ui_FileConnectionWidget>())
    , m_provider(provider)
{
    m_ui->setupUi(this);
    connect(m_ui->btnBrowse, &QPushButton::clicked, this, &FileConnectionWidget::onBrowseClicked);
    connect(m_ui->leFilePath, &QLineEdit::textChanged, this, &FileConnectionWidget::onFilePathChanged);
}

FileConnectionWidget::~FileConnectionWidget() = default;

QString FileConnectionWidget::getFilePath() const
{
    return m_ui->leFilePath->text().trimmed();
}

bool FileConnectionWidget::isReadyForConnect() const
{
    const QString path = getFilePath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

void FileConnectionWidget::connectDataSource(ConfigSink& sink)
{
    // Cleared before the early return, so that errors of a previous attempt do not outlive a
    // connect that never starts.
    m_errors.clear();
    api::CoreApplication* core = api::CoreApplication::Instance();
    if (!isReadyForConnect() || !cityModel() || !core)
        return;
    const api::ImportService::Connected connected = core->getImportService().connect(
        *cityModel(), {getFilePath().toStdWString()}, m_provider, api::ImportOptions());
    // Errors are taken before the configurations are handed on, because the sink can end the
    // method early.
    for (const std::wstring& error : connected.errors) {
        ZYL_LOG_ERROR(error);
        m_errors << QString::fromStdWString(error);
    }
    // A false from the sink stops the hand-over; the remaining configurations are not offered.
    for (const std::shared_ptr<api::DataImportConfig>& config : connected.configs())
        if (!sink(config))
            return;
}

QString FileConnectionWidget::getDataSourceName() const
{
    return QFileInfo(getFilePath()).fileName();
}

QString FileConnectionWidget::fileFilter(const api::IDataProvider& provider)
{
    // One filter for every file dialog of a provider.
    return DataSourceAdder::fileFilter(provider);
}

// Each extension gets a leading asterisk: providers with ".b", ".a" and again ".a" give "*.a *.b".
// The comparison is case-sensitive, so "*.a" and "*.A" would both stay.
QString FileConnectionWidget::anyFileFilter()
{
    QStringList extensions;
    if (api::CoreApplication* core = api::CoreApplication::Instance()) {
        std::vector<std::shared_ptr<api::IDataProvider>> providers;
        EnumerateIntoPushBackContainer<std::shared_ptr<api::IDataProvider>, decltype(providers)> sink(providers);
        core->getDataProviderRegistry().Enumerate(api::IDataProvider::FileType, sink);
        for (const std::shared_ptr<api::IDataProvider>& provider : providers)
            for (const std::wstring& own : api::ImportService::extensionsOf(*provider)) {
                const QString pattern = QLatin1Char('*') + QString::fromStdWString(own);
                if (!extensions.contains(pattern))
                    extensions << pattern;
            }
    }
    // Sorted so that the filter text does not depend on the order in which the registry lists its
    // providers.
    extensions.sort();
    return QCoreApplication::translate("FileConnectionWidget", "Data Files (%1);;All Files (*.*)")
        .arg(extensions.join(QLatin1Char(' ')));
}

void FileConnectionWidget::onBrowseClicked()
{
    ZylApplication* app = ZylApplication::Instance();
    const QString folder = app ? app->GetUserDataSourcePath() : QString();
    const QString filter = m_provider ? fileFilter(*m_provider) : anyFileFilter();
    const QString caption = QCoreApplication::translate("FileConnectionWidget", "Select File");
    QString chosen;
    // A registered chooser replaces the dialog completely, so nothing modal opens in that case.
    if (const FileChooser::Function choose = AppServices::Get<FileChooser>()) {
        chosen = choose(this, caption, folder, filter);
    } else {
        // The program's own dialog: announced to scripts, which can answer it.
        QFileDialog dialog(this, caption, folder, filter);
        dialog.setObjectName(QStringLiteral("SelectFileDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Qt's own dialog is made of widgets in this process, which a native one is not.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (zyl::AtelioMainWindow::ExecProgramDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // A cancel leaves the earlier path alone. Otherwise setText() raises textChanged if the text
    // differs, so onFilePathChanged() need not be called here.
    if (!chosen.isEmpty())
        m_ui->leFilePath->setText(chosen);
}

void FileConnectionWidget::onFilePathChanged(const QString&)
{
    emit readyForConnectChanged();
}

} // namespace zyl
