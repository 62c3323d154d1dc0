/*
 * Checks the shot editor inside a running navigation manager: its installation at start-up, its
 * units, the parent of its dialog, and what closing, saving and shutting down do to it. Tests call
 * startUp with the fixture's renderer and settings, put a one-shot story on the board with
 * EditOneShot, and then act through the manager, not through the editor. The editor is looked up
 * through the manager's storyboard, so it can be found only while that board exists.
 */
#include "ZylNavoraManager.h"

#include "Sequence.h"
#include "ShotPropertiesDialog.h"
#include "Story.h"
#include "Storyboard.h"
#include "StoryboardShot.h"
#include "ZylShotEditor.h"

#include "NavoraManagerTestHost.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"

#include <QFile>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace navmgrtest;

namespace {

// The shot editor as the navigation manager installs it in a started view.
class ShotEditorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is constructed.
        navhosttest::EnsureGuiApp();
        view = std::make_unique<QWidget>();
        view->resize(400, 300);
        // An ini file in the scratch folder keeps the tests away from the user's own settings.
        store = std::make_unique<QSettings>(QString::fromStdString(scratch.file("editor.ini")), QSettings::IniFormat);
        manager = std::make_unique<TestManager>(view.get(), nullptr);
    }
    void TearDown() override
    {
        // Also runs after the test that shuts down by itself, so a second shutDown has to be
        // harmless.
        if (manager)
            manager->shutDown();
    }

    Navora::ZylShotEditor* Editor() const
    {
        // Asked for anew on each call instead of being cached, because the board and its editor
        // come and go with start-up and shut-down. The result is null without a board or with an
        // editor of another type.
        Navora::Storyboard* board = manager->storyboard();
        return board ? dynamic_cast<Navora::ZylShotEditor*>(board->GetShotEditor()) : nullptr;
    }

    // One sequence of one shot, edited with its dialog open.
    Navora::StoryboardShot* EditOneShot()
    {
        // Built from the inside out: the shot has to be in a sequence and the sequence in the
        // board's story before the board is asked to edit it.
        auto* story = new Navora::Story();
        auto* sequence = new Navora::Sequence();
        auto* shot = new Navora::StoryboardShot(renderer.camera);
        shot->name = L"Corner";
        sequence->AddShot(shot);
        story->AddSequence(sequence);
        manager->storyboard()->SetStory(story);
        manager->storyboard()->EditShot(shot);
        return shot;
    }

    // Declared first and so destroyed last: QSettings may still write its file when it is
    // destroyed, and the folder must exist then.
    plenviatest::ScratchFolder scratch{"navmgr-shoteditor"};
    // Made once the application exists; the manager goes before it.
    std::unique_ptr<QWidget> view;
    // Declared before the manager, which is given its address at start-up, so it outlives the
    // manager.
    HostRenderer renderer;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TestManager> manager;
};

TEST_F(ShotEditorManagerTest, StartUpInstallsTheEditorWithTheUnitsSetSoFar)
{
    // Set before there is an editor, so the manager must remember the units and pass them on when
    // it creates one.
    manager->setUIUnits(zyl::Feet, zyl::MilesPerHour);
    ASSERT_TRUE(manager->startUp(&renderer, false, store.get()));
    Navora::ZylShotEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetStoryboard(), manager->storyboard());
    EXPECT_EQ(editor->GetLengthUnit(), zyl::Feet);
    EXPECT_EQ(editor->GetSpeedUnit(), zyl::MilesPerHour);

    // Later changes must reach the editor already installed, which is why the same pointer is
    // checked again.
    manager->setUIUnits(zyl::Meters, zyl::KilometersPerHour);
    EXPECT_EQ(editor->GetLengthUnit(), zyl::Meters);
    EXPECT_EQ(editor->GetSpeedUnit(), zyl::KilometersPerHour);
}

TEST_F(ShotEditorManagerTest, TheDialogBelongsToTheViewAndTheSlotClosesIt)
{
    ASSERT_TRUE(manager->startUp(&renderer, false, store.get()));
    Navora::StoryboardShot* shot = EditOneShot();
    Navora::ZylShotEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetDialog(), nullptr);
    EXPECT_EQ(editor->GetDialog()->parentWidget(), view.get());
    EXPECT_TRUE(editor->IsOpen());
    EXPECT_EQ(editor->GetShot(), shot);

    editor->GetDialog()->SetShotName(QStringLiteral("Renamed"));
    manager->reelcastCloseShotEditor();
    // Closing leaves the shot with the dialog's values and edits nothing.
    EXPECT_EQ(shot->name, L"Renamed");
    EXPECT_EQ(editor->GetShot(), nullptr);
    EXPECT_FALSE(editor->GetDialog()->isVisible());
}

// The storyboard written while a shot's dialog is open (the model saved or
// closed with it open) holds what the dialog shows; the dialog stays open
// on its shot.
TEST_F(ShotEditorManagerTest, TheStoryboardWrittenHoldsTheOpenDialogsValues)
{
    ASSERT_TRUE(manager->startUp(&renderer, false, store.get()));
    const auto utm32 = zyl::SRSCoordSys::Create(L"UTM84-32N");
    ASSERT_TRUE(utm32);
    // Runs before EditOneShot, so the story under test is put on the board after the reset and is
    // what gets written.
    manager->resetStoryBoard(utm32, utm32, zyl::Vec<3, double>(500000, 5000000, 100));
    Navora::StoryboardShot* shot = EditOneShot();
    Navora::ZylShotEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsOpen());
    // Both names are entered in the dialog alone; the shot is still called "Corner" until writing
    // the state stores them.
    editor->GetDialog()->SetShotName(QStringLiteral("Harbour at dusk"));
    editor->GetDialog()->SetSequenceName(QStringLiteral("Evening"));

    const QString file = QString::fromStdString(scratch.file("Reelcast.xml"));
    ASSERT_TRUE(manager->writeReelcastState(file, -1));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("name=\"Harbour at dusk\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("name=\"Evening\"")) << text.toStdString();
    // Rules out that the old name was written as well, for instance by storing the dialog after
    // the shot was written.
    EXPECT_FALSE(text.contains("name=\"Corner\"")) << text.toStdString();
    EXPECT_EQ(editor->GetShot(), shot);
    EXPECT_TRUE(editor->GetDialog()->isVisible());
    EXPECT_EQ(shot->name, L"Harbour at dusk");
}

TEST_F(ShotEditorManagerTest, ShutDownTakesTheEditorAndItsDialog)
{
    ASSERT_TRUE(manager->startUp(&renderer, false, store.get()));
    EditOneShot();
    ASSERT_NE(Editor(), nullptr);
    // A QPointer becomes null when its object is deleted, so the test can ask about the dialog's
    // end without touching freed memory.
    QPointer<Navora::ShotPropertiesDialog> dialog = Editor()->GetDialog();
    ASSERT_FALSE(dialog.isNull());
    manager->shutDown();
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
