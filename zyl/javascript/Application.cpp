#include "Application.h"

#include "ScriptErrors.h"

#include "ZylApplication.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <string>

namespace vlmr {
namespace js {

const QString Application::NoApplicationText = QStringLiteral("Failed to open the application instance");

namespace {

// Stores the first text of a core getter.
class StoreIntoQString : public zyl::IEnumerate<const wchar_t*> {
public:
    explicit StoreIntoQString(QString& target) : m_target(target) {}
    bool operator()(const wchar_t* const& item) override
    {
        m_target = item ? QString::fromWCharArray(item) : QString();
        return false;
    }

private:
    QString& m_target;
};

// An exit requested before the application's event loop runs. QCoreApplication
// ::quit() before exec() is lost, and a script's own event processing (every
// 20 ms of a run) is no loop that exec() would end, so the request waits,
// checking on each pass of event processing, until a loop of the GUI thread
// runs, and then exits.
class PendingExit : public QObject {
public:
    static PendingExit* instance;

    explicit PendingExit(QObject* parent) : QObject(parent)
    {
        instance = this;
        m_timer = startTimer(0);
    }
    ~PendingExit() override { instance = nullptr; }

protected:
    void timerEvent(QTimerEvent*) override
    {
        if (thread()->loopLevel() == 0)
            return;
        killTimer(m_timer);
        instance = nullptr;
        if (zyl::ZylApplication* app = zyl::ZylApplication::Instance())
            app->AppExit();
        deleteLater();
    }

private:
    int m_timer = 0;
};

PendingExit* PendingExit::instance = nullptr;

} // namespace

Application::Application(QScriptEngine* engine)
{
    setEngine(engine);
    setParent(engine);
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    if (!app)
        return;
    // By signature: the document class is only declared here.
    m_activation = connect(app, SIGNAL(DocumentActivated(ZylDocument*)), this, SLOT(OnDocumentActivated(ZylDocument*)));
    // No document is active before the application knows documents; the
    // relay starts with the first DocumentActivated.
    OnDocumentActivated(nullptr);
}

Application::~Application()
{
    for (const QMetaObject::Connection& c : m_relays)
        disconnect(c);
    disconnect(m_activation);
}

bool Application::requireApplication()
{
    if (zyl::ZylApplication::Instance())
        return true;
    ThrowError(NoApplicationText);
    return false;
}

QString Application::GetUserDataFolder()
{
    return GuardScriptCall(currentContext(), QString(), [this] {
        QString folder;
        if (!requireApplication())
            return folder;
        StoreIntoQString sink(folder);
        return zyl::ZylApplication::Instance()->getUserDataFolder(sink) ? folder : QString();
    });
}

void Application::SetUserDataFolder(const QString& folder)
{
    GuardScriptCall(currentContext(), [&] {
        if (requireApplication())
            zyl::ZylApplication::Instance()->setUserDataFolder(folder.toStdWString().c_str());
    });
}

QString Application::GetResourceDataFolder()
{
    return GuardScriptCall(currentContext(), QString(), [this] {
        QString folder;
        if (!requireApplication())
            return folder;
        StoreIntoQString sink(folder);
        return zyl::ZylApplication::Instance()->getResourceDataFolder(sink) ? folder : QString();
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
        QString folder;
        if (!requireApplication())
            return folder;
        StoreIntoQString sink(folder);
        return zyl::ZylApplication::Instance()->getAssetsDataFolder(sink) ? folder : QString();
    });
}

bool Application::IsExitPending()
{
    return PendingExit::instance != nullptr;
}

void Application::Exit()
{
    GuardScriptCall(currentContext(), [this] {
        if (!requireApplication())
            return;
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        if (app->thread()->loopLevel() > 0) {
            app->AppExit();
            return;
        }
        if (!PendingExit::instance)
            new PendingExit(app);
    });
}

void Application::OnDocumentActivated(ZylDocument* doc)
{
    // ZylDocument derives from QObject as its first base, so the pointer is
    // the document's QObject; its definition is not needed here.
    relayDocument(reinterpret_cast<QObject*>(doc));
}

void Application::relayDocument(QObject* doc)
{
    for (const QMetaObject::Connection& c : m_relays)
        disconnect(c);
    m_relays.clear();
    if (!doc)
        return;
    const auto relay = [&](const char* signal, const char* target) {
        m_relays << connect(doc, signal, this, target, Qt::DirectConnection);
    };
    relay(SIGNAL(SelectionWillChange(int)), SIGNAL(SelectionWillChange(int)));
    relay(SIGNAL(SelectionChanged(int)), SIGNAL(SelectionChanged(int)));
    relay(SIGNAL(SelectableClassIDsHaveChanged()), SIGNAL(SelectableClassIDsHaveChanged()));
    relay(SIGNAL(FeaturesChanged(int)), SIGNAL(FeaturesChanged(int)));
    relay(SIGNAL(FeatureChanged(int, qint64)), SLOT(OnFeatureChanged(int, qint64)));
}

void Application::OnFeatureChanged(int classID, qint64 featID)
{
    emit FeatureChanged(classID, Int64(featID));
}

} // namespace js
} // namespace vlmr
