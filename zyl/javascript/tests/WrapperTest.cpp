/*
 * Checks how native objects and values cross into scripts and back: the wrapper templates that
 * make a QObject class usable from a script, and the conversions of 64-bit integers, wide strings,
 * dates and lists. The fixture registers three small classes with the engine of each test, and
 * scripts then create, pass and drop their objects. A static counter of live instances shows what
 * the garbage collector deleted, so tests compare it with its value at their start. Calls that
 * could end the process are made in a separate js-run program, whose printed lines are compared
 * one by one.
 */
#include "JsTestSupport.h"

#include "Int64.h"
#include "ObjectWrapper.h"
#include "ValueConversions.h"

#include "TestPaths.h"
#include "LogCapture.h"

#include <QDate>
#include <QDateTime>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QProcess>
#include <QVector>

#include <cmath>
#include <limits>
#include <vector>

namespace jstest {

// A script class made with the templates; counts its live instances.
class Probe : public vlmr::js::ObjectWrapperWithScriptCtor<Probe, QObject> {
    Q_OBJECT
public:
    // The counter includes DerivedProbe objects, as their construction runs this constructor too.
    Probe() { ++live; }
    ~Probe() override { --live; }
    static int live;

    // A plain pointer that Kept() hands out; Probe does not delete it.
    Probe* kept = nullptr;

public slots:
    jstest::Probe* Kept() { return kept; }
    // The new object has no parent, so it belongs to the script and the garbage collector deletes
    // it.
    jstest::Probe* Fresh() { return new Probe(); }
    // An argument that is not a Probe arrives as null, so the method itself has to refuse it. The
    // error is raised in the calling script, which sees the exception and not the empty string
    // returned after it.
    QString Pick(jstest::Probe* other)
    {
        if (!other) {
            ThrowTypeError(QStringLiteral("Pick"), {QStringLiteral("(Probe)"), QStringLiteral("(Probe, int)")});
            return QString();
        }
        return QStringLiteral("picked");
    }
    // Lets a script see what the conversion made of its argument.
    bool IsNull(jstest::Probe* other) { return other == nullptr; }
    // Compares the engine the wrapper was bound to with the one QtScript reports for the running
    // call. The second is only set while a script is calling.
    QScriptValue BoundEngineIsTheCaller() { return QScriptValue(engine() == QScriptable::engine()); }
};

int Probe::live = 0;

// A script class over another script class, as the import kinds are.
class DerivedProbe : public vlmr::js::ObjectWrapperWithScriptCtor<DerivedProbe, Probe> {
    Q_OBJECT
public slots:
    // A member of the derived level, called next to the inherited Pick to show that both levels
    // stay reachable.
    QString Own() { return QStringLiteral("own"); }
};

// Another class: never a Probe.
class Stranger : public vlmr::js::ObjectWrapper<Stranger, QObject> {
    Q_OBJECT
};

namespace {

using vlmr::js::Int64;

// One statement and what it must answer. A statement that should go through checks its own effect
// and throws a word such as 'own' when that is wrong, so the answer then differs from "called".
struct QtOwnCall {
    const char* call;   // a statement of the script
    const char* answer; // the error it raises, or "called"
};

class WrapperTest : public EngineTest {
protected:
    // Probe and DerivedProbe get a constructor in the global object, so scripts can write new
    // Probe(). Stranger is only made known to the engine, and the test creates its object
    // natively.
    WrapperTest()
    {
        Probe::AddClass(engine.get(), engine->globalObject(), QStringLiteral("Probe"));
        Stranger::AddClass(engine.get());
        DerivedProbe::AddClass(engine.get(), engine->globalObject(), QStringLiteral("DerivedProbe"));
    }

    // The answers of the statements in turn, one line each, from a script
    // run by js-run: a program of its own, since emitting destroyed on a
    // live object ended the process inside QtScript. status: js-run's exit
    // status, -1 when it did not end by itself.
    QStringList jsRunAnswers(const std::vector<QtOwnCall>& calls, int& status)
    {
        // Each statement has its own try block, so a refused call does not keep the later ones
        // from running. Every block prints either 'called' or the error, which ties the answers to
        // the calls by position.
        QString script;
        for (const QtOwnCall& c : calls)
            script += QStringLiteral("try { %1; print('called'); } catch (e) { print(String(e)); }\n")
                          .arg(QString::fromLatin1(c.call));
        QProcess program;
        program.start(QString::fromStdString(plenvia_test::Program("js-run")),
                      {writeFile(QStringLiteral("qt-own.js"), script)});
        // Covers a program that hangs as well as one that did not start.
        if (!program.waitForFinished(30000))
            program.kill();
        status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        // The last line break would leave an empty piece at the end; skipping empty parts keeps
        // the number of answers equal to the number of calls.
        return QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(WrapperTest, PointerTypeIsRegisteredUnderTheShortName)
{
    // The name leaves out the namespace jstest, and looking that short name up must find the same
    // type id as the C++ type has.
    EXPECT_EQ(Probe::PointerTypeName(), QByteArray("Probe*"));
    EXPECT_EQ(QMetaType::type("Probe*"), qMetaTypeId<Probe*>());
}

TEST_F(WrapperTest, NullAndForeignObjectsConvertToNull)
{
    EXPECT_TRUE(Probe::ToScriptValue(engine.get(), nullptr).isNull());
    Stranger stranger;
    // A marker that is never dereferenced. Ending up with nullptr proves that the conversion wrote
    // to the variable, which a variable starting as null would not show.
    Probe* out = reinterpret_cast<Probe*>(1);
    // newQObject leaves the ownership with Qt by default, so the collector does not try to delete
    // this object, which lives on the stack.
    Probe::FromScriptValue(engine->newQObject(&stranger), out);
    EXPECT_EQ(out, nullptr);
    for (const char* script : {"null", "undefined", "5", "'text'", "({})"}) {
        out = reinterpret_cast<Probe*>(1);
        Probe::FromScriptValue(engine->evaluate(QString::fromLatin1(script)), out);
        EXPECT_EQ(out, nullptr) << script;
    }
    // The same through a call: 5 reaches the slot as a null pointer and the call is not refused,
    // while a real Probe arrives as itself.
    EXPECT_TRUE(run(QStringLiteral("var p = new Probe(); p.IsNull(5) && p.IsNull(null) && !p.IsNull(p)")).toBool());
}

TEST_F(WrapperTest, TheSameNativeObjectHandedTwiceIsTheSameScriptObject)
{
    Probe owner;
    Probe kept;
    kept.setParent(&owner); // not the engine's to delete
    owner.kept = &kept;
    engine->globalObject().setProperty(QStringLiteral("owner"), Probe::ToScriptValue(engine.get(), &owner));
    // Strict equality compares identity, so both calls must give one and the same script object,
    // not two wrappers around one pointer.
    EXPECT_TRUE(run(QStringLiteral("owner.Kept() === owner.Kept()")).toBool());
    EXPECT_TRUE(run(QStringLiteral("owner.Kept().BoundEngineIsTheCaller()")).toBool());
    kept.setParent(nullptr);
}

TEST_F(WrapperTest, ParentlessResultsAndScriptMadeObjectsAreDeletedByGc)
{
    const int before = Probe::live;
    // One Probe from the constructor and 20 from Fresh() make the 21 expected below. The function
    // around them keeps p out of the global object, so nothing refers to the objects once it
    // returns.
    run(QStringLiteral("(function () { var p = new Probe(); for (var i = 0; i < 20; ++i) p.Fresh(); })()"));
    EXPECT_EQ(Probe::live, before + 21);
    run(QStringLiteral("gc()"));
    EXPECT_EQ(Probe::live, before);
}

TEST_F(WrapperTest, ObjectsWithAParentStayWithTheirParent)
{
    QObject parent;
    Probe* child = new Probe();
    // The parent is set before the object reaches the script, so it is never handed over as a
    // parentless one.
    child->setParent(&parent);
    // QPointer turns null when its object is deleted, so the check below does not touch freed
    // memory.
    QPointer<Probe> watch(child);
    engine->globalObject().setProperty(QStringLiteral("child"), Probe::ToScriptValue(engine.get(), child));
    // Drops the script's only reference and collects at once: the wrapper may go, but the native
    // object must stay. The parent deletes it at the end of the test.
    run(QStringLiteral("child = null; gc()"));
    EXPECT_FALSE(watch.isNull());
}

TEST_F(WrapperTest, TypeErrorNamesTheCallAndEachCandidate)
{
    // The message repeats the name of the call before each candidate's argument list and ends each
    // with a line break, the last one included.
    EXPECT_EQ(Probe::CreateTypeErrorMsg(QStringLiteral("NewCityModel"),
                                        {QStringLiteral("(NewModelConfig, uri, credentials)")}),
              QStringLiteral("TypeError: wrong argument type in call to NewCityModel; candidates are\n"
                             "NewCityModel(NewModelConfig, uri, credentials)\n"));
    // 42 is no Probe, so Pick gets null and throws. The text 'no error' would show that nothing
    // was thrown.
    const QScriptValue caught = run(QStringLiteral("try { new Probe().Pick(42); 'no error' } catch (e) { e.message }"));
    EXPECT_EQ(caught.toString(), QStringLiteral("TypeError: wrong argument type in call to Pick; candidates are\n"
                                                "Pick(Probe)\nPick(Probe, int)\n"));
    // Not caught this time, so the error reaches the recorder, with the script's name, the line
    // and "Error: " in front. The caught one above was not recorded, hence exactly one entry.
    run(QStringLiteral("new Probe().Pick({})"));
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].startsWith(QStringLiteral(
        "<script>:1: Error: TypeError: wrong argument type in call to Pick; candidates are\nPick(Probe)\n")));
}

TEST_F(WrapperTest, DefaultScriptConstructorIgnoresItsArguments)
{
    const int before = Probe::live;
    // The arguments 1, 2, 3 are neither refused nor passed on. Handing a and b to IsNull shows
    // that both convert back to native objects.
    EXPECT_TRUE(run(QStringLiteral("var a = new Probe(1, 2, 3); var b = new Probe(); "
                                   "a instanceof Object && !a.IsNull(a) && !b.IsNull(a)"))
                    .toBool());
    // One native object for each new. The globals a and b keep both reachable, so a collection
    // could not change the count.
    EXPECT_EQ(Probe::live, before + 2);
}

// Every script class refuses a script's call of Qt's own members: the
// globals, values made with new and objects that calls hand out, while
// their own members, signal connections and objectName go through.
TEST_F(WrapperTest, QtOwnMembersOfTheScriptApiAreRefusedToScripts)
{
    // The error names the script class, not the variable: app is Application. The spelling
    // 'destroyed(QObject*)' picks a member by its full signature in QtScript and must be refused
    // as well. Connecting to destroyed only names the signal without calling it, so it goes
    // through.
    const std::vector<QtOwnCall> calls = {
        {"app.destroyed()", "Error: Application.destroyed is Qt's own and cannot be called from scripts"},
        {"app.deleteLater()", "Error: Application.deleteLater is Qt's own and cannot be called from scripts"},
        {"vlmr.destroyed()", "Error: Vlmr.destroyed is Qt's own and cannot be called from scripts"},
        {"file['destroyed(QObject*)'](null)", "Error: File.destroyed is Qt's own and cannot be called from scripts"},
        {"ui.destroyed()", "Error: Ui.destroyed is Qt's own and cannot be called from scripts"},
        {"vexa.objectNameChanged('x')", "Error: Vexa.objectNameChanged is Qt's own and cannot be called from scripts"},
        {"new vlmr.Vec2d(1, 2).destroyed()", "Error: Vec2d.destroyed is Qt's own and cannot be called from scripts"},
        {"new vlmr.Vec2d(1, 2).Add(new vlmr.Vec2d(1, 1)).destroyed()",
         "Error: Vec2d.destroyed is Qt's own and cannot be called from scripts"},
        {"new vlmr.ThemeConfig().deleteLater()",
         "Error: ThemeConfig.deleteLater is Qt's own and cannot be called from scripts"},
        {"if (new vlmr.Vec2d(1, 2).Add(new vlmr.Vec2d(1, 1)).X != 2) throw 'own'", "called"},
        {"new vlmr.Vec2d(1, 2).destroyed.connect(function () {})", "called"},
        {"vlmr.objectName = 'n'; if (vlmr.objectName != 'n') throw 'name'", "called"},
    };
    int status = 0;
    const QStringList answers = jsRunAnswers(calls, status);
    EXPECT_EQ(status, 0) << "js-run ended otherwise (a signal is -1)";
    // Stops the test when an answer is missing or there is one too many, since the loop below
    // pairs answers and calls by index.
    ASSERT_EQ(answers.size(), int(calls.size())) << answers.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(answers[int(i)], QString::fromLatin1(calls[i].answer)) << calls[i].call;
}

// The same for a class made with the templates and one over another script
// class (as the import kinds are): deleteLater and objectNameChanged of Qt
// are refused and change nothing, the class's own and inherited members go
// through.
TEST_F(WrapperTest, QtOwnMembersAreRefusedOnEveryLevelOfAScriptClass)
{
    const int before = Probe::live;
    // The global array keeps both objects reachable, so the collector cannot be the reason if the
    // count of live objects falls.
    run(QStringLiteral("var kept = [new Probe(), new DerivedProbe()];"));
    const QtOwnCall calls[] = {
        {"kept[0].deleteLater()", "Error: Probe.deleteLater is Qt's own and cannot be called from scripts"},
        {"kept[1].deleteLater()", "Error: DerivedProbe.deleteLater is Qt's own and cannot be called from scripts"},
        {"kept[1].objectNameChanged('x')",
         "Error: DerivedProbe.objectNameChanged is Qt's own and cannot be called from scripts"},
        {"if (kept[1].Own() != 'own') throw 'own'", "called"},
        {"if (kept[1].Pick(kept[0]) != 'picked') throw 'inherited'", "called"},
    };
    // These calls run in the test's own engine, so their effect on the native objects can be
    // checked afterwards.
    for (const QtOwnCall& c : calls)
        EXPECT_EQ(run(QStringLiteral("try { %1; 'called' } catch (e) { String(e) }").arg(QString::fromLatin1(c.call)))
                      .toString(),
                  QString::fromLatin1(c.answer))
            << c.call;
    // deleteLater only posts an event, and no event loop runs here. Delivering the posted
    // deletions now makes a call that had slipped through visible in the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Probe::live, before + 2) << "nothing was deleted";
}

// Number of WARN lines with that text start.
int Warnings(const zyltest::LogCapture& capture, const std::string& start)
{
    // rfind with position 0 can only match at the very start of the message, which makes it a test
    // for a prefix.
    int n = 0;
    for (const auto& e : capture.events())
        if (e.level == zyl::LogLevel::Warn && e.message.rfind(start, 0) == 0)
            ++n;
    return n;
}

// A native integer, the number a script must see and whether the log must warn about it.
struct ToScriptCase {
    qint64 value;
    double expected;
    bool warns;
};

TEST_F(WrapperTest, Int64ReachesScriptsAsANumberWarningBeyond53Bits)
{
    // A script number is a double, exact for whole numbers up to 2^53 = 9007199254740992. One more
    // than that has no double of its own and becomes 2^53, with a warning; 2^53 itself is exact.
    // The largest int64, 2^63 - 1, becomes 2^63.
    const ToScriptCase cases[] = {
        {9007199254740993LL, 9007199254740992.0, true},
        {9007199254740992LL, 9007199254740992.0, false},
        {-42, -42.0, false},
        {std::numeric_limits<qint64>::max(), 9223372036854775808.0, true},
    };
    for (const ToScriptCase& c : cases) {
        // A new capture for each case, so that a warning of one case is not counted in the next.
        zyltest::LogCapture capture(zyl::LogLevel::Warn);
        const QScriptValue v = engine->toScriptValue(Int64(c.value));
        EXPECT_TRUE(v.isNumber());
        EXPECT_EQ(v.toNumber(), c.expected) << c.value;
        // The warning carries the original integer, so the log still shows the digits that the
        // script number lost.
        EXPECT_EQ(Warnings(capture,
                           "cannot convert the int64 value for proper use in JavaScript: " + std::to_string(c.value)),
                  c.warns ? 1 : 0)
            << c.value;
    }
}

// A script expression, the integer it must become and whether a warning is due.
struct FromScriptCase {
    const char* script;
    qint64 expected;
    bool warns;
};

TEST_F(WrapperTest, ScriptNumbersReachInt64TruncatedWarningWhenInexact)
{
    // Fractions are cut towards zero: 2.5 gives 2 and -2.5 gives -2. NaN becomes 0, and numbers
    // out of range stop at the nearest limit of the type, each with a warning. The string '42' is
    // read as a number without loss, so it gives none.
    const FromScriptCase cases[] = {
        {"2.5", 2, true},
        {"-2.5", -2, true},
        {"'42'", 42, false},
        {"9007199254740992", 9007199254740992LL, false},
        {"NaN", 0, true},
        {"1e30", std::numeric_limits<qint64>::max(), true},
        {"-1e30", std::numeric_limits<qint64>::min(), true},
    };
    for (const FromScriptCase& c : cases) {
        zyltest::LogCapture capture(zyl::LogLevel::Warn);
        const Int64 v = qscriptvalue_cast<Int64>(engine->evaluate(QString::fromLatin1(c.script)));
        EXPECT_EQ(v.value, c.expected) << c.script;
        EXPECT_EQ(Warnings(capture, "cannot convert the JavaScript value to int64: "), c.warns ? 1 : 0) << c.script;
    }
}

TEST_F(WrapperTest, WideStringsBecomeScriptStringsAndNullIsEmpty)
{
    const wchar_t* none = nullptr;
    const wchar_t* text = L"Stra\u00dfe";
    EXPECT_EQ(engine->toScriptValue(none).toString(), QString());
    // An empty string and a script null would need telling apart; this makes sure that it is a
    // real string.
    EXPECT_TRUE(engine->toScriptValue(none).isString());
    EXPECT_EQ(engine->toScriptValue(text).toString(), QStringLiteral("Stra\u00dfe"));
    // The way back does nothing: the pointer still refers to the same text afterwards and not to
    // "other".
    const wchar_t* target = text;
    vlmr::js::WideStringFromScriptValue(QScriptValue(QStringLiteral("other")), target);
    EXPECT_EQ(target, text);
}

TEST_F(WrapperTest, DateTimeCrossesAsTheCalendarDayAndReturnsOnlyFromAnIsoDate)
{
    // The time of day is there to be dropped: 10:30 must come out as midnight of the same day.
    const VexaDateTime noon(2011, 6, 15, 10, 30, 0.0f);
    const QScriptValue date = engine->toScriptValue(noon);
    ASSERT_TRUE(date.isDate());
    EXPECT_EQ(date.toDateTime(), QDateTime(QDate(2011, 6, 15), QTime(0, 0)));

    VexaDateTime back;
    // Only the day is given, so the time fields must come back as zero.
    back = qscriptvalue_cast<VexaDateTime>(engine->evaluate(QStringLiteral("'2011-06-15'")));
    EXPECT_EQ(back.year, 2011);
    EXPECT_EQ(back.month, 6);
    EXPECT_EQ(back.day, 15);
    EXPECT_EQ(back.hour, 0);
    EXPECT_EQ(back.minute, 0);
    EXPECT_EQ(back.seconds, 0.0f);

    for (const char* script : {"'2011-06-15T10:30:00Z'", "new Date(2011, 5, 15)", "'15.06.2011'"}) {
        // Starts with recognisable fields and calls the conversion directly. qscriptvalue_cast
        // would begin with a fresh value, and it would not show that a refused text leaves the
        // target alone.
        VexaDateTime unchanged(1999, 1, 2, 3, 4, 5.0f);
        vlmr::js::DateTimeFromScriptValue(engine->evaluate(QString::fromLatin1(script)), unchanged);
        EXPECT_EQ(unchanged.year, 1999) << script;
        EXPECT_EQ(unchanged.day, 2) << script;
    }
    // The core normalises the fields as a UTC time: 30 February is 2 March.
    EXPECT_EQ(engine->toScriptValue(VexaDateTime(2011, 2, 30)).toDateTime().date(), QDate(2011, 3, 2));
}

TEST_F(WrapperTest, ListsBecomeArraysAndAnythingWithALengthComesBack)
{
    const QScriptValue array = engine->toScriptValue(QVector<Int64>{1, 9007199254740993LL, -3});
    EXPECT_TRUE(array.isArray());
    EXPECT_EQ(array.property(QStringLiteral("length")).toUInt32(), 3u);
    EXPECT_EQ(array.property(2).toNumber(), -3.0);

    // An object with a length is enough, it need not be an array. The missing index 1 is undefined
    // and becomes 0.
    EXPECT_EQ(qscriptvalue_cast<QVector<int>>(engine->evaluate(QStringLiteral("({length: 3, 0: 7, 2: 9})"))),
              (QVector<int>{7, 0, 9}));
    // Without a usable length the result is an empty list and not an error.
    EXPECT_TRUE(qscriptvalue_cast<QVector<int>>(engine->evaluate(QStringLiteral("5"))).isEmpty());
    EXPECT_TRUE(qscriptvalue_cast<QVector<int>>(engine->evaluate(QStringLiteral("({a: 1})"))).isEmpty());
    // The elements are converted as by String(), so null becomes the text "null" and not an empty
    // string.
    EXPECT_EQ(qscriptvalue_cast<QStringList>(engine->evaluate(QStringLiteral("['a', 2, null]"))),
              (QStringList{QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("null")}));
    EXPECT_EQ(qscriptvalue_cast<QVector<QString>>(engine->toScriptValue(QVector<QString>{QStringLiteral("x")})),
              QVector<QString>{QStringLiteral("x")});

    // The conversion appends to the list it is given and does not clear it. A caller who wants
    // only the script's elements must pass an empty list, as qscriptvalue_cast does.
    QVector<int> appended{1};
    vlmr::js::ListFromScriptValue(engine->evaluate(QStringLiteral("[2, 3]")), appended);
    EXPECT_EQ(appended, (QVector<int>{1, 2, 3}));
}

} // namespace
} // namespace jstest

#include "WrapperTest.moc"
