/*
 * Gives scripts their application object: a call enters here, reaches the core through the
 * ZylApplication singleton, and what comes back is wrapped in a script object or turned into a
 * plain value. Script-facing calls run their body inside GuardScriptCall, and many ask
 * requireApplication first, because the singleton can be null. Failures take different routes: a
 * thrown script error, a null or false result with its reason in LastError, or just an empty value
 * where there is nothing to report. The object also relays the signals of the active document,
 * moving its connections whenever another document is activated. An exit asked for before an event
 * loop runs is parked in PendingExit, whose static pointer is the state shared between engines.
 */
#include "Application.h"

#include "ScriptErrors.h"
#include "ScriptWait.h"

#include "CityDatabase.h"
#include "CoreCityModel.h"
#include "DesktopOpener.h"
#include "ImportService.h"
#include "GrafoView.h"
#include "Hoplink/HoplinkHandler.h"
#include "Log.h"
#include "MakeConnectionString.h"
#include "Model/ModelCity.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "Stylization/StyleModel.h"
#include "TileCacheChange.h"
#include "Utils/Async.h"
#include "Utils/DialogRunner.h"
#include "Utils/SelectionSet.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "CameraOperations.h"
#include "ZylNavoraManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vlmr {
namespace js {

// The texts are shared by the methods below. NoDocumentText also serves when a document has no
// city, and the free function DocumentArgument reads it from outside the class.
const QString Application::NoApplicationText = QStringLiteral("Failed to open the application instance");
const QString Application::NoViewText = QStringLiteral("Failed to access the document's view");
const QString Application::NoDocumentText = QStringLiteral("Failed to access the document instance");

namespace {

// Stores the first text of a core getter.
class StoreFirstText : public zyl::IEnumerate<const wchar_t*> {
public:
    // The sink keeps a reference, so the target string must outlive it.
    explicit StoreFirstText(QString& target) : m_target(target) {}
    bool operator()(const wchar_t* const& item) override
    {
        // A null item leaves a null QString, so the target never keeps an older text.
        m_target = item ? QString::fromWCharArray(item) : QString();
        // False asks for no further items, where CollectInto below returns true to receive the
        // whole enumeration.
        return false;
    }

private:
    QString& m_target;
};

// One of the application's folders, by its core getter; empty when the
// application has none.
QString ApplicationFolder(bool (zyl::api::CoreApplication::*get)(zyl::IEnumerate<const wchar_t*>&) const)
{
    // The instance is dereferenced unchecked, so callers must have passed requireApplication. The
    // getter's own result decides: when it returns false, whatever the sink stored is dropped and
    // an empty string goes back.
    QString folder;
    StoreFirstText sink(folder);
    return (zyl::ZylApplication::Instance()->*get)(sink) ? folder : QString();
}

// Collects every item of a core enumeration.
template <class T>
class CollectInto : public zyl::IEnumerate<T> {
public:
    // As with StoreFirstText, the vector belongs to the caller and must outlive the sink.
    explicit CollectInto(std::vector<T>& target) : m_target(target) {}
    bool operator()(const T& item) override
    {
        // Items are copied, so for shared pointers the vector holds its own share of each object
        // after the enumeration has ended.
        m_target.push_back(item);
        return true;
    }

private:
    std::vector<T>& m_target;
};

// An exit requested before the application's event loop runs. QCoreApplication
// ::quit() before exec() is lost, and a script's own event processing (every
// 20 ms of a run) is no loop that exec() would end, so the request waits,
// checking on each pass of event processing, until a loop of the GUI thread
// runs, and then exits.
class PendingExit : public QObject {
public:
    // Set from the request until the exit is carried out. Exit reads it to avoid a second waiting
    // object, and IsExitPending reports it to others.
    static PendingExit* instance;

    explicit PendingExit(QObject* parent) : QObject(parent)
    {
        instance = this;
        // A timer of 0 ms fires on every pass of event processing, which is what lets the object
        // look again and again without a loop of its own.
        m_timer = startTimer(0);
    }
    // The application is the parent, so it may destroy this object before the timer ever found a
    // loop. Clearing the pointer here keeps it from dangling in that case.
    ~PendingExit() override { instance = nullptr; }

protected:
    void timerEvent(QTimerEvent*) override
    {
        // The level counts running exec() calls. Plain processEvents() leaves it at 0, so the
        // passes a script makes itself are ignored here.
        if (thread()->loopLevel() == 0)
            return;
        // The timer and the pointer are cleared before AppExit, so events handled during the exit
        // cannot start it a second time from here.
        killTimer(m_timer);
        instance = nullptr;
        if (zyl::ZylApplication* app = zyl::ZylApplication::Instance())
            app->AppExit();
        // The object is still inside its own event handler, so it is deleted later from the event
        // queue and not on the spot.
        deleteLater();
    }

private:
    int m_timer = 0;
};

PendingExit* PendingExit::instance = nullptr;

// A call that makes or opens something and hands it back: its result, or
// null with why (what, and what the libraries said meanwhile) in
// app.LastError.
template <class T, class Make>
T* MadeOrTold(QScriptEngine* engine, const QString& what, Make&& make)
{
    // Clearing comes first, so a text found in LastError afterwards belongs to this call and not
    // to an earlier one. T is named by the caller because the lambda may return a null pointer of
    // its own.
    ClearLastError(engine);
    return RunOrFailCall(engine, Failing::ByResult, what, std::forward<Make>(make));
}

} // namespace

Application::Application(QScriptEngine* engine)
{
    // The engine is also the parent, so this object is destroyed along with it.
    setEngine(engine);
    setParent(engine);
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    // Without an application the object still exists, with no connections. Its calls then report
    // the lack through requireApplication, and disconnecting the empty m_activation in the
    // destructor does nothing.
    if (!app)
        return;
    // By signature: the document class is only declared here.
    m_activation = connect(app, SIGNAL(DocumentActivated(ZylDocument*)), this, SLOT(OnDocumentActivated(ZylDocument*)));
    // An engine made while a model is open (the scripting window, a later
    // command-line group) hears that document at once.
    OnDocumentActivated(app->ActiveDocument());
}

Application::~Application()
{
    // The connections end while the members still exist. QObject's own destructor would drop them
    // too, but after m_relays is gone.
    for (const QMetaObject::Connection& c : m_relays)
        disconnect(c);
    disconnect(m_activation);
}

bool Application::requireApplication()
{
    // ThrowError raises the script error but returns here normally, so a caller that gets false
    // must leave by itself. The singleton is asked anew on every call and no pointer to it is
    // kept.
    if (zyl::ZylApplication::Instance())
        return true;
    ThrowError(NoApplicationText);
    return false;
}

QString Application::GetUserDataFolder()
{
    // The value given after the context is the same empty value the body returns when there is no
    // application. The other calls below follow this pattern with null, false, 0 or -1.
    return GuardScriptCall(currentContext(), QString(), [this] {
        return requireApplication() ? ApplicationFolder(&zyl::api::CoreApplication::getUserDataFolder) : QString();
    });
}

void Application::SetUserDataFolder(const QString& folder)
{
    GuardScriptCall(currentContext(), [&] {
        // The temporary wide string lives until the end of the full expression, so the pointer is
        // valid for the length of the call.
        if (requireApplication())
            zyl::ZylApplication::Instance()->setUserDataFolder(folder.toStdWString().c_str());
    });
}

QString Application::GetResourceDataFolder()
{
    return GuardScriptCall(currentContext(), QString(), [this] {
        return requireApplication() ? ApplicationFolder(&zyl::api::CoreApplication::getResourceDataFolder) : QString();
    });
}

void Application::SetResourceDataFolder(const QString& folder)
{
    GuardScriptCall(currentContext(), [&] {
        if (requireApplication())
            zyl::ZylApplication::Instance()->setResourceDataFolder(folder.toStdWString().c_str());
    });
}

QString Application::GetAssetsDataFolder()
{
    return GuardScriptCall(currentContext(), QString(), [this] {
        return requireApplication() ? ApplicationFolder(&zyl::api::CoreApplication::getAssetsDataFolder) : QString();
    });
}

// True between a deferred request and the moment a running loop carries it out. An exit requested
// while a loop already runs goes straight to AppExit and never shows here.
bool Application::IsExitPending()
{
    return PendingExit::instance != nullptr;
}

void Application::Exit()
{
    // Ends with status 0, by the same route as an explicit status.
    Exit(0);
}

void Application::Exit(int status)
{
    GuardScriptCall(currentContext(), [this, status] {
        // POSIX systems keep just the low eight bits of an exit status, so 256 would arrive as 0
        // and look like success. Out of range values therefore raise an error and request no exit:
        // 255 passes, 256 and -1 do not.
        if (status < 0 || status > 255) {
            ThrowError(
                QStringLiteral("app.Exit: the status %1 is not one a process can end with (0 to 255)").arg(status));
            return;
        }
        if (!requireApplication())
            return;
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        // The status is stored before the route is chosen, so it is in place for both. With
        // Exit(0) followed by Exit(3) before any loop runs, one PendingExit waits but the status
        // is set twice, the second time to 3.
        app->SetExitStatus(status);
        // With a loop running, AppExit can end it at once. At level 0 there is nothing to end, so
        // the request has to wait.
        if (app->thread()->loopLevel() > 0) {
            app->AppExit();
            return;
        }
        // One waiting object is enough however often a script asks. The application owns it, so it
        // does not depend on the engine whose script made the request.
        if (!PendingExit::instance)
            new PendingExit(app);
    });
}

void Application::StayOpen()
{
    GuardScriptCall(currentContext(), [this] {
        if (!requireApplication())
            return;
        // The wish is recorded twice: on the application for the whole process, and as a property
        // on this engine, which may be null once the object has been detached from it.
        zyl::ZylApplication::Instance()->SetStaysOpenAfterScripts(true);
        if (QScriptEngine* own = engine())
            own->setProperty(StayOpenProperty, true);
    });
}

// Called by the constructor for the document already active and by the DocumentActivated signal
// later. A null document stays null through the cast and simply ends the relaying.
void Application::OnDocumentActivated(ZylDocument* doc)
{
    // ZylDocument derives from QObject as its first base, so the pointer is
    // the document's QObject; its definition is not needed here.
    relayDocument(reinterpret_cast<QObject*>(doc));
}

void Application::relayDocument(QObject* doc)
{
    // Old connections go first, so signals come from one document at a time. Activating the same
    // document twice does not make handlers run twice either.
    for (const QMetaObject::Connection& c : m_relays)
        disconnect(c);
    m_relays.clear();
    if (!doc)
        return;
    // Direct connections run the script's handlers inside the document's own emit.
    // SelectionWillChange depends on that: a queued delivery would reach the script after the
    // selection had already changed.
    const auto relay = [&](const char* signal, const char* target) {
        m_relays << connect(doc, signal, this, target, Qt::DirectConnection);
    };
    // These signals are forwarded signal to signal because their arguments suit scripts as they
    // are. FeatureChanged goes through a slot, since its 64-bit ID has to be wrapped first.
    relay(SIGNAL(SelectionWillChange(int)), SIGNAL(SelectionWillChange(int)));
    relay(SIGNAL(SelectionChanged(int)), SIGNAL(SelectionChanged(int)));
    relay(SIGNAL(SelectableClassIDsHaveChanged()), SIGNAL(SelectableClassIDsHaveChanged()));
    relay(SIGNAL(FeaturesChanged(int)), SIGNAL(FeaturesChanged(int)));
    relay(SIGNAL(FeatureChanged(int, qint64)), SLOT(OnFeatureChanged(int, qint64)));
}

void Application::OnFeatureChanged(int classID, qint64 featID)
{
    // A script number is a double, which is exact for integers up to 2^53. An ID such as
    // 9007199254740993 would become 9007199254740992, so it travels as an Int64 object.
    emit FeatureChanged(classID, Int64(featID));
}

QString Application::WithModelSuffix(const QString& uri)
{
    // The test ignores case and looks at nothing but the end: "plan" becomes "plan.sqlite",
    // "Plan.SQLITE" stays as it is, and "plan.db" becomes "plan.db.sqlite".
    static const QString suffix = QStringLiteral(".sqlite");
    return uri.endsWith(suffix, Qt::CaseInsensitive) ? uri : uri + suffix;
}

namespace {

// Absent credentials for an empty text.
const wchar_t* Credentials(const std::wstring& text)
{
    // The result points into the caller's string, so that string must be a named variable that
    // lives through the call using the pointer, as "extra" does in OpenModel and NewModel.
    return text.empty() ? nullptr : text.c_str();
}

zyl::ZylView* ActiveView()
{
    // Needs an application, so callers go through requireApplication first. The view itself can be
    // null, and callers test for that.
    return zyl::ZylApplication::Instance()->ActiveDocumentView();
}

} // namespace

Model* Application::GetActiveModel()
{
    return GuardScriptCall(currentContext(), static_cast<Model*>(nullptr), [this]() -> Model* {
        if (!requireApplication())
            return nullptr;
        // Having no active model is an ordinary state here: the script gets null and no error.
        // Each call makes a new wrapper, so two results can be different objects for the same
        // model.
        std::shared_ptr<zyl::api::CoreCityModel> model = zyl::ZylApplication::Instance()->getActiveCityModel();
        return model ? new Model(model) : nullptr;
    });
}

VexaDatabase* Application::GetActiveModelDb()
{
    return GuardScriptCall(currentContext(), static_cast<VexaDatabase*>(nullptr), [this]() -> VexaDatabase* {
        if (!requireApplication())
            return nullptr;
        std::shared_ptr<zyl::api::CoreCityModel> model = zyl::ZylApplication::Instance()->getActiveCityModel();
        // Every step passes null on, so a missing model, database or connection ends in the same
        // null result without an error.
        const std::shared_ptr<zyl::Database> db = model ? model->Db() : nullptr;
        vexa::Database* connection = db ? db->GetPooledConnection() : nullptr;
        return connection ? new VexaDatabase(engine(), connection) : nullptr;
    });
}

QVector<Model*> Application::GetOpenModels()
{
    return GuardScriptCall(currentContext(), QVector<Model*>(), [this] {
        QVector<Model*> models;
        if (!requireApplication())
            return models;
        // The models are gathered before any is wrapped, and the vector's shared pointers keep
        // them alive meanwhile. Null entries are skipped, so the result can be shorter than the
        // enumeration.
        std::vector<std::shared_ptr<zyl::api::CoreCityModel>> open;
        CollectInto<std::shared_ptr<zyl::api::CoreCityModel>> sink(open);
        zyl::ZylApplication::Instance()->getOpenCityModels(sink);
        for (const std::shared_ptr<zyl::api::CoreCityModel>& model : open)
            if (model)
                models << new Model(model);
        return models;
    });
}

SelectionSet* Application::GetActiveSelectionSet()
{
    return GuardScriptCall(currentContext(), static_cast<SelectionSet*>(nullptr), [this]() -> SelectionSet* {
        if (!requireApplication())
            return nullptr;
        zyl::ZylDocument* doc = zyl::ZylApplication::Instance()->ActiveDocument();
        // Unlike the active model calls, a missing document is an error here and not a null
        // result.
        if (!doc) {
            ThrowError(NoDocumentText);
            return nullptr;
        }
        std::shared_ptr<zyl::SelectionSet> set = doc->GetSelectionSet();
        // The converted pointer shares ownership with the document's set, so the script works on
        // the live selection and not on a copy.
        return set ? new SelectionSet(std::shared_ptr<zyl::api::SelectionSet>(set)) : nullptr;
    });
}

Themes* Application::GetThemes()
{
    return GuardScriptCall(currentContext(), static_cast<Themes*>(nullptr), [this]() -> Themes* {
        if (!requireApplication())
            return nullptr;
        zyl::ZylView* view = ActiveView();
        // A missing view raises an error, while a view without themings gives a plain null.
        if (!view) {
            ThrowError(NoViewText);
            return nullptr;
        }
        std::shared_ptr<zyl::Themings> themes = view->getThemings();
        // The view's own collection: what a script adds is shown and saved.
        return themes ? new Themes(themes) : nullptr;
    });
}

Reelcast* Application::GetReelcast()
{
    return GuardScriptCall(currentContext(), static_cast<Reelcast*>(nullptr), [this]() -> Reelcast* {
        if (!requireApplication())
            return nullptr;
        zyl::ZylView* view = ActiveView();
        if (!view) {
            ThrowError(NoViewText);
            return nullptr;
        }
        return new Reelcast(view);
    });
}

QString Application::GetLastError() const
{
    // Runs outside GuardScriptCall and clears nothing, so reading the text twice gives the same
    // answer. The calls that use LastError clear it when they start.
    return LastError(engine());
}

QStringList Application::GetRemoteApps()
{
    return GuardScriptCall(currentContext(), QStringList(), [this] {
        QStringList names;
        if (!requireApplication())
            return names;
        zyl::HoplinkHandler* link = zyl::ZylApplication::Instance()->getHoplinkHandler();
        // Without a handler there are no remote applications to list, so the script gets an empty
        // list and no error.
        if (!link)
            return names;
        struct Names : zyl::IEnumerate<const wchar_t*> {
            QStringList* names;
            bool operator()(const wchar_t* const& name) override
            {
                // Null names are left out, and the true below keeps the enumeration going to its
                // end.
                if (name)
                    *names << QString::fromWCharArray(name);
                return true;
            }
        } sink;
        sink.names = &names;
        link->listApplications(&sink);
        return names;
    });
}

namespace {

// Waits (events processed) until the camera of the view has arrived where
// the move it began takes it: a script's next call (a snapshot) sees the
// new view. A move that does not end within a minute is not waited for.
void WaitForTheCamera(zyl::ZylView& view)
{
    // Events run during the wait, so the user may close the view meanwhile. The QPointer then
    // turns null, the condition becomes false, and the wait ends without touching the destroyed
    // view.
    QPointer<zyl::ZylView> alive(&view);
    WaitWhile(
        [&alive] {
            // The whole chain is looked up again on each check, because the objects on the way can
            // disappear while events are handled. Any null counts as no running move.
            zyl::ZylNavoraManager* navigation = alive ? alive->navoraManager() : nullptr;
            Navora::CameraOperations* camera = navigation ? navigation->cameraOperations() : nullptr;
            return camera && camera->IsShotRunning();
        },
        60000);
}

} // namespace

void Application::ZoomToSelection()
{
    GuardScriptCall(currentContext(), [this] {
        if (!requireApplication())
            return;
        zyl::ZylView* view = ActiveView();
        if (!view) {
            ThrowError(NoViewText);
            return;
        }
        // The move must be started before the wait: with no shot running, the wait would find
        // nothing to wait for and return at once.
        view->ZoomToSelection();
        WaitForTheCamera(*view);
    });
}

Model* Application::OpenModel(QString modelUri, QString credentials)
{
    return GuardScriptCall(currentContext(), static_cast<Model*>(nullptr), [&]() -> Model* {
        if (!requireApplication())
            return nullptr;
        // The completed name is used for the opening and for the error text alike, so for "plan"
        // LastError speaks of "plan.sqlite".
        const QString file = WithModelSuffix(modelUri);
        return MadeOrTold<Model>(engine(), QStringLiteral("OpenModel: the model %1 cannot be opened").arg(file), [&] {
            // Both strings are named locals because the core receives raw pointers into them.
            const std::wstring path = file.toStdWString();
            const std::wstring extra = credentials.toStdWString();
            std::shared_ptr<zyl::api::CoreCityModel> model =
                zyl::ZylApplication::Instance()->openCityModel(path.c_str(), Credentials(extra));
            // A null result is what makes RunOrFailCall record the failure text; no script error
            // is thrown for a model that cannot be opened.
            return model ? new Model(model) : nullptr;
        });
    });
}

Model* Application::NewModel(NewModelConfig* config, QString modelUri, QString credentials)
{
    return GuardScriptCall(currentContext(), static_cast<Model*>(nullptr), [&]() -> Model* {
        // The argument is checked before the application, so a script with a wrong first argument
        // hears about that argument.
        if (!config) {
            ThrowTypeError(QStringLiteral("NewCityModel"), {QStringLiteral("(NewModelConfig, uri, credentials)")});
            return nullptr;
        }
        if (!requireApplication())
            return nullptr;
        // A relative name is resolved against the current directory, so in /data "plan" becomes
        // /data/plan.sqlite and the failure text shows the full place. An absolute path keeps its
        // directory.
        const QString file = QDir::current().absoluteFilePath(WithModelSuffix(modelUri));
        return MadeOrTold<Model>(engine(), QStringLiteral("NewModel: no model was made at %1").arg(file), [&] {
            const std::wstring path = file.toStdWString();
            const std::wstring extra = credentials.toStdWString();
            std::shared_ptr<zyl::api::CoreCityModel> model =
                zyl::ZylApplication::Instance()->newCityModel(config->config(), path.c_str(), Credentials(extra));
            return model ? new Model(model) : nullptr;
        });
    });
}

bool Application::IsOpenModel(QString modelUri)
{
    return GuardScriptCall(currentContext(), false, [&] {
        // The && keeps the singleton from being used when requireApplication has failed. The URI
        // goes to the core as the script gave it.
        return requireApplication() &&
               zyl::ZylApplication::Instance()->isOpenCityModel(modelUri.toStdWString().c_str());
    });
}

VexaDatabase* Application::CreateModelDb(NewModelConfig* config, QString modelUri)
{
    return GuardScriptCall(currentContext(), static_cast<VexaDatabase*>(nullptr), [&]() -> VexaDatabase* {
        if (!config) {
            ThrowTypeError(QStringLiteral("CreateModelDb"), {QStringLiteral("(NewModelConfig, uri)")});
            return nullptr;
        }
        if (!requireApplication())
            return nullptr;
        return MadeOrTold<VexaDatabase>(
            engine(), QStringLiteral("CreateModelDb: no model was made at \"%1\"").arg(modelUri),
            [&]() -> VexaDatabase* {
                // Returning null from inside the maker, and not before it, sends an empty URI
                // through the same failure reporting, so LastError is filled for it too.
                if (modelUri.isEmpty())
                    return nullptr;
                // The null pointer stands for absent credentials, as Credentials gives for an
                // empty text. The URI is used as given, with no suffix added.
                std::shared_ptr<zyl::api::CoreCityModel> model = zyl::ZylApplication::Instance()->newCityModel(
                    config->config(), modelUri.toStdWString().c_str(), nullptr);
                const std::shared_ptr<zyl::Database> db = model ? model->Db() : nullptr;
                vexa::Database* connection = db ? db->GetPooledConnection() : nullptr;
                return connection ? new VexaDatabase(engine(), connection) : nullptr;
            });
    });
}

void Application::Sleep(double seconds)
{
    GuardScriptCall(currentContext(), [&] {
        // Written as a negation so that NaN, which compares false with everything, returns at once
        // together with zero and negative values.
        if (!(seconds > 0))
            return;
        // An event loop of its own that a timer ends: events (user input,
        // timers, queued signals) are handled as they come, and the thread
        // sleeps in between instead of asking for events again and again.
        // The application quitting ends the wait early.
        const double milliseconds = std::min(seconds * 1000.0, double(std::numeric_limits<int>::max()));
        QEventLoop loop;
        // The wait was capped at the largest int, 2147483647 ms or about 24.8 days, since
        // converting a larger double to int is undefined. 0.5 seconds gives 500. The loop is the
        // timer's receiver, so if it ends early and is destroyed, the late timer calls nothing.
        QTimer::singleShot(int(milliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

// The common path of GenerateTileCache and InvalidateTileCache, which supply the guard around it.
// "call" prefixes the error text and "title" names the progress window. A negative classID means
// all classes, and a null bbox puts a default-constructed box into the region map.
void Application::generate(const QString& call, const QString& title, bool hasRegions, int classID, const BBox2d* bbox,
                           bool start, bool reset)
{
    if (!requireApplication())
        return;
    zyl::ZylDocument* doc = zyl::ZylApplication::Instance()->ActiveDocument();
    if (!doc) {
        ThrowError(NoDocumentText);
        return;
    }
    // This shared pointer keeps the city alive through the run, which handles events and so could
    // see the document closed.
    const std::shared_ptr<zyl::ModelCity> city = doc->City();
    if (!city) {
        ThrowError(NoDocumentText);
        return;
    }
    zyl::ModelCity::RegionMap regions;
    if (hasRegions) {
        // Without a database the count is 0 and the map stays empty. With 5 tables, classID -1
        // fills IDs 0 to 4, classID 2 fills one entry, and classID 7 matches none.
        const int tables = city->Db() ? city->Db()->Schema().Count() : 0;
        for (int id = 0; id < tables; ++id)
            if (classID < 0 || id == classID)
                regions[static_cast<short>(id)] = bbox ? bbox->value() : zyl::BBox<2, double>();
    }
    // The generation belongs to the GUI thread (the views, the animation
    // counter, the highlighting): it runs here, under the wait's progress
    // window, and handles the events while it waits for its tiles. The
    // script goes on once it has ended, without an event loop that would
    // draw the tiles arriving meanwhile first (the program's loop draws
    // them).
    // What failed out of the generation's own reach (an exception); the
    // generation tells the rest (GenerationProblem).
    std::wstring thrown;
    // A region's regeneration is the one the script asks for the rows it
    // wrote (its row writes left the cache unmarked until then).
    std::optional<zyl::TileCacheChange> tiles;
    // The optional lets the object start before the run and end at a chosen point after it, while
    // a run without regions creates none.
    if (hasRegions) {
        tiles.emplace(city->Db());
        tiles->regeneratesUntiledRows();
    }
    // Without a user nobody watches the tiles arrive: the view draws them
    // once the call has returned, and the generation has the GUI thread's
    // time meanwhile (a run that ends right after draws no frame at all).
    std::optional<zyl::GrafoView::FrameHold> unwatched;
    // The hold begins before the run and covers all of it; when a user is present the optional
    // stays empty and frames are drawn as usual.
    if (!zyl::DialogRunner::UserAnswers())
        unwatched.emplace();
    zyl::Async::Run(
        [&] {
            // The exception is caught within the task, so it does not have to pass through
            // Async::Run. It is kept as text and reported after the run, when the holds have been
            // released.
            try {
                // A null pointer and an empty map are different arguments: null means that no
                // regions were asked for, whereas an empty map means that none matched.
                city->Generate(hasRegions ? &regions : nullptr, start, reset);
            } catch (const std::exception& e) {
                thrown = QString::fromLocal8Bit(e.what()).toStdWString();
                ZYL_LOG_ERROR(L"Generation failed: " << thrown);
            }
        },
        zyl::Async::AllEvents, true, title);
    // Both are released before the outcome is reported. The order, hold first and tiles second, is
    // also the one their destructors follow if the function is left early.
    unwatched.reset();
    tiles.reset();
    // A caught exception takes precedence over the city's own problem text. A caught "disk full"
    // reaches the script as "GenerateTileCache: the generation failed: disk full".
    const std::wstring problem = thrown.empty() ? city->GenerationProblem() : L"the generation failed: " + thrown;
    if (!problem.empty())
        ThrowError(QStringLiteral("%1: %2").arg(call, QString::fromStdWString(problem)));
}

void Application::GenerateTileCache(bool waitForCompletion, bool centerView)
{
    GuardScriptCall(currentContext(), [&] {
        // No regions are used here, so the -1 and the null box are never looked at. The script's
        // two flags become the start and reset arguments of Generate, in that order.
        generate(QStringLiteral("GenerateTileCache"),
                 QCoreApplication::translate("vlmr::js::Application", "Generating model"), false, -1, nullptr,
                 waitForCompletion, centerView);
    });
}

void Application::InvalidateTileCache(int classID, BBox2d* bbox)
{
    GuardScriptCall(currentContext(), [&] {
        // Regions are always used here, even for a negative classID, which selects every table.
        // Start and reset are both false.
        generate(QStringLiteral("InvalidateTileCache"),
                 QCoreApplication::translate("vlmr::js::Application", "Invalidating model cache"), true, classID, bbox,
                 false, false);
    });
}

void Application::CreateSnapshot(QString outputFileName, int width, int height)
{
    GuardScriptCall(currentContext(), [&] {
        if (!requireApplication())
            return;
        zyl::ZylView* view = ActiveView();
        if (!view) {
            ThrowError(NoViewText);
            return;
        }
        // Without a dialog: the script is told why no file was written.
        const QString problem = zyl::ScreenShotDialog::SaveScreenShotNoUI(view, width, height, outputFileName, true);
        // The returned text is the result: empty means the file was written, and anything else
        // becomes the script error.
        if (!problem.isEmpty())
            ThrowError(QStringLiteral("CreateSnapshot: ") + problem);
    });
}

void Application::UpdateProjectThumbnail()
{
    GuardScriptCall(currentContext(), [this] {
        if (!requireApplication())
            return;
        zyl::ZylView* view = ActiveView();
        if (!view) {
            ThrowError(NoViewText);
            return;
        }
        const QString problem = zyl::ScreenShotDialog::UpdateProjectThumbnail(view, true);
        // Follows the same convention as CreateSnapshot, with an empty text for success.
        if (!problem.isEmpty())
            ThrowError(QStringLiteral("UpdateProjectThumbnail: ") + problem);
    });
}

QStringList Application::GetStyles(Enums::CatalogType type)
{
    return GuardScriptCall(currentContext(), QStringList(), [&] {
        QStringList ids;
        // A script can pass any integer as the enumeration, so the value is tested before it is
        // cast further down.
        if (!Enums::IsValidEnum(type)) {
            ThrowTypeError(QStringLiteral("GetStyles"), {QStringLiteral("(zyl.Enums.CatalogType)")});
            return ids;
        }
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        zyl::ZylDocument* doc = app ? app->ActiveDocument() : nullptr;
        // With no application or document the list is empty and no error is raised, since there
        // are no styles to name.
        if (!doc)
            return ids;
        std::shared_ptr<zyl::IStyleModel> model = doc->GetStyleModel();
        // getStyleIDs belongs to the concrete class and not to the interface, so a different style
        // model yields an empty list. The cast through int relies on both enumerations giving the
        // same number to the same catalog.
        if (auto* styles = dynamic_cast<zyl::StyleModel*>(model.get()))
            styles->getStyleIDs(static_cast<zyl::StyleModel::CatalogueType>(static_cast<int>(type)), ids);
        return ids;
    });
}

QString Application::GetBestFittingUTM84ProjectionWkt(BBox2d* bbox, QString sourceWkt)
{
    return GuardScriptCall(currentContext(), QString(), [&] {
        // A missing or invalid box, a source system that cannot be created and a failed search all
        // give an empty string without an error.
        if (!bbox || !bbox->GetIsValid())
            return QString();
        // The box is taken to be in coordinates of this source system, which is the one asked for
        // the fitting projection.
        std::shared_ptr<zyl::SRSCoordSys> source = zyl::SRSCoordSys::Create(sourceWkt.toStdWString());
        std::shared_ptr<zyl::SRSCoordSys> utm = source ? source->GetBestFittingUTM84Projection(bbox->value()) : nullptr;
        return utm ? QString::fromStdWString(utm->GetWkt()) : QString();
    });
}

namespace {

// The transform between the active model's system and longitude/latitude
// ("LL84"); sets system to false when the model has no database or system.
std::shared_ptr<zyl::SRSTransform> ModelTransform(bool toLL84, bool& system)
{
    const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();
    std::shared_ptr<zyl::SRSCoordSys> model = db ? db->GetCoordinateSystem() : nullptr;
    // Set before the returns below, so callers can tell a model without a system from a transform
    // that could not be made. Both give a null pointer, but the flag differs.
    system = model != nullptr;
    if (!model)
        return nullptr;
    std::shared_ptr<zyl::SRSCoordSys> ll84 = zyl::SRSCoordSys::Create(L"LL84");
    if (!ll84)
        return nullptr;
    // The first argument is the system the values come from and the second the one they go to.
    return toLL84 ? zyl::SRSTransform::Create(model, ll84) : zyl::SRSTransform::Create(ll84, model);
}

} // namespace

// Ends in one of four ways: a type error for a missing point, null with an empty LastError when
// the model has no system, null with a reason when the point cannot be converted, or a new point.
Vec2d* Application::reprojectPoint(Vec2d* point, bool toLL84)
{
    ClearLastError(engine());
    if (!point) {
        ThrowTypeError(toLL84 ? QStringLiteral("ReprojectPointDbToLL84") : QStringLiteral("ReprojectPointLL84ToDb"),
                       {QStringLiteral("(Vec2d)")});
        return nullptr;
    }
    bool system = false;
    std::shared_ptr<zyl::SRSTransform> transform = ModelTransform(toLL84, system);
    if (!system)
        return nullptr;
    // The transform works on a copy, so the script's own point is never changed.
    zyl::Vec2d value = point->value();
    // A null transform skips this test, and the copied value is returned as it stands.
    if (transform && !transform->Transform(value)) {
        // The message reads the original point, because the failed transform may have altered the
        // copy. Seventeen significant digits are enough to tell any two doubles apart, so the text
        // identifies the exact input.
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("%1: the point (%2, %3) has no place in %4")
                     .arg(toLL84 ? QStringLiteral("ReprojectPointDbToLL84") : QStringLiteral("ReprojectPointLL84ToDb"))
                     .arg(point->value().x, 0, 'g', 17)
                     .arg(point->value().y, 0, 'g', 17)
                     .arg(toLL84 ? QStringLiteral("longitude and latitude") : QStringLiteral("the model's system")));
        return nullptr;
    }
    return new Vec2d(value);
}

// Works like reprojectPoint, with one more outcome: an invalid box gives null and leaves LastError
// empty.
BBox2d* Application::reprojectBox(BBox2d* bbox, bool toLL84)
{
    ClearLastError(engine());
    if (!bbox) {
        ThrowTypeError(toLL84 ? QStringLiteral("ReprojectBBoxDbToLL84") : QStringLiteral("ReprojectBBoxLL84ToDb"),
                       {QStringLiteral("(BBox2d)")});
        return nullptr;
    }
    if (!bbox->GetIsValid())
        return nullptr;
    bool system = false;
    std::shared_ptr<zyl::SRSTransform> transform = ModelTransform(toLL84, system);
    if (!system)
        return nullptr;
    // Again a copy, while the failure text below takes its corners from the script's unchanged
    // box.
    zyl::BBox<2, double> value = bbox->value();
    if (transform && !transform->Transform(value)) {
        const zyl::BBox<2, double>& b = bbox->value();
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("%1: the box (%2, %3) - (%4, %5) has no place in %6")
                     .arg(toLL84 ? QStringLiteral("ReprojectBBoxDbToLL84") : QStringLiteral("ReprojectBBoxLL84ToDb"))
                     .arg(b.min.x, 0, 'g', 17)
                     .arg(b.min.y, 0, 'g', 17)
                     .arg(b.max.x, 0, 'g', 17)
                     .arg(b.max.y, 0, 'g', 17)
                     .arg(toLL84 ? QStringLiteral("longitude and latitude") : QStringLiteral("the model's system")));
        return nullptr;
    }
    return new BBox2d(value);
}

Vec2d* Application::ReprojectPointDbToLL84(Vec2d* point)
{
    // True selects the direction from the model's system to longitude and latitude, and also the
    // name used in messages. The guard sits here because the shared helper has none.
    return GuardScriptCall(currentContext(), static_cast<Vec2d*>(nullptr), [&] { return reprojectPoint(point, true); });
}

Vec2d* Application::ReprojectPointLL84ToDb(Vec2d* point)
{
    return GuardScriptCall(currentContext(), static_cast<Vec2d*>(nullptr),
                           [&] { return reprojectPoint(point, false); });
}

BBox2d* Application::ReprojectBBoxDbToLL84(BBox2d* bbox)
{
    return GuardScriptCall(currentContext(), static_cast<BBox2d*>(nullptr), [&] { return reprojectBox(bbox, true); });
}

BBox2d* Application::ReprojectBBoxLL84ToDb(BBox2d* bbox)
{
    return GuardScriptCall(currentContext(), static_cast<BBox2d*>(nullptr), [&] { return reprojectBox(bbox, false); });
}

bool Application::OpenUrl(QString url)
{
    ClearLastError(engine());
    return GuardScriptCall(currentContext(), false, [&] {
        // fromUserInput makes an address of nearly any text ("x" becomes
        // http://x), but not of an empty one or one of blanks.
        const QUrl address = QUrl::fromUserInput(url);
        // Filled by OpenWithDesktop when it fails, and used for nothing but the failure text.
        QString why;
        if (zyl::OpenWithDesktop(address, &why))
            return true;
        // A refused address is no script error: the call returns false and LastError holds the
        // reason. The two-argument arg() fills both places in one pass, so a "%1" inside the URL
        // is not mistaken for a place to fill.
        FailCall(engine(), Failing::ByResult, QStringLiteral("OpenUrl: \"%1\" was not opened: %2").arg(url, why));
        return false;
    });
}

QString Application::MakeConnectionString(QString providerName, QString connectionString)
{
    return GuardScriptCall(currentContext(), QString(), [&] {
        // The temporary strings live until the result has been built, so both pointers are valid
        // throughout the call.
        return QString::fromStdWString(
            vexa::MakeConnectionString(providerName.toStdWString().c_str(), connectionString.toStdWString().c_str()));
    });
}

QVector<DataProvider*> Application::GetDataProviders(QString fileExtension)
{
    return GuardScriptCall(currentContext(), QVector<DataProvider*>(), [&] {
        QVector<DataProvider*> result;
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        // No error is raised without an application; the script gets an empty list, just as for an
        // extension with no provider.
        if (!app)
            return result;
        // The providers the import service reads such files with (a zip's
        // too), as the window's Add File offers them.
        for (const std::shared_ptr<zyl::api::IDataProvider>& provider :
             app->getImportService().providersForExtension(fileExtension.toStdWString()))
            if (provider)
                result << new DataProvider(provider);
        return result;
    });
}

bool Application::IsRemoteAppAvailable(QString appName)
{
    return GuardScriptCall(currentContext(), false, [&] {
        if (!requireApplication())
            return false;
        zyl::HoplinkHandler* link = zyl::ZylApplication::Instance()->getHoplinkHandler();
        // A missing handler counts as not available and raises no error.
        return link && link->isApplicationAvailable(appName.toStdWString().c_str());
    });
}

int Application::DocumentCount()
{
    return GuardScriptCall(currentContext(), 0, [this] {
        return requireApplication() ? zyl::ZylApplication::Instance()->DocumentCount() : 0;
    });
}

Document* Application::DocumentAt(int idx)
{
    return GuardScriptCall(currentContext(), static_cast<Document*>(nullptr), [&]() -> Document* {
        if (!requireApplication())
            return nullptr;
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        // Valid indexes run from 0 to the count less one: with two documents, 0 and 1 work, while
        // -1 and 2 give null without an error.
        if (idx < 0 || idx >= app->DocumentCount())
            return nullptr;
        zyl::ZylDocument* doc = app->DocumentAt(idx);
        return doc ? new Document(doc) : nullptr;
    });
}

int Application::IndexOfDocument(QString cityName)
{
    return GuardScriptCall(currentContext(), -1, [&] {
        // Without an application the script error comes with -1, because 0 would be a valid index.
        return requireApplication() ? zyl::ZylApplication::Instance()->IndexOfDocument(cityName) : -1;
    });
}

Document* Application::NewDocument(NewModelConfig* config, QString modelURI, QString credentials)
{
    return GuardScriptCall(currentContext(), static_cast<Document*>(nullptr), [&]() -> Document* {
        // Checked first, because the configuration is dereferenced below.
        if (!config) {
            ThrowTypeError(QStringLiteral("NewDocument"), {QStringLiteral("(NewModelConfig, uri, credentials)")});
            return nullptr;
        }
        if (!requireApplication())
            return nullptr;
        // A ".sqlite" path is the model file; any other path the folder that
        // gets the model, named after it (no suffix is added: a folder must
        // never be named like a model file).
        const QString path = QDir::current().absoluteFilePath(modelURI);
        return MadeOrTold<Document>(engine(), QStringLiteral("NewDocument: no model was made at %1").arg(path), [&] {
            zyl::ZylDocument* doc = zyl::ZylApplication::Instance()->NewDocument(config->config(), path, credentials);
            // The wrapper does not keep the document open. Once it is closed, GetDocument on the
            // wrapper gives null, which DocumentArgument turns into an error.
            return doc ? new Document(doc) : nullptr;
        });
    });
}

Document* Application::OpenDocument(QString modelURI, QString credentials)
{
    return GuardScriptCall(currentContext(), static_cast<Document*>(nullptr), [&]() -> Document* {
        if (!requireApplication())
            return nullptr;
        // Opening needs an existing model file, so the suffix is added here, whereas NewDocument
        // must leave a folder path alone.
        const QString path = WithModelSuffix(modelURI);
        return MadeOrTold<Document>(
            engine(), QStringLiteral("OpenDocument: the model %1 cannot be opened").arg(path), [&] {
                zyl::ZylDocument* doc = zyl::ZylApplication::Instance()->OpenDocument(path, credentials);
                return doc ? new Document(doc) : nullptr;
            });
    });
}

namespace {

// The framework document of a script document argument; null (with the
// type error) for a missing one, or (with the document error) for a
// document that was closed.
zyl::ZylDocument* DocumentArgument(Application& app, Document* doc, const QString& name)
{
    // The two failures stay apart: a null argument is a type error, while a wrapper whose document
    // is gone raises the document error. Either way the caller gets null and the error is already
    // set.
    if (!doc) {
        app.ThrowTypeError(name, {QStringLiteral("(Document)")});
        return nullptr;
    }
    zyl::ZylDocument* document = doc->GetDocument();
    if (!document)
        app.ThrowError(Application::NoDocumentText);
    return document;
}

} // namespace

bool Application::AllowDocumentClose(Document* doc)
{
    return GuardScriptCall(currentContext(), false, [&] {
        zyl::ZylDocument* document = DocumentArgument(*this, doc, QStringLiteral("AllowDocumentClose"));
        // The order of the conditions matters: a bad argument stops the chain, so
        // requireApplication cannot raise a second error over the first.
        return document && requireApplication() && zyl::ZylApplication::Instance()->AllowDocumentClose(document);
    });
}

bool Application::CloseDocument(Document* doc)
{
    return GuardScriptCall(currentContext(), false, [&] {
        zyl::ZylDocument* document = DocumentArgument(*this, doc, QStringLiteral("CloseDocument"));
        // The argument is resolved to the framework document before closing. The script's wrapper
        // object remains afterwards, even though its document is gone.
        return document && requireApplication() && zyl::ZylApplication::Instance()->CloseDocument(document);
    });
}

bool Application::CloseAllDocuments()
{
    return GuardScriptCall(currentContext(), false, [this] {
        // False can mean that the application is missing, with an error raised, or that the core
        // itself returned false, with none raised here.
        return requireApplication() && zyl::ZylApplication::Instance()->CloseAllDocuments();
    });
}

bool Application::SaveAllDocuments()
{
    return GuardScriptCall(currentContext(), false, [this] {
        return requireApplication() && zyl::ZylApplication::Instance()->SaveAllDocuments();
    });
}

Document* Application::ActiveDocument()
{
    return GuardScriptCall(currentContext(), static_cast<Document*>(nullptr), [this]() -> Document* {
        if (!requireApplication())
            return nullptr;
        // The document is reached through the active view, unlike in GetActiveSelectionSet, which
        // asks the application directly. Without an active view the result is therefore null, and
        // no error is raised.
        zyl::ZylView* view = ActiveView();
        zyl::ZylDocument* doc = view ? view->Document() : nullptr;
        return doc ? new Document(doc) : nullptr;
    });
}

} // namespace js
} // namespace vlmr
