/*
 * Drives the coordinate system picker through its child widgets, looked up by object name, and
 * compares what they show with the picker's model and the stored recent list. Most tests set a
 * search text or a current code and then read the count label, the selection or the emitted
 * signal. The recent list belongs to the fixture's application and not to a picker, so what one
 * picker accepts can be read back from there. The delegate test needs no picker and compares the
 * generated HTML directly.
 */
#include "WidgetTestFixture.h"

#include "Widgets/CSPickerModel.h"
#include "Widgets/CSPickerWidget.h"

#include "FrameworkConstants.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>

using fwtest::WidgetTest;
using zyl::CSPickerItemDelegate;
using zyl::CSPickerWidget;

namespace {

// The lookup matches both type and object name at any depth and gives null when either differs.
// Callers that dereference the result at once therefore depend on the names in the form.
template <typename T>
T* Child(const CSPickerWidget& picker, const char* name)
{
    return picker.findChild<T*>(QString::fromLatin1(name));
}

QString CountText(const CSPickerWidget& picker)
{
    return Child<QLabel>(picker, "labelCSCount")->text();
}

// Reads column 0 from top to bottom, so comparing the result with a list checks the order of the
// entries as well as their presence.
QStringList RecentCodes(const CSPickerWidget& picker)
{
    QStringList codes;
    auto* recent = Child<QTreeWidget>(picker, "treeWidgetRecent");
    for (int i = 0; i < recent->topLevelItemCount(); ++i)
        codes << recent->topLevelItem(i)->text(0);
    return codes;
}

const QString PickerRecent = QString::fromLatin1(zyl::MruListNames::CoordinateSystems);

} // namespace

using CSPickerWidgetTest = WidgetTest;

TEST_F(CSPickerWidgetTest, FormsHaveTheirObjectsAndTexts)
{
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup);
        CSPickerWidget picker(nullptr, popup);
        EXPECT_EQ(picker.objectName(), QStringLiteral("CSPickerWidget"));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select Coordinate System"));
        // The masked flags are turned into a bool so that they can be compared with popup:
        // frameless is expected for the popup form and for no other.
        EXPECT_EQ(bool(picker.windowFlags() & Qt::FramelessWindowHint), popup);
        for (const char* name : {"labelCSCount", "labelSearch", "label", "labelSelectedCS_2", "labelSelectedCode"})
            EXPECT_NE(Child<QLabel>(picker, name), nullptr) << name;
        auto* category = Child<QTreeView>(picker, "treeViewCat");
        auto* systems = Child<QTreeView>(picker, "treeViewCS");
        // These two must stop the test, since both pointers are dereferenced below.
        ASSERT_NE(category, nullptr);
        ASSERT_NE(systems, nullptr);
        EXPECT_EQ(category->maximumWidth(), 200);
        EXPECT_EQ(category->header()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Category"));
        EXPECT_EQ(Child<QTreeWidget>(picker, "treeWidgetRecent")->maximumHeight(), 95);
        // Both branches are cast because a conditional expression finds no common type for a tree
        // view pointer and a line edit pointer.
        EXPECT_EQ(picker.focusProxy(), popup ? static_cast<QWidget*>(systems)
                                             : static_cast<QWidget*>(Child<QLineEdit>(picker, "lineEditSearch")));
        // A child reports itself visible only once its window is shown, so the visibility checks
        // have to come after this call.
        picker.show();
        EXPECT_EQ(Child<QLineEdit>(picker, "lineEditSearch")->isVisible(), !popup);
        EXPECT_EQ(Child<QFrame>(picker, "frameButtons")->isVisible(), !popup);
        const int total = picker.model()->totalCount(picker.model()->index(0, 0));
        // One arg() call replaces both occurrences of %1: with a total of 500 the text reads "500
        // systems out of 500". Without a search the two numbers are equal.
        EXPECT_EQ(CountText(picker), QStringLiteral("Suggestions (%1 systems out of %1)").arg(total));
        EXPECT_TRUE(picker.currentCS().isEmpty());
        // The dialog form's OK waits for a selection.
        if (!popup)
            EXPECT_FALSE(Child<QDialogButtonBox>(picker, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
    }
}

TEST_F(CSPickerWidgetTest, SearchNarrowsAndKeepsTheSelectedCode)
{
    CSPickerWidget picker(nullptr, false);
    picker.show();
    auto* search = Child<QLineEdit>(picker, "lineEditSearch");
    auto* systems = Child<QTreeView>(picker, "treeViewCS");
    const int total = picker.model()->totalCount(picker.model()->index(0, 0));

    search->setText(QStringLiteral("UTM 32N"));
    picker.setCurrentCS(QStringLiteral("UTM84-32N"));
    EXPECT_EQ(picker.currentCS(), QStringLiteral("UTM84-32N"));
    EXPECT_TRUE(Child<QDialogButtonBox>(picker, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
    // The view lists the children of its root index, so counting the rows below that index gives
    // the number of systems on display.
    const int shown = picker.model()->rowCount(systems->rootIndex());
    EXPECT_GT(shown, 0);
    // Here the numbers differ, so two placeholders are used; the first arg() fills %1 and the
    // second fills %2.
    EXPECT_EQ(CountText(picker), QStringLiteral("Suggestions (%1 systems out of %2)").arg(shown).arg(total));

    // Still listed: stays current. No longer listed: the first system
    // becomes current without being selected; the selected code stays.
    search->setText(QStringLiteral("UTM zone"));
    EXPECT_EQ(systems->currentIndex().data().toString(), QStringLiteral("UTM84-32N"));
    search->setText(QStringLiteral("LL84"));
    EXPECT_NE(systems->currentIndex().data().toString(), QStringLiteral("UTM84-32N"));
    // Current index and selection are separate states of the selection model. The current index
    // has moved to another system while nothing is selected, and currentCS() still answers with
    // the code chosen earlier.
    EXPECT_TRUE(systems->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(picker.currentCS(), QStringLiteral("UTM84-32N"));

    search->setText(QStringLiteral("no such system anywhere"));
    // One top-level row remains even when nothing matches, so the count of rows is not a way to
    // detect an empty result; the label is.
    EXPECT_EQ(picker.model()->rowCount(), 1);
    EXPECT_EQ(CountText(picker), QStringLiteral("Suggestions (0 systems out of %1)").arg(total));
}

TEST_F(CSPickerWidgetTest, AcceptingPutsTheCodeInFrontOfTheRecentList)
{
    // First use: the list holds "LL84", listed with its description.
    {
        // This picker lives in its own scope and accepts nothing, so it shows the starting state
        // before the list is changed.
        CSPickerWidget picker(nullptr, false);
        picker.show();
        EXPECT_EQ(RecentCodes(picker), QStringList{QStringLiteral("LL84")});
        EXPECT_EQ(Child<QTreeWidget>(picker, "treeWidgetRecent")->topLevelItem(0)->text(1), QStringLiteral("WGS 84"));
    }
    CSPickerWidget picker(nullptr, false);
    // The signal is overloaded, and qOverload picks the signature that carries the code.
    QSignalSpy accepted(&picker, qOverload<const QString&>(&CSPickerWidget::accepted));
    // UTM84-32N is accepted twice to show that a repeated code moves instead of being added again.
    // After four rounds the order is EPSG:31467, UTM84-32N, UTM84-33N, XY-M; the fifth brings
    // UTM84-32N back to the front and leaves four entries. LL84 from the first use is not among
    // them.
    for (const char* code : {"XY-M", "UTM84-33N", "UTM84-32N", "EPSG:31467", "UTM84-32N"}) {
        picker.setCurrentCS(QString::fromLatin1(code));
        picker.accept();
    }
    ASSERT_EQ(accepted.size(), 5);
    EXPECT_EQ(accepted.last().at(0).toString(), QStringLiteral("UTM84-32N"));
    const QStringList expected{QStringLiteral("UTM84-32N"), QStringLiteral("EPSG:31467"), QStringLiteral("UTM84-33N"),
                               QStringLiteral("XY-M")};
    EXPECT_EQ(application->GetMRUStringList(PickerRecent), expected);
    picker.show();
    EXPECT_EQ(RecentCodes(picker), expected);
    picker.hide();
    // Hidden kinds are not listed.
    picker.showArbitraryCS(false);
    // The list is read after showing the picker again. XY-M is still stored but must not be
    // displayed.
    picker.show();
    EXPECT_FALSE(RecentCodes(picker).contains(QStringLiteral("XY-M")));
}

TEST_F(CSPickerWidgetTest, DelegateHighlightsMatchesOfTheSearchText)
{
    CSPickerItemDelegate delegate;
    const QColor colour(Qt::yellow);
    const QString span = QStringLiteral("<span style=\"background-color:#ffff00;\">");
    // The search text acts as a pattern: "4.3" matches "4-3" because the dot stands for one
    // character. An empty match, as "x*" gives on "ab", and an invalid pattern such as "(" add no
    // span. Markup characters are escaped around the match, so "<a&b>" keeps its meaning as text
    // while the span stays real markup.
    const struct {
        const char* search;
        const char* text;
        QString html;
    } cases[] = {
        {"", "WGS 84 / UTM zone 32N", QStringLiteral("WGS 84 / UTM zone 32N")},
        {"utm", "WGS 84 / UTM zone 32N", QStringLiteral("WGS 84 / ") + span + "UTM</span> zone 32N"},
        {"2", "UTM84-32N", QStringLiteral("UTM84-3") + span + "2</span>N"},
        {"4.3", "UTM84-32N", QStringLiteral("UTM8") + span + "4-3</span>2N"},
        {"a", "<a&b>", QStringLiteral("&lt;") + span + "a</span>&amp;b&gt;"},
        {"x*", "ab", QStringLiteral("ab")},
        {"(", "a(b", QStringLiteral("a(b")},
    };
    for (const auto& c : cases) {
        delegate.setFilter(QString::fromLatin1(c.search), Qt::CaseInsensitive);
        EXPECT_EQ(delegate.highlighted(QString::fromLatin1(c.text), colour), c.html) << c.search;
    }
}
