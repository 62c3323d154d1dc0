/*
 * Runs script text and script files through the engine and compares four things with fixed
 * expectations: what was printed, which errors were reported, the value handed back and the
 * running states signalled. The fixture's recorder collects output across runs, so a test that
 * compares whole lists after several runs clears it in between. Two tests build an engine and a
 * recorder of their own because they need other constructor arguments. Aborts, signal handlers and
 * the debugger are driven by timers, which fire only while events are handled. The last test
 * starts a separate program and judges it by its streams and exit code.
 */
#include "JsTestSupport.h"

#include "ScriptErrors.h"
#include "VexaException.h"

#include "Sanitizers.h"
#include "TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScriptEngineDebugger>
#include <QScriptable>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <stdexcept>

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace jstest {
namespace {

using vlmr::js::Engine;

// One run of script text: the files it needs (relative path, content), what
// it prints (joined by "|"), the error text's start (empty: no error) and the
// result's text. "%F" in a script or file stands for the scratch folder.
struct ScriptCase {
    // Also becomes the name of the generated test, so it must be unique and consist of letters,
    // digits and underscores.
    const char* name;
    // Written in list order before the script runs. "%F" is replaced in the content only; the path
    // goes to writeFile as it stands.
    std::vector<std::pair<QString, QString>> files;
    QString script;
    QString printed;
    // Only a prefix is compared, because a stack listing may follow the message. An expectation
    // that ends in a newline also pins where the message itself ends.
    QString errorStart;
    // Compared after toString(). A failing script hands back the thrown value, so here the error
    // text appears a second time, without its file and line.
    QString result;
};

class ScriptTable : public EngineTest, public ::testing::WithParamInterface<ScriptCase> {};

// The order matters: the files must exist before the run, because include() reads them while the
// script is being evaluated.
TEST_P(ScriptTable, PrintsFailsAndReturnsAsTheEngineDefines)
{
    const ScriptCase& c = GetParam();
    for (const auto& file : c.files)
        writeFile(file.first, QString(file.second).replace(QStringLiteral("%F"), folder()));
    // replace() changes a string in place and the case is const, so every use works on a copy of
    // its own.
    const QScriptValue result = run(QString(c.script).replace(QStringLiteral("%F"), folder()), folder());
    EXPECT_EQ(recorder.printed.join(QLatin1Char('|')), QString(c.printed).replace(QStringLiteral("%F"), folder()));
    if (c.errorStart.isEmpty()) {
        EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
    } else {
        // ASSERT rather than EXPECT: with an empty list the errors[0] below would read out of
        // range.
        ASSERT_EQ(recorder.errors.size(), 1);
        EXPECT_TRUE(recorder.errors[0].startsWith(QString(c.errorStart).replace(QStringLiteral("%F"), folder())))
            << recorder.errors[0].toStdString();
    }
    EXPECT_EQ(result.toString(), QString(c.result).replace(QStringLiteral("%F"), folder()));
    // Exactly one pair for each run, also when it fails. The cases with include() show that an
    // included file signals no pair of its own.
    EXPECT_EQ(recorder.running, (QList<bool>{true, false}));
    // Holds for failed runs and for runs that changed the folder through nested includes as well.
    EXPECT_FALSE(engine->globalObject().property(Engine::CurrentFolderProperty).isValid());
}

const QString TypeErrorHead = QStringLiteral("TypeError: wrong argument type in call to ");

// Text run without a file is called "<script>" in errors, while an included file is named by its
// full path. Print joins its arguments without a separator, so print('a', 1, true) gives "a1true";
// the bar comes from joining two calls. In the nested case the current folder goes from %F to
// %F/lib to %F/lib/sub and back, as each include restores it, and 1 + 2 = 3 shows that included
// code defines globals. The folder case writes lib/x.js only so that "lib" exists.
INSTANTIATE_TEST_SUITE_P(
    Engine, ScriptTable,
    ::testing::Values(
        ScriptCase{"print_concatenates", {}, "print('a', 1, true); log('b', null)", "a1true|bnull", "", "undefined"},
        ScriptCase{"print_without_arguments", {}, "print()", "", "", "undefined"},
        ScriptCase{"result_of_last_statement", {}, "var x = 6; x * 7", "", "", "42"},
        ScriptCase{"thrown_value_on_line_3", {}, "var a = 1;\nvar b = 2;\nthrow 'x';", "", "<script>:3: x", "x"},
        ScriptCase{
            "syntax_error", {}, "var = ;", "", "<script>:1: SyntaxError: Parse error", "SyntaxError: Parse error"},
        ScriptCase{"include_without_argument",
                   {},
                   "include()",
                   "",
                   "<script>:1: Error: wrong number of arguments for the \"include(filename)\" function",
                   "Error: wrong number of arguments for the \"include(filename)\" function"},
        ScriptCase{"include_with_two_arguments",
                   {},
                   "include('a.js', 'b.js')",
                   "",
                   "<script>:1: Error: wrong number of arguments for the \"include(filename)\" function",
                   "Error: wrong number of arguments for the \"include(filename)\" function"},
        ScriptCase{"include_missing_relative",
                   {},
                   "include('missing.js')",
                   "",
                   "<script>:1: Error: could not include the JS file: %F/missing.js (no such file)\n",
                   "Error: could not include the JS file: %F/missing.js (no such file)"},
        ScriptCase{"include_of_a_folder",
                   {{"lib/x.js", "var x = 1;"}},
                   "include('lib')",
                   "",
                   "<script>:1: Error: could not include the JS file: %F/lib (it is a folder)\n",
                   "Error: could not include the JS file: %F/lib (it is a folder)"},
        ScriptCase{"syntax_error_in_included_file_names_its_file_and_line",
                   {{"broken.js", "var ok = 1;\n\nvar total = (1 + ;\n"}},
                   "include('broken.js')",
                   "",
                   "%F/broken.js:3: SyntaxError: Syntax error",
                   "SyntaxError: Syntax error"},
        ScriptCase{"included_file_cut_in_a_statement_names_its_last_line",
                   {{"cut.js", "var ok = 1;\nfunction f() {\n  return 2;"}},
                   "include('cut.js')",
                   "",
                   "%F/cut.js:3: SyntaxError: the file ends in the middle of a statement",
                   "SyntaxError: the file ends in the middle of a statement"},
        ScriptCase{"include_empty_file",
                   {{"empty.js", ""}},
                   "include('empty.js')",
                   "",
                   "<script>:1: Error: could not read the content of the JS file: %F/empty.js; or the file was empty.",
                   "Error: could not read the content of the JS file: %F/empty.js; or the file was empty."},
        ScriptCase{"include_nested_folders",
                   {{"lib/a.js", "print('a in ' + VLMR_CurrentFolder); include('sub/b.js'); "
                                 "print('back in ' + VLMR_CurrentFolder); var fromA = 1;"},
                    {"lib/sub/b.js", "print('b in ' + VLMR_CurrentFolder); function fromB() { return 2; }"}},
                   "print(VLMR_CurrentFolder); include('lib/a.js'); print(VLMR_CurrentFolder); fromA + fromB()",
                   "%F|a in %F/lib|b in %F/lib/sub|back in %F/lib|%F",
                   "",
                   "3"},
        ScriptCase{"error_in_included_file_names_its_line",
                   {{"bad.js", "var ok = 1;\nundefinedFunction();\n"}},
                   "include('bad.js')",
                   "",
                   "%F/bad.js:2: ReferenceError: Can't find variable: undefinedFunction\n",
                   "ReferenceError: Can't find variable: undefinedFunction"},
        ScriptCase{"script_catches_include_error",
                   {},
                   "try { include('nothing.js'); } catch (e) { print(e.message); } 'after'",
                   "could not include the JS file: %F/nothing.js (no such file)",
                   "",
                   "after"},
        ScriptCase{"thrown_again_by_finally_keeps_the_stack_of_the_throw",
                   {},
                   "function work() {\n  throw new Error('half-way');\n}\ntry {\n  work();\n} finally {\n  "
                   "print('cleanup');\n}",
                   "cleanup",
                   "<script>:2: Error: half-way\n    work() at ",
                   "Error: half-way"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// Calls evaluateFile directly, where the table goes through include() in a script text. The
// position must be that of the file in both ways.
TEST_F(EngineTest, ErrorOfAnIncludedFileCarriesItsFileAndLine)
{
    writeFile(QStringLiteral("bad.js"), QStringLiteral("\nthrow new Error('deep');\n"));
    const QScriptValue result = engine->evaluateFile(folder() + QStringLiteral("/bad.js"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].startsWith(folder() + QStringLiteral("/bad.js:2: Error: deep\n")));
    EXPECT_TRUE(result.isError());
    // The value handed back is the Error object itself, so a caller can read the file from it
    // without parsing the reported text.
    EXPECT_EQ(result.property(QStringLiteral("fileName")).toString(), folder() + QStringLiteral("/bad.js"));
}

TEST_F(EngineTest, EmptyFolderMeansTheWorkingFolderAndTheGlobalIsGoneAfterwards)
{
    // Without a folder argument the relative "." is made absolute, so the script sees a full path.
    run(QStringLiteral("print(VLMR_CurrentFolder)"));
    EXPECT_EQ(recorder.printed, QStringList{QDir(QStringLiteral(".")).absolutePath()});
    EXPECT_FALSE(engine->globalObject().property(Engine::CurrentFolderProperty).isValid());
    recorder.clear();
    run(QStringLiteral("typeof VLMR_CurrentFolder"));
    // Present during every run, the property never outlives it.
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST_F(EngineTest, AFileIsRunWithItsFolderAndAQuoteInItsPathAddsNoCode)
{
    // A name that would close the literal and run code if pasted unescaped.
    const QString evil = QStringLiteral("q\");print(\"injected\");(\"x.js");
    // Pasted as it is, this name would turn one include into three statements: include("q");
    // print("injected"); ("x.js"). The word "injected" would then show up in the printed list.
    const QString path = writeFile(evil, QStringLiteral("print('ran ' + VLMR_CurrentFolder)"));
    // A backslash would start an escape and a raw line break would end the literal with a syntax
    // error. The file system must accept both characters in a name.
    const QString odd = writeFile(QStringLiteral("back\\slash\nline.js"), QStringLiteral("print('odd')"));
    engine->evaluateFile(path);
    engine->evaluateFile(odd);
    EXPECT_EQ(recorder.printed, (QStringList{QStringLiteral("ran ") + folder(), QStringLiteral("odd")}));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
    // Quote and backslash become four-digit escapes by their character codes, 0x22 and 0x5c, so
    // neither can end the literal or change what follows it.
    EXPECT_EQ(Engine::IncludeStatement(QStringLiteral("a\"b\\c")), QStringLiteral("include(\"a\\u0022b\\u005cc\")"));
}

TEST_F(EngineTest, TimerAbortsAnEndlessLoopWithinASecondThroughTryCatchAndTheEngineRunsAgain)
{
    // The second script would swallow an abort that arrived as an ordinary exception: the catch
    // would print and the outer loop go on. The empty printed list below rules that out.
    for (const QString& script :
         {QStringLiteral("while (true) {}"),
          QStringLiteral("while (true) { try { while (true) {} } catch (e) { print('caught'); } }")}) {
        recorder.clear();
        bool evaluatingSeen = false;
        // No event loop is started here, so this fires only if the engine handles events during
        // the run. It captures locals by reference, which is sound only because run() returns
        // after it has fired.
        QTimer::singleShot(200, [&] {
            evaluatingSeen = engine->isEvaluating();
            engine->abortEvaluation();
            // The engine already counts as not evaluating here, although the script is still on
            // the stack beneath this callback.
            EXPECT_FALSE(engine->isEvaluating());
            EXPECT_TRUE(engine->shouldAbort());
        });
        QElapsedTimer clock;
        clock.start();
        const QScriptValue result = run(script);
        // The clock includes the 200 ms before the request, which leaves less than 800 ms for the
        // abort to take effect.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_TRUE(evaluatingSeen);
        // An aborted run gives an invalid value, which differs from the valid "undefined" of a
        // script without a result.
        EXPECT_FALSE(result.isValid());
        EXPECT_EQ(recorder.errors, QStringList{QStringLiteral("exception: script evaluation aborted")});
        EXPECT_TRUE(recorder.printed.isEmpty());
        EXPECT_EQ(recorder.running, (QList<bool>{true, false}));
        EXPECT_FALSE(engine->isEvaluating());
    }
    recorder.clear();
    // The abort request must not carry over: a new run starts without it and completes.
    EXPECT_EQ(run(QStringLiteral("1 + 1")).toInt32(), 2);
    EXPECT_TRUE(recorder.errors.isEmpty());
    EXPECT_FALSE(engine->shouldAbort());
}

// A script that grows its memory without end, in a child with a memory
// limit (6 GB of address space) and a time limit: it ends with a script
// error that says why, not with a crash; the engine then runs again. The
// child is the test program started again ("threadsafe" death tests): a
// fork of this process, whose libraries hold locks of other threads, could
// hang in their fork handlers.
TEST_F(EngineTest, AScriptThatGrowsItsMemoryWithoutEndEndsWithAScriptError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two ways of growing: a string of 999,999 characters per step, and very many small objects
    // made through function calls. The limit must catch both.
    for (const QString& script :
         {QStringLiteral("var a = []; while (true) a.push(new Array(1000000).join('x'));"),
          QStringLiteral(
              "var a = []; function grow() { a.push({n: a.length, t: 'item ' + a.length}); } while (true) grow();")}) {
        SCOPED_TRACE(script.toStdString());
        // EXPECT_EXIT runs this in the child only, so what it does to the recorder, the limits and
        // the engine never reaches the parent.
        const auto child = [&] {
            // A sanitized program reserves terabytes of address space: no limit
            // of it there (the script's own limit and the time limit hold).
            if (!plenvia_test::kSanitized) {
                // Far above the script's own limit, so that the script error comes first and this
                // stays a backstop.
                const rlimit memory{6000000000ul, 6000000000ul};
                setrlimit(RLIMIT_AS, &memory);
            }
            // If the script is not stopped, SIGALRM ends the child after 120 seconds. That is no
            // exit with code 0, so the test fails instead of hanging.
            alarm(120);
            // 64 << 20 is 67,108,864 bytes, the "64 MB" of the expected message.
            engine->setMemoryLimit(int64_t(64) << 20);
            recorder.clear();
            const QScriptValue result = run(script);
            // Saved before the recorder is cleared, because the second run below reports into the
            // same one.
            QString said = recorder.errors.join(QLatin1Char('|'));
            recorder.clear();
            // A stopped run must hand back an invalid value. Any complaint is appended to the
            // text, and the pattern below then no longer matches, as it wants a line break right
            // after "64 MB".
            if (result.isValid())
                said += QStringLiteral("|a result");
            if (run(QStringLiteral("1 + 1")).toInt32() != 2 || !recorder.errors.isEmpty())
                said += QStringLiteral("|the engine does not run again");
            // Death tests match their pattern against the child's standard error, so the findings
            // travel as text.
            std::fprintf(stderr, "\nSAID: %s\n", said.toUtf8().constData());
            std::fflush(stderr);
            // The child has to end inside the statement: a death test whose statement returns
            // counts as failed.
            plenviatest::ExitChild(0);
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0),
                    "SAID: exception: the script was stopped when it had grown the memory by more than 64 MB\n");
    }
}

// JSON.stringify is the engine's algorithm written as script: it gives what
// the engine's own function gives (a bare engine's, for each value here),
// and the limits of a run hold inside it.
TEST_F(EngineTest, JsonStringifyGivesTheEnginesTextAndStaysWithinTheLimits)
{
    const char* const values[] = {
        "null",
        "true",
        "-0",
        "1e21",
        "0.1",
        "NaN",
        "-Infinity",
        "'text'",
        "undefined",
        "function () {}",
        "'quote \" back \\\\ \\b\\f\\n\\r\\t \\u0001 \\u001f \\u00e9 \\u2028'",
        "{a: 1, b: [1, 'x', null, undefined, function () {}], c: {d: {}}, e: undefined, f: []}",
        "[undefined, , 3]",
        "new Number(3)",
        "new String('s')",
        "new Boolean(false)",
        "[new Number(1), new String('2')]",
        "new Date(86400000)",
        "{d: new Date(0), t: {toJSON: function (key) { return 'key ' + key; }}}",
        "(function () { var a = [1, 2]; a.extra = 3; return a; })()",
        "{'\\u0000key': 1, '\"': 2, '': 3}",
        "Object.create({inherited: 1}, {own: {value: 2, enumerable: true}, hidden: {value: 3}})",
    };
    // "V" marks the place of the value. Every capital V in a call is replaced, so a new call must
    // not use that letter for anything else.
    const char* const calls[] = {
        "JSON.stringify(V)",
        "JSON.stringify(V, null, 2)",
        "JSON.stringify(V, null, '\\t-')",
        "JSON.stringify(V, null, 20)",
        "JSON.stringify(V, null, new Number(3))",
        "JSON.stringify(V, null, '0123456789abc')",
        "JSON.stringify(V, ['a', 'c', 1, 'a', new String('d'), {}])",
        "JSON.stringify(V, function (k, v) { return typeof v === 'number' ? v * 2 : v; }, 1)",
        "JSON.stringify(V, function (k, v) { return k === 'b' ? undefined : v; })",
    };
    // A plain engine without the project's globals supplies the expected text, so no results are
    // written down here for the 22 x 9 = 198 statements.
    QScriptEngine bare;
    for (const char* value : values) {
        for (const char* call : calls) {
            QString statement = QString::fromLatin1(call);
            // The parentheses make an object literal or a function an expression; the text pasted
            // in is not searched again.
            statement.replace(QStringLiteral("V"), QStringLiteral("(") + QString::fromLatin1(value) + QLatin1Char(')'));
            const QScriptValue expected = bare.evaluate(statement);
            const QScriptValue given = run(statement);
            EXPECT_EQ(given.toString(), expected.toString()) << statement.toStdString();
            // toString() gives "undefined" both for the undefined value and for a string of that
            // text; this check tells the two apart.
            EXPECT_EQ(given.isUndefined(), expected.isUndefined()) << statement.toStdString();
        }
    }
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
    // The plain engine has no "vlmr", so this text is written out. Properties of a native object
    // are included, also computed ones: Length is the root of 1 + 4.
    EXPECT_EQ(run(QStringLiteral("JSON.stringify(new vlmr.Vec2d(1, 2))")).toString(),
              QStringLiteral("{\"objectName\":\"\",\"X\":1,\"Y\":2,\"Length\":2.23606797749979}"));

    struct Refusal {
        const char* value;
        const char* error;
    };
    // The second value starts with one array and is wrapped 1000 times, giving 1001 levels, one
    // too many. The third closes its cycle at level 501, below the limit, so it has to be
    // recognised as cyclic and not as too deep.
    const Refusal refused[] = {
        {"(function () { var o = {}; for (var i = 0; i < 1000000; ++i) o = {a: o}; return o; })()",
         "RangeError: JSON.stringify: the value is nested deeper than 1000 levels"},
        {"(function () { var a = []; for (var i = 1; i < 1001; ++i) a = [a]; return a; })()",
         "RangeError: JSON.stringify: the value is nested deeper than 1000 levels"},
        {"(function () { var c = []; var x = c; for (var i = 0; i < 500; ++i) { x.push([]); x = x[0]; } x.push(c); "
         "return c; })()",
         "TypeError: JSON.stringify cannot serialize cyclic structures."},
    };
    for (const Refusal& r : refused) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(QStringLiteral("try { JSON.stringify(%1); 'written' } catch (e) { String(e) }")
                          .arg(QString::fromLatin1(r.value)))
                      .toString(),
                  QString::fromLatin1(r.error));
        // The time also covers building the million nested objects. The refusal must come at the
        // depth limit and not after a walk through the whole value.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << r.value;
    }
    // The other side of the limit: 999 wraps around one array make 1000 levels, written as 1000
    // opening and 1000 closing brackets.
    EXPECT_EQ(run(QStringLiteral("(function () { var a = []; for (var i = 1; i < 1000; ++i) a = [a]; "
                                 "return JSON.stringify(a).length; })()"))
                  .toInt32(),
              2000)
        << "a thousand levels are written";
    // The engine's own function took 16 s for 100,000 small objects (it
    // grew with their square); the script's grows with the text.
    const auto start = std::chrono::steady_clock::now();
    // Each object has 18 fixed characters plus its number twice. The numbers 0 to 99,999 have
    // 488,890 digits together, so the objects take 1,800,000 + 977,780; 99,999 commas and two
    // brackets bring the text to 2,877,781.
    EXPECT_EQ(run(QStringLiteral("var big = []; for (var i = 0; i < 100000; ++i) big.push({id: i, name: 'f' + i}); "
                                 "JSON.stringify(big).length"))
                  .toInt32(),
              2877781);
    // Sanitizers slow the program down considerably, so the time is checked only without them.
    if (!plenvia_test::kSanitized)
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EngineTest, AbortWhenIdleChangesNothing)
{
    // With no run in progress the request is dropped. If it were kept, the next run would be
    // aborted at its start.
    engine->abortEvaluation();
    EXPECT_FALSE(engine->shouldAbort());
    EXPECT_EQ(run(QStringLiteral("'fine'")).toString(), QStringLiteral("fine"));
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST_F(EngineTest, WithoutTheAbortAgentAnAbortOnlyRecordsTheRequest)
{
    Engine plain(false, nullptr, nullptr);
    Recorder rec;
    rec.attach(plain);
    // Starts as true so that the check below also fails when the timer never fired.
    bool evaluatingAfter = true;
    QTimer::singleShot(50, [&] {
        plain.abortEvaluation();
        // Both checks look at the state right after the request: the engine no longer counts as
        // evaluating, yet the script is still running.
        evaluatingAfter = plain.isEvaluating();
        // Let the script end by itself.
        plain.globalObject().setProperty(QStringLiteral("stop"), QScriptValue(true));
    });
    // Runs on after the request, until it is told to stop.
    const QScriptValue result = plain.evaluateScript(
        QStringLiteral("var stop = false, d = Date.now(); while (!stop && Date.now() - d < 20000) {}"
                       "stop ? 'finished' : 'timed out'"),
        QString());
    // "finished" proves that the loop went on after the request until the global was set. A "var"
    // at the top level is a property of the global object, which is why native code can change it.
    // The 20 seconds in the script keep a missed timer from hanging the test.
    EXPECT_FALSE(evaluatingAfter);
    EXPECT_EQ(result.toString(), QStringLiteral("finished"));
    EXPECT_TRUE(rec.errors.isEmpty());
}

// A script class whose slots fail the ways native code can.
class Thrower : public QObject, public QScriptable {
    Q_OBJECT
public slots:
    // context() comes from QScriptable and is valid only while a script is calling the slot, so
    // these slots cannot be called directly from C++.
    int FailStd()
    {
        // The body only throws, so the return type has to be spelled out to agree with the
        // fallback value -1.
        return vlmr::js::GuardScriptCall(context(), -1, []() -> int { throw std::runtime_error("boom"); });
    }
    int FailVexa()
    {
        return vlmr::js::GuardScriptCall(context(), -1, []() -> int { throw VexaException::Create(L"no table"); });
    }
    void FailOther()
    {
        // The form without a fallback value, for slots that return nothing. An int is no exception
        // class, so no text can be taken from it.
        vlmr::js::GuardScriptCall(context(), [] { throw 42; });
    }
};

TEST_F(EngineTest, NativeExceptionsBecomeScriptErrorsTheScriptCanCatch)
{
    // newQObject leaves ownership with C++ by default, so the script's garbage collector does not
    // delete this stack object.
    Thrower thrower;
    engine->globalObject().setProperty(QStringLiteral("thrower"), engine->newQObject(&thrower));
    const QScriptValue result = run(QStringLiteral("var seen = [];\n"
                                                   "try { thrower.FailStd(); } catch (e) { seen.push(e.message); }\n"
                                                   "try { thrower.FailVexa(); } catch (e) { seen.push(e.message); }\n"
                                                   "try { thrower.FailOther(); } catch (e) { seen.push(e.message); }\n"
                                                   "seen.join('|')"));
    // The prefix tells the kinds apart: standard exceptions, VexaException, and the rest, for
    // which there is only a fixed text.
    EXPECT_EQ(result.toString(), QStringLiteral("exception: boom|VEXA exception: no table|unknown exception"));
    EXPECT_TRUE(recorder.errors.isEmpty());
    // Uncaught, it ends the run as a script error, and the process lives on.
    run(QStringLiteral("thrower.FailStd()"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].startsWith(QStringLiteral("<script>:1: Error: exception: boom\n")));
}

TEST_F(EngineTest, AHandlerOfASignalThatThrowsIsReportedWithItsFileAndLine)
{
    // A handler runs after the run that connected it has ended: what it
    // throws is an error of its own, reported like a run's.
    QTimer timer;
    timer.setSingleShot(true);
    engine->globalObject().setProperty(QStringLiteral("timer"), engine->newQObject(&timer));
    const QString path =
        writeFile(QStringLiteral("handler.js"), QStringLiteral("timer.timeout.connect(function() {\n"
                                                               "    throw new Error('from the handler');\n"
                                                               "});\n"));
    engine->evaluateFile(path);
    // Checked before the timer starts: an error from connecting would end the waiting loop at once
    // and be taken for the handler's.
    ASSERT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
    // Started only after the run has returned, so the handler is called from the event loop and
    // not from within a script run.
    timer.start(0);
    QElapsedTimer waited;
    waited.start();
    // Ends at the first error or after 5 seconds. A handler that is never called thus fails the
    // size check below instead of hanging.
    while (recorder.errors.isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].startsWith(path + QStringLiteral(":2: Error: from the handler")))
        << recorder.errors[0].toStdString();
}

TEST_F(EngineTest, DebuggerStopsBeforeTheFirstStatementInAModalWindowAndCanBeSwitchedOff)
{
    // Declared before the engine that uses it, so it is destroyed after that engine.
    QScriptEngineDebugger debugger;
    Engine withDebugger(true, &debugger, nullptr);
    Recorder rec;
    rec.attach(withDebugger);
    withDebugger.evaluateWithDebugger(true);
    bool stopped = false;
    QSize size;
    Qt::WindowModality modality = Qt::NonModal;
    // Once the debugger has stopped the run and shows its window: look, then
    // continue (polled, as a loaded machine may take a while to get there).
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    // Fires while evaluateScript below is still blocked in the debugger, whose window keeps events
    // running. Without the continue action that call would not return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMainWindow* window = debugger.standardWindow();
        // After 20 seconds it goes on even without a visible window; "stopped" then becomes false
        // and the test fails.
        if (!window->isVisible() && waited.elapsed() < 20000)
            return;
        poll.stop();
        // The empty printed list shows that the run was stopped before log('ran') was executed.
        stopped = rec.printed.isEmpty() && window->isVisible();
        size = window->size();
        modality = window->windowModality();
        // Triggered last, because the window's size and modality must be read while the run is
        // still halted.
        debugger.action(QScriptEngineDebugger::ContinueAction)->trigger();
    });
    poll.start(50);
    // The debugger takes "print" for its own console while attached; "log"
    // still reaches PrintOutput.
    withDebugger.evaluateScript(QStringLiteral("log('ran')"), QString());
    EXPECT_TRUE(stopped);
    EXPECT_EQ(size, QSize(1280, 704));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(rec.printed, QStringList{QStringLiteral("ran")}) << rec.errors.join(QLatin1Char('\n')).toStdString();

    // Off again: the next run detaches the debugger and the abort works.
    withDebugger.evaluateWithDebugger(false);
    rec.clear();
    // A script engine has one agent at a time. That this endless loop can be aborted shows that
    // the debugger no longer occupies that place.
    QTimer::singleShot(100, [&] { withDebugger.abortEvaluation(); });
    withDebugger.evaluateScript(QStringLiteral("while (true) {}"), QString());
    EXPECT_EQ(rec.errors, QStringList{QStringLiteral("exception: script evaluation aborted")});
}

TEST_F(EngineTest, GcAndPrintReturnUndefined)
{
    EXPECT_TRUE(run(QStringLiteral("gc()")).isUndefined());
    EXPECT_TRUE(run(QStringLiteral("log('x')")).isUndefined());
    // Accepts one function under two names as well as two function objects with the same text.
    EXPECT_TRUE(run(QStringLiteral("print === log || print.toString() === log.toString()")).toBool());
}

TEST_F(EngineTest, ASmallProgramRunsAScriptFileAndPrintsThroughPrintOutput)
{
    writeFile(QStringLiteral("lib/helper.js"), QStringLiteral("function greet(n) { return 'hello ' + n; }"));
    // Only the path of main.js is passed and no working folder is set, so the include has to be
    // resolved against the script's own folder.
    const QString main = writeFile(QStringLiteral("main.js"),
                                   QStringLiteral("include('lib/helper.js');\nprint(greet('city'));\nlog(6 * 7);\n"));
    QProcess program;
    program.start(QString::fromStdString(plenvia_test::Program("js-run")), {main});
    // Exit code and output are meaningful only once the program has ended, hence the ASSERT.
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("hello city\n42\n"));

    const QString bad = writeFile(QStringLiteral("bad.js"), QStringLiteral("print('before');\nthrow 'stop';\n"));
    program.start(QString::fromStdString(plenvia_test::Program("js-run")), {bad});
    ASSERT_TRUE(program.waitForFinished(30000));
    // Output printed before the throw is kept. The error goes to standard error with file and
    // line, and exit code 1 reports the failure to the caller.
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("before\n"));
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).startsWith(bad + QStringLiteral(":2: stop\n")));

    // The program has no application object: the engine is made all the
    // same, and "app" says what it lacks.
    const QString noApp = writeFile(QStringLiteral("noapp.js"),
                                    QStringLiteral("try { app.UserDataFolder; } catch (e) { print(e.message); }\n"
                                                   "try { app.Exit(); } catch (e) { print(e.message); }\n"));
    program.start(QString::fromStdString(plenvia_test::Program("js-run")), {noApp});
    ASSERT_TRUE(program.waitForFinished(30000));
    // Two separate try blocks show that each access fails on its own. Both errors are caught by
    // the script, so the run counts as a success.
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()),
              QStringLiteral("Failed to open the application instance\nFailed to open the application instance\n"));
}

} // namespace
} // namespace jstest

#include "EngineTest.moc"
