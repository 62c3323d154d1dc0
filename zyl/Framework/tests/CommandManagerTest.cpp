/*
 * Drives a CommandManager through sequences of commands and compares its history with what is
 * expected. Most cases are rows of a table: RunSequence turns the words of a row into calls on a
 * new manager, then compares both stacks, the journal written by the commands, the state queries
 * and the debug output. The tests after the table cover what a row cannot express: focus changes,
 * calls made while an undo is running and an exception thrown by a command. The last test uses
 * CommandGroup without a manager.
 */
#include "CommandTestSupport.h"
#include "QtPrinters.h"

#include "Commands/CommandGroup.h"
#include "Commands/CommandManager.h"
#include "Commands/CommandManagerImpl.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

using fwtest::CommandScript;
using fwtest::JournalCommand;

// A scripted sequence over one manager. Steps are words:
//   "exec NAME[flags] =R"  a command NAME; flags: '!' redo fails, '%' redo
//                          fails after the first, '/' undo fails, '~' not
//                          undoable, '+' absorbs the next command
//   "begin DESC =R", "end =R", "undo [DESC] =R", "redo [DESC] =R", "clear"
// where DESC names an entry of a stack by its description and R is the
// expected result (1 or 0).
struct SequenceCase {
    const char* name;
    std::vector<const char*> steps;
    QStringList undoStack; // bottom first
    QStringList redoStack; // bottom first
    // Entries in the order they happened: "r:" for a run, whether first or repeated, "u:" for an
    // undo and "s:A<B" for A absorbing B. Failed attempts are written too, so "r:F" does not mean
    // that F succeeded.
    QStringList journal;
    // Groups begun and not yet ended when the script stops.
    int openGroups;
    bool canUndo;
    bool canRedo;
    // Both descriptions are empty strings when there is nothing to name. Inside an open group the
    // undo text names the last command, even though canUndo is false.
    QString undoDescription;
    QString redoDescription;
    QStringList warnings; // texts the debug output must contain
};

// Keeps the order of the stack, so the last text is the entry that the next undo or redo takes.
QStringList Descriptions(const QList<zyl::CommandPtr>& stack)
{
    QStringList out;
    for (const zyl::CommandPtr& c : stack)
        out.append(c->Description());
    return out;
}

// Looks through the whole of the first list before the second and returns the first match, or
// null. Two commands with the same description cannot be told apart, so a script should give its
// commands different names.
zyl::CommandPtr Find(const QList<zyl::CommandPtr>& a, const QList<zyl::CommandPtr>& b, const QString& description)
{
    for (const auto* stack : {&a, &b}) {
        for (const zyl::CommandPtr& c : *stack) {
            if (c->Description() == description)
                return c;
        }
    }
    return zyl::CommandPtr();
}

// Runs one row and checks the results. The =R results are checked step by step, everything else
// once at the end, so a row describes the final state and not the states in between.
void RunSequence(const SequenceCase& c)
{
    const zyl::CommandManagerPtr manager = zyl::CommandManager::Factory();
    // The stacks and the open groups are read through the implementation class; the steps
    // themselves go through the public interface.
    auto* impl = dynamic_cast<zyl::CommandManagerImpl*>(manager.get());
    ASSERT_NE(impl, nullptr);
    // Must exist before the first step, as the warnings are written while the steps run.
    fwtest::DebugCapture debug;
    QStringList journal;
    // Commands named on a stack stay known after they left both stacks.
    std::map<QString, zyl::CommandPtr> known;
    for (const char* stepText : c.steps) {
        SCOPED_TRACE(stepText);
        QStringList words = QString::fromLatin1(stepText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Stays at -1 when the step has no "=R"; its result is then not checked.
        int expected = -1;
        // "=1" is taken off the end and read as 1. It has to go first, or a step such as "undo =1"
        // would take "=1" for the name of an entry.
        if (words.last().startsWith(QLatin1Char('='))) {
            expected = words.takeLast().mid(1).toInt();
        }
        const QString verb = words.takeFirst();
        const QString arg = words.isEmpty() ? QString() : words.first();
        // Clear returns nothing, so a "clear" step counts as successful.
        bool result = true;
        if (verb == QLatin1String("exec")) {
            CommandScript script;
            QString name = arg;
            // Takes flags off the end until another character is met: "A+" becomes the command A
            // with one flag. Flags can be combined in any order, but a name cannot itself end in
            // one of these characters.
            while (!name.isEmpty() && QStringLiteral("!%/~+").contains(name.back())) {
                const QChar flag = name.back();
                name.chop(1);
                // The comparison binds tighter than the assignment, so each of these lines changes
                // its field only for its own flag. The fields that start as true are cleared with
                // &=, the others set with |=, and flags read earlier keep their effect.
                script.redoOk &= flag != QLatin1Char('!');
                script.laterRedoFails |= flag == QLatin1Char('%');
                script.undoOk &= flag != QLatin1Char('/');
                script.undoable &= flag != QLatin1Char('~');
                script.subsumes |= flag == QLatin1Char('+');
            }
            auto command = std::make_shared<JournalCommand>(name, &journal, script);
            result = manager->Execute(command, nullptr);
        } else if (verb == QLatin1String("begin")) {
            result = manager->BeginGroup(arg);
        } else if (verb == QLatin1String("end")) {
            result = manager->EndGroup();
        } else if (verb == QLatin1String("undo") || verb == QLatin1String("redo")) {
            zyl::CommandPtr upTo;
            if (!arg.isEmpty()) {
                // Both stacks are searched whatever the verb is. That lets "undo B" name a command
                // that has already been undone and sits on the redo stack, which the manager must
                // refuse.
                upTo = Find(impl->UndoStack(), impl->RedoStack(), arg);
                if (!upTo && known.count(arg))
                    upTo = known[arg];
                // A misspelt name ends the row here. Without this check a null command would be
                // passed on, and the refusal might look like the expected result.
                ASSERT_NE(upTo, nullptr) << "no entry " << arg.toStdString();
            }
            // Without a name the step uses the overload that goes back or forward by one entry;
            // with a name it goes up to and including that entry.
            if (verb == QLatin1String("undo"))
                result = arg.isEmpty() ? manager->Undo() : manager->Undo(upTo);
            else
                result = arg.isEmpty() ? manager->Redo() : manager->Redo(upTo);
        } else if (verb == QLatin1String("clear")) {
            manager->Clear();
        } else {
            FAIL() << "unknown step";
        }
        if (expected >= 0) {
            EXPECT_EQ(result, expected == 1);
        }
        // Repeated after every step, because an entry may be gone after the next one. A later
        // entry with the same description replaces the earlier one.
        for (const zyl::CommandPtr& e : impl->UndoStack())
            known[e->Description()] = e;
        for (const zyl::CommandPtr& e : impl->RedoStack())
            known[e->Description()] = e;
    }
    EXPECT_EQ(Descriptions(impl->UndoStack()), c.undoStack);
    EXPECT_EQ(Descriptions(impl->RedoStack()), c.redoStack);
    EXPECT_EQ(journal, c.journal);
    // Compared apart from the stacks, since an open group already stands on the undo stack.
    EXPECT_EQ(impl->OpenGroups().size(), c.openGroups);
    EXPECT_EQ(manager->CanUndo(), c.canUndo);
    EXPECT_EQ(manager->CanRedo(), c.canRedo);
    // IsEmpty follows the two queries and not the stacks. With a group open neither undo nor redo
    // is possible, so the manager counts as empty although P and X are on the stack.
    EXPECT_EQ(manager->IsEmpty(), !c.canUndo && !c.canRedo);
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(manager->UndoDescription(), c.undoDescription);
    EXPECT_EQ(manager->RedoDescription(), c.redoDescription);
    // Each text must turn up at least once; further output does not fail the row.
    for (const QString& warning : c.warnings)
        EXPECT_GE(debug.count(warning), 1) << warning.toStdString() << " in " << debug.lines.join('\n').toStdString();
}

// The rows in the field order of SequenceCase. The values are positional, so a new field has to go
// last or be added to every row.
const std::vector<SequenceCase>& Cases()
{
    // In "A B C undone twice" C is undone first and lies at the bottom, so the redo stack reads C,
    // B and the next redo takes B. In "failure inside open groups" the failing C undoes B and A,
    // in that order, and closes both groups. That is why both "end" steps then return 0 and P
    // alone is left. C itself is not undone, as it never succeeded.
    static const std::vector<SequenceCase> cases = {
        {"single command", {"exec A =1"}, {"A"}, {}, {"r:A"}, 0, true, false, "A", "", {}},
        {"single command undone and redone",
         {"exec A =1", "undo =1", "redo =1"},
         {"A"},
         {},
         {"r:A", "u:A", "r:A"},
         0,
         true,
         false,
         "A",
         "",
         {}},
        {"undo and redo on empty stacks", {"undo =0", "redo =0"}, {}, {}, {}, 0, false, false, "", "", {}},
        {"A B C, undo twice, then D drops the redo history",
         {"exec A", "exec B", "exec C", "undo =1", "undo =1", "exec D =1"},
         {"A", "D"},
         {},
         {"r:A", "r:B", "r:C", "u:C", "u:B", "r:D"},
         0,
         true,
         false,
         "D",
         "",
         {}},
        {"A B C undone twice keeps both to redo",
         {"exec A", "exec B", "exec C", "undo =1", "undo =1"},
         {"A"},
         {"C", "B"},
         {"r:A", "r:B", "r:C", "u:C", "u:B"},
         0,
         true,
         true,
         "A",
         "B",
         {}},
        {"group X with nested Y undoes and redoes as one",
         {"exec P", "begin X =1", "exec A", "begin Y =1", "exec B", "exec C", "end =1", "exec D", "end =1", "undo =1",
          "redo =1"},
         {"P", "X"},
         {},
         {"r:P", "r:A", "r:B", "r:C", "r:D", "u:D", "u:C", "u:B", "u:A", "r:A", "r:B", "r:C", "r:D"},
         0,
         true,
         false,
         "X",
         "",
         {}},
        {"an open group refuses undo and names its last command",
         {"exec P", "begin X =1", "exec A =1", "undo =0", "redo =0"},
         {"P", "X"},
         {},
         {"r:P", "r:A"},
         1,
         false,
         false,
         "A",
         "",
         {}},
        {"EndGroup without a group", {"end =0", "exec A", "end =0"}, {"A"}, {}, {"r:A"}, 0, true, false, "A", "", {}},
        {"EndGroup twice",
         {"begin X =1", "exec A", "end =1", "end =0"},
         {"X"},
         {},
         {"r:A"},
         0,
         true,
         false,
         "X",
         "",
         {}},
        {"an empty group leaves no history",
         {"exec P", "begin X =1", "end =1"},
         {"P"},
         {},
         {"r:P"},
         0,
         true,
         false,
         "P",
         "",
         {}},
        {"failure inside open groups rolls everything back",
         {"exec P", "begin X =1", "exec A =1", "begin Y =1", "exec B =1", "exec C! =0", "end =0", "end =0"},
         {"P"},
         {},
         {"r:P", "r:A", "r:B", "r:C", "u:B", "u:A"},
         0,
         true,
         false,
         "P",
         "",
         {"CommandManager::Execute(C) : FAILED"}},
        {"after a rollback the next undo keeps the history",
         {"exec P", "exec Q", "begin X", "exec A", "exec F! =0", "undo =1"},
         {"P"},
         {"Q"},
         {"r:P", "r:Q", "r:A", "r:F", "u:A", "u:Q"},
         0,
         true,
         true,
         "P",
         "Q",
         {}},
        {"a failing top-level command leaves the history as it was",
         {"exec P", "exec F! =0"},
         {"P"},
         {},
         {"r:P", "r:F"},
         0,
         true,
         false,
         "P",
         "",
         {}},
        {"a failing rollback is reported",
         {"begin X", "exec A/", "exec F! =0"},
         {},
         {},
         {"r:A", "r:F", "u:A"},
         0,
         false,
         false,
         "",
         "",
         {"Warning: CommandGroup::OnUndo() : Command returned FALSE from Undo(): A",
          "Failed to rollback CommandGroup stack."}},
        {"a command that is not undoable runs and is not offered",
         {"exec A", "exec B", "undo =1", "exec S~ =1"},
         {"A"},
         {},
         {"r:A", "r:B", "u:B", "r:S"},
         0,
         true,
         false,
         "A",
         "",
         {}},
        {"a subsumed command is neither run nor stored",
         {"exec A+", "exec B =1"},
         {"A"},
         {},
         {"r:A", "s:A<B"},
         0,
         true,
         false,
         "A",
         "",
         {}},
        {"undo up to the second of three",
         {"exec A", "exec B", "exec C", "undo B =1"},
         {"A"},
         {"C", "B"},
         {"r:A", "r:B", "r:C", "u:C", "u:B"},
         0,
         true,
         true,
         "A",
         "B",
         {}},
        {"undo up to a command only on the redo stack",
         {"exec A", "exec B", "undo =1", "undo B =0"},
         {"A"},
         {"B"},
         {"r:A", "r:B", "u:B"},
         0,
         true,
         true,
         "A",
         "B",
         {"Warning: CommandManager::Undo() : Failed to find command : CommandGroup"}},
        {"redo up to the last of two",
         {"exec A", "exec B", "exec C", "undo A =1", "redo B =1"},
         {"A", "B"},
         {"C"},
         {"r:A", "r:B", "r:C", "u:C", "u:B", "u:A", "r:A", "r:B"},
         0,
         true,
         true,
         "B",
         "C",
         {}},
        {"redo up to a command only on the undo stack",
         {"exec A", "exec B", "undo =1", "redo A =0"},
         {"A"},
         {"B"},
         {"r:A", "r:B", "u:B"},
         0,
         true,
         true,
         "A",
         "B",
         {"Warning: CommandManager::Redo() : Failed to find command: CommandGroup"}},
        {"a failing OnUndo clears the history",
         {"exec A", "exec B/", "undo =0"},
         {},
         {},
         {"r:A", "r:B", "u:B"},
         0,
         false,
         false,
         "",
         "",
         {"Warning: CommandGroup::OnUndo() : Command returned FALSE from Undo(): B",
          "ERROR: CommandManager::Undo exception: Command returned FALSE from Undo(): CommandGroup"}},
        {"a failing redo clears the history",
         {"exec A", "exec B%", "undo =1", "redo =0"},
         {},
         {},
         {"r:A", "r:B", "u:B", "r:B"},
         0,
         false,
         false,
         "",
         "",
         {"ERROR: CommandManager::Redo exception: Command returned FALSE from Redo(): CommandGroup"}},
        {"Clear inside an open group",
         {"exec P", "begin X =1", "exec A", "clear", "exec B =1", "end =1", "undo =0"},
         {},
         {},
         {"r:P", "r:A", "r:B"},
         0,
         false,
         false,
         "",
         "",
         {}},
    };
    return cases;
}

} // namespace

TEST(CommandManager, ScriptedSequences)
{
    for (const SequenceCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A fatal failure leaves RunSequence but not this loop, so the remaining rows still run.
        RunSequence(c);
    }
}

// The command that the next undo would undo holds the focus.
TEST(CommandManager, UndoFocusFollowsTheHistory)
{
    const zyl::CommandManagerPtr manager = zyl::CommandManager::Factory();
    QStringList focus;
    auto a = std::make_shared<JournalCommand>("A", nullptr, CommandScript(), &focus);
    auto b = std::make_shared<JournalCommand>("B", nullptr, CommandScript(), &focus);
    ASSERT_TRUE(manager->Execute(a, nullptr));
    ASSERT_TRUE(manager->Execute(b, nullptr));
    // The order matters: A gives up the focus before B receives it, so at no time do two commands
    // hold it.
    EXPECT_EQ(focus, QStringList({"f+:A", "f-:A", "f+:B"}));
    focus.clear();
    ASSERT_TRUE(manager->Undo());
    // Undoing B makes A the next one to undo, and the focus goes back to it.
    EXPECT_EQ(focus, QStringList({"f-:B", "f+:A"}));
    focus.clear();
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(focus, QStringList({"f-:A", "f+:B"}));
    focus.clear();
    manager->Clear();
    // After Clear no command is left to take the focus, so there is a loss without a gain.
    EXPECT_EQ(focus, QStringList({"f-:B"}));
}

// While an undo runs the manager is busy and refuses new work.
TEST(CommandManager, BusyDuringUndo)
{
    const zyl::CommandManagerPtr manager = zyl::CommandManager::Factory();
    QStringList journal;
    bool busySeen = false;
    bool executeRefused = false;
    bool beginRefused = false;

    // Runs a callback in the middle of its own undo, the one moment at which the test can see the
    // manager busy.
    class Probe : public JournalCommand {
    public:
        using JournalCommand::JournalCommand;
        // Must be set before the undo: calling an empty std::function throws
        // std::bad_function_call.
        std::function<void()> duringUndo;

    protected:
        bool OnUndo() override
        {
            duringUndo();
            // The base writes "u:A" after the callback, so the journal also shows that the undo
            // was carried through.
            return JournalCommand::OnUndo();
        }
    };
    auto probe = std::make_shared<Probe>("A", &journal);
    probe->duringUndo = [&] {
        // While busy the manager reports itself empty and offers no redo, although the command
        // being undone came from its history.
        busySeen = manager->IsBusy() && manager->IsEmpty() && !manager->CanRedo();
        // The refusal must come before the command runs. Had N been run, "r:N" would stand between
        // the two entries expected at the end.
        executeRefused = !manager->Execute(std::make_shared<JournalCommand>("N", &journal), nullptr);
        beginRefused = !manager->BeginGroup("G");
    };
    ASSERT_TRUE(manager->Execute(probe, nullptr));
    ASSERT_TRUE(manager->Undo());
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(executeRefused);
    EXPECT_TRUE(beginRefused);
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(journal, QStringList({"r:A", "u:A"}));
}

// Exceptions of an undo end it with false and leave the manager usable.
TEST(CommandManager, ExceptionDuringUndoIsReported)
{
    const zyl::CommandManagerPtr manager = zyl::CommandManager::Factory();
    class Thrower : public JournalCommand {
    public:
        using JournalCommand::JournalCommand;

    protected:
        // Throws instead of returning false, which is the other way for an undo to fail.
        bool OnUndo() override { throw std::runtime_error("undo broke"); }
    };
    ASSERT_TRUE(manager->Execute(std::make_shared<Thrower>("T", nullptr), nullptr));
    // Begins after Execute, so the count below covers the output of the undo alone.
    fwtest::DebugCapture debug;
    EXPECT_FALSE(manager->Undo());
    // The line carries the text of the exception, so the cause can be found in the debug output.
    EXPECT_EQ(debug.count("ERROR: CommandManager::Undo exception: undo broke"), 1);
    // The busy state has to end on the exception path as well; if it stayed set, the manager would
    // refuse all later work.
    EXPECT_FALSE(manager->IsBusy());
}

TEST(CommandGroup, Basics)
{
    QStringList journal;
    zyl::CommandGroup group("G");
    EXPECT_EQ(group.Name(), QStringLiteral("CommandGroup"));
    EXPECT_EQ(group.Description(), QStringLiteral("G"));
    EXPECT_TRUE(group.IsEmpty());
    EXPECT_EQ(group.LastCommand(), nullptr);
    // An empty group has no command that could absorb another one.
    EXPECT_FALSE(group.SubsumeCommand(std::make_shared<JournalCommand>("N", &journal)));
    EXPECT_FALSE(group.IncorporateCommand(nullptr));
    // Not ended: neither redo nor undo.
    EXPECT_FALSE(group.Redo());
    // The refused redo must not have moved the state on from its first value.
    EXPECT_EQ(group.State(), 0);

    zyl::CommandGroup ended("E");
    auto a = std::make_shared<JournalCommand>("A", &journal);
    // The command is run by hand first because a group takes in commands that have already run and
    // does not run them itself. The journal at the end confirms it: there is one "r:A" before the
    // "u:A".
    ASSERT_TRUE(a->Redo());
    EXPECT_TRUE(ended.IncorporateCommand(a));
    EXPECT_EQ(ended.LastCommand(), a);
    EXPECT_TRUE(ended.EndGroup());
    // A group can be ended once; after that it takes no more commands either.
    EXPECT_FALSE(ended.EndGroup());
    EXPECT_FALSE(ended.IncorporateCommand(std::make_shared<JournalCommand>("B", &journal)));
    EXPECT_TRUE(ended.ReadyToUndo());
    EXPECT_TRUE(ended.Undo());
    EXPECT_TRUE(ended.Redo());
    // The first entry comes from the direct call, the other two from the undo and redo of the
    // group.
    EXPECT_EQ(journal, QStringList({"r:A", "u:A", "r:A"}));

    // Undoing or redoing an ended group without commands succeeds, as there is nothing in it that
    // could fail.
    zyl::CommandGroup emptyEnded("Z");
    EXPECT_TRUE(emptyEnded.EndGroup());
    EXPECT_TRUE(emptyEnded.Undo());
    EXPECT_TRUE(emptyEnded.Redo());
}
