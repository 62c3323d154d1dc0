/*
 * Checks what the manager does on its own account: camera flights and pan-zoom shots, the
 * storyboard's life across coordinate system changes and files, the remembered sequence folder and
 * the rich tooltips. Flights are queued, so tests run the event loop before they look at the
 * current shot, whereas a pan-zoom shot is there at once. Storyboard tests fill in one sequence
 * with one shot and follow the number of sequences. Tooltip tests install a translator, since the
 * texts are looked up as translations, and take it out again at the end.
 */
#include "ZylNavoraManager.h"

#include "CameraOperations.h"
#include "Gyrant.h"
#include "LookAtShot.h"
#include "PanZoomShot.h"
#include "SRSCoordSys.h"
#include "Sequence.h"
#include "ShotSrsTransform.h"
#include "Story.h"
#include "Storyboard.h"
#include "StoryboardShot.h"
#include "ZylToolTipContent.h"

#include "LogCapture.h"
#include "NavDialogTestSupport.h"
#include "NavoraManagerTestHost.h"
#include "ScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextDocument>
#include <QTranslator>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace navmgrtest;
using Navora::Vector3;

namespace {

class ZylNavoraManagerMovesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        view.resize(400, 300);
        store = std::make_unique<QSettings>(QString::fromStdString(scratch.file("moves.ini")), QSettings::IniFormat);
        manager = std::make_unique<TestManager>(&view, nullptr);
        ASSERT_TRUE(manager->startUp(&renderer, false, store.get()));
        // The camera stands at the origin looking along +y with z up, so a point's y coordinate is
        // also its distance from the eye.
        renderer.camera.eye = Vector3(0, 0, 0);
        renderer.camera.target = Vector3(0, 1, 0);
        renderer.camera.up = Vector3(0, 0, 1);
    }

    const Navora::LookAtShot* LookAt() const
    {
        // Null both when no shot is running and when the current shot is of another kind.
        return dynamic_cast<const Navora::LookAtShot*>(manager->cameraOperations()->GetCurrentShot());
    }

    // A storyboard with one sequence of one shot.
    void FillStoryboard()
    {
        auto* story = new Navora::Story();
        auto* sequence = new Navora::Sequence();
        sequence->name = L"Main street";
        Navora::CameraParameters c;
        c.eye = Vector3(10, 20, 30);
        c.target = Vector3(10, 60, 25);
        c.up = Vector3(0, 0, 1);
        auto* shot = new Navora::StoryboardShot(c);
        shot->name = L"Corner";
        shot->duration = 4.0;
        sequence->AddShot(shot);
        story->AddSequence(sequence);
        // The story is handed over last, complete with its sequence and shot. The sequence name is
        // what the file test looks for after reading the storyboard back.
        manager->storyboard()->SetStory(story);
    }

    std::size_t SequenceCount() const
    {
        const Navora::Story* story = manager->storyboard()->GetStory();
        // A storyboard without a story counts as 0, the same as one whose story is empty.
        return story ? story->GetSequenceCount() : 0;
    }

    plenviatest::ScratchFolder scratch{"navmgr-moves"};
    navhosttest::GuiAppFirst app;
    QWidget view;
    HostRenderer renderer;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TestManager> manager;
};

TEST_F(ZylNavoraManagerMovesTest, FlyToDistanceAndDuration)
{
    struct Case {
        double away; // from the eye along +y
        bool starts;
        double distance; // a tenth of the way
        double duration; // a hundredth of a second per unit, 1 to 5 s
    };
    // Below 10 units no flight starts. The duration is the shot distance divided by 100 and kept
    // within 1 to 5: 3000 away gives distance 300 and 3 s, 50 away is raised to 1 s, and 10000
    // away would take 10 s but is held at 5.
    const Case cases[] = {
        {5, false, 0, 0},     {9.99, false, 0, 0},  {10, true, 1, 1},       {50, true, 5, 1},
        {1000, true, 100, 1}, {3000, true, 300, 3}, {10000, true, 1000, 5}, {100000, true, 10000, 5},
    };
    for (const Case& c : cases) {
        // Ends the shot of the previous row, which would otherwise be mistaken for a flight that
        // started too early.
        manager->cameraOperations()->EndShot();
        manager->flyTo(zyl::Vec<3, float>(0, static_cast<float>(c.away), 0), zyl::Vec<3, float>(0, 0, 0));
        EXPECT_EQ(nullptr, manager->cameraOperations()->GetCurrentShot()) << "queued, not run at once";
        // Runs the queued request; until then the shot must not exist.
        QCoreApplication::processEvents();
        const Navora::LookAtShot* shot = LookAt();
        ASSERT_EQ(c.starts, shot != nullptr) << c.away;
        if (!shot)
            continue;
        EXPECT_NEAR(c.distance, shot->params.distance, 1e-9 * c.away) << c.away;
        EXPECT_NEAR(c.duration, shot->params.duration, 1e-12) << c.away;
        EXPECT_EQ(Vector3(0, static_cast<float>(c.away), 0), shot->params.point);
        EXPECT_EQ(Vector3(0, -1, 0), shot->params.normal) << "back towards the eye";
    }
}

TEST_F(ZylNavoraManagerMovesTest, OnlyTheLastFlyToBeforeTheEventLoopRunsCounts)
{
    manager->flyTo(zyl::Vec<3, float>(0, 50, 0), zyl::Vec<3, float>(0, 0, 0));
    // Both requests are made before the loop runs. The distance tells them apart: 3000 gives 300,
    // while the first would have given 5.
    manager->flyTo(zyl::Vec<3, float>(0, 3000, 0), zyl::Vec<3, float>(0, 0, 0));
    QCoreApplication::processEvents();
    ASSERT_NE(nullptr, LookAt());
    EXPECT_EQ(300.0, LookAt()->params.distance);
    EXPECT_FALSE(renderer.suspensions.empty());
    EXPECT_TRUE(renderer.suspensions.front()) << "the view's own animation pauses while the shot runs";
}

TEST_F(ZylNavoraManagerMovesTest, TheFlyToDirectionIsAUnitVectorWithTheGivenHeading)
{
    struct Case {
        Vector3 eye;
        Vector3 point;
        Vector3 heading;
        Vector3 expected;
    };
    const double s = std::sqrt(0.5);
    // For the first rows the way from point to eye is (0, -40, 30), of length 50, hence (0, -0.8,
    // 0.6). A heading turns only the horizontal share of 0.8: towards +x it becomes (0.8, 0, 0.6).
    // The heading's own length and z play no part, as (0, -5, 0) and (1, 1, -3) show.
    const Case cases[] = {
        // No heading: back along the way to the eye.
        {{0, 0, 30}, {0, 40, 0}, {0, 0, 0}, {0, -0.8, 0.6}},
        // A heading keeps the elevation (z 0.6) and turns the rest to it.
        {{0, 0, 30}, {0, 40, 0}, {1, 0, 0}, {0.8, 0, 0.6}},
        {{0, 0, 30}, {0, 40, 0}, {0, -5, 0}, {0, -0.8, 0.6}},
        {{0, 0, 30}, {0, 40, 0}, {1, 1, -3}, {0.8 * s, 0.8 * s, 0.6}},
        // Level eye: a horizontal result.
        {{0, 0, 0}, {0, 50, 0}, {-2, 0, 0.5}, {-1, 0, 0}},
        // A (nearly) vertical heading has no horizontal part to turn to.
        {{0, 0, 30}, {0, 40, 0}, {0, 0, 1}, {0, -0.8, 0.6}},
        {{0, 0, 30}, {0, 40, 0}, {0, 0, -1}, {0, -0.8, 0.6}},
        {{0, 0, 30}, {0, 40, 0}, {0.001, 0, 100}, {0, -0.8, 0.6}},
        // The eye at the point: no elevation known, level along the heading.
        {{5, 5, 5}, {5, 5, 5}, {0, 3, 0}, {0, 1, 0}},
        {{5, 5, 5}, {5, 5, 5}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 d = zyl::ZylNavoraManager::flyToViewDirection(c.eye, c.point, c.heading);
        EXPECT_NEAR(c.expected.x, d.x, 1e-12);
        EXPECT_NEAR(c.expected.y, d.y, 1e-12);
        EXPECT_NEAR(c.expected.z, d.z, 1e-12);
        // The last row has neither a way to the eye nor a heading, so the result is the zero
        // vector and has no unit length to check.
        if (c.expected.Length() > 0)
            EXPECT_NEAR(1.0, d.Length(), 1e-12);
    }
    // The shot gets that direction.
    renderer.camera.eye = Vector3(0, 0, 300);
    // The same slope ten times larger: the way is 500 long, so the distance is 50 and z stays at
    // 300 / 500 = 0.6.
    manager->flyTo(zyl::Vec<3, float>(0, 400, 0), zyl::Vec<3, float>(1, 0, 0));
    QCoreApplication::processEvents();
    ASSERT_NE(nullptr, LookAt());
    EXPECT_NEAR(0.8, LookAt()->params.normal.x, 1e-12);
    EXPECT_NEAR(0.6, LookAt()->params.normal.z, 1e-12);
    EXPECT_EQ(50.0, LookAt()->params.distance);
}

TEST_F(ZylNavoraManagerMovesTest, PanZoomTakesTheCubesTransitionDuration)
{
    // 0.75 is exact in binary, so the float can be compared for equality once it has become a
    // double.
    manager->gyrant()->GetParameters().transitionDuration = 0.75f;
    // The second argument is the zoom and the third the vertical distance, an order that is easy
    // to mix up. The three values differ so that a swap would show.
    manager->panZoomTo(2.0f, -3.0f, 4.0f);
    auto* shot = dynamic_cast<const Navora::PanZoomShot*>(manager->cameraOperations()->GetCurrentShot());
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ(0, shot->params.placement);
    EXPECT_EQ(0.75, shot->params.duration);
    EXPECT_EQ(2.0, shot->params.sidewaysDistance);
    EXPECT_EQ(4.0, shot->params.verticalDistance);
    EXPECT_EQ(-3.0, shot->params.zoomDistance);
}

TEST_F(ZylNavoraManagerMovesTest, TheCoordinateSystemChangeSequence)
{
    auto utm32 = zyl::SRSCoordSys::Create(L"UTM84-32N");
    auto utm33 = zyl::SRSCoordSys::Create(L"UTM84-33N");
    ASSERT_TRUE(utm32);
    ASSERT_TRUE(utm33);
    const zyl::Vec<3, double> offset(500000, 5000000, 100);
    // Differs from offset only in z, by 1, to show that the height counts as a change too.
    const zyl::Vec<3, double> moved(500000, 5000000, 101);

    // Nothing installed: a change only when both systems are given.
    EXPECT_FALSE(manager->coordinateSystemChanged(nullptr, nullptr, offset));
    EXPECT_FALSE(manager->coordinateSystemChanged(utm32, nullptr, offset));
    EXPECT_TRUE(manager->coordinateSystemChanged(utm32, utm32, offset));
    // Asking is not installing: even after a true answer nothing is set up until resetStoryBoard
    // runs.
    EXPECT_FALSE(manager->isCoordinateSystemValid());

    // The application's order when a model starts generating.
    FillStoryboard();
    const QString file = QString::fromStdString(scratch.file("Reelcast.xml"));
    ASSERT_TRUE(manager->coordinateSystemChanged(utm32, utm32, offset));
    // Has to come before the reset, which empties the storyboard; writing afterwards would save
    // nothing and the shots would be lost.
    ASSERT_TRUE(manager->writeReelcastState(file, -1));
    manager->resetStoryBoard(utm32, utm32, offset);
    EXPECT_EQ(0u, SequenceCount()) << "cleared";
    // The storyboard is already empty here, so the read is not asked to clear it first.
    ASSERT_TRUE(manager->readReelcastState(file, false));
    ASSERT_EQ(1u, SequenceCount());
    EXPECT_EQ(L"Main street", manager->storyboard()->GetStory()->GetSequence(0)->name);
    EXPECT_TRUE(manager->isCoordinateSystemValid());

    // Installed: the same systems and offset are no change, anything else is.
    EXPECT_FALSE(manager->coordinateSystemChanged(utm32, utm32, offset));
    // Each line varies one thing against the installed state: the offset, one system, a missing
    // system, and finally both missing. Before installation a missing system meant no change; now
    // it means one.
    EXPECT_TRUE(manager->coordinateSystemChanged(utm32, utm32, moved));
    EXPECT_TRUE(manager->coordinateSystemChanged(utm32, utm33, offset));
    EXPECT_TRUE(manager->coordinateSystemChanged(utm32, nullptr, offset));
    EXPECT_TRUE(manager->coordinateSystemChanged(nullptr, nullptr, offset));

    // A model without a system: no transform, an empty storyboard.
    manager->resetStoryBoard(utm32, nullptr, offset);
    // A reset with a missing system also takes down what was installed before: the transform goes
    // as well as the shots.
    EXPECT_FALSE(manager->isCoordinateSystemValid());
    EXPECT_EQ(nullptr, manager->getStoryboardTransform());
    EXPECT_TRUE(manager->isReelcastEmpty());
    EXPECT_EQ(0u, SequenceCount());
}

TEST_F(ZylNavoraManagerMovesTest, StoryboardFileFailuresAreLoggedAndReported)
{
    zyltest::LogCapture log;
    // The subfolder doesn't exist, which makes reading and writing fail alike.
    const QString missing = QString::fromStdString(scratch.file("none/Reelcast.xml"));
    FillStoryboard();
    // The flag asks for clearing first, and that happens before the file is opened, so a caller
    // can't count on the old shots after a failure.
    EXPECT_FALSE(manager->readReelcastState(missing, true));
    EXPECT_EQ(0u, SequenceCount()) << "a failed read after clearing leaves the storyboard cleared";
    EXPECT_TRUE(log.contains("ERROR : Unable to load Reelcast XML file : '" + missing.toStdString() + "'\nMessage = "));
    EXPECT_FALSE(manager->writeReelcastState(missing, -1));
    EXPECT_TRUE(log.contains("ERROR : Unable to save Reelcast XML file : '" + missing.toStdString() + "'"));
}

TEST_F(ZylNavoraManagerMovesTest, StoryboardModesAndVisibility)
{
    EXPECT_TRUE(manager->isReelcastAuthoringMode());
    EXPECT_TRUE(manager->isReelcastEmpty());
    FillStoryboard();
    EXPECT_FALSE(manager->isReelcastEmpty());
    manager->reelcastPresentationMode();
    EXPECT_TRUE(manager->isReelcastPresentationMode());
    EXPECT_TRUE(manager->viewManager()->IsPresentationMode());
    // The clearing does happen in presentation mode but isn't reported there. Back in authoring
    // mode the same question answers true, so isReelcastEmpty must not be used as a plain count.
    manager->reelcastClearAll();
    EXPECT_FALSE(manager->isReelcastEmpty()) << "never empty in presentation mode";
    manager->reelcastAuthoringMode();
    EXPECT_FALSE(manager->viewManager()->IsPresentationMode());
    EXPECT_TRUE(manager->isReelcastEmpty());
    manager->setReelcastVisible(true);
    EXPECT_TRUE(manager->isReelcastVisible());
    manager->setReelcastVisible(false);
    EXPECT_FALSE(manager->isReelcastVisible());
}

TEST_F(ZylNavoraManagerMovesTest, StoryboardMenusNeedASelectionAndAnswerNo)
{
    FillStoryboard();
    EXPECT_FALSE(manager->showContextMenu(-1));
    EXPECT_FALSE(manager->showContextMenu(5)) << "no shot selected";
    EXPECT_FALSE(manager->showContextMenu(6)) << "no sequence tab selected";
    EXPECT_FALSE(manager->showContextMenu(7));
    // The menus act on a selected shot or tab. With none selected, the storyboard has to stay as
    // it was.
    EXPECT_EQ(1u, SequenceCount());
}

TEST_F(ZylNavoraManagerMovesTest, SavingASequenceRemembersItsFolder)
{
    const QString before = QStringLiteral("/nowhere/before");
    // The folder is static and so outlives this fixture. It starts from a known value here, and
    // the end of the test sets it back.
    zyl::ZylNavoraManager::SetSequenceStorageFolder(before);
    manager->saveSequenceAs(-1); // cancelled
    // The question was asked once, and the cancelled answer must leave the remembered folder
    // alone.
    EXPECT_EQ(1, manager->saveQuestions);
    EXPECT_EQ(before, zyl::ZylNavoraManager::GetSequenceStorageFolder());

    const QString folder = QString::fromStdString(scratch.path());
    // The answer is a file path, but only its folder is remembered.
    manager->saveAnswer = folder + QStringLiteral("/walk.xml");
    manager->saveSequenceAs(-1);
    EXPECT_EQ(QDir(folder).absolutePath(), zyl::ZylNavoraManager::GetSequenceStorageFolder());
    EXPECT_FALSE(QFileInfo::exists(manager->saveAnswer)) << "-1 only remembers the folder";

    FillStoryboard();
    // With a real index the same answer now also writes the file.
    manager->saveSequenceAs(0);
    EXPECT_TRUE(QFileInfo::exists(manager->saveAnswer));
    zyl::ZylNavoraManager::SetSequenceStorageFolder(QString());
    EXPECT_FALSE(zyl::ZylNavoraManager::GetSequenceStorageFolder().isEmpty()) << "the documents folder";
}

// A catalogue of one entry, as the tooltip translations hold it.
class GyrantCatalogue : public QTranslator {
public:
    // A key is the tooltip's id, a colon and the part wanted. PLAIN has just a text, to cover a
    // tooltip without title, expanded text or picture.
    std::map<QString, QString> entries{
        {QStringLiteral("GYRANT:TITLE"), QStringLiteral("Gyrant")},
        {QStringLiteral("GYRANT:TEXT"),
         QStringLiteral("Indicates the current viewing direction. Dragging or clicking the Gyrant rotates the scene.")},
        {QStringLiteral("GYRANT:EXPANDED_TEXT"),
         QStringLiteral("Click the Gyrant to rotate and fill the window with the entire model or an object selected in "
                        "the view.")},
        {QStringLiteral("GYRANT:EXPANDED_IMAGE"), QStringLiteral("LgTooltips_Gyrant.png")},
        {QStringLiteral("PLAIN:TEXT"), QStringLiteral("Only a text.")},
    };
    // Mutable because translate is const in QTranslator; the count shows whether a tooltip came
    // from the cache.
    mutable int lookups = 0;

    // No translation file is loaded into the base class, so it would report itself empty although
    // the map has entries.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Other contexts are turned away before counting, so that Qt's own lookups don't disturb
        // the number.
        if (QLatin1String(context) != QLatin1String("NavoraTooltips"))
            return QString();
        ++lookups;
        const auto it = entries.find(QString::fromUtf8(source));
        return it == entries.end() ? QString() : it->second;
    }
};

TEST_F(ZylNavoraManagerMovesTest, TheGyrantsRichTooltip)
{
    GyrantCatalogue catalogue;
    QCoreApplication::installTranslator(&catalogue);
    zyl::ZylToolTipContent* content = manager->loadToolTipContent(QStringLiteral("#GYRANT"));
    ASSERT_NE(nullptr, content);
    // The argument of html chooses how much is shown: -1 the title alone, 0 with the text, 1 with
    // the expanded text and the picture.
    const QString header = QStringLiteral("<b>Gyrant</b>");
    const QString main = QStringLiteral("<p>") + catalogue.entries[QStringLiteral("GYRANT:TEXT")];
    const QString more = QStringLiteral("<p>") + catalogue.entries[QStringLiteral("GYRANT:EXPANDED_TEXT")] +
                         QStringLiteral("<p><center><img src=\"res://LgTooltips_Gyrant.png\"></center>");
    EXPECT_EQ(header, content->html(-1));
    EXPECT_EQ(header + main, content->html(0));
    EXPECT_EQ(header + main + more, content->html(1));

    // The same key again is the same content, without a lookup.
    const int lookups = catalogue.lookups;
    // The same pointer and an unchanged count together show that the content was kept, not built
    // again.
    EXPECT_EQ(content, manager->loadToolTipContent(QStringLiteral("#GYRANT")));
    EXPECT_EQ(lookups, catalogue.lookups);
    // Keys without "#", and ids without a text, leave the cache alone.
    EXPECT_EQ(nullptr, manager->loadToolTipContent(QStringLiteral("GYRANT")));
    EXPECT_EQ(nullptr, manager->loadToolTipContent(QStringLiteral("#NOSUCH")));
    EXPECT_EQ(content, manager->loadToolTipContent(QStringLiteral("#GYRANT")));
    // A text alone is a one-section tooltip.
    zyl::ZylToolTipContent* plain = manager->loadToolTipContent(QStringLiteral("#PLAIN"));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(QStringLiteral("<p>Only a text."), plain->html(1));
    // The catalogue is a local object and would otherwise go on answering up to its end; it is
    // removed so that later tests start without one.
    QCoreApplication::removeTranslator(&catalogue);
}

TEST_F(ZylNavoraManagerMovesTest, TheInstalledCataloguesPicturesTravelWithTheTooltip)
{
    QTranslator catalogue;
    // Uses the catalogue built into the program's resources, so this also checks that the resource
    // is linked in.
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/Navora/Tooltips/NavoraTooltips.qm")));
    QCoreApplication::installTranslator(&catalogue);
    zyl::ZylToolTipContent* content = manager->loadToolTipContent(QStringLiteral("#FULLNAVWHEEL"));
    ASSERT_NE(nullptr, content);
    // The picture's name is taken from the catalogue as well, so the test doesn't tie itself to a
    // particular file.
    const QString picture = QCoreApplication::translate("NavoraTooltips", "FULLNAVWHEEL:EXPANDED_IMAGE");
    const QUrl url(QStringLiteral("res://") + picture);
    EXPECT_TRUE(content->html(1).contains(url.toString()));
    QTextDocument document;
    content->installImages(&document);
    EXPECT_TRUE(document.resource(QTextDocument::ImageResource, url).isValid());
    // Without a translator Qt returns the source text, here the id itself, so the manager has to
    // tell that from a real text. The next key is one not loaded before, which keeps the cached
    // tooltip from answering.
    QCoreApplication::removeTranslator(&catalogue);
    // Without the catalogue there is no text: no rich tooltip, rather than
    // one that shows the catalogue's ids.
    EXPECT_EQ(nullptr, manager->loadToolTipContent(QStringLiteral("#2DWHEEL")));
}

} // namespace
