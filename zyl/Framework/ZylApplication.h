#pragma once

#include "pvframework_export.h"

#include "Commands/CommandManager.h"
#include "Commands/ICommandActionTarget.h"
#include "Model/ModelCity.h"
#include "Utils/RecentlyUsedLists.h"
#include "Widgets/ToolTips/BalloonInfo.h"

#include "CoreApplication.h"
#include "UnitConverter.h"
#include "Vec.h"

#include <QApplication>
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QSettings;
class QTemporaryDir;
class QThread;
class QTranslator;

namespace zyl {

namespace api {
struct NewCityModelConfig;
}

class HoplinkHandler;
class ToolTip;
class ModelCity;
class ZylDocument;
class ZylMainWindow;
class ZylView;

// The process-wide application object of the framework: the Qt application
// (event loop, names, posted events), the last target of command actions
// and the core application of the core API (open models, data folders).
// The program derives its own class and supplies the operations that name
// the product and make its windows.
//
// Order of use: construct; LoadSettings (stop on false); Initialize (stop on
// false); CreateMainWindow; the event loop. Quitting the loop runs
// AppAboutToQuit.
//
// The settings root comes from "identity.ini" beside the program. Both
// stores are INI files: the user store under $XDG_CONFIG_HOME
// (<organisation>/<application>.ini), the machine store beside the program
// in the same form, or below the folder named by the environment variable
// PLENVIA_MACHINE_SETTINGS_DIR when that is set (tests). Keys of both stores
// are relative to the groups that follow the application name.
//
// Everything runs on the GUI thread except postHoplinkMessageDispatchEvent
// and PostExecuteCommand, which only post an event and may be called from
// any thread. ExecuteCommand called off the GUI thread logs a warning and
// runs the command on the calling thread all the same.
class PVFRAMEWORK_EXPORT ZylApplication : public QApplication,
                                          public ICommandActionTarget,
                                          public api::CoreApplication {
    Q_OBJECT
    Q_PROPERTY(QString name READ GetName)
    Q_PROPERTY(QString version READ GetVersion)
    Q_PROPERTY(QString buildNumber READ buildNumberText)
    Q_PROPERTY(QString buildBits READ buildBitsText)
    Q_PROPERTY(QString organizationName READ GetOrganizationName)
    Q_PROPERTY(QString organizationDomain READ GetOrganizationDomain)
    Q_PROPERTY(QString assetsDataPath READ GetAssetsDataPath)
    Q_PROPERTY(QString resourceDataPath READ GetResourceDataPath WRITE SetResourceDataPath)
    Q_PROPERTY(QString userDataPath READ GetUserDataPath WRITE SetUserDataPath)
    Q_PROPERTY(QString userDataSourcePath READ GetUserDataSourcePath WRITE SetUserDataSourcePath)
    Q_PROPERTY(QString userSaveAsPath READ GetUserSaveAsPath WRITE SetUserSaveAsPath)
    Q_PROPERTY(QString localeStr READ GetLocaleStr)
    Q_PROPERTY(int localeID READ GetLocaleID)
    Q_PROPERTY(bool useDialogsEnabled READ IsUseDialogsEnabled WRITE SetUseDialogsEnabled)
    Q_PROPERTY(QUrl WikiPageUrl READ GetWikiPageUrl)
    Q_PROPERTY(QUrl ProductPageUrl READ GetProductPageUrl)

public:
    // The environment variable that moves the machine store (tests).
    static constexpr char MachineSettingsDirVariable[] = "PLENVIA_MACHINE_SETTINGS_DIR";
    // The idle tick's interval.
    static constexpr int IdleIntervalMs = 250;

    ZylApplication(int& argc, char** argv);
    ~ZylApplication() override;

    // The application object, or null when there is none (or the core
    // application is of another class).
    static ZylApplication* Instance();

    // Opens the settings root named by "identity.ini" and chooses the
    // locale. False (ERROR logged) when the file is missing, unreadable or
    // names no root; no store is made then.
    bool LoadSettings();
    // The user store; null before LoadSettings succeeded.
    QSettings* UserSettings() const { return m_userSettings; }
    // The machine store; null before LoadSettings succeeded.
    QSettings* MachineSettings() const { return m_machineSettings; }
    // For a process that ends without its teardown (the destructors and the
    // libraries' exit) once its event loop has ended: writes the stores and
    // says whether nothing else of the application's needs its end (false
    // while a stand-in folder of empty stores is to be removed, or a store
    // could not be written). A deriving application first finishes what
    // of its own keeps state as it goes.
    virtual bool FinishForQuickExit();

    // The folder of the program; identity.ini, the machine store, the
    // translations and the coordinate-system dictionaries lie there.
    virtual QString ApplicationFolder() const;

    // --- Start-up and shut-down.
    virtual bool Initialize();
    bool initialize() override;
    virtual bool StartingUp();
    virtual void ShuttingDown();
    // Makes the main window once through MainWindowFactory and shows it;
    // null before initialisation or when the factory fails.
    ZylMainWindow* CreateMainWindow();
    ZylMainWindow* MainWindow() const;

    // --- What the program's own class supplies.
    virtual QString GetName() const = 0;
    virtual QString GetVersion() const = 0;
    virtual int GetVersionYear() const = 0;
    virtual int GetBuildNumber() const = 0;
    virtual int GetBuildBits() const = 0;
    virtual QString GetOrganizationName() const = 0;
    virtual QString GetOrganizationDomain() const = 0;
    virtual QPixmap GetSplashImage();

    // --- Folders.
    virtual QString GetAssetsDataPath() const;
    virtual QString GetResourceDataPath() const;
    virtual QString GetUserDataPath() const;
    virtual QString GetUserDataSourcePath() const;
    virtual QString GetUserSaveAsPath() const;
    virtual void SetResourceDataPath(const QString& path);
    virtual void SetUserDataPath(const QString& path);
    virtual void SetUserDataSourcePath(const QString& path);
    virtual void SetUserSaveAsPath(const QString& path);
    // Creates the folder and stores it under the key of the user store;
    // false, with nothing stored, when the folder could not be made.
    virtual bool CreatePathAndSetValueUserSettings(const QString& key, const QString& path);

    // --- Recently-used lists.
    RecentlyUsedLists::List& GetMRUList(const QString& name);
    QStringList GetMRUStringList(const QString& name);
    void UpdateMRUList(const QString& name, const QString& entry, int maxCount, bool remove = false);
    void UpdateMRUList(const QString& name, const QStringList& entry, int maxCount, bool remove = false);
    void RemoveMRUList(const QString& name);
    void FlushMRULists();

    // --- Translations and locale.
    virtual void InitI18N(const QString& localeText);
    virtual QString GetLocaleStr() const;
    virtual int GetLocaleID() const;
    const QLocale& GetLocale() const { return m_locale; }
    // The folder of the locale folders with the ".qm" files: the
    // application folder.
    QString TranslationsFolder() const;
    QUrl GetWikiPageUrl() const;
    QUrl GetProductPageUrl() const;

    // --- Units.
    Unit GetLengthUnit() const;
    Unit GetSpeedUnit() const;
    void SetLengthUnit(Unit unit);

    // --- Dialogs and the link.
    // Makes the feature tooltip balloons: a new ToolTip (or a subclass,
    // the program's own) with the text and control bar, parented to
    // parent.
    virtual ToolTip* ToolTipFactory(const QString& text, BalloonInfo::ControlBar bar, QWidget* parent);
    // Asks the usage-data question over the window (see
    // AskUsageDataConsent); never on a headless platform.
    virtual void ShowUFPDialog();
    HoplinkHandler* getHoplinkHandler() const;
    void postHoplinkMessageDispatchEvent();
    virtual QObject* ThisQObject();

    // The application handles no command action of its own.
    bool UpdateCommandAction(QAction* action) override;
    bool ExecuteCommandAction(QAction* action) override;

    // The model of the active document; empty without one.
    std::shared_ptr<api::CoreCityModel> getActiveCityModel() const override;

    // --- City models: the core application's, as the framework's model
    // class (empty for a model of another class or on failure).
    std::shared_ptr<ModelCity> OpenCityModel(const QString& cityUri, const QString& credentials);
    std::shared_ptr<ModelCity> NewCityModel(const api::NewCityModelConfig& config, const QString& cityUri,
                                            const QString& credentials);
    void GetOpenCityModels(IEnumerate<std::shared_ptr<ModelCity>>& outCityModels) const;
    bool IsOpenCityModel(const QString& cityUri) const;

    // --- Documents: the open documents in the order they were added. The
    // list does not own them (see ZylDocument::autoClose); no two have
    // equal names.
    int DocumentCount() const;
    ZylDocument* DocumentAt(int index);
    const ZylDocument* DocumentAt(int index) const;
    int IndexOfDocument(const QString& cityName) const;
    // A new model (or the model file opened) as a document with a first
    // view; none on failure (the debug reason printed, the document gone).
    ZylDocument* NewDocument(const api::NewCityModelConfig& config, const QString& dataURI, const QString& credentials);
    // Opening the file of an open document brings that document's view to
    // the front and returns it.
    ZylDocument* OpenDocument(const QString& cityURI, const QString& credentials);
    // The listed document whose model is that file (paths compared in their
    // canonical form), or none.
    ZylDocument* OpenDocumentOfFile(const QString& path) const;
    bool AllowDocumentClose(ZylDocument* document);
    // False when the user keeps the document.
    bool CloseDocument(ZylDocument* document);
    // Closes the documents from the first; false at the first refusal.
    bool CloseAllDocuments();
    bool SaveAllDocuments();
    void DeleteDocument(const QString& text);
    ZylView* ActiveDocumentView();
    const ZylView* ActiveDocumentView() const;
    void SetActiveDocumentView(ZylView* view);
    ZylDocument* ActiveDocument();
    const ZylDocument* ActiveDocument() const;

    // Asks the user (a message box on the main window) and returns the
    // button chosen; without a screen a user looks at, or with dialogs
    // disabled, the default button without asking.
    virtual int AskUser(int icon, const QString& title, const QString& text, int buttons, int defaultButton);

    // --- Commands.
    // Runs the named command now: through the given manager, else the
    // active document's, else directly (without undo). The map may be null
    // and the command may change it. False for an unregistered name, a
    // failing command or one that threw (ERROR logged); CommandRefusal then
    // says why.
    bool ExecuteCommand(const QString& name, CommandArguments* pArgs, CommandManager* pCmdMgr);
    // Runs the command with a copy of the map (for scripts too: an object
    // whose properties are the arguments); its answer goes to
    // CommandAnswered.
    Q_INVOKABLE bool ExecuteCommand(const QString& name, const QVariantMap& args);
    // Defers the command: posts a CommandEvent with a copy of the map (an
    // empty map for none); always true. Any thread.
    bool PostExecuteCommand(const QString& name, const CommandArguments* pArgs);
    Q_INVOKABLE bool PostExecuteCommand(const QString& name, const QVariantMap& args);
    // Why the command being run cannot run (it cannot run now, what it
    // needs is not there): logged as a warning, and the cause of its false
    // result. The command's own code says it before it answers false.
    void RefuseCommand(const QString& why);
    // Why the last command run by name did not run; empty after one that ran.
    QString CommandRefusal() const { return m_commandRefusal; }

    // How a run ends: the status the process ends with once the event loop
    // returns (0 until an exit asks for another), and whether a run with
    // command-line scripts stays open after its last group (a script asked
    // for it) instead of ending by itself.
    int ExitStatus() const { return m_exitStatus; }
    void SetExitStatus(int status) { m_exitStatus = status; }
    bool StaysOpenAfterScripts() const { return m_staysOpen; }
    void SetStaysOpenAfterScripts(bool on) { m_staysOpen = on; }

    // The objects of the current context that command actions are offered
    // to before the application: the active document view, the document of
    // that view (none without a view) and the main window. The view and the
    // document come with the document framework; until then there are none.
    virtual ICommandActionTarget* ActiveViewCommandTarget() const;
    virtual ICommandActionTarget* ActiveDocumentCommandTarget() const;
    virtual ICommandActionTarget* MainWindowCommandTarget() const;
    // The undo/redo manager of the active document; none without one.
    virtual CommandManagerPtr ActiveCommandManager() const;

signals:
    void DocumentNew(ZylDocument* pDoc);
    void DocumentOpen(ZylDocument* pDoc);
    void DocumentWillBeClosed(ZylDocument* pDoc);
    void DocumentAdded(ZylDocument* pDoc);
    void DocumentWillBeRemoved(ZylDocument* pDoc);
    void DocumentActivated(ZylDocument* pDoc);
    void Idle();
    void LengthUnitChanged();

public slots:
    virtual void AppExit();
    virtual void AppAbout();
    virtual void AppHelp();
    virtual void DisplayHelp(const QString& id);
    bool IsUseDialogsEnabled() const;
    void SetUseDialogsEnabled(bool bFlag);
    bool ExecuteCommand(const QString& name, QMap<QString, QVariant>* pArgs);
    bool ExecuteCommand(const QString& name);
    bool PostExecuteCommand(const QString& name);

protected slots:
    virtual void OnActiveDocumentViewChanged(ZylView* view);
    void AppAboutToQuit();

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

    // The program's main window, or null.
    virtual ZylMainWindow* MainWindowFactory() = 0;
    // The answer of a command a caller (a script) asked for by name with an
    // argument map: empty when it ran, else why it did not. Nothing here.
    virtual void CommandAnswered(const QString& refusal);
    // A new empty document, and a new view of a document; none on failure.
    // The base makes the framework's own classes.
    virtual ZylDocument* DocumentFactory();
    virtual ZylView* ViewFactory(QWidget* parent);
    // The steps of adding and removing documents (see the sources).
    virtual bool ReadyToAddDocument();
    virtual bool AddDocument(ZylDocument* document);
    virtual void RemoveDocument(ZylDocument* document);
    virtual void AddDocumentToList(ZylDocument* document);
    virtual void RemoveDocumentFromList(int index);
    // False here; a program with one document at a time answers true.
    virtual bool SingleDocumentOnly() const;
    // The model object of every model the core opens or creates.
    ModelCity* createCityModelInstance() const override;
    // Whether a message box may be shown: dialogs are enabled and the
    // platform has a screen a user looks at (not "offscreen" or "minimal").
    bool CanShowDialogs() const;
    // A critical message (ERROR logged); shown in a message box only when
    // CanShowDialogs.
    virtual void ShowCriticalMessage(const QString& title, const QString& text);
    int IdleTimerId() const { return m_idleTimer; }
    // The usage-data client's opt-in question, installed as its prompt for
    // the life of the application: 1 agreed, 0 declined, -1 no answer (the
    // client asks again at a later start). Without CanShowDialogs it gives
    // no answer and opens nothing.
    virtual int AskUsageDataConsent(QWidget* parent);

private:
    friend class ZylDocument;

    QString buildNumberText() const;
    QString buildBitsText() const;
    void loadLodGenerationLimits();
    // ExecuteCommand's work: false, with m_commandRefusal set where it
    // knows why, when the command did not run.
    bool runCommand(const QString& name, CommandArguments* pArgs, CommandManager* pCmdMgr);
    QString pageUrl(const char* key) const;

    QPointer<ZylMainWindow> m_mainWindow;
    QList<ZylDocument*> m_documents;
    // A document is being opened or made: the events its progress window
    // hands on (a second click on a recent model) open no other meanwhile.
    bool m_addingDocument = false;
    int m_idleTimer = 0;
    QSettings* m_userSettings = nullptr;
    // The folder of the empty stores that stand in for settings files too
    // large to read (made when one is needed).
    std::unique_ptr<QTemporaryDir> m_emptySettings;
    QSettings* m_machineSettings = nullptr;
    QString m_commandRefusal;
    bool m_dialogsEnabled = true;
    int m_exitStatus = 0;
    bool m_staysOpen = false;
    RecentlyUsedLists m_mruLists;
    QList<QTranslator*> m_translators;
    QLocale m_locale;
    QString m_localeText = QStringLiteral("en-US");
    int m_localeId = 1033;
    std::unique_ptr<HoplinkHandler> m_hoplinkHandler;
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::Vec3d)
