/*
 * Checks a completer for dotted property names, a drop-down tool button and the delegate that
 * paints hint rows. The completer is tested through the tree model it builds and through the
 * completions it offers for a prefix. The button is tested by triggering its actions and clicking
 * it. The delegate paints into an image in memory, and single pixels are compared with colours
 * picked to be easy to tell apart.
 */
#include "WidgetTestFixture.h"

#include "FrameworkConstants.h"
#include "Widgets/DropDownHints.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

using fwtest::WidgetTest;
using zyl::DropDownHintDelegate;
using zyl::DropDownToolButton;
using zyl::VexaPropCompleter;

namespace {

// Lists the first column of one level only, in model order; an invalid parent means the top level.
QStringList Rows(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(parent); ++r)
        rows << model->index(r, 0, parent).data().toString();
    return rows;
}

// Steps through the matches with setCurrentRow, because currentCompletion gives the text of the
// current row only. The completer keeps the prefix and the last row afterwards.
QStringList Completions(VexaPropCompleter& completer, const QString& prefix)
{
    completer.setCompletionPrefix(prefix);
    QStringList rows;
    for (int r = 0; r < completer.completionCount(); ++r) {
        completer.setCurrentRow(r);
        rows << completer.currentCompletion();
    }
    return rows;
}

} // namespace

using DropDownHintsTest = WidgetTest;

TEST_F(DropDownHintsTest, CompleterTreeLevelByLevel)
{
    // The names are given out of order on purpose: the tree comes out sorted on both levels, with
    // Height before Name under Building.
    VexaPropCompleter completer({QStringLiteral("Road.Width"), QStringLiteral("Building.Name"), QStringLiteral("Tree"),
                                 QStringLiteral("Building.Height")},
                                nullptr);
    EXPECT_EQ(completer.caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_EQ(completer.completionMode(), QCompleter::PopupCompletion);
    const QAbstractItemModel* model = completer.model();
    EXPECT_EQ(Rows(model), (QStringList{"Building", "Road", "Tree"}));
    EXPECT_EQ(Rows(model, model->index(0, 0)), (QStringList{"Height", "Name"}));
    EXPECT_EQ(Completions(completer, QString()), (QStringList{"Building", "Road", "Tree"}));
    // A trailing dot leaves an empty second part, which matches each child of Building. The
    // completions come back as full dotted paths, not as the child's name alone.
    EXPECT_EQ(Completions(completer, QStringLiteral("Building.")), (QStringList{"Building.Height", "Building.Name"}));
    // Both parts are matched without regard to case: "building.n" finds Building.Name but not
    // Building.Height.
    EXPECT_EQ(Completions(completer, QStringLiteral("building.n")), (QStringList{"Building.Name"}));
    EXPECT_EQ(completer.splitPath(QStringLiteral("Building.He")), (QStringList{"Building", "He"}));
    EXPECT_EQ(completer.pathFromIndex(QModelIndex()), QString());
}

TEST_F(DropDownHintsTest, CompleterModelRules)
{
    struct Case {
        QStringList names;
        QStringList top;
        QStringList firstChildren;
    } cases[] = {
        {{"a.b.c"}, {"a"}, {"b"}},
        {{}, {}, {}},
        // A repeated class.attribute adds a second child.
        {{"Road.Width", "Road.Width"}, {"Road"}, {"Width", "Width"}},
        // A plain name after a class is a separate item.
        {{"Road.Width", "Road"}, {"Road", "Road"}, {"Width"}},
        // A class.attribute after a plain name goes under it.
        {{"Road", "Road.Width"}, {"Road"}, {"Width"}},
    };
    // The order of the names matters: "Road.Width" followed by "Road" gives two top items, the
    // other way round only one.
    for (const Case& c : cases) {
        VexaPropCompleter completer(c.names, nullptr);
        const QAbstractItemModel* model = completer.model();
        EXPECT_EQ(Rows(model), c.top) << c.names.join(',').toStdString();
        if (!c.top.isEmpty()) {
            // The item with children sorts either way; find it.
            QStringList children;
            // Two items named Road tie in the sorting, so the children of all top rows are
            // gathered instead of relying on row 0.
            for (int r = 0; r < model->rowCount(); ++r)
                children += Rows(model, model->index(r, 0));
            EXPECT_EQ(children, c.firstChildren) << c.names.join(',').toStdString();
        }
    }
    VexaPropCompleter completer({QStringLiteral("x.y")}, nullptr);
    completer.clearCompletions();
    EXPECT_EQ(completer.model()->rowCount(), 0);
}

TEST_F(DropDownHintsTest, DropDownButtonKeepsItsCaption)
{
    DropDownToolButton button(QStringLiteral("Measure"));
    EXPECT_EQ(button.popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button.minimumWidth(), 50);
    EXPECT_EQ(button.styleSheet(), QString::fromLatin1(zyl::WidgetTexts::DropDownMenuStyle));
    // Two different icons are needed, as the cache keys compared below tell which action's icon
    // the button shows.
    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    QAction first(QIcon(red), QStringLiteral("Distance"), nullptr);
    QAction second(QIcon(blue), QStringLiteral("Area"), nullptr);
    int firstRuns = 0, secondRuns = 0;
    QObject::connect(&first, &QAction::triggered, [&] { ++firstRuns; });
    QObject::connect(&second, &QAction::triggered, [&] { ++secondRuns; });
    button.addAction(&first);
    button.addAction(&second);
    EXPECT_EQ(button.defaultAction(), &first);
    // QToolButton normally takes over the text of its default action, so the caption has to be put
    // back each time that action changes; the icon does follow the action.
    EXPECT_EQ(button.text(), QStringLiteral("Measure"));
    EXPECT_EQ(button.icon().cacheKey(), first.icon().cacheKey());
    // Choosing the second from the drop-down makes it the click's action.
    second.trigger();
    EXPECT_EQ(button.defaultAction(), &second);
    EXPECT_EQ(button.text(), QStringLiteral("Measure"));
    EXPECT_EQ(button.icon().cacheKey(), second.icon().cacheKey());
    button.click();
    // One run comes from trigger() and one from the click, which runs the default action.
    EXPECT_EQ(secondRuns, 2);
    EXPECT_EQ(firstRuns, 0);
}

TEST_F(DropDownHintsTest, HintDelegateArrowAndHighlight)
{
    DropDownHintDelegate delegate;
    EXPECT_EQ(DropDownHintDelegate::arrow(), QPolygon({QPoint(0, 0), QPoint(7, 0), QPoint(4, 4), QPoint(0, 0)}));
    QStandardItemModel model;
    auto* top = new QStandardItem(QStringLiteral("Top"));
    top->appendRow(new QStandardItem(QStringLiteral("Child")));
    model.appendRow(top);
    // A child index needs its parent's index; the delegate paints children and top-level rows
    // differently.
    const QModelIndex child = model.index(0, 0, model.index(0, 0));

    const QRect rect(0, 0, 120, 20);
    // Each call paints one row on a fresh white image, so no pixel is left over from an earlier
    // state.
    auto render = [&](const QModelIndex& index, QStyle::State state) {
        QImage image(rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = rect;
        option.state = state;
        option.palette.setColor(QPalette::Highlight, QColor(0, 200, 0));
        option.palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
        delegate.paint(&painter, option, index);
        // The painter has to let go of the image before it is returned.
        painter.end();
        return image;
    };
    // The arrow's origin: (right - 10, top + (height - 4) / 2); the triangle
    // is filled with the window-text colour.
    const QPoint arrow(rect.right() - 10, rect.top() + (rect.height() - 4) / 2);
    // QRect's right edge is 119 for a width of 120, so the arrow starts at (109, 8), and the pixel
    // tested, (112, 9), lies inside the triangle.
    const QImage plain = render(child, QStyle::State_Enabled);
    EXPECT_EQ(plain.pixelColor(arrow + QPoint(3, 1)), QColor(0, 0, 0));
    EXPECT_EQ(plain.pixelColor(5, 3), QColor(Qt::white));
    const QImage hover = render(child, QStyle::State_Enabled | QStyle::State_MouseOver);
    EXPECT_EQ(hover.pixelColor(5, 3), QColor(0, 200, 0));
    EXPECT_EQ(hover.pixelColor(0, 0), QColor(Qt::white)); // outside the box
    const QImage focused = render(child, QStyle::State_Enabled | QStyle::State_HasFocus);
    // The box's left edge: a dotted outline when focused, none on hover.
    auto edge = [](const QImage& image) {
        // A set drops repeated colours, so the check does not depend on where the dots of the
        // outline begin.
        QSet<QRgb> colours;
        for (int y = 3; y < 16; ++y)
            colours.insert(image.pixel(1, y));
        return colours;
    };
    // Focus alone also fills the box: the highlight green shows between the black dots.
    EXPECT_EQ(edge(focused), (QSet<QRgb>{QColor(0, 0, 0).rgb(), QColor(0, 200, 0).rgb()}));
    EXPECT_EQ(edge(hover), (QSet<QRgb>{QColor(0, 200, 0).rgb()}));
    // A top-level row is painted as a plain item: no arrow.
    const QImage topRow = render(model.index(0, 0), QStyle::State_Enabled);
    // Asks only that the pixel is not the arrow's black, since the style decides how a plain item
    // looks.
    EXPECT_NE(topRow.pixelColor(arrow + QPoint(3, 1)), QColor(0, 0, 0));
}
