#include "FileConnectionWidget.h"
#include "Utils/DialogRunner.h"

#include "ui_FileConnectionWidget.h"

#include "Enumerators.h"
#include "IDataProvider.h"
#include "ZylApplication.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <functional>

namespace zyl {

FileConnectionWidget::FileChooser FileConnectionWidget::fileChooser;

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
    if (!isReadyForConnect() || !m_provider)
        return;
    const std::wstring path = getFilePath().toStdWString();
    m_provider->fileConnect(cityModel(), sink, path.c_str());
}

QString FileConnectionWidget::getDataSourceName() const
{
    return QFileInfo(getFilePath()).fileName();
}

QString FileConnectionWidget::fileFilter(const api::IDataProvider& provider)
{
    QStringList extensions;
    EnumerateIntoQStringPushBackContainer<QStringList> collect(extensions);
    provider.getExtensions(collect);
    for (QString& extension : extensions)
        extension.prepend(QLatin1Char('*'));
    const wchar_t* friendly = provider.getFriendlyName();
    return QCoreApplication::translate("FileConnectionWidget", "%1 Files (%2);;All Files (*.*)")
        .arg(friendly ? QString::fromWCharArray(friendly) : QString(), extensions.join(QLatin1Char(' ')));
}

void FileConnectionWidget::onBrowseClicked()
{
    if (!m_provider)
        return;
    ZylApplication* app = ZylApplication::Instance();
    const QString folder = app ? app->GetUserDataSourcePath() : QString();
    const QString filter = fileFilter(*m_provider);
    const QString caption = QCoreApplication::translate("FileConnectionWidget", "Select File");
    const QString chosen = fileChooser ? fileChooser(this, caption, folder, filter)
                                       : zyl::DialogRunner::OpenFileName(this, caption, folder, filter);
    if (!chosen.isEmpty())
        m_ui->leFilePath->setText(chosen);
}

void FileConnectionWidget::onFilePathChanged(const QString&)
{
    emit readyForConnectChanged();
}

} // namespace zyl
