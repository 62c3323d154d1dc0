// How a failing call tells the script why (ScriptErrors.h, API.md "When a
// call fails"): a thrown error or the empty result, the cause in
// app.LastError either way, and one place where bindings throw.

#include "JsTestSupport.h"

#include "ScriptErrors.h"
#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace jstest {
namespace {

TEST_F(EngineTest, AFailureIsThrownOrToldByTheResultAndIsTheLastErrorEitherWay)
{
    using vlmr::js::FailCall;
    using vlmr::js::Failing;
    engine->globalObject().setProperty(QStringLiteral("failByError"),
                                       engine->newFunction(+[](QScriptContext*, QScriptEngine* e) {
                                           return FailCall(e, Failing::ByError, QStringLiteral("thrown cause"));
                                       }));
    engine->globalObject().setProperty(QStringLiteral("failByResult"),
                                       engine->newFunction(+[](QScriptContext*, QScriptEngine* e) {
                                           FailCall(e, Failing::ByResult, QStringLiteral("told cause"));
                                           return e->nullValue();
                                       }));
    engine->globalObject().setProperty(QStringLiteral("workByResult"),
                                       engine->newFunction(+[](QScriptContext*, QScriptEngine* e) {
                                           vlmr::js::ClearLastError(e);
                                           return QScriptValue(true);
                                       }));
    EXPECT_EQ(run(QStringLiteral("app.LastError")).toString(), QString());
    EXPECT_EQ(run(QStringLiteral("var caught = ''; try { failByError(); } catch (e) { caught = e.message; }"
                                 "caught + '|' + app.LastError"))
                  .toString(),
              QStringLiteral("thrown cause|thrown cause"));
    EXPECT_EQ(run(QStringLiteral("[failByResult(), app.LastError].join('|')")).toString(),
              QStringLiteral("|told cause"));
    // A call that tells its failure by its result speaks of itself only.
    EXPECT_EQ(run(QStringLiteral("workByResult(); app.LastError")).toString(), QString());
    // Each engine has its own.
    vlmr::js::Engine other(false, nullptr, nullptr);
    FailCall(&other, Failing::ByResult, QStringLiteral("other's"));
    EXPECT_EQ(vlmr::js::LastError(&other), QStringLiteral("other's"));
    EXPECT_EQ(vlmr::js::LastError(engine.get()), QString());
}

// Every binding fails through FailCall (or the wrappers that call it), so
// that no failure escapes app.LastError: QtScript's throwError is called in
// ScriptErrors.cpp alone.
TEST(ScriptFailures, BindingsThrowOnlyThroughTheOneHelper)
{
    const QString library = QString::fromStdString(plenvia_test::SourceDir()) + QStringLiteral("/zyl/javascript");
    const QRegularExpression throwing(QStringLiteral("\\bthrowError\\s*\\("));
    QStringList found;
    int files = 0;
    QDirIterator it(library, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/bench/")) ||
            path.endsWith(QLatin1String("/ScriptErrors.cpp")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        if (text.contains(throwing))
            found << path.mid(library.size() + 1);
    }
    EXPECT_GT(files, 40);
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}

} // namespace
} // namespace jstest
