// framework-demo --widgets: one window that shows each of the framework's
// reusable widgets. With --screenshot FILE the window is drawn into FILE
// (PNG) once it is on screen and the program ends; otherwise it runs until
// the window is closed.

#include "WidgetsDemo.h"

#include "SRSCoordSys.h"
#include "TableDef.h"
#include "Widgets/ButtonSlider.h"
#include "Widgets/CSLineEdit.h"
#include "Widgets/CityExtentWidget.h"
#include "Widgets/Charts/ChartsWidget.h"
#include "Widgets/DoubleSliderWidget.h"
#include "Widgets/DropDownHints.h"
#include "Widgets/ExpressionLineEdit.h"
#include "Widgets/ExtendedLineEdit.h"
#include "Widgets/JSEdit.h"
#include "Widgets/LengthUnitComboBox.h"
#include "Widgets/LineEditButton.h"
#include "Widgets/ProgressBarEx.h"
#include "Widgets/QuickSearchWidget.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

// Uses the application-wide style, so a QApplication must exist before the first call.
QIcon StandardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

// Builds the form of line edits, search, tree and coordinate fields. Each widget gets the box, or
// a widget inside it, as its Qt parent, and the box itself belongs to parent, so nothing here is
// deleted by hand.
QWidget* Fields(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("Line edits with buttons"), parent);
    auto* form = new QFormLayout(box);
    auto* inside = new zyl::LineEditButton(QStringLiteral("LL84"), box);
    inside->setButtonIcon(StandardIcon(QStyle::SP_FileDialogContentsView));
    form->addRow(QStringLiteral("LineEditButton (right inside):"), inside);
    auto* outside = new zyl::LineEditButton(QStringLiteral("rounded, left outside"), box);
    outside->setButtonIcon(StandardIcon(QStyle::SP_DirOpenIcon));
    outside->setRoundedCornerRadius(5);
    outside->setButtonPosition(zyl::LineEditButton::LeftOutside);
    form->addRow(QStringLiteral("LineEditButton (left outside):"), outside);

    auto* extended = new zyl::ExtendedLineEdit(box);
    extended->setText(QStringLiteral("12.5"));
    // Both actions are children of the field, so they end with it.
    auto* unit = new QAction(QStringLiteral("m"), extended);
    auto* clear = new QAction(StandardIcon(QStyle::SP_DialogResetButton), QStringLiteral("Clear"), extended);
    extended->registerButton(unit);
    extended->registerButton(clear);
    form->addRow(QStringLiteral("ExtendedLineEdit:"), extended);

    auto* combo = new zyl::ExtendedComboBox(box);
    combo->addItems({QStringLiteral("Height * 2"), QStringLiteral("Width")});
    combo->registerButton(
        new QAction(StandardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Expression"), combo));
    form->addRow(QStringLiteral("ExtendedComboBox:"), combo);

    // The value-or-expression field over a small source table, in metres.
    auto* expression = new zyl::ExpressionLineEdit(box, L"RoofHeight", zyl::LengthUnitType);
    expression->setObjectName(QStringLiteral("demoExpressionLineEdit"));
    {
        // The table is described by its columns alone and gets no rows. The count 3 given to
        // source.Initialize must follow the size of this array when a column is added. Array and
        // table are locals of this block and end with it.
        vexa::ColumnDef columns[3];
        columns[0].Initialize(L"Height", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
        columns[1].Initialize(L"Roof Height", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
        columns[2].Initialize(L"Name", vexa::ColumnDef::String, 0, vexa::Value(), nullptr);
        vexa::TableDef source;
        source.Initialize(L"Source", L"Source", columns, 3, -1, -1, 0);
        expression->set(source, zyl::ClassTypeBuildings, nullptr);
    }
    // Names the second column of the table above. Its name holds a space, so it stands in double
    // quotes within the expression; a rename there must be repeated here.
    expression->setEditText(QStringLiteral("\"Roof Height\" * 1.5"));
    expression->setUnit(zyl::Meters);
    form->addRow(QStringLiteral("ExpressionLineEdit:"), expression);

    form->addRow(QStringLiteral("LengthUnitComboBox:"), new zyl::LengthUnitComboBox(box));

    auto* search = new zyl::QuickSearchWidget(box);
    search->setButtonIcon(StandardIcon(QStyle::SP_FileDialogContentsView));
    // These strings serve as keys: the two calls after the loop find their type by the same text,
    // "Literal", so a type renamed here must be renamed there too.
    for (const char* type : {"Literal", "Wildcard", "Regular Expression"})
        search->addSearchType(QString::fromLatin1(type));
    search->setActiveSearchType(QStringLiteral("Literal"));
    search->addCompletions(QStringLiteral("Literal"),
                           {QStringLiteral("Building.Height"), QStringLiteral("Building.Name"),
                            QStringLiteral("Road.Width"), QStringLiteral("Tree")});
    search->setPlaceholderText(QStringLiteral("Search"));
    form->addRow(QStringLiteral("QuickSearchWidget:"), search);

    // Created without a parent because it is nested: addRow below hands it to the form. The button
    // and the tree placed in it are children of the box.
    auto* buttons = new QHBoxLayout;
    auto* measure = new zyl::DropDownToolButton(QStringLiteral("Measure"), box);
    measure->addAction(new QAction(StandardIcon(QStyle::SP_ArrowRight), QStringLiteral("Distance"), measure));
    measure->addAction(new QAction(StandardIcon(QStyle::SP_ArrowUp), QStringLiteral("Height"), measure));
    buttons->addWidget(measure);
    auto* tree = new QTreeView(box);
    // A view does not take ownership of its model, so the tree is made the model's parent to have
    // both end together.
    auto* model = new QStandardItemModel(tree);
    auto* classes = new QStandardItem(QStringLiteral("Building"));
    classes->appendRow(new QStandardItem(QStringLiteral("Height")));
    classes->appendRow(new QStandardItem(QStringLiteral("Name")));
    model->appendRow(classes);
    tree->setModel(model);
    tree->setHeaderHidden(true);
    // setItemDelegate does not take ownership either, hence the tree as the delegate's parent.
    tree->setItemDelegate(new zyl::DropDownHintDelegate(tree));
    // Expands only what the model holds at this moment, so it has to follow setModel and the rows
    // added above.
    tree->expandAll();
    tree->setFixedHeight(80);
    buttons->addWidget(tree);
    form->addRow(QStringLiteral("DropDownToolButton, hints:"), buttons);

    auto* coordSys = new zyl::CSLineEdit(box);
    coordSys->setObjectName(QStringLiteral("demoCSLineEdit"));
    coordSys->setCoordSys(zyl::SRSCoordSys::Create(L"LL84"));
    form->addRow(QStringLiteral("CSLineEdit:"), coordSys);
    auto* extent = new zyl::CityExtentWidget(box);
    extent->setObjectName(QStringLiteral("demoCityExtentWidget"));
    // Copies the starting system across by hand: the connection below is made after coordSys got
    // its value, so no signal would deliver it.
    extent->setCoordSys(coordSys->coordSys());
    extent->setExtent(zyl::BBox<2, double>(zyl::Vec<2, double>(8.5, 47.3), zyl::Vec<2, double>(8.6, 47.4)));
    // With extent as the context object, Qt drops the connection when either widget is destroyed,
    // and the lambda never runs with a dangling pointer.
    QObject::connect(coordSys, &zyl::CSLineEdit::coordSysChanged, extent,
                     [coordSys, extent] { extent->setCoordSys(coordSys->coordSys()); });
    form->addRow(QStringLiteral("CityExtentWidget:"), extent);
    return box;
}

// Shows two states side by side: a bar at a known value with its details expanded, and one without
// a known end that is already interrupted.
QWidget* Progress(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("ProgressBarEx"), parent);
    auto* layout = new QVBoxLayout(box);
    auto* loading = new zyl::ProgressBarEx(zyl::ProgressBarEx::Cancel, box);
    loading->setRange(0, 100);
    loading->setValue(42);
    loading->setDescription(QStringLiteral("Importing the buildings, roads, trees and terrain of the inner city "
                                           "from the survey office's delivery of this spring"));
    // 4,210 of 10,000 is 42.1 percent, which agrees with the value 42 set above. Both are fixed
    // sample numbers, so change them together.
    loading->setExpandedWidget(new QLabel(QStringLiteral("Buildings: 4,210 of 10,000")));
    loading->setExpanderButtonVisible(true);
    loading->setExpanded(true);
    layout->addWidget(loading);
    auto* stopping = new zyl::ProgressBarEx(zyl::ProgressBarEx::Stop, box);
    // Minimum and maximum both 0 is Qt's convention for a busy indicator, so no value is set for
    // this bar.
    stopping->setRange(0, 0);
    stopping->setDescription(QStringLiteral("Generating tiles"));
    stopping->setInterrupted(true);
    layout->addWidget(stopping);
    return box;
}

// Builds the script editor with a short sample program; the text is only displayed, nothing here
// runs it.
QWidget* Script(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("JSEdit"), parent);
    auto* layout = new QVBoxLayout(box);
    auto* editor = new JSEdit(box);
    editor->setColor(JSEdit::Background, QColor(QStringLiteral("#202020")));
    editor->setColor(JSEdit::Text, QColor(QStringLiteral("#F0F0F0")));
    // Both names occur in the sample text below, spelled the same way.
    editor->setKnownIds({QStringLiteral("SOURCE.NAME"), QStringLiteral("height")});
    // The sample holds a block comment over two lines, a line comment, a regular expression
    // literal, numbers and a string with escaped quotes, so one glance covers the cases that are
    // easy to colour wrongly.
    editor->setPlainText(QStringLiteral("/* Copies the name and\n   doubles the height. */\n"
                                        "var name = SOURCE.NAME; // from the source\n"
                                        "if (height > 3.5 && /^[A-Z]/.test(name)) {\n"
                                        "    height = Math.round(height * 2);\n"
                                        "    label = \"Tall \\\"\" + name;\n"
                                        "}\n"));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setMinimumSize(360, 170);
    layout->addWidget(editor);
    return box;
}

// The content browser's view slider, two decimal sliders and the chart
// form (which asks its service only when the setting names one).
QWidget* Sliders(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("ButtonSlider, DoubleSliderWidget, ChartsWidget"), parent);
    auto* layout = new QHBoxLayout(box);
    auto* view = new zyl::ButtonSlider(box);
    // The continuous buttons carry the values 128, 64 and 32, the discrete ones negative values,
    // so a discrete choice cannot be mistaken for a size between 32 and 128.
    view->addButton(zyl::ButtonSlider::ContinuousButton, 1, QStringLiteral("Large Icons"), 128);
    view->addButton(zyl::ButtonSlider::ContinuousButton, 2, QStringLiteral("Medium Icons"), 64);
    view->addButton(zyl::ButtonSlider::ContinuousButton, 3, QStringLiteral("Small Icons"), 32);
    view->addButton(zyl::ButtonSlider::DiscreteButton, 4, QStringLiteral("List"), -1);
    view->addButton(zyl::ButtonSlider::DiscreteButton, 5, QStringLiteral("Details"), -2);
    view->addButton(zyl::ButtonSlider::DiscreteButton, 6, QStringLiteral("Tree"), -3);
    // Halfway between two buttons: (128 + 64) / 2 = 96, a value that belongs to no button of its
    // own.
    view->setValue(96);
    layout->addWidget(view);
    auto* decimals = new QVBoxLayout;
    decimals->addWidget(new zyl::DoubleSliderWidget(box, 0.0, 1.0, 0.35, Qt::Horizontal, 2, true, true, -100, 100,
                                                    QStringLiteral("Opacity")));
    decimals->addWidget(new zyl::DoubleSliderWidget(box, 0.0, 100.0, 42.0, Qt::Horizontal, 0, false, true, 0, 1000,
                                                    QStringLiteral("Height")));
    // The sliders and the chart both have stretch 1 and the view slider has 0, so extra width goes
    // to those two.
    layout->addLayout(decimals, 1);
    auto* charts = new zyl::ChartsWidget(box);
    charts->setMinimumWidth(300);
    layout->addWidget(charts, 1);
    return box;
}

} // namespace

// Needs a running QApplication, whose event loop it starts. Without a file it returns the loop's
// exit code, otherwise 0 or 1 for the picture.
int RunWidgetsDemo(const QString& screenshot)
{
    // Lives on the stack and owns all that is built below; its children are deleted when the
    // function returns, after the event loop has ended.
    QWidget window;
    window.setObjectName(QStringLiteral("WidgetsDemo"));
    window.setWindowTitle(QStringLiteral("Plenvia Framework Widgets"));
    auto* layout = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    left->addWidget(Fields(&window));
    left->addWidget(Progress(&window));
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(Script(&window), 1);
    right->addWidget(Sliders(&window));
    layout->addLayout(right, 1);
    window.resize(1300, 900);
    window.show();
    if (screenshot.isEmpty())
        return QApplication::exec();
    bool saved = false;
    // The delay gives the event loop time to lay out and paint the window first. Capturing by
    // reference is sound because exec() below keeps this function, and so its locals, alive until
    // the loop ends.
    QTimer::singleShot(300, &window, [&] {
        // The format is fixed, so a name such as shot.jpg still receives PNG data.
        saved = window.grab().save(screenshot, "PNG");
        QApplication::quit();
    });
    // Returns after quit() above, or earlier if the window is closed before the timer fires; saved
    // is then still false and the result is 1.
    QApplication::exec();
    if (!saved)
        std::fprintf(stderr, "The screenshot could not be written.\n");
    return saved ? 0 : 1;
}
