#include "ZylApplication.h"
#include "Utils/DialogRunner.h"

#include <QTemporaryDir>

#include "Commands/Command.h"
#include "Commands/CommandActionMediator.h"
#include "Commands/CommandEvent.h"
#include "Commands/CommandFactory.h"
#include "FrameworkConstants.h"
#include "Hoplink/HoplinkHandler.h"
#include "Hoplink/HoplinkMessageDispatchEvent.h"
#include "Utils/FRXWrapper.h"
#include "Utils/IdentityFile.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "CoreLib.h"
#include "DbPool.h"
#include "File.h"
#include "LODGenerationConfig.h"
#include "Log.h"
#include "NetLib.h"
#include "ShutdownRegistry.h"
#include "TileCacheUpdater.h"
#include "UFPLogger.h"
#include "UFPWaypoint.h"
#include "UxlFacade.h"
#include "VexaException.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <clocale>
#include <exception>
#include <string>

namespace zyl {

namespace {

constexpr char DictionaryVariable[] = "TEZORA_DICTIONARY_PATH";
constexpr char DictionaryFolder[] = "/CSDictionaries";
constexpr char UserModelsFolder[] = "/Plenvia Models";

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A folder named by a key of the store, when the key is there and the folder
// exists; empty otherwise.
QString ExistingFolder(const QSettings& store, const char* key)
{
    if (!store.contains(key))
        return QString();
    const QString folder = store.value(key).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

ZylApplication::ZylApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , ICommandActionTarget()
    , api::CoreApplication()
{
    // Qt took the process locale from the environment; numbers that a
    // machine reads back are written and parsed in the "C" locale.
    std::setlocale(LC_NUMERIC, "C");
    connect(this, &QCoreApplication::aboutToQuit, this, &ZylApplication::AppAboutToQuit);
    // Every modal dialog of the process is announced and, without a user,
    // answered by the runner from the first one on.
    DialogRunner::Instance();
    uxm::UxlFacade::SetConsentPrompt(
        [this](void* parent) { return AskUsageDataConsent(static_cast<QWidget*>(parent)); });
}

ZylApplication::~ZylApplication()
{
    uxm::UxlFacade::SetConsentPrompt(nullptr);
    m_hoplinkHandler.reset();
    m_translators.clear();
}

ZylApplication* ZylApplication::Instance()
{
    return dynamic_cast<ZylApplication*>(api::CoreApplication::Instance());
}

QString ZylApplication::ApplicationFolder() const
{
    return QString::fromStdWString(File::ApplicationFolder());
}

namespace {

// A settings file holds kilobytes (recently-used lists, window layouts).
// One larger than this (a damaged or foreign file) would take seconds and
// gigabytes to read at every start.
constexpr qint64 MaxSettingsFileBytes = qint64(1) << 20;

// Whether the settings file at path may be read. One that is too large is
// set aside (renamed to "<file>.too-large", the user keeps it) with a
// warning, so that the store starts empty: the defaults. A file that cannot
// be set aside is left, and the store is pointed elsewhere by the caller.
bool SettingsFileFits(const QString& path, bool& setAside)
{
    setAside = false;
    const QFileInfo file(path);
    if (!file.exists() || file.size() <= MaxSettingsFileBytes)
        return true;
    const QString aside = path + QStringLiteral(".too-large");
    QFile::remove(aside);
    setAside = QFile::rename(path, aside);
    ZYL_LOG_WARN(L"The settings file " << path.toStdWString() << L" is " << file.size() / (1 << 20)
                                       << L" MB, more than a settings file holds (" << MaxSettingsFileBytes / (1 << 20)
                                       << L" MB): "
                                       << (setAside ? L"it is set aside as " + aside.toStdWString() +
                                                          L", and the program starts with the default settings."
                                                    : std::wstring(L"it is not read, and the program starts with "
                                                                   L"the default settings.")));
    return false;
}

} // namespace

bool ZylApplication::LoadSettings()
{
    const QString identity = QDir(ApplicationFolder()).filePath(QLatin1String(IdentityFile::FileName));
    const IdentityFile::Root root = IdentityFile::Read(identity);
    if (root.status != IdentityFile::Ok) {
        ZYL_LOG_ERROR(IdentityFile::ErrorText(root.status).toStdWString());
        return false;
    }

    const QString machineDir = qEnvironmentVariable(MachineSettingsDirVariable);
    const QString machineFolder = machineDir.isEmpty() ? ApplicationFolder() : machineDir;
    // The user's folder as Qt takes it by default, named so that the files
    // are known before a store reads them.
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, machineFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userFolder);
    delete m_machineSettings;
    delete m_userSettings;
    // A store reads its file when it is made: a file too large to read is
    // set aside first, or, when it cannot be, the store takes an empty file
    // of its own instead.
    const auto makeStore = [&](QSettings::Scope scope, const QString& folder, const QString& standIn) {
        const QString file = folder + QLatin1Char('/') + root.organization + QLatin1Char('/') + root.application +
                             QStringLiteral(".ini");
        bool setAside = false;
        if (SettingsFileFits(file, setAside) || setAside)
            return new QSettings(QSettings::IniFormat, scope, root.organization, root.application, this);
        if (!m_emptySettings)
            m_emptySettings = std::make_unique<QTemporaryDir>();
        return new QSettings(m_emptySettings->filePath(standIn), QSettings::IniFormat, this);
    };
    m_machineSettings = makeStore(QSettings::SystemScope, machineFolder, QStringLiteral("machine.ini"));
    m_userSettings = makeStore(QSettings::UserScope, userFolder, QStringLiteral("user.ini"));
    // Each store answers for itself: the user store does not read through
    // to the machine store's keys.
    m_machineSettings->setFallbacksEnabled(false);
    m_userSettings->setFallbacksEnabled(false);
    for (const QString& group : root.groups) {
        m_machineSettings->beginGroup(group);
        m_userSettings->beginGroup(group);
    }
    m_mruLists.setStore(m_userSettings);

    if (m_machineSettings->childKeys().isEmpty())
        ZYL_LOG_WARN(L"The registry root key loaded from 'identity.ini' configuration file doesn't contain any data.");

    InitI18N(m_machineSettings->value(SettingsKeys::LangLong, QStringLiteral("en-US")).toString());
    return true;
}

bool ZylApplication::Initialize()
{
    return initialize();
}

bool ZylApplication::initialize()
{
    // The steps below read and write the stores; without them there is
    // nothing to start on.
    if (!m_userSettings || !m_machineSettings) {
        ZYL_LOG_ERROR(L"The application settings are not loaded.");
        return false;
    }
    if (!api::CoreApplication::initialize())
        return false;

    qRegisterMetaType<Vec3d>("zyl::Vec3d");
    qRegisterMetaType<Vec3d>("Vec3d");
    qRegisterMetaType<qint64>("FeatureID");

    setApplicationName(GetName());
    setApplicationVersion(GetVersion());
    setOrganizationName(GetOrganizationName());
    setOrganizationDomain(GetOrganizationDomain());

    const QString dictionaries = ApplicationFolder() + QLatin1String(DictionaryFolder);
    // From here on the environment may change (below, and in what runs
    // after the start).
    waitForStartupReads();
    if (QFileInfo(dictionaries).isDir() && !qEnvironmentVariableIsSet(DictionaryVariable))
        qputenv(DictionaryVariable, QFile::encodeName(dictionaries));
    // The catalogue of coordinate systems (the pickers' list) is built when
    // a picker first asks for it: a start that shows none (a script run, a
    // check) does not wait for it.

    const QString resources = ExistingFolder(*m_machineSettings, SettingsKeys::AppResourcePath);
    if (resources.isEmpty())
        ZYL_LOG_ERROR(L"No application resource path set.");
    SetResourceDataPath(resources);

    const QString userData = ExistingFolder(*m_userSettings, SettingsKeys::UserResourcePath);
    SetUserDataPath(userData.isEmpty() ? DocumentsFolder() + QLatin1String(UserModelsFolder) : userData);

    const QString dataSources = ExistingFolder(*m_userSettings, SettingsKeys::UserDataSourcePath);
    SetUserDataSourcePath(dataSources.isEmpty() ? DocumentsFolder() : dataSources);

    m_mruLists.Load();
    loadLodGenerationLimits();

    m_hoplinkHandler = HoplinkHandler::Create();
    m_idleTimer = startTimer(IdleIntervalMs);

    if (!StartingUp())
        return false;
    qDebug("ZylApplication: Initialized!\n");
    return true;
}

void ZylApplication::loadLodGenerationLimits()
{
    m_userSettings->beginGroup(SettingsKeys::LodGenerationGroup);
    bool ok = false;
    const int buildings = m_userSettings->value(SettingsKeys::MaxTexturedBuildingsPerTile).toInt(&ok);
    if (ok && buildings > 0)
        LODGenerationConfig::SetMaxTextureBuildingsPerTile(buildings);
    const int facades = m_userSettings->value(SettingsKeys::FacadeTextureDataPerTile).toInt(&ok);
    if (ok && facades > 0)
        LODGenerationConfig::SetFacadeTextureDataPerTile(facades);
    m_userSettings->endGroup();
}

bool ZylApplication::FinishForQuickExit()
{
    if (m_emptySettings)
        return false;
    // A model's last connection moves its write-ahead log into its file as
    // it closes: a connection still used (held by what a script kept) needs
    // the whole teardown.
    vexa::DbPool::CloseAllFreeConnections();
    if (vexa::DbPool::ConnectionsInUse() > 0)
        return false;
    for (QSettings* store : {m_userSettings, m_machineSettings}) {
        if (!store)
            continue;
        store->sync();
        if (store->status() != QSettings::NoError)
            return false;
    }
    return true;
}

bool ZylApplication::StartingUp()
{
    FRXWrapper::Initialize();
    StartupCoreLib();
    StartupNetLib();
    int crashCount = 0;
    int64_t uptime = 0;
    int64_t calUptime = 0;
    std::wstring machineId;
    FRXWrapper::GetSessionData(crashCount, uptime, calUptime, machineId);
    // The opt-in question goes through AskUsageDataConsent, which opens
    // nothing while the program runs headless.
    QWidget* parent = MainWindow();
    UFPLogger::Initialize(GetName().toStdWString(), parent, std::wstring(), machineId, m_localeText.toStdWString(),
                          m_localeId, crashCount, uptime, calUptime);
    // Crashes of earlier runs reach the usage-data logger now: the crash
    // handler itself does no such work.
    FRXWrapper::ReportUnseenCrashes();
    return true;
}

void ZylApplication::ShuttingDown()
{
    UFPLogger::UnInitialize();
    TileCacheUpdater::ShutDown();
    vexa::DbPool::CloseAllFreeConnections();
    FRXWrapper::Uninitialize();
    ShutdownRegistry::CallActions();
}

ZylMainWindow* ZylApplication::CreateMainWindow()
{
    if (!isInitialized())
        return nullptr;
    if (m_mainWindow) {
        qDebug("CreateMainWindow called when main window already exists.");
        return m_mainWindow;
    }
    ZylMainWindow* window = MainWindowFactory();
    if (!window) {
        qDebug("MainWindowFactory() failed to create instance.");
        return nullptr;
    }
    m_mainWindow = window;
    window->show();
    // By signature: the view class is only declared here.
    connect(window, SIGNAL(ActiveDocumentViewChanged(ZylView*)), this, SLOT(OnActiveDocumentViewChanged(ZylView*)));
    return window;
}

ZylMainWindow* ZylApplication::MainWindow() const
{
    return m_mainWindow;
}

QPixmap ZylApplication::GetSplashImage()
{
    return QPixmap();
}

QString ZylApplication::buildNumberText() const
{
    return QString::number(GetBuildNumber());
}

QString ZylApplication::buildBitsText() const
{
    return QString::number(GetBuildBits());
}

void ZylApplication::AppExit()
{
    if (m_mainWindow)
        QTimer::singleShot(0, m_mainWindow.data(), &QWidget::close);
    else
        quit();
}

void ZylApplication::AppAbout() {}

void ZylApplication::AppHelp() {}

void ZylApplication::DisplayHelp(const QString& id)
{
    const QString text = tr("Help requested for ID = '%1'").arg(id);
    ZYL_LOG_INFO(text.toStdWString());
    DialogRunner::Ask(QMessageBox::Information, MainWindow(), tr("Help"), text, QMessageBox::Close);
}

void ZylApplication::ShowUFPDialog()
{
    if (CanShowDialogs())
        UFPLogger::ShowDialog(static_cast<QWidget*>(MainWindow()));
}

int ZylApplication::AskUsageDataConsent(QWidget* parent)
{
    if (!CanShowDialogs())
        return -1;
    // Consent is never assumed: without a user the question is not asked.
    const QMessageBox::StandardButton answer = DialogRunner::Question(
        parent, tr("Usage Feedback Plan"),
        tr("May %1 record how you use it, to help improve it? The records stay on this computer; "
           "nothing is sent anywhere.")
            .arg(GetName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? 1 : 0;
}

bool ZylApplication::IsUseDialogsEnabled() const
{
    return m_dialogsEnabled;
}

void ZylApplication::SetUseDialogsEnabled(bool bFlag)
{
    m_dialogsEnabled = bFlag;
}

bool ZylApplication::CanShowDialogs() const
{
    const QString platform = platformName();
    return m_dialogsEnabled && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ZylApplication::ShowCriticalMessage(const QString& title, const QString& text)
{
    ZYL_LOG_ERROR(title.toStdWString() << L": " << text.toStdWString());
    DialogRunner::Critical(nullptr, title, text, QMessageBox::Ok);
}

HoplinkHandler* ZylApplication::getHoplinkHandler() const
{
    return m_hoplinkHandler.get();
}

void ZylApplication::postHoplinkMessageDispatchEvent()
{
    QCoreApplication::postEvent(this, new HoplinkMessageDispatchEvent(), Qt::NormalEventPriority);
}

QObject* ZylApplication::ThisQObject()
{
    return this;
}

bool ZylApplication::UpdateCommandAction(QAction*)
{
    return false;
}

bool ZylApplication::ExecuteCommandAction(QAction*)
{
    return false;
}

ICommandActionTarget* ZylApplication::ActiveViewCommandTarget() const
{
    return const_cast<ZylView*>(ActiveDocumentView());
}

ICommandActionTarget* ZylApplication::ActiveDocumentCommandTarget() const
{
    return const_cast<ZylDocument*>(ActiveDocument());
}

ICommandActionTarget* ZylApplication::MainWindowCommandTarget() const
{
    return MainWindow();
}

CommandManagerPtr ZylApplication::ActiveCommandManager() const
{
    ZylDocument* document = const_cast<ZylDocument*>(ActiveDocument());
    return document ? document->GetCommandManager() : CommandManagerPtr();
}

bool ZylApplication::ExecuteCommand(const QString& name, CommandArguments* pArgs, CommandManager* pCmdMgr)
{
    const std::wstring wideName = name.toStdWString();
    UFPLogger::CommonCommandStart(wideName, UFPWaypoint(std::wstring()), 0);
    if (QThread::currentThread() != thread())
        ZYL_LOG_WARN(QStringLiteral("ExecuteCommand(\"%1\") - called in non-GUI thread").arg(name).toStdWString());

    m_commandRefusal.clear();
    const bool result = runCommand(name, pArgs, pCmdMgr);
    // A false answer without a cause of its own keeps the cause a command
    // it ran gave, else it says only that it did not run.
    if (result)
        m_commandRefusal.clear();
    else if (m_commandRefusal.isEmpty())
        m_commandRefusal = tr("The command %1 did not run").arg(name);
    return result;
}

bool ZylApplication::runCommand(const QString& name, CommandArguments* pArgs, CommandManager* pCmdMgr)
{
    const std::wstring wideName = name.toStdWString();
    CommandFactory& factory = CommandFactory::Instance();
    if (!factory.IsRegistered(name)) {
        // Not logged: a caller may ask whether a command is there.
        m_commandRefusal = tr("There is no command %1").arg(name);
        return false;
    }
    bool result = false;
    // What a failing command threw, logged as an error.
    QString thrown;
    // The creation is guarded too: a creator that throws must not take the
    // event loop down when the command was posted.
    try {
        const CommandPtr command = factory.CreateCommand(name);
        if (!command)
            return false;
        // The caller's manager is only borrowed for this execution; a
        // command outside the history runs without one.
        CommandManagerPtr documentManager;
        CommandManager* manager = command->RunsOutsideHistory() ? nullptr : pCmdMgr;
        if (!manager && !command->RunsOutsideHistory()) {
            documentManager = ActiveCommandManager();
            manager = documentManager.get();
        }
        result = manager ? manager->Execute(command, pArgs) : command->Execute(pArgs);
        if (result)
            UFPLogger::CommonCommandEnd(wideName, UFPWaypoint(std::wstring()));
    } catch (const std::exception& e) {
        thrown = QString::fromUtf8(e.what());
    } catch (const wchar_t* text) {
        thrown = QString::fromWCharArray(text ? text : L"");
    } catch (const std::wstring& text) {
        thrown = QString::fromStdWString(text);
    } catch (VexaException* e) {
        thrown = QString::fromWCharArray(e ? e->GetExceptionMessage() : L"");
        if (e)
            e->Release();
    } catch (...) {
        thrown = QStringLiteral("unknown");
    }
    if (thrown.isNull())
        return result;
    ZYL_LOG_ERROR((QStringLiteral("ExecuteCommand exception: ") + thrown).toStdWString());
    m_commandRefusal = tr("The command %1 failed: %2").arg(name, thrown);
    return false;
}

void ZylApplication::RefuseCommand(const QString& why)
{
    ZYL_LOG_WARN(why.toStdWString());
    m_commandRefusal = why;
}

void ZylApplication::CommandAnswered(const QString&) {}

bool ZylApplication::ExecuteCommand(const QString& name, const QVariantMap& args)
{
    CommandArguments copy = args;
    const bool result = ExecuteCommand(name, &copy, nullptr);
    CommandAnswered(result ? QString() : m_commandRefusal);
    return result;
}

bool ZylApplication::ExecuteCommand(const QString& name, QMap<QString, QVariant>* pArgs)
{
    return ExecuteCommand(name, pArgs, nullptr);
}

bool ZylApplication::ExecuteCommand(const QString& name)
{
    // A script's ExecuteCommand(name) tells its answer as the form with
    // arguments does.
    const bool result = ExecuteCommand(name, nullptr, nullptr);
    CommandAnswered(result ? QString() : m_commandRefusal);
    return result;
}

bool ZylApplication::PostExecuteCommand(const QString& name, const CommandArguments* pArgs)
{
    ZYL_LOG_DEBUG(QStringLiteral("PostExecuteCommand name=\"%1\"").arg(name).toStdWString());
    QCoreApplication::postEvent(this, new CommandEvent(name, pArgs ? *pArgs : CommandArguments()),
                                Qt::NormalEventPriority);
    return true;
}

bool ZylApplication::PostExecuteCommand(const QString& name, const QVariantMap& args)
{
    return PostExecuteCommand(name, &args);
}

bool ZylApplication::PostExecuteCommand(const QString& name)
{
    return PostExecuteCommand(name, nullptr);
}

bool ZylApplication::event(QEvent* e)
{
    if (e->type() == CommandEvent::EventType) {
        // The result is not reported: the poster asked for none.
        CommandArguments arguments = static_cast<CommandEvent*>(e)->Arguments();
        ExecuteCommand(static_cast<CommandEvent*>(e)->CommandName(), &arguments, nullptr);
        return true;
    }
    if (e->type() == HoplinkMessageDispatchEvent::EventType) {
        if (m_hoplinkHandler)
            m_hoplinkHandler->dispatch();
        return true;
    }
    return QApplication::event(e);
}

void ZylApplication::timerEvent(QTimerEvent* e)
{
    if (m_idleTimer != 0 && e->timerId() == m_idleTimer) {
        emit Idle();
        // Actions registered with automatic update follow the model.
        CommandActionMediator::Instance()->UpdateAllCommandActions(false);
        e->accept();
        return;
    }
    QApplication::timerEvent(e);
}

void ZylApplication::AppAboutToQuit()
{
    qDebug("ZylApplication: ShuttingDown...\n");
    if (m_idleTimer != 0) {
        killTimer(m_idleTimer);
        m_idleTimer = 0;
    }
    const QString title = QStringLiteral("ZylApplication: ShuttingDown");
    try {
        ShuttingDown();
    } catch (const std::exception& e) {
        ShowCriticalMessage(title, tr("Exception: %1").arg(QString::fromUtf8(e.what())));
    } catch (const wchar_t* text) {
        ShowCriticalMessage(title, tr("Exception: %1").arg(QString::fromStdWString(text ? text : L"")));
    } catch (const std::wstring& text) {
        ShowCriticalMessage(title, tr("Exception: %1").arg(QString::fromStdWString(text)));
    } catch (...) {
        ShowCriticalMessage(title, tr("Unknown exception"));
    }
}

} // namespace zyl
