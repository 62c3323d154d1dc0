/*
 * Exercises the life of documents in the application: opening, creating, listing, closing and
 * deleting them, with their views, recent list, undo actions and item models. The tests work on
 * model files made in a test folder and drive the application object, whose test version collects
 * messages and questions instead of showing them. Signals, fake models and counters are written to
 * lists, so that the order of events can be compared as a whole. Many tests depend on state that
 * earlier steps left behind, such as open documents or generation counts, so the order of steps
 * within a test matters.
 */
#include "DocumentTestSupport.h"

#include "CommandTestSupport.h"

#include "Commands/CommandActionMediator.h"
#include "Model/CityDirectory.h"
#include "Utils/SelectionSet.h"

#include "DbHandle.h"
#include "StringConvert.h"
#include "TileCacheStamp.h"

#include <QAction>
#include <QPointer>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using doctest::DocumentTest;
using doctest::ModelContent;
using doctest::TestDocument;

namespace {

// The common end of both network path messages. It starts with the full stop, because the path
// stands directly before it.
const char* const UseLocalPath = ".\n Use local path or mapped drive instead.";

// Hidden entries are included, so a leftover file cannot escape the check through its name.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Adds what the list tests share: the recent list of models, the last message shown and a log of
// the application's signals.
class DocumentListTest : public DocumentTest {
protected:
    QStringList mru() { return application->GetMRUStringList(zyl::MruListNames::Cities); }
    // An empty string when nothing was reported, so a missing message shows up as a failed
    // comparison and not as an access to an empty list.
    QString lastMessage() const
    {
        return application->criticalMessages.isEmpty() ? QString() : application->criticalMessages.last();
    }
    // Every announcement of the application, in order, as "<signal>:<name>".
    void record()
    {
        // Makes one slot per signal. The inner lambda keeps the label as a plain pointer, which
        // works because the labels are string literals; a null document is written as "-".
        auto note = [this](const char* what) {
            return [this, what](zyl::ZylDocument* d) {
                events.append(QString(what) + ":" + (d ? d->Name() : QString("-")));
            };
        };
        // Only what happens after record() is logged. Tests therefore call it after preparing
        // their documents, or clear events before the part that counts.
        QObject::connect(application.get(), &zyl::ZylApplication::DocumentAdded, note("added"));
        QObject::connect(application.get(), &zyl::ZylApplication::DocumentOpen, note("open"));
        QObject::connect(application.get(), &zyl::ZylApplication::DocumentNew, note("new"));
        QObject::connect(application.get(), &zyl::ZylApplication::DocumentWillBeClosed, note("closing"));
        QObject::connect(application.get(), &zyl::ZylApplication::DocumentWillBeRemoved, note("removing"));
    }
    QStringList events;
};

TEST_F(DocumentListTest, NetworkPathsAreRefusedBeforeAnythingHappens)
{
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {"//server/share/m.sqlite",
         "Cannot open a model using UNC path: //server/share/m.sqlite" + QString(UseLocalPath)},
        {"\\\\server\\share\\m.sqlite",
         "Cannot open a model using UNC path: \\\\server\\share\\m.sqlite" + QString(UseLocalPath)},
        // Two characters are no network path.
        {"\\\\", "Model file \\\\ must exist and allow both read and write access."},
    };
    // All paths fail, so the message tells which check refused them. The two backslashes get the
    // message about the file, which shows that they passed the network check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(open(c.path), nullptr);
        EXPECT_EQ(lastMessage(), c.message);
    }
    EXPECT_EQ(application->DocumentCount(), 0);

    // A new model in a network folder: refused before any folder is made.
    const bool existedBefore = QFileInfo::exists("/plenvia-unc-probe");
    zyl::api::NewCityModelConfig config;
    config.m_name = L"Remote";
    EXPECT_EQ(application->NewDocument(config, "//plenvia-unc-probe/share", QString()), nullptr);
    EXPECT_EQ(lastMessage(),
              "Cannot create a model using UNC path: //plenvia-unc-probe/share/Remote.sqlite" + QString(UseLocalPath));
    // On this platform a path with two leading slashes leads to the same place as one with a
    // single slash, so a folder made by mistake would appear here. The state is compared with the
    // earlier one, as the folder might exist already.
    EXPECT_EQ(QFileInfo::exists("/plenvia-unc-probe"), existedBefore);
}

// The colon makes the name invalid, so no path is built and the message ends right after its line
// break tag.
TEST_F(DocumentListTest, NewWithAnInvalidNameNamesAnEmptyPath)
{
    zyl::api::NewCityModelConfig config;
    config.m_name = L"a:b";
    EXPECT_EQ(application->NewDocument(config, m_models, QString()), nullptr);
    EXPECT_EQ(lastMessage(), QString("Invalid model URI:<br>"));
    EXPECT_EQ(application->DocumentCount(), 0);
}

TEST_F(DocumentListTest, NewModelBecomesADocumentWithAView)
{
    record();
    zyl::api::NewCityModelConfig config;
    config.m_name = L"Fresh";
    zyl::ZylDocument* document = application->NewDocument(config, m_models + "/new", QString());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Name(), QString("Fresh"));
    EXPECT_EQ(document->ViewCount(), 1);
    EXPECT_EQ(application->ActiveDocument(), document);
    // A new model is announced by "new" where an opened one has "open"; "added" comes first in
    // both cases.
    EXPECT_EQ(events, QStringList({"added:Fresh", "new:Fresh"}));
    EXPECT_EQ(mru().value(0), QFileInfo(m_models + "/new/Fresh.sqlite").absoluteFilePath());
}

TEST_F(DocumentListTest, OpenAnnouncesListsAndLeavesNoProbeFile)
{
    const QString path = makeModel("Plain", {2});
    record();
    zyl::ZylDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(events, QStringList({"added:Plain", "open:Plain"}));
    EXPECT_EQ(application->DocumentCount(), 1);
    EXPECT_EQ(application->DocumentAt(0), document);
    // Positions outside the list give null, below as well as above it.
    EXPECT_EQ(application->DocumentAt(-1), nullptr);
    EXPECT_EQ(application->DocumentAt(1), nullptr);
    EXPECT_EQ(application->IndexOfDocument("Plain"), 0);
    // The search by name is case-sensitive.
    EXPECT_EQ(application->IndexOfDocument("plain"), -1);
    EXPECT_EQ(mru().value(0), path);
    // Opening tests write access to the resource folder with a file of its own; that file has to
    // be gone again afterwards.
    for (const QString& entry : Entries(m_models + "/Plain.files"))
        EXPECT_FALSE(entry.startsWith("WriteTest_")) << entry.toStdString();
    // Never generated: the generation started; a generated model is not
    // generated again on open.
    EXPECT_EQ(generator.generateCalls, 1);
    ModelContent generated{1};
    generated.layer = true;
    ASSERT_NE(open(makeModel("Generated", generated)), nullptr);
    EXPECT_EQ(generator.generateCalls, 1);
    // The same model twice is one document: opening it again brings the
    // open one to the front and keeps it on the recent list.
    EXPECT_EQ(open(path), document);
    EXPECT_EQ(application->DocumentCount(), 2);
    EXPECT_EQ(application->ActiveDocument(), document);
    EXPECT_EQ(mru().value(0), path);
}

// A second open asked for while a model is being opened (a double click on
// a recent model of the start page, handed on by the progress window of the
// first) is refused: the model is one document, and once it is closed its
// database file is closed too (no write-ahead log beside it).
TEST_F(DocumentListTest, AnOpenAskedForWhileAModelOpensIsRefused)
{
    // Both modes are tried, since in single document mode an open also has to deal with the active
    // document.
    for (const bool single : {true, false}) {
        application->singleDocument = single;
        const QString path = makeModel(single ? "Once" : "Twice", {1});
        zyl::ZylDocument* inner = nullptr;
        bool asked = false;
        // The hook is called while the outer open is still under way and asks for the same path
        // again.
        application->duringOpen = [&] {
            asked = true;
            inner = open(path);
        };
        zyl::ZylDocument* document = open(path);
        // Shows that the hook really ran; without this, the null result of the inner open would
        // prove nothing.
        EXPECT_TRUE(asked);
        ASSERT_NE(document, nullptr) << single;
        EXPECT_EQ(inner, nullptr) << single;
        EXPECT_EQ(application->DocumentCount(), 1) << single;
        EXPECT_EQ(mru().value(0), path) << single;
        ASSERT_TRUE(application->CloseAllDocuments());
        EXPECT_EQ(application->DocumentCount(), 0);
        // SQLite deletes the write-ahead log when the last connection to a database is closed. A
        // file that is still there means that some connection was left open.
        EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << single;
    }
}

TEST_F(DocumentListTest, FailedOpenTakesThePathOffTheRecentList)
{
    const QString path = makeModel("Broken");
    // The path is put on the list first, as its removal could not be seen otherwise.
    application->UpdateMRUList(zyl::MruListNames::Cities, path, 5);
    ASSERT_TRUE(mru().contains(path));
    const QString files = m_models + "/Broken.files";
    // Only the resource folder is moved away. The database file stays in place, so the open gets
    // past the file check and fails at the folder.
    ASSERT_TRUE(QDir().rename(files, m_models + "/elsewhere"));
    EXPECT_EQ(open(path), nullptr);
    EXPECT_EQ(lastMessage(), "Model files directory " + QFileInfo(files).absoluteFilePath() +
                                 " must allow both read and write access.");
    EXPECT_FALSE(mru().contains(path));
    EXPECT_EQ(application->DocumentCount(), 0);
}

// A generated model whose tile cache is not marked complete (an import
// killed before its tiles were made, a generation that ended early, tiles
// of other layers) is generated anew when it opens: its tiles cannot be
// shown as they are, and a pass that found them all there would mark them
// complete. A cache marked complete for its layers, or none at all, is not.
TEST_F(DocumentListTest, AModelWhoseTilesAreNotMarkedCompleteIsGeneratedAnewOnOpen)
{
    // One state of the tile cache: whether tiles exist, what the stamp says, and how many
    // generations the next open should start.
    struct Case {
        const char* name;
        bool cache;
        const char* stamp; // nullptr: none; "": the model's layers
        int generations;
    };
    const Case cases[] = {
        {"NoCache", false, nullptr, 0},
        {"Complete", true, "", 0},
        {"Unmarked", true, nullptr, 1},
        {"OtherLayers", true, "other layers\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelContent generated{1};
        generated.layer = true;
        const QString path = makeModel(c.name, generated);
        // The model is opened a first time to learn its resource folder and its layers. The cache
        // is then prepared, and the second open is the one under test.
        zyl::ZylDocument* document = open(path);
        ASSERT_NE(document, nullptr);
        const std::shared_ptr<zyl::Database> db = document->City()->Db();
        const std::filesystem::path cache = std::filesystem::path(zyl::W2A_SLOW(db->FilesPath())) / "TileCache";
        if (c.cache) {
            std::filesystem::create_directories(cache);
            // The content is no real tile. Its presence is what makes the cache count as existing.
            std::ofstream(cache / "_test0_0_0.sff") << "tile";
        }
        // An empty text in the table stands for the layers of this very model, which are known
        // only now; any other text is written as it is. "other layers\n" therefore never matches.
        if (c.stamp)
            ASSERT_TRUE(zyl::TileCacheStamp::Write(zyl::A2W_SLOW(cache.string()),
                                                   *c.stamp ? c.stamp : zyl::TileCacheStamp::LayerTable(db)));
        // The open model already gives the answer that the next open will act on: true for
        // "Unmarked" and "OtherLayers", false for the other two.
        EXPECT_EQ(document->City()->TilesNeedRemaking(), c.generations == 1);
        ASSERT_TRUE(application->CloseDocument(document));
        // The generator counts over all rounds, so only the difference made by the second open is
        // compared.
        const int before = generator.generateCalls;
        ASSERT_NE(open(path), nullptr);
        EXPECT_EQ(generator.generateCalls - before, c.generations);
        application->CloseAllDocuments();
    }
}

// A model this user cannot write is opened read-only, with a warning that
// says why; one it cannot read is refused.
TEST_F(DocumentListTest, ReadOnlyModelFileOrResourceFolderOpensReadOnlyWithAWarning)
{
    // The permission bits set below do not bind root, so neither the warning nor the refusal would
    // come about.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    const QString path = makeModel("Locked");
    // Readable but not writable for everyone. The model can then still be shown, and the reason is
    // given in a warning.
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0444), 0);
    zyl::ZylDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(application->questions.isEmpty());
    // Only the beginning is compared; the full text is printed if it differs.
    EXPECT_TRUE(application->questions.last().startsWith("Model Opened Read-Only: The model " + path +
                                                         " is opened read-only: permission denied: the model file " +
                                                         path + " cannot be written by this user"))
        << application->questions.last().toStdString();
    // The document must be closed before the next step, because opening a model that is already
    // open just returns its document and would not look at the file.
    EXPECT_TRUE(application->CloseDocument(document));
    // Now the file cannot be read either, and the read-only way out is closed too.
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0000), 0);
    EXPECT_EQ(open(path), nullptr);
    EXPECT_EQ(lastMessage(), "Model file " + path + " must exist and allow both read and write access.");
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0644), 0);
}

TEST_F(DocumentListTest, SingleDocumentModeClosesTheActiveDocumentFirst)
{
    application->singleDocument = true;
    const QString first = makeModel("First");
    const QString second = makeModel("Second");
    const QString third = makeModel("Third");
    // A QPointer turns null when its object is deleted. The check after the second open thus shows
    // that the first document was destroyed and not merely taken off the list.
    QPointer<zyl::ZylDocument> a = open(first);
    ASSERT_TRUE(a);
    ASSERT_NE(open(second), nullptr);
    EXPECT_FALSE(a);
    EXPECT_EQ(application->DocumentCount(), 1);
    EXPECT_EQ(application->DocumentAt(0)->Name(), QString("Second"));

    // The user keeps the open document: the next one is not opened.
    static_cast<TestDocument*>(application->DocumentAt(0))->refuseClose = true;
    // The active document is asked before the new one is opened. Its refusal ends the whole
    // request, so the list stays as it was.
    EXPECT_EQ(open(third), nullptr);
    EXPECT_EQ(application->DocumentCount(), 1);
    EXPECT_EQ(application->DocumentAt(0)->Name(), QString("Second"));
    // Lifted again, as the document would otherwise go on refusing to be closed.
    static_cast<TestDocument*>(application->DocumentAt(0))->refuseClose = false;
}

TEST_F(DocumentListTest, LastViewClosesAnAutoCloseDocument)
{
    QPointer<zyl::ZylDocument> document = open(makeModel("Auto"));
    ASSERT_TRUE(document);
    std::vector<std::string> removed;
    QObject::connect(document.data(), &zyl::ZylDocument::ViewWillBeRemoved,
                     [&](zyl::ZylView*) { removed.push_back("view"); });
    // Closing the only view deletes the document as well, so from here on it may be reached only
    // through the QPointer.
    document->ViewAt(0)->close();
    EXPECT_FALSE(document);
    // The listener sits on the document itself, so the signal has to be sent before the document
    // is destroyed; it comes once for the one view.
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_EQ(application->DocumentCount(), 0);

    QPointer<zyl::ZylDocument> kept = open(makeModel("Kept"));
    ASSERT_TRUE(kept);
    // Without auto-close the document outlives its last view and stays listed with no views at
    // all.
    kept->setAutoClose(false);
    kept->RemoveView(kept->ViewAt(0));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ViewCount(), 0);
    EXPECT_EQ(application->DocumentCount(), 1);
    EXPECT_TRUE(application->CloseDocument(kept));
    EXPECT_EQ(application->DocumentCount(), 0);
    // CloseDocument has only taken this document off the list; without auto-close nobody else
    // deletes it. Had it been deleted after all, the pointer would be null and the delete would do
    // nothing.
    delete kept.data();
}

TEST_F(DocumentListTest, CloseAllStopsAtTheFirstRefusal)
{
    ASSERT_NE(open(makeModel("One")), nullptr);
    auto* two = static_cast<TestDocument*>(open(makeModel("Two")));
    ASSERT_NE(two, nullptr);
    ASSERT_NE(open(makeModel("Three")), nullptr);
    // Called after the three opens, so the log holds nothing but the closing.
    record();
    two->refuseClose = true;
    // Documents are closed in list order. "One" goes, "Two" refuses, and "Three" is not even
    // asked, so both remain and move up to the positions 0 and 1.
    EXPECT_FALSE(application->CloseAllDocuments());
    EXPECT_EQ(application->DocumentCount(), 2);
    EXPECT_EQ(application->IndexOfDocument("One"), -1);
    EXPECT_EQ(application->IndexOfDocument("Two"), 0);
    EXPECT_EQ(application->IndexOfDocument("Three"), 1);
    // "closing" comes before "removing", and the document that refused causes neither of them.
    EXPECT_EQ(events, QStringList({"closing:One", "removing:One"}));
    two->refuseClose = false;
    EXPECT_TRUE(application->CloseAllDocuments());
    EXPECT_EQ(application->DocumentCount(), 0);
    EXPECT_EQ(window->ActiveDocumentView(), nullptr);

    // A document that was never listed closes without a word.
    events.clear();
    // Lives on the stack and was never added to the list, so closing it has to succeed without
    // deleting it.
    TestDocument stranger;
    EXPECT_TRUE(application->CloseDocument(&stranger));
    EXPECT_TRUE(events.isEmpty());
}

// A document whose first view cannot be made leaves the list before it is
// deleted: the list never holds a deleted document.
TEST_F(DocumentListTest, DocumentWhoseViewFailsLeavesTheList)
{
    const QString path = makeModel("Viewless");
    record();
    // Makes the creation of the view fail after the document has been listed, which is why "added"
    // is still announced.
    application->viewFails = true;
    EXPECT_EQ(open(path), nullptr);
    EXPECT_EQ(application->DocumentCount(), 0);
    // There is no "open", as the document never became usable, and no "closing", as nobody closed
    // it.
    EXPECT_EQ(events, QStringList({"added:Viewless", "removing:Viewless"}));
    EXPECT_FALSE(mru().contains(path));
    // The second attempt shows that the failed one left nothing behind that blocks the same path.
    application->viewFails = false;
    ASSERT_NE(open(path), nullptr);
    EXPECT_EQ(application->DocumentCount(), 1);
}

TEST_F(DocumentListTest, DocumentBasics)
{
    // A document without a model answers with empty values instead of failing.
    TestDocument empty;
    EXPECT_EQ(empty.Uri(), QString());
    EXPECT_EQ(empty.Name(), QString());
    EXPECT_EQ(empty.Description(), QString());
    EXPECT_FALSE(empty.GetSelectionSet());
    EXPECT_EQ(empty.HighlightingColor(zyl::ZylDocument::SelectionColor), QColor(255, 255, 16, 112));
    EXPECT_EQ(empty.HighlightingColor4B(zyl::ZylDocument::SelectionColor), zyl::Color4B(255, 255, 16, 112));
    // Listed by the number of the colour type, 0 to 5, since the loop below uses the index as the
    // type.
    const QColor defaults[] = {QColor(64, 64, 64, 132), QColor(255, 255, 16, 112), QColor(255, 0, 16, 143),
                               QColor(255, 0, 16, 79),  QColor(16, 255, 0, 79),    QColor(153, 51, 136, 255)};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(empty.HighlightingColor(static_cast<zyl::ZylDocument::HighlightingColorTypes>(type)), defaults[type]);
    // A type without a default gives an invalid colour. Setting one stores it under that type, and
    // it can be read back afterwards.
    EXPECT_FALSE(empty.HighlightingColor(static_cast<zyl::ZylDocument::HighlightingColorTypes>(7)).isValid());
    empty.SetHighlightingColor(Qt::blue, static_cast<zyl::ZylDocument::HighlightingColorTypes>(7));
    EXPECT_EQ(empty.HighlightingColor(static_cast<zyl::ZylDocument::HighlightingColorTypes>(7)), QColor(Qt::blue));
    EXPECT_EQ(empty.ViewAt(-1), nullptr);
    EXPECT_EQ(empty.ViewAt(0), nullptr);

    zyl::ZylDocument* document = open(makeModel("Basics"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Description(), QString("made by the test"));
    doctest::TestView* view = firstView(document);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(document->AllowClose());
    EXPECT_TRUE(document->SaveModified());
    // SaveModified had the view write its state once, and it did so without asking the user.
    EXPECT_EQ(view->reelcastWrites, 1);
    EXPECT_TRUE(application->questions.isEmpty());
    doctest::TestView stranger;
    // A view that belongs to no document has no index here.
    EXPECT_EQ(document->IndexOfView(&stranger), -1);
    // A view whose widget was never created is not added.
    EXPECT_FALSE(document->AddView(&stranger));
}

TEST_F(DocumentListTest, UndoAndRedoActionsFollowTheCommandManager)
{
    zyl::ZylDocument* document = open(makeModel("Undo"));
    ASSERT_NE(document, nullptr);
    QAction undo("undo"), redo("redo"), other("other");
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    // The registered name ties an action to its command. The document goes by this name, not by
    // the text, which it rewrites itself.
    mediator->RegisterAction(&undo, "Command.Edit.Undo");
    mediator->RegisterAction(&redo, "Command.Edit.Redo");
    mediator->RegisterAction(&other, "Command.Other");
    // With nothing to undo the result is false, yet the text is still set, here to the plain
    // "Undo" without a command name.
    EXPECT_FALSE(document->UpdateCommandAction(&undo));
    EXPECT_EQ(undo.text(), QString("Undo"));
    EXPECT_FALSE(document->UpdateCommandAction(&redo));
    EXPECT_EQ(redo.text(), QString("Redo"));
    EXPECT_FALSE(document->UpdateCommandAction(&other));
    // An action of another command is left untouched, text included.
    EXPECT_EQ(other.text(), QString("other"));

    QStringList journal;
    // Writes "r:" with its name to the journal when it runs or is redone, and "u:" when it is
    // undone.
    auto command = std::make_shared<fwtest::JournalCommand>("Paint", &journal);
    ASSERT_TRUE(document->GetCommandManager()->Execute(command, nullptr));
    EXPECT_TRUE(document->UpdateCommandAction(&undo));
    // The text takes in the name of the command that would be undone next; after the undo the same
    // name moves over to the redo action.
    EXPECT_EQ(undo.text(), QString("Undo Paint"));
    EXPECT_TRUE(document->ExecuteCommandAction(&undo));
    EXPECT_TRUE(document->UpdateCommandAction(&redo));
    EXPECT_EQ(redo.text(), QString("Redo Paint"));
    EXPECT_TRUE(document->ExecuteCommandAction(&redo));
    // The first "r" is the execution, "u" the undo and the second "r" the redo.
    EXPECT_EQ(journal, QStringList({"r:Paint", "u:Paint", "r:Paint"}));
    // The redo above used up the only entry, so there is nothing left to carry out.
    EXPECT_FALSE(document->ExecuteCommandAction(&redo));
    // The actions are locals while the mediator is shared by the whole process, so they are taken
    // out before they go out of scope.
    mediator->UnregisterAction(&undo);
    mediator->UnregisterAction(&redo);
    mediator->UnregisterAction(&other);
}

TEST_F(DocumentListTest, DestructorRemovesViewsWithoutClosing)
{
    auto* document = new TestDocument();
    document->setAutoClose(false);
    auto* a = new doctest::TestView();
    auto* b = new doctest::TestView();
    // AddView turns down a view whose widget has not been created, so this has to come first.
    a->ensureCreated();
    b->ensureCreated();
    ASSERT_TRUE(document->AddView(a));
    ASSERT_TRUE(document->AddView(b));
    QPointer<zyl::ZylView> ga(a), gb(b);
    int removed = 0;
    const auto modified = doctest::CountSignal(document, &zyl::ZylDocument::Modified);
    QObject::connect(document, &zyl::ZylDocument::ViewWillBeRemoved, [&](zyl::ZylView*) { ++removed; });
    delete document;
    // The destructor announces each view before it goes, so listeners can let go of it. It does
    // not report a modification, as nothing of the model has changed.
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(*modified, 0);
    // Both views are deleted together with the document, which owned them after AddView.
    EXPECT_FALSE(ga);
    EXPECT_FALSE(gb);
}

namespace {

// Item models that record what the document asks of them.
struct Journal {
    QStringList calls;
};

struct FakeExplorer : zyl::IModelExplorerModel {
    Journal& journal;
    // Filled by the test's factory before the document reads it.
    QStringList unselectable;
    explicit FakeExplorer(Journal& j) : journal(j) {}
    void setModel(const std::shared_ptr<zyl::ModelCity>& model) override
    {
        journal.calls.append("explorer:" + (model ? model->GetName() : QString("-")));
    }
    void getUnselectableFeatures(QStringList& names) const override { names = unselectable; }
};

struct FakeTheming : zyl::IThemingModel {
    Journal& journal;
    explicit FakeTheming(Journal& j) : journal(j) {}
    void setModel(const std::shared_ptr<zyl::ModelCity>& model) override
    {
        journal.calls.append("theming:" + (model ? model->GetName() : QString("-")));
    }
    void saveThemes() override { journal.calls.append("saveThemes"); }
    // Changes of a whole class are written as "themes" and changes of a single feature as "theme",
    // which keeps the two notifications apart.
    void onFeaturesChanged(int c) override { journal.calls.append(QString("themes:%1").arg(c)); }
    void onFeatureChanged(int c, qint64 id) override { journal.calls.append(QString("theme:%1:%2").arg(c).arg(id)); }
};

struct FakeGsv : zyl::IGSVModel {
    Journal& journal;
    explicit FakeGsv(Journal& j) : journal(j) {}
    void initModel(const std::shared_ptr<zyl::ModelCity>& model) override
    {
        journal.calls.append("gsv:" + (model ? model->GetName() : QString("-")));
    }
};

// An exclamation mark in the log stands for a flag that was true: "style:reset!" is a reset with
// clear, "style:init" an init without force.
struct FakeStyle : zyl::IStyleModel {
    Journal& journal;
    explicit FakeStyle(Journal& j) : journal(j) {}
    void init(const std::shared_ptr<zyl::ModelCity>&, bool force) override
    {
        journal.calls.append(force ? "style:init!" : "style:init");
    }
    void reset(bool clear) override { journal.calls.append(clear ? "style:reset!" : "style:reset"); }
};

} // namespace

// The per-document item models made by their registered factories: bound
// when a view comes, told about feature changes, saved when a view goes,
// released when the document closes; the explorer's unselectable classes
// cannot be selected. Made while the document opens, they stay when their
// factories go.
TEST_F(DocumentListTest, ItemModelsFollowTheDocument)
{
    // Declared before the factories and the document, as the fakes keep a reference to it and
    // write to it until the document has closed.
    Journal journal;
    zyl::DocumentServices::Register<zyl::IModelExplorerModel>([&journal](zyl::ZylDocument&) {
        auto explorer = std::make_shared<FakeExplorer>(journal);
        // "Trees" is a class of the model and "NoSuchClass" is not, so the document also has to
        // cope with a name it cannot find.
        explorer->unselectable = QStringList({"Trees", "NoSuchClass"});
        return explorer;
    });
    zyl::DocumentServices::Register<zyl::IThemingModel>(
        [&journal](zyl::ZylDocument&) { return std::make_shared<FakeTheming>(journal); });
    zyl::DocumentServices::Register<zyl::IGSVModel>(
        [&journal](zyl::ZylDocument&) { return std::make_shared<FakeGsv>(journal); });
    zyl::DocumentServices::Register<zyl::IStyleModel>(
        [&journal](zyl::ZylDocument&) { return std::make_shared<FakeStyle>(journal); });
    zyl::AppServices::Set<zyl::ZylDocument::ThumbnailWriter>(
        [&journal](zyl::ZylView*, bool force) { journal.calls.append(force ? "thumbnail!" : "thumbnail"); });

    QPointer<zyl::ZylDocument> document = open(makeModel("Models", {2}));
    // The factories go while the document is open, so everything below relies on the instances it
    // already holds. The factory of the style model has to stay, because that model has not been
    // made yet.
    zyl::DocumentServices::Register<zyl::IModelExplorerModel>(nullptr);
    zyl::DocumentServices::Register<zyl::IThemingModel>(nullptr);
    zyl::DocumentServices::Register<zyl::IGSVModel>(nullptr);
    ASSERT_TRUE(document);
    // The order in which the models are bound to the city. The style model is missing, as it is
    // made only when it is asked for.
    EXPECT_EQ(journal.calls, QStringList({"gsv:Models", "theming:Models", "explorer:Models"}));
    const short trees = static_cast<short>(document->City()->Db()->GetClassID(L"Trees"));
    const short buildings = static_cast<short>(document->City()->Db()->GetClassID(L"Buildings"));
    EXPECT_FALSE(document->GetSelectionSet()->isSelectableClassID(trees));
    EXPECT_TRUE(document->GetSelectionSet()->isSelectableClassID(buildings));

    journal.calls.clear();
    // The signals are sent by hand; no feature is changed. This tests just the passing on to the
    // theming model.
    emit document->FeaturesChanged(buildings);
    emit document->FeatureChanged(buildings, 2);
    // Asked twice on purpose: each request calls init without force on the same model, hence the
    // two equal entries below.
    EXPECT_TRUE(document->GetStyleModel());
    EXPECT_TRUE(document->GetStyleModel());
    EXPECT_EQ(journal.calls, QStringList({QString("themes:%1").arg(buildings), QString("theme:%1:2").arg(buildings),
                                          "style:init", "style:init"}));

    journal.calls.clear();
    const auto modified = doctest::CountSignal(document.data(), &zyl::ZylDocument::Modified);
    document->ViewAt(0)->close();
    zyl::DocumentServices::Register<zyl::IStyleModel>(nullptr);
    EXPECT_FALSE(document);
    // When the last view goes, the themes are saved and the thumbnail is written without force;
    // the style model is released after that, when the document closes.
    EXPECT_EQ(journal.calls, QStringList({"saveThemes", "thumbnail", "style:reset!"}));
    EXPECT_EQ(*modified, 1);
}

TEST_F(DocumentListTest, OpenModelsAreTheFrameworksModels)
{
    zyl::ZylDocument* document = open(makeModel("Listed"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(zyl::ModelCity::GetActiveCity(), document->City());
    EXPECT_EQ(zyl::ModelCity::GetActiveCityDb(), document->City()->Db());
    // Both sides are compared as the same base class, since a conversion between classes may
    // change the address.
    EXPECT_EQ(application->getActiveCityModel().get(), static_cast<zyl::api::CoreCityModel*>(document->City().get()));
    vexa::DbHandle connection(zyl::ModelCity::GetActiveDBsPooledConnection());
    EXPECT_TRUE(connection);
    EXPECT_TRUE(application->IsOpenCityModel(document->Uri()));
    std::vector<std::shared_ptr<zyl::ModelCity>> models;
    // Collects the models that the application hands out one by one, and returns true for each of
    // them.
    struct Collect : zyl::IEnumerate<std::shared_ptr<zyl::ModelCity>> {
        std::vector<std::shared_ptr<zyl::ModelCity>>& out;
        explicit Collect(std::vector<std::shared_ptr<zyl::ModelCity>>& o) : out(o) {}
        bool operator()(const std::shared_ptr<zyl::ModelCity>& m) override
        {
            out.push_back(m);
            return true;
        }
    } collect(models);
    application->GetOpenCityModels(collect);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0], document->City());
    // The active document's command manager is the application's.
    EXPECT_EQ(application->ActiveCommandManager(), document->GetCommandManager());
    // The cast turns the document into the interface that the application returns, so that equal
    // pointers are compared.
    EXPECT_EQ(application->ActiveDocumentCommandTarget(), static_cast<zyl::ICommandActionTarget*>(document));

    zyl::CityInfo info;
    // The directory reads the details by the path of the file, here while the model is open in a
    // document.
    EXPECT_TRUE(zyl::CityDirectory::cityInfo(info, document->Uri()));
    EXPECT_EQ(info.name, QString("Listed"));
    EXPECT_EQ(info.description, QString("made by the test"));
    // A path without a file gives false, not an entry with empty fields.
    EXPECT_FALSE(zyl::CityDirectory::cityInfo(info, m_models + "/none.sqlite"));
}
