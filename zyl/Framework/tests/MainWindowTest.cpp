// The main window base: title, geometry and state, the close guard, the
// progress polling, the list of document views and its drag-and-drop chain.

#include "Utils/DialogRunner.h"
#include "DocumentTestSupport.h"

#include "Model/VexaTableModel.h"
#include "Progress.h"
#include "Tools/ADragDropEventHandler.h"

#include "Database.h"
#include "DbHandle.h"
#include "Table.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QSemaphore>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

namespace {

using doctest::DocumentTest;
using doctest::TestView;

// Closes the next modal window (a message box) and records its text.
// Closes the next modal dialog once the dialog runner announces it, noting
// the text of a message box.
struct ModalCloser {
    // One "title: text" entry for a message box. A modal of another type is closed as well but
    // leaves no entry here, so an empty list does not prove that nothing was opened.
    QStringList texts;
    QMetaObject::Connection connection;
    // The lambda below captures this and is connected without a context object, so nothing but
    // this handle ends the connection. Disconnecting a handle that was never connected, or was
    // dropped already, does nothing.
    ~ModalCloser() { QObject::disconnect(connection); }
    // Call this before the action that opens the dialog. A modal dialog blocks its caller, so the
    // test gets no chance to close it afterwards.
    void arm()
    {
        connection =
            QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened, [this](QObject* opened) {
                // Disconnecting first makes one arm() good for one dialog; a second dialog needs a
                // second call.
                QObject::disconnect(connection);
                auto* modal = qobject_cast<QWidget*>(opened);
                // The cast gives null for a null modal too, so an opened object that is not a
                // widget passes through both checks untouched.
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    texts.append(box->windowTitle() + QStringLiteral(": ") + box->text());
                // The text is read before this point, since closing a box may also delete it.
                if (modal)
                    modal->close();
            });
    }
};

// Runs against the window and application of the base fixture. The tests open real model files
// through open(makeModel(...)) and then look at the window through its public queries.
class MainWindowTest : public DocumentTest {
protected:
    // Calls a slot by its name, which works whatever its access level, and runs it before
    // returning. The result is false when the window has no such slot, so tests assert on it to
    // catch a renamed slot.
    bool invoke(const char* slot) { return QMetaObject::invokeMethod(window, slot, Qt::DirectConnection); }
    // The full title while no view is active. It is compared literally, so a change to the names,
    // the build number or the bitness text must be made here too.
    QString baseTitle() const { return QStringLiteral("Plenvia Test Makers Plenvia Test: Build 42 (64-bit)"); }
};

// The title follows the active view: plain at first, extended by the opened document, and plain
// again once no view is active.
TEST_F(MainWindowTest, TitleWithAndWithoutModel)
{
    EXPECT_EQ(window->GenerateWindowTitle(), baseTitle());
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Titled City")));
    ASSERT_NE(document, nullptr);
    // The model's name and its folder.
    EXPECT_EQ(window->GenerateWindowTitle(),
              baseTitle() + QStringLiteral(" - %1 (%2)")
                                .arg(document->City()->GetName(),
                                     QDir::toNativeSeparators(QFileInfo(document->Uri()).absolutePath())));
    // The comparison above uses GetName() on both sides and would also pass with a wrong name, so
    // the name is checked against a literal here.
    EXPECT_EQ(document->City()->GetName(), QStringLiteral("Titled City"));
    EXPECT_EQ(window->windowTitle(), window->GenerateWindowTitle());
    // The document stays open; clearing the active view is enough to take the model out of the
    // title.
    window->SetActiveDocumentView(nullptr);
    EXPECT_EQ(window->windowTitle(), baseTitle());
}

// Settings written in full screen must hold the normal geometry, or the next start would come up
// in full screen with the size of the screen. Writing them must not leave full screen either.
TEST_F(MainWindowTest, GeometryAndStateRoundTripFromFullScreen)
{
    window->resize(640, 480);
    window->show();
    // Read from the shown window instead of assuming 640 by 480, as a minimum size or the window
    // system may have changed the request.
    const QRect normal = window->normalGeometry();
    window->ShowFullScreen(true);
    ASSERT_TRUE(window->IsFullScreen());
    window->WriteSettings();
    EXPECT_TRUE(window->IsFullScreen());
    QSettings* settings = application->UserSettings();
    const QByteArray geometry = settings->value(QStringLiteral("MainWindow/geometry")).toByteArray();
    EXPECT_FALSE(geometry.isEmpty());
    EXPECT_FALSE(settings->value(QStringLiteral("MainWindow/state")).toByteArray().isEmpty());

    // A plain main window decodes the saved bytes, so the check covers what restoreGeometry()
    // makes of them. The size is compared and the position is not.
    QMainWindow other;
    ASSERT_TRUE(other.restoreGeometry(geometry));
    EXPECT_FALSE(other.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_EQ(other.normalGeometry().size(), normal.size());
    window->ShowFullScreen(false);
    EXPECT_FALSE(window->IsFullScreen());
}

// Holds a task in the global thread pool while the window is asked to close, and expects a message
// box and a refusal with nothing torn down.
TEST_F(MainWindowTest, CloseIsRefusedWhileAPoolTaskRuns)
{
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Busy")));
    ASSERT_NE(document, nullptr);
    window->show();
    // Starts at zero, so the task blocks in acquire() until release() adds one. The task holds a
    // reference to this local and must therefore end before the test returns.
    QSemaphore release;
    QFuture<void> task = QtConcurrent::run([&release] { release.acquire(); });
    // Waits until the pool counts an active thread; a close tried earlier could find the pool idle
    // and go through.
    while (QThreadPool::globalInstance()->activeThreadCount() == 0)
        QThread::msleep(1);
    ModalCloser closer;
    closer.arm();
    EXPECT_FALSE(window->close());
    // Released before the first ASSERT, which would return from the test and leave the task
    // waiting on a destroyed semaphore.
    release.release();
    task.waitForFinished();
    ASSERT_EQ(closer.texts.size(), 1);
    EXPECT_EQ(closer.texts[0],
              QStringLiteral("Application Shutdown: The application couldn't be closed due to running tasks!"));
    // The refusal has to come before any document is closed: the window, its document and its
    // active view are all still there.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(application->DocumentCount(), 1);
    EXPECT_NE(window->ActiveDocumentView(), nullptr);
}

// A document that refuses to close must stop the window too.
TEST_F(MainWindowTest, RefusedDocumentCloseKeepsTheWindowShown)
{
    // The cast gives null for a failed open as well as for a document of another type, so the one
    // assertion below covers both.
    auto* document = dynamic_cast<doctest::TestDocument*>(open(makeModel(QStringLiteral("Stubborn"))));
    ASSERT_NE(document, nullptr);
    window->show();
    document->refuseClose = true;
    // Asks the guard directly instead of calling close(), and the document must survive the
    // question.
    EXPECT_FALSE(window->AllowWindowClose());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(application->DocumentCount(), 1);
    // Lifts the refusal again, so that it does not stand in the way when the document is closed
    // later.
    document->refuseClose = false;
}

// The window polls slowly at 2000 while idle and speeds up to 250 while a progress object exists.
// The timer keeps running in both states, as it is what notices the next operation.
TEST_F(MainWindowTest, ProgressPollingIntervals)
{
    EXPECT_EQ(window->progressPollInterval(), 2000);
    EXPECT_TRUE(window->isProgressPollActive());
    {
        // The object's lifetime stands for the running operation; the end of the block ends it
        // before the next update.
        zyl::Progress running(L"working", 10, zyl::Progress::InterruptStop);
        // The interval is chosen inside this slot, so it is called directly instead of waiting for
        // the timer to fire.
        ASSERT_TRUE(invoke("OnModelessProgressUpdate"));
        EXPECT_EQ(window->progressPollInterval(), 250);
        EXPECT_TRUE(window->isProgressPollActive());
    }
    ASSERT_TRUE(invoke("OnModelessProgressUpdate"));
    EXPECT_EQ(window->progressPollInterval(), 2000);
    EXPECT_TRUE(window->isProgressPollActive());
}

// AddDocumentView() reports a refusal by returning false and must leave the list as it was, for a
// view already listed as well as for a null document or a null view.
TEST_F(MainWindowTest, AddingAViewTwiceIsRefused)
{
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Twice")));
    ASSERT_NE(document, nullptr);
    // Opening the document has already listed this view, which makes the first call below a
    // duplicate.
    zyl::ZylView* view = document->ViewAt(0);
    ASSERT_EQ(window->documentViews().size(), 1);
    EXPECT_FALSE(window->AddDocumentView(document, view));
    EXPECT_FALSE(window->AddDocumentView(nullptr, view));
    EXPECT_FALSE(window->AddDocumentView(document, nullptr));
    EXPECT_EQ(window->documentViews().size(), 1);
}

// With WA_DeleteOnClose the view schedules its own deletion when closed. Removal with deletion
// requested must not delete it a second time.
TEST_F(MainWindowTest, RemovingAViewThatDeletesItselfDeletesItOnce)
{
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Selfish")));
    ASSERT_NE(document, nullptr);
    auto* view = new TestView();
    view->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(window->AddDocumentView(document, view));
    QPointer<TestView> guard(view);
    window->RemoveDocumentView(view, true);
    // A deferred delete waits for an event loop, and none runs here, so the pending ones are
    // delivered by hand before the guard is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(window->documentViews().size(), 1);
    // A view not listed: nothing happens.
    TestView unlisted;
    // This view lives on the stack, so deleting it would be an error: the window has to look it up
    // in its list before acting on it.
    window->RemoveDocumentView(&unlisted, true);
    EXPECT_EQ(window->documentViews().size(), 1);
}

// Counts the calls it gets and answers a drag enter with a fixed verdict, so a test can see how
// far an event travelled along the chain.
class AcceptingHandler : public zyl::ADragDropEventHandler {
public:
    bool accept = true;
    int enters = 0, drops = 0;
    // Returning false passes the event on to the next handler, and returning true claims the drag.
    bool dragEnterEvent(QWidget*, QDragEnterEvent*) override
    {
        ++enters;
        return accept;
    }
    void dropEvent(QWidget*, QDropEvent*) override { ++drops; }
};

// The first handler declines and the second accepts. Both see the enter event, but the drop goes
// to the one that accepted.
TEST_F(MainWindowTest, DragEventsGoToTheWindowsChain)
{
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_EQ(window->dragDropEventHandlers().parentWidget(), window);
    // The test keeps its own shared pointers to read the counters after the chain has been given
    // the handlers.
    auto first = std::make_shared<AcceptingHandler>();
    first->accept = false;
    auto second = std::make_shared<AcceptingHandler>();
    window->dragDropEventHandlers().append(first);
    window->dragDropEventHandlers().append(second);
    // Both events hold a plain pointer to this data, so it has to outlive them.
    QMimeData mime;
    mime.setText(QStringLiteral("dragged"));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Sent after the enter event, because the answers to that one decide who gets the drop.
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    EXPECT_EQ(first->enters, 1);
    EXPECT_EQ(second->enters, 1);
    EXPECT_EQ(first->drops, 0);
    EXPECT_EQ(second->drops, 1);
    window->dragDropEventHandlers().clear();
}

// The signals are emitted by hand, so the tests below concern the reaction to a property name and
// not a real change of the model.
TEST_F(MainWindowTest, ModelNameChangeRetitlesAndCoordinateSystemChangeIsForwarded)
{
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("Renamed")));
    ASSERT_NE(document, nullptr);
    auto forwarded = doctest::CountSignal(document, &zyl::ZylDocument::UserCsHasChanged);
    // The name itself does not change, so the title is blanked first; finding it filled afterwards
    // proves that it was set again.
    window->setWindowTitle(QString());
    emit document->City()->CityPropertyModified(L"Name");
    EXPECT_EQ(window->windowTitle(), window->GenerateWindowTitle());
    emit document->City()->CityPropertyModified(L"CoordSysWkt");
    EXPECT_EQ(*forwarded, 1);
    // A null property name must be tolerated and count as neither property, so the counter stays
    // at 1.
    emit document->City()->CityPropertyModified(nullptr);
    EXPECT_EQ(*forwarded, 1);
}

// Follows one table model from its first query through filters and edits until its document is
// closed.
TEST_F(MainWindowTest, DataTableFollowsFeatureChangesAndDocumentRemoval)
{
    doctest::ModelContent content;
    content.buildings = 4;
    const QString path = makeModel(QStringLiteral("Tabled"), content);
    zyl::ZylDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(window->GetDataTableModel());
    window->UpdateDataTable(QStringLiteral("Buildings"), QString(), QStringLiteral("Buildings"));
    // Held for the rest of the test: later updates change this same object, so a view showing it
    // need not be given another model.
    const std::shared_ptr<zyl::VexaTableModel> table = window->GetDataTableModel();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->displayName(), QStringLiteral("Buildings"));
    // A subset filter restricts the rows.
    window->UpdateDataTable(QStringLiteral("Buildings"), QStringLiteral("FeatId > 2"), QStringLiteral("Subset"));
    // Four buildings were made, and the filter on ids above 2 leaves two of them.
    EXPECT_EQ(table->rowCount(), 2);
    window->UpdateDataTable(QStringLiteral("Buildings"), QString(), QStringLiteral("Buildings"));

    // A change of another class leaves the table; one of its class re-queries.
    {
        // The inner block ends the handle's life before the table queries again. The deletion
        // alone does not refresh the table; the signal below does.
        vexa::DbHandle connection(document->City()->Db()->GetPooledConnection());
        (*static_cast<vexa::Database*>(connection))[L"Buildings"]->Delete(int64_t(1));
    }
    const int queries = table->queryCount();
    // The signal carries a class id, and a mismatch must not cost a query. The count is compared
    // with a baseline, since the filter updates above ran queries too.
    emit document->FeaturesChanged(document->City()->Db()->GetClassID(L"Markups"));
    EXPECT_EQ(table->queryCount(), queries);
    emit document->FeaturesChanged(document->City()->Db()->GetClassID(L"Buildings"));
    EXPECT_EQ(table->queryCount(), queries + 1);
    EXPECT_EQ(table->rowCount(), 3);

    // The table outlives the document through the pointer held here, and has to empty itself.
    // SQLite removes the log file when the last connection to a database closes, so one left
    // behind would betray a connection still open.
    application->CloseAllDocuments();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 0);
    // The table, which the window keeps for the next model, keeps no
    // connection to the closed one: its file is closed, with no write-ahead
    // log beside it.
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}

// Each switch must drop the link to the previous document before making the next one.
TEST_F(MainWindowTest, SwitchingViewsLeavesOneForwardingToTheNewDocument)
{
    zyl::ZylDocument* first = open(makeModel(QStringLiteral("First")));
    zyl::ZylDocument* second = open(makeModel(QStringLiteral("Second")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto toFirst = doctest::CountSignal(first, &zyl::ZylDocument::UserCsHasChanged);
    auto toSecond = doctest::CountSignal(second, &zyl::ZylDocument::UserCsHasChanged);
    auto changes = doctest::CountSignal(window, &zyl::ZylMainWindow::ActiveDocumentViewChanged);
    // The document opened last is the active one, so the first switch below is a real change.
    ASSERT_EQ(window->ActiveDocumentView(), second->ViewAt(0));
    window->SetActiveDocumentView(first->ViewAt(0));
    window->SetActiveDocumentView(second->ViewAt(0));
    window->SetActiveDocumentView(first->ViewAt(0));
    window->SetActiveDocumentView(first->ViewAt(0)); // the same view: nothing
    // First, second, first makes three changes; the repeated call adds none.
    EXPECT_EQ(*changes, 3);
    // If old links were kept, the first document would hear this twice, having been activated
    // twice, and the second would hear it as well.
    emit window->UserCsHasChanged();
    EXPECT_EQ(*toFirst, 1);
    EXPECT_EQ(*toSecond, 0);
}

} // namespace
