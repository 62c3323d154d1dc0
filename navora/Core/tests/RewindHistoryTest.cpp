/*
 * Exercises a camera history against a fake host, a renderer that keeps lists of what was asked of
 * it, and a listener that turns callbacks into strings. Entries come from pairs of Record and
 * CommitCamera, and the tests check count, current index, thumbnails and the order of callbacks.
 * Browsing tests lay the entries out as a horizontal timeline, move a cursor over it with
 * TrackCursor and finish with EndBrowse, which decides the current entry. A history that is being
 * browsed refuses changes, so a test that records again has to end the browse first. The last
 * tests let other tools drive the history.
 */
#include "DynamicIcon2D.h"
#include "FakeClock.h"
#include "Gyrant.h"
#include "RewindHistory.h"
#include "RewindHistoryListener.h"
#include "StoryboardTestHost.h"
#include "ToolTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// Structural callbacks become strings in one list, so a test can compare their order and not just
// their number. Position changes during a browse overwrite two fields instead, otherwise every
// cursor move would add to the list.
class LoggingListener : public RewindHistoryListener {
public:
    void OnCurrentChanged(int index) override { log.push_back("current " + std::to_string(index)); }
    void OnEntryAdded(int index, const CameraParameters&) override { log.push_back("added " + std::to_string(index)); }
    void OnEntryReplaced(int index, const CameraParameters&) override
    {
        log.push_back("replaced " + std::to_string(index));
    }
    void OnEntryRemoving(int index) override { log.push_back("removing " + std::to_string(index)); }
    void OnCleared() override { log.push_back("cleared"); }
    void OnBrowseEnded() override { log.push_back("browse ended"); }
    void OnBrowseStarted() override { log.push_back("browse started"); }
    void OnBrowsePositionChanged(int selected, double weight) override
    {
        lastSelected = selected;
        lastWeight = weight;
    }
    std::vector<std::string> log;
    int lastSelected = -1;
    double lastWeight = -1.0;
};

class RewindHistoryTest : public ::testing::Test {
protected:
    // A thumbnail of 64 plus a gap of 4 puts neighbouring entries 68 pixels apart, the step behind
    // the pixel positions in the browse tests. The listener joins last, so the settings made
    // before it cannot reach the log.
    void SetUp() override
    {
        history.SetCameraOperations(&host);
        history.SetRenderer(&renderer);
        history.SetViewSize(800, 600);
        history.SetThumbnailSize(64);
        history.SetThumbnailSpacing(4);
        history.AddListener(&listener);
    }
    // Empties the history while the listener still exists: it is declared after the history and so
    // is destroyed before it.
    void TearDown() override { history.Clear(); }

    // The view of the host, backed off along the view axis by i tenths.
    CameraParameters Cam(int i) const
    {
        CameraParameters c = host.view;
        c.eye = Vector3(0, -10 - 0.1 * i, 0);
        return c;
    }
    // One navigation action from camera a to camera b.
    void Move(int a, int b)
    {
        history.Record(Cam(a));
        history.CommitCamera(Cam(b));
    }
    // n + 1 entries: cameras 0 .. n.
    void Fill(int n)
    {
        // Each move starts at the camera the previous one committed. Recording that camera again
        // adds nothing, so the first move makes two entries and the later ones make one: Fill(2)
        // leaves cameras 0, 1 and 2.
        for (int i = 0; i < n; ++i)
            Move(i, i + 1);
    }
    double EyeOf(int index) const
    {
        CameraParameters c;
        EXPECT_TRUE(history.GetEntryCamera(index, c));
        return c.eye.y;
    }

    // Members are destroyed in reverse order, so the host and the renderer outlive the history,
    // which hands its thumbnails back to the renderer.
    ToolTestHost host;
    ToolTestRenderer renderer;
    RewindHistory history;
    LoggingListener listener;
};

TEST_F(RewindHistoryTest, ConstructionDefaults)
{
    RewindHistory fresh;
    EXPECT_EQ(100u, fresh.GetCapacity());
    EXPECT_TRUE(fresh.IsRecordingEnabled());
    EXPECT_TRUE(fresh.IsSnapEnabled());
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_EQ(-1, fresh.GetCurrentIndex());
    EXPECT_FALSE(fresh.IsBrowsing());
    CameraParameters c;
    EXPECT_FALSE(fresh.GetCurrentCamera(c));
}

TEST_F(RewindHistoryTest, AFullHistoryDropsItsOldestEntryForANewOne)
{
    Fill(99);
    ASSERT_EQ(100, history.GetCount());
    ASSERT_EQ(99, history.GetCurrentIndex());
    listener.log.clear();
    Move(99, 100);
    EXPECT_EQ(100, history.GetCount());
    EXPECT_EQ(99, history.GetCurrentIndex());
    EXPECT_DOUBLE_EQ(Cam(1).eye.y, EyeOf(0));    // camera 0 went
    EXPECT_DOUBLE_EQ(Cam(100).eye.y, EyeOf(99)); // the new one is current
    // The removal shifts the current index from 99 to 98 and is announced as such. The addition
    // then makes index 99 current without a further current callback.
    EXPECT_EQ((std::vector<std::string>{"removing 0", "current 98", "added 99"}), listener.log);
}

TEST_F(RewindHistoryTest, ALowerCapacityDropsTheOldestEntries)
{
    // Ten entries cut to 4 lose cameras 0 to 5, so index 0 now holds camera 6, and the current
    // entry, still camera 9, slides from index 9 to 3.
    Fill(9);
    history.SetCapacity(4);
    EXPECT_EQ(4, history.GetCount());
    EXPECT_DOUBLE_EQ(Cam(6).eye.y, EyeOf(0));
    EXPECT_EQ(3, history.GetCurrentIndex());
    history.SetCapacity(0); // no limit
    Fill(20);
    EXPECT_GT(history.GetCount(), 20);
}

TEST_F(RewindHistoryTest, RecordingAfterSteppingBackDiscardsTheNewerEntries)
{
    Fill(5); // cameras 0..5, current 5
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(history.StepBack());
    ASSERT_EQ(2, history.GetCurrentIndex());
    listener.log.clear();
    // Record by itself cuts the entries after the current one, before any commit. It goes from the
    // newest down, so each index it announces is still valid for a listener. Index 2 stays
    // current, so no current callback is expected.
    history.Record(Cam(2));
    EXPECT_EQ(3, history.GetCount());
    EXPECT_EQ((std::vector<std::string>{"removing 5", "removing 4", "removing 3"}), listener.log);
    history.CommitCamera(Cam(42));
    EXPECT_EQ(4, history.GetCount());
    EXPECT_EQ(3, history.GetCurrentIndex());
    EXPECT_DOUBLE_EQ(Cam(42).eye.y, EyeOf(3));
}

TEST_F(RewindHistoryTest, StepsStopAtBothEnds)
{
    Fill(2);
    EXPECT_FALSE(history.StepForward());
    EXPECT_TRUE(history.StepBack());
    EXPECT_TRUE(history.StepBack());
    EXPECT_FALSE(history.StepBack());
    EXPECT_EQ(0, history.GetCurrentIndex());
    CameraParameters c;
    ASSERT_TRUE(history.GetCurrentCamera(c));
    EXPECT_DOUBLE_EQ(Cam(0).eye.y, c.eye.y);
    EXPECT_TRUE(history.StepForward());
    EXPECT_EQ(1, history.GetCurrentIndex());
}

TEST_F(RewindHistoryTest, AnActionThatEndsWhereItBeganAddsNothing)
{
    Fill(2);
    Move(2, 2);
    EXPECT_EQ(3, history.GetCount());
    // An up that only leans along the view is the same view.
    CameraParameters leaning = Cam(2);
    // The view runs along +y, so the 0.3 along y disappears once up is made perpendicular to it,
    // leaving (0, 0, 1).
    leaning.up = Vector3(0, 0.3, 1);
    history.Record(Cam(2));
    EXPECT_TRUE(history.CommitCamera(leaning));
    EXPECT_EQ(3, history.GetCount());
    // The automatic projection makes a difference.
    CameraParameters automatic = Cam(2);
    automatic.autoProjection = true;
    history.Record(Cam(2));
    history.CommitCamera(automatic);
    EXPECT_EQ(4, history.GetCount());
}

TEST_F(RewindHistoryTest, NothingIsRecordedWhileRecordingIsOff)
{
    Fill(1);
    history.SetRecordingEnabled(false);
    // With recording off both halves of the action report false. That differs from an action that
    // ended where it began, whose commit returns true although it adds no entry.
    EXPECT_FALSE(history.Record(Cam(1)));
    EXPECT_FALSE(history.CommitCamera(Cam(5)));
    history.SetRecordingEnabled(true);
    // The commit after a refused record only re-armed: this one is whole.
    EXPECT_TRUE(history.CommitCamera(Cam(6)));
    EXPECT_EQ(3, history.GetCount());
}

TEST_F(RewindHistoryTest, AViewThatLostTheSceneIsDroppedByTheNextCommit)
{
    Fill(1);
    CameraParameters away = Cam(1);
    away.target = Vector3(0, -20, 0); // looking away from the scene
    history.Record(Cam(1));
    history.CommitCamera(away);
    ASSERT_EQ(3, history.GetCount());
    // The lost view is stored like any other and only marked. The mark is what lets the next
    // commit take over index 2, so the count stays 3 instead of growing to 4.
    ASSERT_TRUE(history.GetEntry(2)->sceneOutside);
    history.Record(away);
    history.CommitCamera(Cam(7));
    EXPECT_EQ(3, history.GetCount());
    EXPECT_DOUBLE_EQ(Cam(7).eye.y, EyeOf(2));
    EXPECT_FALSE(history.GetEntry(2)->sceneOutside);
}

TEST_F(RewindHistoryTest, ThumbnailsAreMadeReplacedAndGivenBack)
{
    Fill(2);
    ASSERT_EQ(3u, renderer.screenshots.size());
    EXPECT_EQ(64, renderer.screenshots[0].width);
    EXPECT_EQ(64, renderer.screenshots[0].height);
    EXPECT_DOUBLE_EQ(Cam(2).eye.y, renderer.screenshots[2].camera.eye.y);
    EXPECT_EQ(3u, renderer.LiveLabels());
    ASSERT_NE(nullptr, history.GetEntryThumbnail(2));
    EXPECT_DOUBLE_EQ(64.0, history.GetEntryThumbnail(2)->GetWidth());
    // Replacing the current entry with another camera remakes its picture.
    history.ReplaceFrom(2, Cam(9));
    EXPECT_EQ(4u, renderer.screenshots.size());
    EXPECT_EQ(3u, renderer.LiveLabels());
    history.SetThumbnailSize(32);
    EXPECT_DOUBLE_EQ(32.0, history.GetEntryThumbnail(0)->GetWidth());
    EXPECT_DOUBLE_EQ(16.0, history.GetEntry(0)->box.halfExtent.x);
    history.Clear();
    EXPECT_EQ(0u, renderer.LiveLabels());
    EXPECT_EQ((std::vector<std::string>{"cleared"}),
              std::vector<std::string>(listener.log.end() - 1, listener.log.end()));
}

TEST_F(RewindHistoryTest, RecordingTheCurrentViewKeepsItsEntryAndPicture)
{
    Fill(2);
    // Comparing the pointer and the number of screenshots catches an entry that was rebuilt with
    // equal contents. Keeping the entry is what lets two consecutive moves share the camera
    // between them.
    DynamicIcon2D* picture = history.GetEntryThumbnail(2);
    const std::size_t shots = renderer.screenshots.size();
    listener.log.clear();
    EXPECT_TRUE(history.Record(Cam(2)));
    EXPECT_EQ(picture, history.GetEntryThumbnail(2));
    EXPECT_EQ(shots, renderer.screenshots.size());
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(RewindHistoryTest, UpdatesSelectionAndRemoval)
{
    Fill(3); // cameras 0..3
    EXPECT_TRUE(history.UpdateNewest(Cam(30)));
    EXPECT_DOUBLE_EQ(Cam(30).eye.y, EyeOf(3));
    EXPECT_EQ(nullptr, history.GetEntryThumbnail(3)); // made again at the next browse
    EXPECT_TRUE(history.Select(1));
    EXPECT_EQ(1, history.GetCurrentIndex());
    EXPECT_FALSE(history.UpdateNewest(Cam(31))); // the newest is not current
    EXPECT_FALSE(history.Select(9));
    EXPECT_TRUE(history.UpdateCurrent(Cam(10))); // drops the entries after it
    EXPECT_EQ(2, history.GetCount());
    EXPECT_DOUBLE_EQ(Cam(10).eye.y, EyeOf(1));
    CameraParameters away = Cam(1);
    away.target = Vector3(0, -20, 0);
    // A camera that looks away from the scene is refused here, whereas CommitCamera takes one and
    // marks it.
    EXPECT_FALSE(history.UpdateCurrent(away));
    listener.log.clear();
    EXPECT_EQ(1, history.RemoveOldest(1));
    EXPECT_EQ(0, history.GetCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"removing 0", "current 0"}), listener.log);
    EXPECT_EQ(0, history.RemoveOldest(0));
    EXPECT_EQ(1, history.RemoveOldest(5)); // all of them: cleared
    EXPECT_TRUE(history.IsEmpty());
    EXPECT_EQ("cleared", listener.log.back());
    EXPECT_FALSE(history.SetEntryThumbnail(0, nullptr));
}

TEST_F(RewindHistoryTest, DestroyingAHistoryGivesItsThumbnailsBack)
{
    {
        // The inner scope runs the destructor while the fixture's renderer is still there to
        // count. No Clear comes first, so the destructor itself must give both labels back.
        RewindHistory other;
        other.SetRenderer(&renderer);
        other.SetThumbnailSize(64);
        other.Record(Cam(0));
        other.CommitCamera(Cam(1));
        ASSERT_EQ(2u, renderer.LiveLabels());
    }
    EXPECT_EQ(0u, renderer.LiveLabels());
}

// Three entries laid out at 264, 332 and 400 (press at x 400, current is
// the newest).
class RewindBrowseTest : public RewindHistoryTest {
protected:
    void SetUp() override
    {
        RewindHistoryTest::SetUp();
        Fill(2);
        history.CreateThumbnails();
        // Camera 2 is the current entry and lands under the press at x 400. The older ones follow
        // to the left in steps of 68: 400 - 68 = 332 and 332 - 68 = 264.
        history.LayoutForBrowse(Vector2(400, 300), Cam(2));
        listener.log.clear();
    }
};

TEST_F(RewindBrowseTest, LayoutPlacesTheCurrentEntryAtThePress)
{
    EXPECT_TRUE(history.IsBrowsing());
    EXPECT_DOUBLE_EQ(264.0, history.GetEntry(0)->box.centre.x);
    EXPECT_DOUBLE_EQ(332.0, history.GetEntry(1)->box.centre.x);
    EXPECT_DOUBLE_EQ(400.0, history.GetEntry(2)->box.centre.x);
    EXPECT_DOUBLE_EQ(300.0, history.GetEntry(2)->box.centre.y);
    EXPECT_DOUBLE_EQ(1.0, history.GetEntry(2)->weight);
    EXPECT_DOUBLE_EQ(0.0, history.GetEntry(1)->weight);
    EXPECT_EQ(Vector2(400, 300), history.GetEntryThumbnail(2)->GetCenter());
    // Nothing is recorded while browsing.
    EXPECT_FALSE(history.Record(Cam(5)));
    EXPECT_FALSE(history.CommitCamera(Cam(6)));
    EXPECT_FALSE(history.Select(0));
    EXPECT_EQ(0, history.RemoveOldest(1));
    EXPECT_EQ(3, history.GetCount());
}

TEST_F(RewindBrowseTest, HalfWayBetweenTwoThumbnailsBothWeighAHalfAndTheViewTurnsHalfWay)
{
    // A fourth entry looks along -x from (10.2, 0, 0), a quarter turn from
    // entry 2 and as far from the target.
    CameraParameters side = Cam(2);
    side.eye = Vector3(10.2, 0, 0);
    // The browse begun in SetUp has to end first, because recording is refused during a browse.
    // The cursor has not moved, so entry 2 stays current and the new camera goes after it.
    history.EndBrowse();
    history.Record(Cam(2));
    history.CommitCamera(side);
    history.CreateThumbnails();
    history.LayoutForBrowse(Vector2(400, 300), side); // entries at 196, 264, 332, 400
    ASSERT_EQ(4, history.GetCount());
    ASSERT_DOUBLE_EQ(332.0, history.GetEntry(2)->box.centre.x);
    history.TrackCursor(Vector2(366, 300));
    EXPECT_DOUBLE_EQ(0.5, history.GetEntry(2)->weight);
    EXPECT_DOUBLE_EQ(0.5, history.GetEntry(3)->weight);
    EXPECT_DOUBLE_EQ(0.0, history.GetEntry(1)->weight);
    EXPECT_EQ(2, listener.lastSelected);
    EXPECT_DOUBLE_EQ(0.5, listener.lastWeight);
    CameraParameters c;
    ASSERT_TRUE(history.InterpolateCamera(c));
    // Half a quarter turn about z, as far from the common target.
    const double r = 10.2 / std::sqrt(2.0);
    // Averaging the two eyes would give (5.1, -5.1, 0), only 7.2 from the target. Turning keeps
    // the distance at 10.2, which puts both coordinates at about 7.21 in size.
    EXPECT_NEAR(r, c.eye.x, 1e-9);
    EXPECT_NEAR(-r, c.eye.y, 1e-9);
    EXPECT_NEAR(0.0, c.eye.z, 1e-9);
    EXPECT_NEAR(0.0, c.target.Length(), 1e-9);
    EXPECT_NEAR(1.0, c.up.z, 1e-9);
    EXPECT_DOUBLE_EQ(-1.0, c.orthoBlend);
}

TEST_F(RewindBrowseTest, BeyondTheNewestThumbnailTheViewIsThatEntrysCamera)
{
    history.TrackCursor(Vector2(500, 300));
    EXPECT_DOUBLE_EQ(1.0, history.GetEntry(2)->weight);
    EXPECT_DOUBLE_EQ(0.0, history.GetEntry(1)->weight);
    // The marker stays on the timeline.
    EXPECT_DOUBLE_EQ(400.0, history.GetMarkerPosition().x);
    CameraParameters c;
    ASSERT_TRUE(history.InterpolateCamera(c));
    const CameraParameters newest = Cam(2);
    EXPECT_EQ(newest.eye, c.eye);
    EXPECT_EQ(newest.target, c.target);
    EXPECT_EQ(newest.up, c.up);
    EXPECT_DOUBLE_EQ(newest.leftAngle, c.leftAngle);
    EXPECT_DOUBLE_EQ(-1.0, c.orthoBlend);
}

TEST_F(RewindBrowseTest, TheMarkerSnapsWithinFourPixelsAndHoldsWithinSixteen)
{
    // The rows are played in order on one browse, because the outcome depends on the row before:
    // 345 stays snapped after 335, while 340, though nearer to the entry at 332, does not snap
    // when reached from 366.
    struct Step {
        double cursor;
        bool snapped;
        double marker;
    };
    const Step steps[] = {
        {366, false, 366}, // between two entries
        {340, false, 340}, // 8 px from entry 1: too far to snap
        {335, true, 332},  // 3 px: snaps onto it
        {345, true, 332},  // 13 px: held
        {350, false, 350}, // 18 px: lets go
    };
    for (const Step& s : steps) {
        history.TrackCursor(Vector2(s.cursor, 300));
        EXPECT_EQ(s.snapped, history.IsSnapped()) << s.cursor;
        EXPECT_DOUBLE_EQ(s.marker, history.GetMarkerPosition().x) << s.cursor;
    }
    // Coming back from the free position at 350, the marker is caught again 3 pixels from entry 1.
    // The entry then has the whole weight although the cursor is not on its centre.
    history.TrackCursor(Vector2(335, 300));
    EXPECT_DOUBLE_EQ(1.0, history.GetEntry(1)->weight);
    EXPECT_EQ(1, history.GetSelectedIndex());
}

TEST_F(RewindBrowseTest, EndingTheBrowseMakesTheSelectedEntryCurrent)
{
    // 270 lies between entry 0 at 264 and entry 1 at 332, and the older of the two is the selected
    // one. The new current index is announced before the end of the browse, so a listener that
    // reacts to the end already knows it.
    history.TrackCursor(Vector2(270, 300));
    history.EndBrowse();
    EXPECT_FALSE(history.IsBrowsing());
    EXPECT_EQ(0, history.GetCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"current 0", "browse ended"}), listener.log);
}

TEST_F(RewindBrowseTest, SteppingBackFromJustAfterTheCurrentEntryFirstSnapsOntoIt)
{
    history.TrackCursor(Vector2(366, 300)); // between entries 1 and 2
    history.EndBrowse();
    ASSERT_EQ(1, history.GetCurrentIndex());
    // The marker stayed at 366 while entry 1 sits at 332, so the way back to the entry is negative
    // in x. The first step back uses up this offset and returns true without changing the index;
    // the second one goes on to entry 0.
    ASSERT_LT(history.GetSnapOffset().x, 0.0);
    EXPECT_TRUE(history.StepBack());
    EXPECT_EQ(1, history.GetCurrentIndex()); // only snapped back
    EXPECT_TRUE(history.StepBack());
    EXPECT_EQ(0, history.GetCurrentIndex());
}

TEST_F(RewindBrowseTest, AMoveStartedJustAfterTheCurrentEntryStartsFromTheNextOne)
{
    history.TrackCursor(Vector2(366, 300));
    history.EndBrowse();
    ASSERT_EQ(1, history.GetCurrentIndex());
    listener.log.clear();
    // The marker was left between entries 1 and 2, so recording first moves the current index on
    // to 2. Camera 2 is what entry 2 already holds, so nothing is added or discarded and the log
    // has a single line.
    history.Record(Cam(2));
    EXPECT_EQ(2, history.GetCurrentIndex());
    EXPECT_EQ(3, history.GetCount());
    EXPECT_EQ((std::vector<std::string>{"current 2"}), listener.log);
}

TEST_F(RewindBrowseTest, DrawsTheMarkerThenEachEntryWithItsTwoBorders)
{
    history.TrackCursor(Vector2(366, 300));
    renderer.drawn.clear();
    history.Render(Cam(2));
    // One marker, then for each entry its picture and two borders: 1 + 3 * 3 = 10. Entry k
    // therefore starts at 1 + 3k, and indices 5 and 6 are the borders of entry 1.
    ASSERT_EQ(1u + 3u * 3u, renderer.drawn.size());
    EXPECT_EQ(91, renderer.drawn[0].texture);
    EXPECT_DOUBLE_EQ(64.0, renderer.drawn[0].box.halfExtent.x);
    EXPECT_DOUBLE_EQ(366.0, renderer.drawn[0].box.centre.x);
    EXPECT_EQ("dynamic", renderer.drawn[1].kind);
    EXPECT_EQ(89, renderer.drawn[2].texture);
    EXPECT_EQ(90, renderer.drawn[3].texture);
    // Entry 1 weighs a half: both borders at 0.5.
    EXPECT_DOUBLE_EQ(0.5, renderer.drawn[5].opacity);
    EXPECT_DOUBLE_EQ(0.5, renderer.drawn[6].opacity);
    EXPECT_DOUBLE_EQ(332.0, renderer.drawn[5].box.centre.x);
    history.TrackCursor(Vector2(333, 300));
    renderer.drawn.clear();
    history.Render(Cam(2));
    EXPECT_EQ(92, renderer.drawn[0].texture); // snapped
}

TEST_F(RewindHistoryTest, ScrollingStopsWithTheOldestEntryTwoThumbnailsInFromTheEdge)
{
    Fill(9); // ten entries, the newest current
    history.LayoutForBrowse(Vector2(400, 300), Cam(9));
    ASSERT_DOUBLE_EQ(400.0 - 9 * 68.0, history.GetEntry(0)->box.centre.x);
    // The cursor keeps pushing past the left edge (the host wraps it).
    for (int x = 100; x > -3000; x -= 100) {
        history.TrackCursor(Vector2(x, 300));
        const double first = history.GetEntry(0)->box.centre.x;
        const double last = history.GetEntry(9)->box.centre.x;
        EXPECT_DOUBLE_EQ(68.0, history.GetEntry(1)->box.centre.x - first);
        EXPECT_GE(history.GetMarkerPosition().x, first);
        EXPECT_LE(history.GetMarkerPosition().x, last);
        // 136 is two steps of 68. The bound is checked after each cursor move, so the timeline may
        // not overshoot it and spring back later.
        EXPECT_LE(first, 136.0 + 1e-9);
    }
    EXPECT_DOUBLE_EQ(136.0, history.GetEntry(0)->box.centre.x);
    EXPECT_EQ(0, history.GetSelectedIndex());
    history.EndBrowse();
    EXPECT_EQ(0, history.GetCurrentIndex());

    // From the oldest entry the timeline scrolls the other way up to the
    // newest, two thumbnails in from the right edge.
    history.LayoutForBrowse(Vector2(400, 300), Cam(0));
    for (int x = 700; x < 4000; x += 100)
        history.TrackCursor(Vector2(x, 300));
    EXPECT_DOUBLE_EQ(800.0 - 136.0, history.GetEntry(9)->box.centre.x);
    EXPECT_EQ(9, history.GetSelectedIndex());
    history.EndBrowse();
}

TEST(RewindHistoryWithoutPictures, EntriesWithoutThumbnailsDrawTheStandIn)
{
    ToolTestHost host;
    ToolTestRenderer renderer;
    renderer.makeScreenshots = false;
    RewindHistory history;
    history.SetCameraOperations(&host);
    history.SetRenderer(&renderer);
    history.SetViewSize(800, 600);
    history.SetThumbnailSize(64);
    history.Record(host.view);
    history.CreateThumbnails();
    history.LayoutForBrowse(Vector2(400, 300), host.view);
    history.Render(host.view);
    ASSERT_EQ(4u, renderer.drawn.size());
    EXPECT_EQ(100, renderer.drawn[1].texture);
    EXPECT_DOUBLE_EQ(32.0, renderer.drawn[1].box.halfExtent.x);
    history.EndBrowse();
    history.Clear();

    // Without a renderer nothing is made and nothing drawn.
    RewindHistory bare;
    bare.Record(host.view);
    bare.CreateThumbnails();
    bare.LayoutForBrowse(Vector2(400, 300), host.view);
    bare.Render(host.view);
    EXPECT_EQ(nullptr, bare.GetEntryThumbnail(0));
    EXPECT_EQ(1, bare.GetCount());
}

TEST(RewindHooks, TheCubesHomeFlightIsOneRewindStep)
{
    ToolTestHost host;
    WidgetTestRenderer renderer;
    RewindHistory history;
    history.SetCameraOperations(&host);
    Gyrant cube;
    cube.SetCameraOperations(&host);
    cube.SetRenderer(&renderer);
    cube.SetRewindHistory(&history);
    CameraParameters home = host.view;
    home.eye = Vector3(0, -20, 5);
    host.Settings().homeCamera = home;
    const CameraParameters start = host.view;
    // Going home records the start at once and commits when the flight ends, so the count is 1
    // during the flight and 2 after it.
    cube.GoHome();
    ASSERT_TRUE(host.IsShotRunning());
    ASSERT_EQ(1, history.GetCount());
    host.RunOut(0.05);
    ASSERT_EQ(2, history.GetCount());
    CameraParameters first, second;
    history.GetEntryCamera(0, first);
    history.GetEntryCamera(1, second);
    EXPECT_EQ(start.eye, first.eye);
    EXPECT_EQ(host.view.eye, second.eye);
    EXPECT_NE(start.eye, second.eye);
    history.Clear();
}

TEST(RewindHooks, GoingToAStoryboardShotIsOneRewindStep)
{
    StoryboardFixture f;
    RewindHistory history;
    history.SetCameraOperations(&f.host);
    f.board->SetRewindHistory(&history);
    Navora::Sequence* s = f.AddSequence(L"Shots", 2);
    const CameraParameters before = f.host.view;
    // The call itself records the camera from before the move; the shot's camera follows once the
    // move is over.
    ASSERT_TRUE(f.board->GoToShotCamera(s->GetShot(1)));
    ASSERT_EQ(1, history.GetCount());
    for (int i = 0; i < 10; ++i) {
        f.host.Tick(0.1);
        f.board->Draw(true);
    }
    ASSERT_EQ(2, history.GetCount());
    CameraParameters first, second;
    history.GetEntryCamera(0, first);
    history.GetEntryCamera(1, second);
    EXPECT_EQ(before.eye, first.eye);
    EXPECT_EQ(s->GetShot(1)->camera.eye, second.eye);
    // The history is declared after the fixture and is destroyed before the board, so the board
    // must let go of it first.
    f.board->SetRewindHistory(nullptr);
}

} // namespace
