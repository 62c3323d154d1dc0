#include "DocumentTestSupport.h"

#include "Commands/CitySaveAsCommand.h"
#include "Commands/CommandFactory.h"
#include "Utils/CursorOverride.h"

#include <QApplication>

#include "ITileCacheUpdater.h"
#include "LogCapture.h"
#include "Progress.h"

#include <QDirIterator>

#include <atomic>

using doctest::DocumentTest;
using doctest::ModelContent;

namespace {

QStringList Tree(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// Interrupts the save-as copy's report, found in the process's progress
// tree as the progress window finds it.
bool InterruptCopyReport()
{
    if (!zyl::Progress::LockProgressInfo())
        return false;
    bool found = false;
    for (zyl::Progress* root : zyl::Progress::GetRootElements()) {
        const std::wstring text = root->description();
        if (text.rfind(L"Copying", 0) == 0 && root->allowInterrupt()) {
            root->interrupt();
            found = true;
        }
    }
    zyl::Progress::UnlockProgressInfo();
    return found;
}

} // namespace

class SaveAsTest : public DocumentTest {
protected:
    void TearDown() override
    {
        zyl::CitySaveAsCommand::SetCopyObserver(nullptr);
        DocumentTest::TearDown();
    }

    // The source model, opened as the active document, with a hidden file
    // and an empty folder in its resource folder.
    zyl::ZylDocument* openSource(const QString& name = "Source")
    {
        ModelContent content{3, {L"b1"}, {L"b1"}};
        content.layer = true;
        const QString path = makeModel(name, content);
        const QString files = m_models + "/" + name + ".files";
        QDir().mkpath(files + "/empty");
        QFile hidden(files + "/.hidden");
        EXPECT_TRUE(hidden.open(QIODevice::WriteOnly));
        hidden.write("hidden");
        hidden.close();
        return open(path);
    }

    bool saveAs(const QString& location, const QString& name, const QString& description = QString())
    {
        zyl::CommandArguments arguments;
        if (!location.isNull())
            arguments.insert(zyl::CitySaveAsCommand::ArgDataURI, location);
        if (!name.isNull())
            arguments.insert(zyl::CitySaveAsCommand::ArgName, name);
        arguments.insert(zyl::CitySaveAsCommand::ArgDescription, description);
        return application->ExecuteCommand(zyl::CitySaveAsCommand::CommandName, arguments);
    }
};

TEST_F(SaveAsTest, IsTheLibrarysRegisteredCommand)
{
    zyl::CommandFactory& factory = zyl::CommandFactory::Instance();
    EXPECT_TRUE(factory.IsRegistered("Command.File.SaveAs"));
    const zyl::CommandPtr command = factory.CreateCommand("Command.File.SaveAs");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->Name(), QString("Command.File.SaveAs"));
    EXPECT_EQ(command->Description(), QString("Save a copy of the current model."));
    EXPECT_FALSE(command->IsUndoable());
    // Without a document nothing is copied.
    EXPECT_FALSE(saveAs(m_models + "/target", "Copy"));
}

// With or without the final separator the copy lands in the same place,
// is renamed and described, and is opened as the active document.
TEST_F(SaveAsTest, CopiesRenamesAndOpensTheModel)
{
    for (const char* separator : {"", "/"}) {
        SCOPED_TRACE(separator);
        zyl::ZylDocument* source = openSource(QString("Src") + (separator[0] ? "A" : "B"));
        ASSERT_NE(source, nullptr);
        // The newest write of the open model reaches the copy.
        {
            zyl::Building building(source->City()->Db());
            building.clear();
            building.setExternalID(L"late");
            ASSERT_TRUE(building.insert(nullptr));
        }
        const QString target = m_models + "/target" + (separator[0] ? "A" : "B");
        // Names of listed documents differ.
        const QString name = QString("Copy") + (separator[0] ? "A" : "B");
        ASSERT_TRUE(saveAs(target + separator, name, "A copy"));
        zyl::ZylDocument* copy = application->ActiveDocument();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source);
        EXPECT_EQ(copy->Uri(), target + "/" + name + ".sqlite");
        EXPECT_EQ(copy->Name(), name);
        EXPECT_EQ(copy->Description(), QString("A copy"));
        EXPECT_EQ(application->GetUserSaveAsPath(), target + "/");
        zyl::Building building(copy->City()->Db());
        EXPECT_EQ(building.queryCount(nullptr), 4);
        const QStringList copied = Tree(target + "/" + name + ".files");
        EXPECT_TRUE(copied.contains(".hidden"));
        EXPECT_TRUE(copied.contains("empty"));
        // The source stays as it was, under its own name.
        EXPECT_EQ(source->Name(), source->City()->GetName());
        EXPECT_TRUE(QFileInfo::exists(source->Uri()));
    }
}

// A file name with a further dot is the model's whole name.
TEST_F(SaveAsTest, DottedModelNamesAreCopied)
{
    ASSERT_NE(openSource("my.city"), nullptr);
    ASSERT_TRUE(saveAs(m_models + "/dotted", "Copy.of.city"));
    EXPECT_TRUE(QFileInfo::exists(m_models + "/dotted/Copy.of.city.sqlite"));
    EXPECT_EQ(application->ActiveDocument()->Name(), QString("Copy.of.city"));
}

// An existing target is left alone, and what the command began is removed.
TEST_F(SaveAsTest, ExistingTargetIsRefusedAndNothingIsLeftBehind)
{
    zyltest::LogCapture log;
    zyl::ZylDocument* source = openSource();
    ASSERT_NE(source, nullptr);
    const QString target = m_models + "/taken";
    QDir().mkpath(target);
    QFile existing(target + "/Copy.sqlite");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    EXPECT_FALSE(saveAs(target, "Copy"));
    EXPECT_EQ(Tree(target), QStringList({"Copy.sqlite"}));
    QFile check(target + "/Copy.sqlite");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("keep me"));
    EXPECT_EQ(application->ActiveDocument(), source);
    EXPECT_TRUE(log.contains("CitySaveAsCommand : Failed or cancelled copy of model."));
}

// Interrupted through the progress tree while the resource folder is
// copied: the copy stops, the folders and files it made are removed, the
// target folder's earlier content stays, no document is opened.
TEST_F(SaveAsTest, InterruptionRemovesWhatTheCopyMade)
{
    zyl::ZylDocument* source = openSource();
    ASSERT_NE(source, nullptr);
    const QString target = m_models + "/stopped";
    QDir().mkpath(target);
    QFile other(target + "/other.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    std::atomic<int> entries{0};
    std::atomic<bool> interrupted{false};
    zyl::CitySaveAsCommand::SetCopyObserver([&](zyl::Progress&, const QString&) {
        if (++entries == 2)
            interrupted = InterruptCopyReport();
    });
    EXPECT_FALSE(saveAs(target, "Copy"));
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(Tree(target), QStringList({"other.txt"}));
    EXPECT_EQ(application->ActiveDocument(), source);
    EXPECT_EQ(application->DocumentCount(), 1);
}

// The tile generator writes into the model's files folder: it is paused
// (its running tasks ended) for the whole copy and runs again afterwards,
// whether the copy succeeds or not.
TEST_F(SaveAsTest, TheTileGeneratorRestsDuringTheCopy)
{
    struct Updater : zyl::api::ITileCacheUpdater {
        std::atomic<int> paused{0}, joined{0}, resumed{0};
        void pauseUpdateThread(bool join) override
        {
            ++paused;
            joined += join ? 1 : 0;
        }
        void resumeUpdateThread() override { ++resumed; }
    } updater;
    // After the open, which may register the process's own updater.
    zyl::ZylDocument* source = openSource();
    ASSERT_NE(source, nullptr);
    zyl::api::ITileCacheUpdater* const before = zyl::api::ITileCacheUpdater::SetInstance(&updater);
    std::atomic<int> entries{0}, unpaused{0};
    zyl::CitySaveAsCommand::SetCopyObserver([&](zyl::Progress&, const QString&) {
        ++entries;
        if (updater.paused - updater.resumed != 1 || updater.joined == 0)
            ++unpaused;
    });
    const bool saved = saveAs(m_models + "/target", "Copy");
    const int pausedForCopy = updater.paused, resumedAfter = updater.resumed;
    // A failed copy (a missing folder) lets the generator run again too.
    zyl::CitySaveAsCommand::SetCopyObserver([&](zyl::Progress&, const QString&) {
        if (++entries == 1)
            InterruptCopyReport();
    });
    entries = 0;
    const bool interrupted = saveAs(m_models + "/target2", "Copy2");
    zyl::api::ITileCacheUpdater::SetInstance(before);
    EXPECT_TRUE(saved);
    EXPECT_GT(pausedForCopy, 0);
    EXPECT_EQ(unpaused, 0) << "entries copied while the generator ran";
    EXPECT_EQ(resumedAfter, pausedForCopy);
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(updater.resumed, updater.paused);
}

TEST_F(SaveAsTest, WithoutLocationAndDialogNothingIsCopied)
{
    ASSERT_NE(openSource(), nullptr);
    EXPECT_FALSE(saveAs(QString(), "Copy"));
    application->SetUseDialogsEnabled(false);
    EXPECT_FALSE(saveAs(QString(), "Copy"));
    EXPECT_EQ(application->DocumentCount(), 1);
}

namespace {

// The save-as dialog as the user fills it in.
struct DialogScript {
    bool accept = true;
    QString location;
    QString name;
    QString description;
    // What the command preset.
    QString shownLocation;
    QString shownName;
    int runs = 0;
};

class ScriptedDialog : public zyl::ISaveAsCityDialog {
public:
    explicit ScriptedDialog(DialogScript& script) : m_script(script) {}
    void SetLocation(const QString& location) override { m_script.shownLocation = location; }
    void SetName(const QString& name) override { m_script.shownName = name; }
    void SetDescription(const QString&) override {}
    void SetCredentials(const QString&) override {}
    int exec() override
    {
        ++m_script.runs;
        return m_script.accept ? 1 : 0;
    }
    QString Location() const override { return m_script.location; }
    QString Name() const override { return m_script.name; }
    QString Description() const override { return m_script.description; }
    QString Credentials() const override { return QString(); }

private:
    DialogScript& m_script;
};

} // namespace

TEST_F(SaveAsTest, TheDialogAsksForWhatIsMissing)
{
    zyl::ZylDocument* source = openSource();
    ASSERT_NE(source, nullptr);
    DialogScript script;
    const zyl::AppServices::Replacement<zyl::CitySaveAsCommand::DialogCreator> dialog(
        [&script](const std::shared_ptr<zyl::ModelCity>&, QWidget*) {
            return std::make_unique<ScriptedDialog>(script);
        });
    application->SetUserSaveAsPath(m_models + "/last");

    // Cancelled: done, nothing written.
    script.accept = false;
    EXPECT_TRUE(saveAs(QString(), "Draft"));
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(script.shownLocation, m_models + "/last");
    EXPECT_EQ(script.shownName, QString("Draft"));
    EXPECT_TRUE(Tree(m_models + "/last").isEmpty());
    EXPECT_EQ(application->ActiveDocument(), source);

    // Accepted: the dialog's entries are used.
    script.accept = true;
    script.location = m_models + "/chosen";
    script.name = "Chosen";
    script.description = "From the dialog";
    EXPECT_TRUE(saveAs(QString(), QString()));
    EXPECT_EQ(application->ActiveDocument()->Name(), QString("Chosen"));
    EXPECT_EQ(application->ActiveDocument()->Description(), QString("From the dialog"));
    EXPECT_TRUE(QFileInfo::exists(m_models + "/chosen/Chosen.sqlite"));
}

TEST_F(SaveAsTest, ADocumentThatMayNotCloseIsNotCopied)
{
    auto* source = static_cast<doctest::TestDocument*>(openSource());
    ASSERT_NE(source, nullptr);
    source->refuseClose = true;
    EXPECT_TRUE(saveAs(m_models + "/never", "Copy"));
    EXPECT_FALSE(QFileInfo::exists(m_models + "/never"));
    EXPECT_EQ(application->questions.last(), QString("Save As: The current model document can't be closed."));
    source->refuseClose = false;
}

TEST(CursorGuards, PushAndPopTheOverrideCursor)
{
    // The guards need the application object of the test program's main.
    int argc = 1;
    char name[] = "cursor-test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance())
        own = std::make_unique<QApplication>(argc, argv);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        zyl::WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            zyl::BusyCursor busy;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
