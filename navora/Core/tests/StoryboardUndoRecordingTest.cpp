#include "Sequence.h"
#include "Story.h"
#include "StoryboardShot.h"
#include "StoryboardTestHost.h"
#include "UndoCommand.h"
#include "UndoQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Navora;

namespace {

// The storyboard's structural edits with an undo queue installed.
class StoryboardUndoRecordingTest : public ::testing::Test {
protected:
    StoryboardUndoRecordingTest() { f.board->SetUndoQueue(&queue); }
    // The storyboard shuts down without the queue; the queue ends after it
    // and deletes what its commands hold.
    ~StoryboardUndoRecordingTest() override { f.board->SetUndoQueue(nullptr); }

    static std::vector<std::wstring> Names(const Sequence* s)
    {
        std::vector<std::wstring> names;
        for (const StoryboardShot* shot : s->shots)
            names.push_back(shot->name);
        return names;
    }

    UndoQueue queue;
    StoryboardFixture f;
};

TEST_F(StoryboardUndoRecordingTest, DeletingASequenceOfThreeShotsIsThreeSteps)
{
    Story* story = f.board->GetStory();
    Sequence* kept = f.AddSequence(L"Kept", 1);
    Sequence* s = f.AddSequence(L"S", 3);
    f.board->DeleteSequence(s);
    EXPECT_EQ(story->GetSequenceCount(), 1u);
    EXPECT_EQ(queue.GetCount(), 3u);

    EXPECT_TRUE(queue.Undo()); // the sequence with its first shot
    ASSERT_EQ(story->GetSequenceCount(), 2u);
    EXPECT_EQ(story->GetSequence(1), s);
    EXPECT_EQ(Names(s), (std::vector<std::wstring>{L"Shot #1"}));
    EXPECT_TRUE(queue.Undo());
    EXPECT_TRUE(queue.Undo());
    EXPECT_FALSE(queue.CanUndo());
    EXPECT_EQ(Names(s), (std::vector<std::wstring>{L"Shot #1", L"Shot #2", L"Shot #3"}));
    EXPECT_EQ(story->GetSequence(0), kept);

    // Redone in order, the last step takes the sequence out again.
    EXPECT_TRUE(queue.Redo());
    EXPECT_TRUE(queue.Redo());
    EXPECT_TRUE(queue.Redo());
    EXPECT_EQ(story->GetSequenceCount(), 1u);
}

TEST_F(StoryboardUndoRecordingTest, ANewShotIsRecordedAsAlreadyMade)
{
    Sequence* s = f.AddSequence(L"S", 2);
    StoryboardShot* added = f.board->AddNewShot(s, false);
    ASSERT_NE(added, nullptr);
    // Made once: the push did not add it a second time.
    EXPECT_EQ(s->GetShotCount(), 3u);
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(f.board->GetEditedShot(), added);

    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(s->GetShotCount(), 2u);
    EXPECT_EQ(f.board->GetEditedShot(), nullptr);
    EXPECT_TRUE(queue.Redo());
    EXPECT_EQ(s->GetShot(2), added);
    EXPECT_EQ(f.board->GetEditedShot(), added);
}

TEST_F(StoryboardUndoRecordingTest, TheFirstShotOfANewSequenceBringsTheSequence)
{
    Story* story = f.board->GetStory();
    auto* created = new Sequence();
    f.board->AddSequence(created);
    StoryboardShot* first = f.board->AddNewShot(created, true);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(story->IndexOfSequence(created), Story::npos);
    EXPECT_EQ(f.board->GetEditedShot(), nullptr);
    EXPECT_TRUE(queue.Redo());
    EXPECT_EQ(story->GetSequence(0), created);
    EXPECT_EQ(f.board->GetEditedShot(), first);
}

TEST_F(StoryboardUndoRecordingTest, MovesAreRecordedAndUndone)
{
    Story* story = f.board->GetStory();
    Sequence* a = f.AddSequence(L"A", 3);
    Sequence* b = f.AddSequence(L"B", 1);
    f.board->MoveShot(a->GetShot(2), a->GetShot(0));
    EXPECT_EQ(Names(a), (std::vector<std::wstring>{L"Shot #3", L"Shot #1", L"Shot #2"}));
    // The editor follows the moved shot.
    EXPECT_EQ(f.board->GetEditedShot(), a->GetShot(0));
    f.board->MoveSequence(b, a);
    EXPECT_EQ(story->GetSequence(0), b);
    EXPECT_EQ(queue.GetCount(), 2u);

    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(story->GetSequence(0), a);
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(Names(a), (std::vector<std::wstring>{L"Shot #1", L"Shot #2", L"Shot #3"}));
}

TEST_F(StoryboardUndoRecordingTest, ADeletedShotStaysWithItsCommandUntilUndone)
{
    Sequence* s = f.AddSequence(L"S", 2);
    StoryboardShot* second = s->GetShot(1);
    f.board->DeleteShot(second);
    EXPECT_EQ(s->GetShotCount(), 1u);
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_FALSE(queue.GetCommand(0)->undone); // done: the command holds the shot
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(s->GetShot(1), second);
    // Undone, the shot is the storyboard's again; discarding the command by
    // a new edit keeps it.
    f.board->DeleteShot(s->GetShot(0));
    EXPECT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(s->GetShot(0), second);
    EXPECT_EQ(second->name, L"Shot #2");
}

TEST_F(StoryboardUndoRecordingTest, ReplacingTheStoryForgetsTheRecordedEdits)
{
    Sequence* s = f.AddSequence(L"S", 2);
    f.board->DeleteShot(s->GetShot(0));
    ASSERT_TRUE(queue.CanUndo());
    f.board->Clear();
    // The edits pointed into the story that went.
    EXPECT_FALSE(queue.CanUndo());
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST_F(StoryboardUndoRecordingTest, PicturesOfWhatLeftTheStoryGoAtOnce)
{
    f.board->SetVisible(true);
    Sequence* s = f.AddSequence(L"S", 1);
    StoryboardShot* added = f.board->AddNewShot(s, false);
    DynamicIcon2D* thumbnail = f.board->GetShotThumbnail(added);
    ASSERT_NE(thumbnail, nullptr);
    // Undone, the shot belongs to its command, which deletes it when it is
    // discarded; a later shot at the same address must not find its
    // pictures.
    queue.Undo();
    EXPECT_EQ(f.board->GetShotThumbnail(added), nullptr);
    EXPECT_EQ(f.renderer.live.count(thumbnail), 0u);
    for (const Storyboard::ShotItem& tile : f.board->GetShotItems())
        EXPECT_NE(tile.shot, added);
    // Back in the story, it gets new pictures.
    queue.Redo();
    f.board->RefreshShot(s, added);
    EXPECT_NE(f.board->GetShotThumbnail(added), nullptr);
}

TEST_F(StoryboardUndoRecordingTest, WithoutAQueueEditsAreDirect)
{
    f.board->SetUndoQueue(nullptr);
    Sequence* s = f.AddSequence(L"S", 2);
    f.board->DeleteShot(s->GetShot(0));
    f.board->AddNewShot(s, false);
    EXPECT_EQ(s->GetShotCount(), 2u);
    EXPECT_EQ(queue.GetCount(), 0u);
}

} // namespace
