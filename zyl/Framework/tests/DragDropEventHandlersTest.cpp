/*
 * Sends hand-made Qt drag events through a zyl::DragDropEventHandlers chain and checks which
 * handlers hear of them and in what order. The enter event is offered to the handlers in list
 * order until one accepts; move, drop and leave then go to that current handler alone. Recording
 * handlers write every call into one journal vector per test, and the expected journal is the main
 * check. Further tests take the current handler away in mid-drag, by removal or by destruction,
 * and expect the rest of the drag to reach nobody.
 */
#include "Tools/ADragDropEventHandler.h"
#include "Tools/DragDropEventHandlers.h"

#include "WidgetTestFixture.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes "<name>:enter", ":move", ":drop", ":leave" into a shared journal
// and takes the drag when told to.
class RecordingHandler : public zyl::ADragDropEventHandler {
public:
    // The journal is borrowed, not owned, so it has to outlive the handler; the tests declare it
    // before the chain and the handlers for that reason.
    RecordingHandler(std::string name, bool accepts, std::vector<std::string>* journal)
        : m_name(std::move(name))
        , m_accepts(accepts)
        , m_journal(journal)
    {
    }
    // Only the return value answers the offer. The event itself is left alone, so an accepted
    // enter event is the chain's doing.
    bool dragEnterEvent(QWidget* widget, QDragEnterEvent*) override
    {
        lastWidget = widget;
        m_journal->push_back(m_name + ":enter");
        return m_accepts;
    }
    void dragMoveEvent(QWidget*, QDragMoveEvent*) override
    {
        // Journal first: onMove may take this handler out of its chain, and the move must be on
        // record by then.
        m_journal->push_back(m_name + ":move");
        if (onMove)
            onMove();
    }
    void dropEvent(QWidget*, QDropEvent*) override { m_journal->push_back(m_name + ":drop"); }
    void dragLeaveEvent(QWidget*, QDragLeaveEvent*) override { m_journal->push_back(m_name + ":leave"); }

    QWidget* lastWidget = nullptr;
    std::function<void()> onMove;

private:
    std::string m_name;
    bool m_accepts;
    std::vector<std::string>* m_journal;
};

// One whole drag over the chain: enter, move, drop, leave. Whether the
// enter was accepted.
struct Drag {
    QMimeData data;
    // The events keep the address of data, which is declared first and so is destroyed last.
    QDragEnterEvent enter{QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier};
    QDragMoveEvent move{QPoint(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier};
    QDropEvent drop{QPointF(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier};
    QDragLeaveEvent leave;

    // Starts out refused, so Run can return true only if the event was accepted on the way.
    Drag() { enter.ignore(); }
    // Move, drop and leave are sent even after a refused enter: it is up to the chain to hold them
    // back. The leave after a drop also shows that the handler is still current once the drop is
    // done.
    bool Run(zyl::DragDropEventHandlers& chain, bool withDrop = true)
    {
        chain.dragEnterEvent(&enter);
        chain.dragMoveEvent(&move);
        if (withDrop)
            chain.dropEvent(&drop);
        chain.dragLeaveEvent(&leave);
        return enter.isAccepted();
    }
};

using DropLines = std::vector<std::string>;

} // namespace

// Qt's drag events ask the window system for the default action: each test
// has an application object.
class DragDropChain : public fwtest::WidgetTest {};

TEST_F(DragDropChain, TheFirstAcceptingHandlerGetsTheRestOfTheDrag)
{
    struct Case {
        const char* what;
        bool acceptA, acceptB;
        bool disabled;
        bool accepted;
        DropLines journal;
    };
    // In the first row a refuses, so b is asked and gets the rest; in the second a accepts and b
    // never hears of the drag. In the last row both would accept, yet the disabled chain leaves
    // the journal empty.
    const Case cases[] = {
        {"only the second accepts", false, true, false, true, {"a:enter", "b:enter", "b:move", "b:drop", "b:leave"}},
        {"both accept: the first takes it", true, true, false, true, {"a:enter", "a:move", "a:drop", "a:leave"}},
        {"none accepts: refused, nobody gets the rest", false, false, false, false, {"a:enter", "b:enter"}},
        {"a disabled chain asks nobody", true, true, true, false, {}},
    };
    QWidget* widget = reinterpret_cast<QWidget*>(0x1000); // only passed on, never used
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropLines journal;
        zyl::DragDropEventHandlers chain(widget);
        auto a = std::make_shared<RecordingHandler>("a", c.acceptA, &journal);
        auto b = std::make_shared<RecordingHandler>("b", c.acceptB, &journal);
        chain.append(a);
        chain.append(b);
        chain.setDragDropDisabled(c.disabled);
        EXPECT_EQ(chain.isDragDropDisabled(), c.disabled);
        Drag drag;
        EXPECT_EQ(drag.Run(chain), c.accepted);
        EXPECT_EQ(journal, c.journal);
        // Handler a is first in the list, so any entry means it was asked; in the disabled case
        // its lastWidget is still null.
        if (!journal.empty())
            EXPECT_EQ(a->lastWidget, widget);
    }
}

TEST_F(DragDropChain, ARemovedHandlerGetsNothingMoreOfTheDrag)
{
    DropLines journal;
    zyl::DragDropEventHandlers chain;
    auto a = std::make_shared<RecordingHandler>("a", true, &journal);
    chain.append(a);
    Drag drag;
    chain.dragEnterEvent(&drag.enter);
    EXPECT_EQ(chain.currentHandler(), a.get());
    // The test still holds a, so it is the removal and not the handler's end that clears the
    // current handler.
    chain.remove(a);
    EXPECT_EQ(chain.currentHandler(), nullptr);
    chain.dragMoveEvent(&drag.move);
    chain.dropEvent(&drag.drop);
    chain.dragLeaveEvent(&drag.leave);
    EXPECT_EQ(journal, (DropLines{"a:enter"}));

    // Removed by index, and removed by the chain's own owner while the drag
    // runs: the handler is destroyed and the chain forgets it.
    journal.clear();
    // The inner scope drops the test's own reference. The chain is then the sole owner, and the
    // weak pointer expires only if removeAt leaves no other reference behind.
    std::weak_ptr<RecordingHandler> watch;
    {
        auto b = std::make_shared<RecordingHandler>("b", true, &journal);
        watch = b;
        chain.append(b);
    }
    chain.dragEnterEvent(&drag.enter);
    chain.removeAt(0);
    EXPECT_TRUE(watch.expired());
    chain.dragMoveEvent(&drag.move);
    chain.dragLeaveEvent(&drag.leave);
    EXPECT_EQ(journal, (DropLines{"b:enter"}));
}

TEST_F(DragDropChain, AHandlerThatRemovesItselfDuringAMoveFinishesThatCallOnly)
{
    DropLines journal;
    zyl::DragDropEventHandlers chain;
    std::weak_ptr<RecordingHandler> watch;
    {
        auto a = std::make_shared<RecordingHandler>("a", true, &journal);
        watch = a;
        RecordingHandler* raw = a.get();
        // Captures the raw pointer: a shared one kept inside the handler's own onMove would hold
        // it alive for good, and watch would never expire.
        a->onMove = [&chain, raw] {
            for (int i = 0; i < chain.count(); ++i) {
                if (chain.at(i).get() == raw)
                    chain.removeAt(i);
            }
        };
        chain.append(a);
    }
    Drag drag;
    // Drop and leave are still sent after the removal and find no current handler; the enter keeps
    // its accepted state.
    EXPECT_TRUE(drag.Run(chain));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(journal, (DropLines{"a:enter", "a:move"}));
}

TEST_F(DragDropChain, AHandlerHeldTwiceStaysCurrentUntilItsLastEntryGoes)
{
    DropLines journal;
    zyl::DragDropEventHandlers chain;
    auto a = std::make_shared<RecordingHandler>("a", true, &journal);
    auto b = std::make_shared<RecordingHandler>("b", false, &journal);
    chain.append(a);
    // The list is now b, a, a. On enter b refuses and the first a accepts.
    chain.insert(0, b);
    chain.append(a);
    EXPECT_EQ(chain.count(), 3);
    EXPECT_EQ(chain.at(0), b);
    EXPECT_TRUE(chain.contains(a));
    EXPECT_EQ(chain.at(3), nullptr);
    chain.removeAt(7); // ignored
    EXPECT_EQ(chain.count(), 3);

    Drag drag;
    chain.dragEnterEvent(&drag.enter);
    // Takes out one entry, not both: the count goes from 3 to 2, and a still gets the move. The
    // second remove takes the last entry, so the leave is not delivered.
    chain.remove(a);
    EXPECT_EQ(chain.count(), 2);
    chain.dragMoveEvent(&drag.move);
    chain.remove(a);
    EXPECT_FALSE(chain.contains(a));
    chain.dragLeaveEvent(&drag.leave);
    EXPECT_EQ(journal, (DropLines{"b:enter", "a:enter", "a:move"}));
    chain.clear();
    EXPECT_TRUE(chain.isEmpty());
}

TEST_F(DragDropChain, ADestroyedCurrentHandlerIsNotCalled)
{
    DropLines journal;
    zyl::DragDropEventHandlers chain;
    // A handler that someone deletes outright while the chain still lists it
    // (a handler is a QObject; deleteLater and parents delete that way).
    auto* raw = new RecordingHandler("a", true, &journal);
    // The deleter does nothing, because the test deletes the handler itself; a normal one would
    // delete it a second time.
    chain.append(std::shared_ptr<zyl::ADragDropEventHandler>(raw, [](zyl::ADragDropEventHandler*) {}));
    Drag drag;
    chain.dragEnterEvent(&drag.enter);
    delete raw;
    // The chain's list entry still holds the old address here, so the current handler has to be
    // tracked by the object's lifetime and not by the list.
    EXPECT_EQ(chain.currentHandler(), nullptr);
    chain.dragMoveEvent(&drag.move);
    chain.dropEvent(&drag.drop);
    EXPECT_EQ(journal, (DropLines{"a:enter"}));
}
