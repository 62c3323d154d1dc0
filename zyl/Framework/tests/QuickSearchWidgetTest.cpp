/*
 * Checks how a quick search field ties its search types, the completions stored for a type, the
 * completer's model and its signals together. Two helpers read what a user would see: the
 * first-level suggestions and the button whose actions are the types. The tests activate a type by
 * name or through its action, then compare the checked type, the suggestions and the recorded
 * signals. Balloon tips and focus changes go through the event queue, so those tests must process
 * events before they look.
 */
#include "WidgetTestFixture.h"

#include "Widgets/DropDownHints.h"
#include "Widgets/QuickSearchWidget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QLineEdit>
#include <QToolTip>

using fwtest::WidgetTest;
using zyl::QuickSearchWidget;

namespace {

// Reads first-level rows alone, so the completion "Road.Width" counts as "Road". A completer
// without a model gives an empty list, the same result as a model without rows.
QStringList TopRows(const QuickSearchWidget& field)
{
    QStringList rows;
    const QAbstractItemModel* model = field.propCompleter()->model();
    for (int r = 0; model && r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString();
    return rows;
}

QToolButton* ButtonOf(const QuickSearchWidget& field)
{
    return field.findChild<QToolButton*>();
}

} // namespace

using QuickSearchWidgetTest = WidgetTest;

TEST_F(QuickSearchWidgetTest, TypeNamesMatchInAnyCaseCompletionKeysExactly)
{
    QuickSearchWidget field;
    EXPECT_EQ(field.completer(), field.propCompleter());
    EXPECT_EQ(ButtonOf(field)->toolTip(), QStringLiteral("Search"));
    EXPECT_TRUE(field.addSearchType(QStringLiteral("Literal")));
    EXPECT_TRUE(field.addSearchType(QStringLiteral("Wildcard")));
    EXPECT_FALSE(field.addSearchType(QStringLiteral("WILDCARD")));
    EXPECT_EQ(field.searchTypes(), (QStringList{"Literal", "Wildcard"}));
    EXPECT_TRUE(field.hasSearchType(QStringLiteral("literal")));
    EXPECT_EQ(ButtonOf(field)->actions().size(), 2);
    EXPECT_EQ(field.activeSearchType(), QString());

    // Type names ignore case, but the key of a completion list does not: "Wildcard" and "wildcard"
    // hold two separate lists here. A key that names no type, such as "Nothing", adds no type.
    field.addCompletions(QStringLiteral("Wildcard"), {QStringLiteral("Upper")});
    field.addCompletions(QStringLiteral("wildcard"), {QStringLiteral("lower")});
    field.addCompletions(QStringLiteral("Nothing"), {QStringLiteral("ignored")});
    QStringList changes;
    QObject::connect(&field, &QuickSearchWidget::searchTypeChanged, [&](const QString& t) { changes << t; });
    // Activating "wildcard" checks the type added as "Wildcard", while the signal and the
    // completion lookup use the text as passed. That is why the rows show "lower" and not "Upper".
    EXPECT_TRUE(field.setActiveSearchType(QStringLiteral("wildcard")));
    EXPECT_EQ(field.activeSearchType(), QStringLiteral("Wildcard"));
    EXPECT_EQ(ButtonOf(field)->toolTip(), QStringLiteral("Search Wildcard"));
    EXPECT_EQ(changes, (QStringList{"wildcard"}));
    EXPECT_EQ(TopRows(field), (QStringList{"lower"}));

    // An unknown type is refused before anything is told, so the count of changes stays at 1.
    EXPECT_FALSE(field.setActiveSearchType(QStringLiteral("Regular Expression")));
    EXPECT_EQ(changes.size(), 1);
    // An empty type keeps the checked one, empties the completer and still
    // tells.
    EXPECT_TRUE(field.setActiveSearchType(QString()));
    EXPECT_EQ(field.activeSearchType(), QStringLiteral("Wildcard"));
    EXPECT_TRUE(TopRows(field).isEmpty());
    EXPECT_EQ(changes.last(), QString());
}

TEST_F(QuickSearchWidgetTest, CompletionsFollowTheCheckedType)
{
    QuickSearchWidget field;
    field.addSearchType(QStringLiteral("Feature"));
    field.addSearchType(QStringLiteral("Literal"));
    field.setActiveSearchType(QStringLiteral("Feature"));
    // Adding to the checked type updates at once; two calls concatenate.
    field.addCompletions(QStringLiteral("Feature"), {QStringLiteral("Road.Width")});
    field.addCompletions(QStringLiteral("Feature"), {QStringLiteral("Building.Height")});
    // The rows come out sorted: "Building" stands before "Road" although it was added later.
    EXPECT_EQ(TopRows(field), (QStringList{"Building", "Road"}));
    // Adding to another type does not.
    field.addCompletions(QStringLiteral("Literal"), {QStringLiteral("Tree")});
    EXPECT_EQ(TopRows(field), (QStringList{"Building", "Road"}));
    // Clearing keeps the suggestions until the next activation.
    field.clearCompletions(QStringLiteral("Feature"));
    EXPECT_EQ(TopRows(field), (QStringList{"Building", "Road"}));
    // Activating the type that is already checked still reloads its completions, which are empty
    // by now.
    field.setActiveSearchType(QStringLiteral("Feature"));
    EXPECT_TRUE(TopRows(field).isEmpty());
    // The drop-down's choice goes through the same path.
    field.searchTypes();
    // Index 1 is the second type added, "Literal". "Tree" was stored while "Feature" was checked
    // and shows up only with this switch.
    ButtonOf(field)->actions().at(1)->trigger();
    EXPECT_EQ(field.activeSearchType(), QStringLiteral("Literal"));
    EXPECT_EQ(TopRows(field), (QStringList{"Tree"}));
    // Completion in the field is case-sensitive.
    EXPECT_EQ(field.propCompleter()->caseSensitivity(), Qt::CaseSensitive);
}

TEST_F(QuickSearchWidgetTest, RemovingTheCheckedTypeKeepsItsCompletions)
{
    QuickSearchWidget field;
    field.addSearchType(QStringLiteral("Feature"));
    field.addCompletions(QStringLiteral("Feature"), {QStringLiteral("Tree")});
    field.setActiveSearchType(QStringLiteral("Feature"));
    // Removal ignores case too. Completions are kept apart from the types, so adding "Feature"
    // again finds "Tree" without a new addCompletions call.
    field.removeSearchType(QStringLiteral("FEATURE"));
    EXPECT_EQ(field.activeSearchType(), QString());
    EXPECT_TRUE(field.searchTypes().isEmpty());
    EXPECT_TRUE(ButtonOf(field)->actions().isEmpty());
    field.addSearchType(QStringLiteral("Feature"));
    field.setActiveSearchType(QStringLiteral("Feature"));
    EXPECT_EQ(TopRows(field), (QStringList{"Tree"}));
}

TEST_F(QuickSearchWidgetTest, ReturnAndButtonSearch)
{
    QuickSearchWidget field;
    field.addSearchType(QStringLiteral("Feature"));
    field.setActiveSearchType(QStringLiteral("Feature"));
    field.show();
    field.activateWindow();
    field.setFocus();
    QList<QStringList> searches;
    QObject::connect(&field, qOverload<QString, QString>(&QuickSearchWidget::search),
                     [&](const QString& text, const QString& type) {
                         searches.append({text, type});
                     });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the search is already recorded on the next
    // line. An empty field searches as well, with an empty text.
    QCoreApplication::sendEvent(&field, &press);
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches.at(0), (QStringList{"", "Feature"}));
    field.setText(QStringLiteral("Road"));
    ButtonOf(field)->click();
    ASSERT_EQ(searches.size(), 2);
    EXPECT_EQ(searches.at(1), (QStringList{"Road", "Feature"}));
}

TEST_F(QuickSearchWidgetTest, BalloonTipShowsAfterTheQueue)
{
    QuickSearchWidget field;
    field.show();
    field.showBalloonTip(QStringLiteral("3 features found"));
    EXPECT_FALSE(QToolTip::isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("3 features found"));
    // The tool tip is shared by the whole application, so it is hidden before another test asks
    // whether one is visible.
    QToolTip::hideText();
}

// A tip may take the keyboard to the field first or leave it where it is;
// the focus never moves after the tip shows (that would hide it).
TEST_F(QuickSearchWidgetTest, BalloonTipTakesTheFocusBeforeItShowsOrLeavesIt)
{
    QWidget window;
    auto* field = new QuickSearchWidget(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take);
        // Each round starts with the focus in the other field, so the field can have it afterwards
        // only if showBalloonTip moved it.
        other->setFocus();
        QCoreApplication::processEvents();
        field->showBalloonTip(QStringLiteral("why"), take);
        // Several passes let queued focus changes and the tip take their turn. A focus change
        // arriving after the tip would hide it within these passes and fail the check below.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(field->hasFocus(), take);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QStringLiteral("why"));
        QToolTip::hideText();
    }
}
