/*
 * An undo queue is exercised first with commands that merely log their calls, then with the real
 * storyboard commands for shots and sequences. Push takes ownership of a command and runs it if
 * asked to; Undo and Redo then step a cursor over the stored commands and keep each command's
 * undone flag in step. That flag also settles ownership of the edited object: depending on it,
 * either the command or the storyboard must delete the shot or sequence. The storyboard tests
 * therefore clear the queue in both states and look at what is left.
 */
#include "AddSequenceCommand.h"
#include "AddShotCommand.h"
#include "DeleteSequenceCommand.h"
#include "DeleteShotCommand.h"
#include "MoveSequenceCommand.h"
#include "MoveShotCommand.h"
#include "Sequence.h"
#include "Story.h"
#include "StoryboardShot.h"
#include "StoryboardTestHost.h"
#include "UndoCommand.h"
#include "UndoQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// Logs what the queue asks of it, and its own end, into a shared log.
class LoggingCommand : public UndoCommand {
public:
    LoggingCommand(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    ~LoggingCommand() override { log.push_back("delete " + name); }
    void Execute() override { log.push_back("execute " + name); }
    void Undo() override { log.push_back("undo " + name); }
    std::string name;
    // The destructor writes here, so the log must outlive the queue. The tests declare the log
    // before the queue, because locals are destroyed in reverse order.
    std::vector<std::string>& log;
};

std::unique_ptr<UndoCommand> Logged(const char* name, std::vector<std::string>& log)
{
    return std::make_unique<LoggingCommand>(name, log);
}

// Gives the names in playing order, so one comparison checks the number of shots and their order
// together.
std::vector<std::wstring> ShotNames(const Sequence* s)
{
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < s->GetShotCount(); ++i)
        names.push_back(s->GetShot(i)->name);
    return names;
}

TEST(UndoQueueTest, ANewQueueHasNothingToUndoOrRedo)
{
    UndoQueue queue;
    EXPECT_FALSE(queue.CanUndo());
    EXPECT_FALSE(queue.CanRedo());
    EXPECT_FALSE(queue.Undo());
    EXPECT_FALSE(queue.Redo());
    EXPECT_EQ(queue.GetCursor(), 0u);
    // A null command is ignored and takes no place in the queue.
    queue.Push(nullptr, true);
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(UndoQueueTest, PushUndoRedoMoveTheCursorAndTheFlags)
{
    std::vector<std::string> log;
    UndoQueue queue;
    queue.Push(Logged("A", log), true);
    // With false the command is stored without being executed, which is why only A has logged
    // anything so far.
    queue.Push(Logged("B", log), false); // an edit already made
    EXPECT_EQ(log, (std::vector<std::string>{"execute A"}));
    EXPECT_TRUE(queue.CanUndo());
    EXPECT_FALSE(queue.CanRedo());

    EXPECT_TRUE(queue.Undo());
    EXPECT_TRUE(queue.GetCommand(1)->undone);
    EXPECT_FALSE(queue.GetCommand(0)->undone);
    EXPECT_TRUE(queue.CanRedo());
    // Redo calls Execute, so B, pushed without running, now logs its first "execute B".
    EXPECT_TRUE(queue.Redo());
    EXPECT_FALSE(queue.GetCommand(1)->undone);
    EXPECT_FALSE(queue.Redo());
    EXPECT_TRUE(queue.Undo());
    EXPECT_TRUE(queue.Undo());
    // Nothing is left before the cursor: the call returns false and adds nothing to the log.
    EXPECT_FALSE(queue.Undo());
    EXPECT_EQ(log, (std::vector<std::string>{"execute A", "undo B", "execute B", "undo B", "undo A"}));
}

TEST(UndoQueueTest, PushingAfterUndoDiscardsTheUndoneCommands)
{
    std::vector<std::string> log;
    UndoQueue queue;
    queue.Push(Logged("A", log), true);
    queue.Push(Logged("B", log), true);
    queue.Undo();
    queue.Undo();
    log.clear();
    queue.Push(Logged("C", log), true);
    // Undone commands are deleted from the last to the first, and before the new one executes.
    // Clear deletes in the opposite order.
    EXPECT_EQ(log, (std::vector<std::string>{"delete B", "delete A", "execute C"}));
    EXPECT_EQ(queue.GetCount(), 1u);
    EXPECT_FALSE(queue.CanRedo());
    EXPECT_TRUE(queue.CanUndo());
}

TEST(UndoQueueTest, ClearAndTheQueuesEndDeleteFirstToLast)
{
    std::vector<std::string> log;
    {
        // The inner scope ends the queue while the log is still alive, so the deletion of C by the
        // queue's destructor can be read afterwards.
        UndoQueue queue;
        queue.Push(Logged("A", log), false);
        queue.Push(Logged("B", log), false);
        queue.Clear();
        EXPECT_EQ(queue.GetCursor(), 0u);
        EXPECT_FALSE(queue.CanUndo());
        queue.Push(Logged("C", log), false);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"delete A", "delete B", "delete C"}));
}

class StoryboardUndoTest : public ::testing::Test {
protected:
    StoryboardFixture f;
    // Declared after the fixture so that it is destroyed first: its commands go while the
    // storyboard they point to still exists.
    UndoQueue queue;
};

TEST_F(StoryboardUndoTest, DeletingTheFirstShotAndUndoingPutsItBackFirst)
{
    Sequence* s = f.AddSequence(L"S", 3);
    // Kept to show that undo puts back the very same object and not a copy.
    StoryboardShot* first = s->GetShot(0);
    queue.Push(std::make_unique<DeleteShotCommand>(f.board.get(), s, first), true);
    EXPECT_EQ(ShotNames(s), (std::vector<std::wstring>{L"Shot #2", L"Shot #3"}));
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(ShotNames(s), (std::vector<std::wstring>{L"Shot #1", L"Shot #2", L"Shot #3"}));
    // Undone, the shot is the storyboard's again: clearing keeps it.
    queue.Clear();
    EXPECT_EQ(s->GetShot(0), first);
    EXPECT_EQ(first->name, L"Shot #1");
}

TEST_F(StoryboardUndoTest, AnUndoneAddBelongsToTheCommandAndAReDoneOneToTheStoryboard)
{
    Sequence* s = f.AddSequence(L"S", 1);
    // The test never deletes this shot. While the add is done it belongs to the sequence, and
    // while it is undone it belongs to the command.
    auto* shot = new StoryboardShot(f.host.view);
    shot->name = L"Added";
    queue.Push(std::make_unique<AddShotCommand>(f.board.get(), s, shot), true);
    EXPECT_EQ(s->GetShotCount(), 2u);
    // Executing the add also makes the new shot the edited one, and undoing it leaves no edited
    // shot.
    EXPECT_EQ(f.board->GetEditedShot(), shot);
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(s->GetShotCount(), 1u);
    EXPECT_EQ(f.board->GetEditedShot(), nullptr);
    EXPECT_TRUE(queue.Redo());
    EXPECT_EQ(s->GetShot(1), shot);
    queue.Clear(); // done: the shot stays in the sequence
    EXPECT_EQ(s->GetShot(1)->name, L"Added");
    queue.Push(std::make_unique<AddShotCommand>(f.board.get(), s, new StoryboardShot(f.host.view)), true);
    queue.Undo();
    queue.Clear(); // undone: the command deleted its shot
    // Two shots remain, the original and "Added"; the third went with its undone command.
    EXPECT_EQ(s->GetShotCount(), 2u);
}

TEST_F(StoryboardUndoTest, MovingTheLastShotToTheFrontAndUndoing)
{
    Sequence* s = f.AddSequence(L"S", 3);
    StoryboardShot* last = s->GetShot(2);
    // The last argument is the shot whose place is taken: shot 3 lands before shot 1, and the
    // other two move back by one.
    queue.Push(std::make_unique<MoveShotCommand>(f.board.get(), s, last, s->GetShot(0)), true);
    EXPECT_EQ(ShotNames(s), (std::vector<std::wstring>{L"Shot #3", L"Shot #1", L"Shot #2"}));
    queue.Undo();
    EXPECT_EQ(ShotNames(s), (std::vector<std::wstring>{L"Shot #1", L"Shot #2", L"Shot #3"}));
    queue.Redo();
    EXPECT_EQ(s->GetShot(0), last);
}

TEST_F(StoryboardUndoTest, SequencesAreAddedDeletedAndMovedReversibly)
{
    Story* story = f.board->GetStory();
    Sequence* a = f.AddSequence(L"A", 2);
    Sequence* b = f.AddSequence(L"B", 1);
    // B takes the place of A, giving B, A; undo restores A, B.
    queue.Push(std::make_unique<MoveSequenceCommand>(f.board.get(), story, b, a), true);
    EXPECT_EQ(story->GetSequence(0), b);
    queue.Undo();
    EXPECT_EQ(story->GetSequence(0), a);
    EXPECT_EQ(story->GetSequence(1), b);

    // Pushing after an undo discards the move command. The later add discards this delete command
    // in the same way, and A must survive that, since the undone delete has given it back to the
    // story.
    queue.Push(std::make_unique<DeleteSequenceCommand>(f.board.get(), story, a), true);
    EXPECT_EQ(story->GetSequenceCount(), 1u);
    queue.Undo();
    EXPECT_EQ(story->GetSequence(0), a);
    EXPECT_EQ(ShotNames(a), (std::vector<std::wstring>{L"Shot #1", L"Shot #2"}));

    // A one-shot sequence added again opens the editor on its shot.
    auto* c = new Sequence();
    auto* only = new StoryboardShot(f.host.view);
    c->AddShot(only);
    queue.Push(std::make_unique<AddSequenceCommand>(f.board.get(), story, c), true);
    EXPECT_EQ(story->GetSequence(2), c);
    queue.Undo();
    EXPECT_EQ(story->GetSequenceCount(), 2u);
    EXPECT_EQ(f.board->GetEditedShot(), nullptr);
    queue.Redo();
    EXPECT_EQ(f.board->GetEditedShot(), only);
}

TEST_F(StoryboardUndoTest, ADeleteOfAnAbsentObjectAppendsWhenUndone)
{
    Story* story = f.board->GetStory();
    f.AddSequence(L"A", 1);
    auto* loose = new Sequence();
    DeleteSequenceCommand command(f.board.get(), story, loose);
    // All bits set stands for "not found", as the sequence was never in the story. Undo then has
    // no old place to use and appends, which puts it at index 1 after A.
    EXPECT_EQ(command.index, ~std::uint64_t{0});
    command.Undo();
    // No queue is involved here, so the flag has to be set by hand. Left unset, the command would
    // treat the sequence as its own to delete while the story holds it too.
    command.undone = true; // back in the story: the story's to delete
    EXPECT_EQ(story->GetSequence(1), loose);
}

} // namespace
