// The breadcrumb bar over a three-level model: path buttons and their
// menus filtered by the include role, navigation by root button, path
// button and menu entry, and the cases that change nothing.

#include "WidgetTestFixture.h"

#include "LogCapture.h"
#include "Widgets/AddressBar.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

using zyl::AddressBar;

constexpr int IncludeRole = 37;

class AddressBarTest : public fwtest::WidgetTest {
protected:
    // Libraries and contents: A (B (C), x), D (y); contents have include
    // false, "Z" under D has no include value at all.
    void SetUp() override
    {
        fwtest::WidgetTest::SetUp();
        auto item = [](const QString& name, const QVariant& include) {
            auto* i = new QStandardItem(name);
            i->setData(include, IncludeRole);
            return i;
        };
        a = item("A", true);
        b = item("B", true);
        c = item("C", true);
        d = item("D", true);
        model.appendRow(a);
        model.appendRow(d);
        a->appendRow(b);
        a->appendRow(item("x", false));
        b->appendRow(c);
        d->appendRow(item("y", false));
        d->appendRow(new QStandardItem("Z"));
    }
    static QStringList texts(const AddressBar& bar)
    {
        QStringList out;
        for (QToolButton* button : bar.pathButtons())
            out << button->text();
        return out;
    }
    static QStringList menu(QToolButton* button)
    {
        QStringList out;
        if (button->menu())
            for (QAction* action : button->menu()->actions())
                out << action->text();
        return out;
    }

    QStandardItemModel model;
    QStandardItem *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(AddressBarTest, PathButtonsAndFilteredMenus)
{
    AddressBar bar;
    bar.setItem(a->index()); // before any model: nothing
    EXPECT_FALSE(bar.item().isValid());
    bar.setModel(&model, Qt::DisplayRole);
    bar.setIncludeRole(IncludeRole);
    EXPECT_TRUE(bar.pathButtons().isEmpty());
    bar.setItem(c->index());
    EXPECT_EQ(texts(bar), (QStringList{"A", "B", "C"}));
    const QList<QToolButton*> buttons = bar.pathButtons();
    EXPECT_EQ(menu(buttons[0]), QStringList{"B"});
    EXPECT_EQ(buttons[0]->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(menu(buttons[2]), QStringList());
    EXPECT_EQ(buttons[2]->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(bar.itemPath(), (QList<QModelIndex>{a->index(), b->index(), c->index()}));

    // A child without an include value is listed; all roles: everything.
    bar.setItem(d->index());
    EXPECT_EQ(menu(bar.pathButtons()[0]), QStringList{"Z"});
    bar.setIncludeRole(-1);
    EXPECT_EQ(menu(bar.pathButtons()[0]), (QStringList{"y", "Z"}));
}

TEST_F(AddressBarTest, NavigationEmitsAfterTheBarShowsTheItem)
{
    AddressBar bar;
    bar.setModel(&model, Qt::DisplayRole);
    bar.setIncludeRole(IncludeRole);
    bar.setItem(c->index());
    QList<QModelIndex> seen;
    QStringList shown;
    QObject::connect(&bar, &AddressBar::itemChanged, [&](const QModelIndex& index) {
        seen << index;
        shown << texts(bar).join('/');
    });
    // The current item's own button: no rebuild, still a signal.
    QToolButton* last = bar.pathButtons().last();
    last->click();
    EXPECT_EQ(bar.pathButtons().last(), last);
    // A menu entry in the middle of the path: cut behind it, continue with
    // the child.
    QMenu* top = bar.pathButtons()[0]->menu();
    ASSERT_NE(top, nullptr);
    top->actions()[0]->trigger(); // "B"
    // A path button further up.
    bar.pathButtons()[0]->click();
    // The root, twice.
    bar.rootButton()->click();
    bar.rootButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(seen, (QList<QModelIndex>{c->index(), b->index(), a->index(), QModelIndex(), QModelIndex()}));
    EXPECT_EQ(shown, (QStringList{"A/B/C", "A/B", "A", "", ""}));
}

TEST_F(AddressBarTest, ModelAndRoleChanges)
{
    AddressBar bar;
    bar.setModel(&model, Qt::DisplayRole);
    bar.setItem(b->index());
    bar.setModel(&model, Qt::DisplayRole);
    EXPECT_EQ(bar.item(), b->index());
    bar.setModel(&model, Qt::ToolTipRole);
    EXPECT_FALSE(bar.item().isValid());
    EXPECT_TRUE(bar.pathButtons().isEmpty());

    // An index of another model is refused with an ERROR line.
    QStandardItemModel other;
    other.appendRow(new QStandardItem("other"));
    bar.setModel(&model, Qt::DisplayRole);
    bar.setItem(a->index());
    zyltest::LogCapture log;
    bar.setItem(other.index(0, 0));
    EXPECT_EQ(bar.item(), a->index());
    EXPECT_TRUE(log.contains("AddressBar::setItem : Item index references different model."));

    bar.setModel(nullptr, Qt::DisplayRole);
    EXPECT_TRUE(bar.pathButtons().isEmpty());
    EXPECT_EQ(bar.model(), nullptr);
}

} // namespace
