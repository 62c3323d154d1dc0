// Qt's own objects handed to scripts (a window, its widgets, actions and
// menus, a form and its widgets): their Qt members that end the program
// (destroyed, deleteLater, objectNameChanged) are refused with an error
// however a script reaches them, while their slots, properties, signals and
// children work as before.

#include "JsTestSupport.h"

#include "LimitedChild.h"
#include "TestPaths.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace jstest {

// What a program hands to scripts: its window, a widget and an action, as
// the types they are returned as.
class Host : public QObject {
    Q_OBJECT
public:
    // The fixture sets this before any script calls a slot; Button() and Action() dereference it
    // without a check, so only Window() can run while it is null.
    QMainWindow* window = nullptr;

public slots:
    // Declared as QObject*, yet the tests expect "QMainWindow" in its errors and in its string
    // form, so the wrapper has to go by the object's run-time class.
    QObject* Window() const { return window; }
    QWidget* Button() const { return window->findChild<QPushButton*>(QStringLiteral("button")); }
    QAction* Action() const { return window->findChild<QAction*>(QStringLiteral("action")); }
    // Without the null test, a null argument would equal a Button() that found nothing, and the
    // answer would be true.
    bool IsButton(QWidget* widget) const { return widget && widget == Button(); }
};

namespace {

// Both pointers are borrowed: the text behind them must stay alive until runCalls() has returned.
struct Call {
    const char* statement; // of the script
    const char* answer;    // the error it raises, or "called"
};

class QtObjectWrapperTest : public EngineTest {
protected:
    QtObjectWrapperTest()
    {
        window.setObjectName(QStringLiteral("window"));
        // The window owns its children, so nothing is deleted by hand; the object names are what
        // findChild() and scripts such as host.Window().button look up.
        auto* button = new QPushButton(QStringLiteral("Press"), &window);
        button->setObjectName(QStringLiteral("button"));
        auto* action = new QAction(QStringLiteral("Act"), &window);
        action->setObjectName(QStringLiteral("action"));
        (new QAction(button))->setObjectName(QStringLiteral("nested"));
        auto* menu = new QMenu(&window);
        menu->setObjectName(QStringLiteral("menu"));
        // addAction() does not reparent: the action stays a direct child of the window, which the
        // /^act/ search in the second test needs.
        menu->addAction(action);
        host.window = &window;
        // newQObject() defaults to Qt ownership, so the engine does not delete host, which is a
        // member of this fixture.
        engine->globalObject().setProperty(QStringLiteral("host"), engine->newQObject(&host));
        run(QStringLiteral("var form = ui.LoadForm('%1/data/form.ui');")
                .arg(QString::fromStdString(plenvia_test::TestData())));
    }

    // The answers of the calls in a child process (a call that gets through
    // ends it inside QtScript), then whether every object is still there
    // after the deferred deletions ran: the child's status is the number of
    // wrong answers, 100 more when an object went.
    plenviatest::ChildEnd runCalls(const std::vector<Call>& calls)
    {
        return plenviatest::RunLimited(
            [&] {
                // A gtest failure noted in the child's memory would not reach the parent process,
                // so wrong answers are counted and returned.
                int wrong = 0;
                for (const Call& c : calls) {
                    // The script's value is that of its last evaluated expression: 'called' if the
                    // statement completes, else the text of what was thrown. A thrown string reads
                    // as itself, so a failed check answers "child" or "triggered 0". The
                    // statements run as global code in one engine, so variables and changed
                    // properties carry over to the next call.
                    const QString answer = run(QStringLiteral("try { %1; 'called' } catch (e) { String(e) }")
                                                   .arg(QLatin1String(c.statement)))
                                               .toString();
                    if (answer != QLatin1String(c.answer)) {
                        ++wrong;
                        std::fprintf(stderr, "%s\n  answered %s\n", c.statement, answer.toUtf8().constData());
                    }
                }
                // Taken before the deletions run, while an object marked by deleteLater() is still
                // alive; a QPointer turns null when its object dies. Host finds both by name, so a
                // renamed object counts as gone too.
                const QPointer<QObject> button = host.Button(), action = host.Action();
                // No event loop runs here, so a posted deletion would stay pending and unseen
                // unless it is delivered by its event type.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const bool kept = button && action && run(QStringLiteral("form.nameEdit.text")).toString() == "Plenvia";
                // The larger table has 8 objects times 9 members, 72 calls, so wrong answers stay
                // below 100 and both parts can be read from the status: 102 is two wrong answers
                // and a lost object.
                return wrong + (kept ? 0 : 100);
            },
            30.0);
    }

    // Members are destroyed before the base class and in reverse order: host first, then the
    // window with its children, while the engine still exists.
    QMainWindow window;
    Host host;
};

TEST_F(QtObjectWrapperTest, QtOwnMembersOfHandedOutObjectsAreRefusedHoweverReached)
{
    // The order matters: classes below holds the expected class name at the same index. QAction
    // stands there twice because host.Action() and findChild('action') give the same object.
    const char* const objects[] = {"host.Window()",
                                   "host.Button()",
                                   "host.Action()",
                                   "host.Window().menu",
                                   "host.Window().findChild('action')",
                                   "form",
                                   "form.nameEdit",
                                   "form.findChildren('okButton')[0]"};
    const struct {
        // Every capital X in the text is replaced, so a new entry must not contain one for another
        // purpose.
        const char* member; // X is the object
        // This is the bare name even where the call uses a full signature such as
        // 'destroyed(QObject*)'.
        const char* name;   // the member the error names
    } members[] = {
        {"X.destroyed()", "destroyed"},
        {"X['destroyed()']()", "destroyed"},
        {"X['destroyed(QObject*)'](null)", "destroyed"},
        {"X.objectNameChanged('renamed')", "objectNameChanged"},
        {"X.deleteLater()", "deleteLater"},
        {"X['deleteLater()']()", "deleteLater"},
        {"var x = X; delete x.destroyed; x.destroyed()", "destroyed"},
        {"var x = X; x.deleteLater = 1; delete x.deleteLater; x.deleteLater()", "deleteLater"},
        {"var x = X; Object.getPrototypeOf(x).destroyed.call(x)", "destroyed"},
    };
    const QStringList classes = {"QMainWindow", "QPushButton", "QAction",   "QMenu",
                                 "QAction",     "QDialog",     "QLineEdit", "QPushButton"};
    // Owns the bytes that calls points into, so it has to outlive the run; the pointers are taken
    // only once it has stopped growing.
    std::vector<QByteArray> texts;
    std::vector<Call> calls;
    for (int o = 0; o < int(std::size(objects)); ++o)
        for (const auto& m : members) {
            // With o = 1 the first member gives "host.Button().destroyed()", and the answer stored
            // after it begins "Error: QPushButton.destroyed is".
            texts.push_back(
                QString::fromLatin1(m.member).replace(QLatin1Char('X'), QLatin1String(objects[o])).toLatin1());
            texts.push_back(QStringLiteral("Error: %1.%2 is Qt's own and cannot be called from scripts")
                                .arg(classes[o], QLatin1String(m.name))
                                .toLatin1());
        }
    // Even indexes hold statements and odd ones their answers, so the step is two.
    for (size_t i = 0; i < texts.size(); i += 2)
        calls.push_back({texts[i].constData(), texts[i + 1].constData()});
    const plenviatest::ChildEnd end = runCalls(calls);
    EXPECT_TRUE(end.ok()) << end.describe() << " (the status counts the wrong answers; 100 and more: an object went)";
}

TEST_F(QtObjectWrapperTest, SlotsPropertiesSignalsAndChildrenWorkOnOneScriptObjectEach)
{
    // The order counts, as all rows share the same objects. trigger() comes before
    // setEnabled(false), because a disabled action does not emit triggered. close() only hides the
    // window, which lacks the delete-on-close attribute, so later rows can still use it. The !==
    // checks fail if an object gets a second wrapper.
    const std::vector<Call> calls = {
        {"var n = 0; host.Action().triggered.connect(function () { ++n; }); host.Action().trigger();"
         "if (n != 1) throw 'triggered ' + n",
         "called"},
        {"var f = function () {}; host.Window().destroyed.connect(f); host.Window().destroyed.disconnect(f)", "called"},
        {"if (host.Window().button !== host.Button()) throw 'child'", "called"},
        {"if (host.Window().findChild('action') !== host.Action()) throw 'findChild'", "called"},
        {"if (host.Window().findChildren(/^act/).length != 1 || host.Window().findChildren(/^act/)[0] !== "
         "host.Action())"
         " throw 'findChildren'",
         "called"},
        {"if (host.Window().findChildren(/^nested$/).length != 0 || host.Window().findChildren('nested').length != 1 ||"
         " host.Window().findChild('nested') === null) throw 'a pattern looks at the direct children only'",
         "called"},
        {"host.Button().text = 'Pressed'; if (host.Button().text != 'Pressed') throw 'property'", "called"},
        {"if (!host.IsButton(host.Window().button)) throw 'argument'", "called"},
        {"host.Window().windowTitle = 'Title'; if (host.Window().windowTitle != 'Title') throw 'title'", "called"},
        {"if (host.Window().close() !== true) throw 'close'", "called"},
        {"host.Action().setEnabled(false); if (host.Action().enabled) throw 'inherited slot'", "called"},
        {"if (String(host.Window()) != 'QMainWindow(name = \"window\")') throw String(host.Window())", "called"},
        {"if (form.okButton.text != 'OK' || form.windowTitle != 'Script Form') throw 'form'", "called"},
        {"if (host.Window().objectName != 'window') throw 'objectName'", "called"},
    };
    const plenviatest::ChildEnd end = runCalls(calls);
    EXPECT_TRUE(end.ok()) << end.describe();
}

} // namespace
} // namespace jstest

#include "QtObjectWrapperTest.moc"
