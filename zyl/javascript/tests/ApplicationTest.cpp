/*
 * Checks the globals that a new script engine carries, above all "app": its relay of document
 * signals, its data folders and its way of ending the event loop. A fake document is made active
 * through the application's own signal, script handlers print what reaches them, and the
 * recorder's lines are compared with the expected ones. The active document and the pending exit
 * outlive a single engine, so tests that touch them end with no document active and no exit
 * pending.
 */
#include "JsTestSupport.h"

#include "Application.h"
#include "Vlmr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QScriptValueIterator>
#include <QTimer>

namespace jstest {

// Stands for a framework document: the signals that "app" relays.
class FakeDocument : public QObject {
    Q_OBJECT
signals:
    void SelectionWillChange(int classID);
    void SelectionChanged(int classID);
    void SelectableClassIDsHaveChanged();
    void FeaturesChanged(int classID);
    // The feature id is 64 bits wide; the relay test sends one that does not fit into 32.
    void FeatureChanged(int classID, qint64 featID);
};

namespace {

using vlmr::js::Application;
using vlmr::js::Engine;

zyl::ZylApplication* App()
{
    return zyl::ZylApplication::Instance();
}

// Makes doc the active document, or none for null, which the cast leaves null. The object behind
// the pointer is no ZylDocument, so receivers may use only its QObject part.
void Activate(QObject* doc)
{
    // The framework's documents derive from QObject as their first base.
    emit App()->DocumentActivated(reinterpret_cast<zyl::ZylDocument*>(doc));
}

TEST_F(EngineTest, ANewEngineHasTheGlobalsAndTheConstructorsInTheirOrder)
{
    EXPECT_EQ(run(QStringLiteral("[typeof include, typeof print, typeof log, typeof gc, typeof vlmr, typeof app]"
                                 ".join(',')"))
                  .toString(),
              QStringLiteral("function,function,function,function,object,object"));
    // typeof also says "object" for null, so the casts are what proves that the globals wrap the
    // C++ objects.
    EXPECT_NE(qobject_cast<vlmr::js::Vlmr*>(engine->globalObject().property(QStringLiteral("vlmr")).toQObject()),
              nullptr);
    EXPECT_NE(qobject_cast<Application*>(engine->globalObject().property(QStringLiteral("app")).toQObject()), nullptr);

    const QStringList expected{QStringLiteral("Vec2d"),  QStringLiteral("Vec3d"), QStringLiteral("BBox2d"),
                               QStringLiteral("BBox3d"), QStringLiteral("Color"), QStringLiteral("Enums")};
    // Only the relative order of the six expected names counts; other properties of "vlmr" are
    // passed over, so a further constructor does not break the test.
    QStringList found;
    QScriptValueIterator it(engine->globalObject().property(QStringLiteral("vlmr")));
    while (it.hasNext()) {
        it.next();
        if (expected.contains(it.name()))
            found << it.name();
    }
    EXPECT_EQ(found, expected);
    // Joined with a bar because the text of the vector has a comma of its own.
    EXPECT_EQ(run(QStringLiteral("[new vlmr.Vec2d(1, 2).ToString(), vlmr.Enums.Intersect].join('|')")).toString(),
              QStringLiteral("{1, 2}|3"));
    // "app" reaches scripts only as the global: no conversion of its pointer.
    EXPECT_EQ(QMetaType::type("Application*"), QMetaType::UnknownType);
}

// A plain TEST with its own engine, since the engine has to be destroyed in the middle of the
// test.
TEST(EngineLifetime, GlobalsGoWithTheirEngineAndAppLeavesTheApplicationsSignals)
{
    auto engine = std::make_unique<Engine>(true, nullptr, nullptr);
    // A QPointer turns null when its object is destroyed, so it can be asked after the engine is
    // gone.
    QPointer<QObject> vlmrObject = engine->globalObject().property(QStringLiteral("vlmr")).toQObject();
    QPointer<QObject> appObject = engine->globalObject().property(QStringLiteral("app")).toQObject();
    ASSERT_FALSE(vlmrObject.isNull());
    ASSERT_FALSE(appObject.isNull());
    engine.reset();
    EXPECT_TRUE(vlmrObject.isNull());
    EXPECT_TRUE(appObject.isNull());
    // The application's signal reaches no deleted object.
    FakeDocument doc;
    // No expectation follows: a connection left over from the old engine would show as a call into
    // a deleted object. The last Activate(nullptr) takes doc out of use before it leaves the
    // scope.
    Activate(&doc);
    emit doc.SelectionChanged(1);
    Activate(nullptr);
}

TEST_F(EngineTest, AppRelaysTheActiveDocumentsSignalsOnly)
{
    FakeDocument first;
    FakeDocument second;
    // Each handler prints its own prefix, so the record shows which signal arrived, with what
    // arguments and in what order.
    run(QStringLiteral("app.SelectionWillChange.connect(function (c) { print('will ' + c); });"
                       "app.SelectionChanged.connect(function (c) { print('sel ' + c); });"
                       "app.SelectableClassIDsHaveChanged.connect(function () { print('ids'); });"
                       "app.FeaturesChanged.connect(function (c) { print('feats ' + c); });"
                       "app.FeatureChanged.connect(function (c, f) { print('feat ' + c + ' ' + f); });"));
    ASSERT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();

    emit first.SelectionChanged(1); // no document active yet
    Activate(&first);
    emit first.SelectionWillChange(2);
    emit first.SelectionChanged(2);
    emit first.SelectableClassIDsHaveChanged();
    emit first.FeaturesChanged(4);
    // Above the 32-bit limit of 2147483647 but below 2^53, so a script number still holds and
    // prints it exactly.
    emit first.FeatureChanged(5, 1234567890123LL);
    // Nothing is deactivated in between: activating the second document must by itself end the
    // relay of the first.
    Activate(&second);
    emit first.SelectionChanged(6); // no longer active
    emit second.SelectionChanged(7);
    Activate(nullptr);
    emit second.SelectionChanged(8);
    // Nine signals were sent and six arrive. Those with 1, 6 and 8 are missing, as their sender
    // was not the active document at that moment.
    EXPECT_EQ(recorder.printed, (QStringList{QStringLiteral("will 2"), QStringLiteral("sel 2"), QStringLiteral("ids"),
                                             QStringLiteral("feats 4"), QStringLiteral("feat 5 1234567890123"),
                                             QStringLiteral("sel 7")}));
}

TEST_F(EngineTest, AppReadsAndWritesTheDataFolders)
{
    const QString user = folder() + QStringLiteral("/user");
    const QString resources = folder() + QStringLiteral("/res");
    // The folders must exist before the script sets them, since a missing one is refused, as the
    // end of the test shows.
    QDir().mkpath(user);
    QDir().mkpath(resources + QStringLiteral("/assets"));
    const QScriptValue result = run(QStringLiteral("app.UserDataFolder = '%1'; app.ResourceDataFolder = '%2';"
                                                   "[app.UserDataFolder, app.ResourceDataFolder, app.AssetsDataFolder]"
                                                   ".join('|')")
                                        .arg(user, resources));
    // The folders were set without a final slash and read back with one. The assets folder was
    // never set; it follows from the resource folder: "/res" gives "/res/assets/".
    EXPECT_EQ(result.toString(),
              user + QStringLiteral("/|") + resources + QStringLiteral("/|") + resources + QStringLiteral("/assets/"));
    // A folder the core refuses raises no script error (the core logs it).
    run(QStringLiteral("app.UserDataFolder = '%1/missing'").arg(folder()));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EngineTest, ExitBeforeTheEventLoopIsRememberedAndHonouredWhenTheLoopStarts)
{
    run(QStringLiteral("app.Exit()"));
    EXPECT_TRUE(recorder.errors.isEmpty());
    EXPECT_TRUE(Application::IsExitPending());
    // A script's own event processing is no loop: the request still waits.
    run(QStringLiteral("var d = Date.now(); while (Date.now() - d < 100) {}"));
    EXPECT_TRUE(Application::IsExitPending());

    // The guard against a loop that never ends goes with the test: a timer
    // left behind would end the event loop of a later test in the process.
    QTimer guard;
    guard.setSingleShot(true);
    // The code 7 tells the guard's exit from the script's, which makes exec() return 0.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_LT(clock.elapsed(), 5000);
    // The loop has used up the request. The flag is static, so one left standing would reach the
    // tests that follow.
    EXPECT_FALSE(Application::IsExitPending());
}

TEST_F(EngineTest, ExitWhileTheLoopRunsEndsIt)
{
    // A timer of 0 ms fires only once exec() is running, so this exit meets a live loop, not the
    // remembered request of the test above.
    QTimer::singleShot(0, [this] { run(QStringLiteral("app.Exit()")); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(Application::IsExitPending());
}

} // namespace
} // namespace jstest

#include "ApplicationTest.moc"
