// propertybrowser-demo: a tree browser and a group-box browser side by side,
// both over the same group, integer and variant properties, so that an edit
// in one shows in the other. With --screenshot FILE the window is drawn into
// a PNG file and the program ends.
#include "QtGroupBoxPropertyBrowser.h"
#include "QtGroupPropertyManager.h"
#include "QtIntPropertyManager.h"
#include "QtProperty.h"
#include "QtSpinBoxFactory.h"
#include "QtTreePropertyBrowser.h"
#include "QtVariantEditorFactory.h"
#include "QtVariantProperty.h"
#include "QtVariantPropertyManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    // Must exist before any widget is created, and outlives the window because locals are
    // destroyed in reverse order.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("propertybrowser-demo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a tree and a group-box property browser."));
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Draw the window into a PNG file and end."), QStringLiteral("FILE"));
    parser.addOption(screenshot);
    // Ends the program itself for the help option or an unknown option, so no window is built in
    // those cases.
    parser.process(app);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Property browsers"));
    auto* layout = new QHBoxLayout(&window);

    // The window is the parent of the managers, factories and browsers, which are therefore
    // deleted with it and need no delete here.
    auto* groups = new QtGroupPropertyManager(&window);
    auto* ints = new QtIntPropertyManager(&window);
    auto* variants = new QtVariantPropertyManager(&window);
    auto* spinBoxes = new QtSpinBoxFactory(&window);
    auto* variantEditors = new QtVariantEditorFactory(&window);

    QtProperty* geometry = groups->addProperty(QStringLiteral("Geometry"));
    QtProperty* storeys = ints->addProperty(QStringLiteral("Storeys"));
    // A new integer property holds 0, so this range already lifts the value to 1 before the next
    // line makes it 4.
    ints->setRange(storeys, 1, 80);
    ints->setValue(storeys, 4);
    geometry->addSubProperty(storeys);
    QtProperty* height = variants->addProperty(QVariant::Double, QStringLiteral("Roof height"));
    variants->setAttribute(height, QStringLiteral("decimals"), 2);
    variants->setAttribute(height, QStringLiteral("minimum"), 0.0);
    variants->setValue(height, 12.5);
    geometry->addSubProperty(height);
    QtProperty* lanes = ints->addProperty(QStringLiteral("Lanes"));
    ints->setRange(lanes, 0, 8);
    // The step sets how far one spin box click goes, here 2, 4, 6, 8; it does not restrict the
    // values that can be set.
    ints->setSingleStep(lanes, 2);
    ints->setValue(lanes, 2);
    geometry->addSubProperty(lanes);

    QtProperty* identity = groups->addProperty(QStringLiteral("Identity"));
    QtProperty* name = variants->addProperty(QVariant::String, QStringLiteral("Name"));
    variants->setValue(name, QStringLiteral("Town hall"));
    identity->addSubProperty(name);
    QtProperty* id = variants->addProperty(QVariant::Int, QStringLiteral("ID"));
    variants->setValue(id, 1042);
    id->setEnabled(false);
    identity->addSubProperty(id);
    QtProperty* favourite = variants->addProperty(QVariant::Bool, QStringLiteral("Favorite"));
    variants->setValue(favourite, true);
    identity->addSubProperty(favourite);
    QtProperty* priority = ints->addProperty(QStringLiteral("Priority"));
    ints->setValue(priority, 3);
    priority->setModified(true);
    identity->addSubProperty(priority);

    auto* tree = new QtTreePropertyBrowser(&window);
    // The group manager gets no factory, since a group has no value to edit. Both browsers share
    // the same two factories.
    tree->setFactoryForManager(ints, spinBoxes);
    tree->setFactoryForManager(variants, variantEditors);
    tree->setPropertiesWithoutValueMarked(true);
    tree->setRootIsDecorated(false);
    tree->setResizeMode(QtTreePropertyBrowser::Interactive);
    tree->setSplitterPosition(120);
    // The same property objects go into both browsers; this sharing is what makes an edit on one
    // side show on the other.
    tree->addProperty(geometry);
    tree->addProperty(identity);

    auto* boxes = new QtGroupBoxPropertyBrowser(&window);
    boxes->setFactoryForManager(ints, spinBoxes);
    boxes->setFactoryForManager(variants, variantEditors);
    boxes->addProperty(geometry);
    boxes->addProperty(identity);

    layout->addWidget(tree, 1);
    layout->addWidget(boxes, 1);
    window.resize(760, 360);
    window.show();
    // The tree shows an open editor, as a user editing the height sees it.
    tree->editItem(tree->items(height).value(0));

    if (!parser.isSet(screenshot))
        return app.exec();
    // The callback runs only once the event loop below has started; the 200 ms give the window
    // time to be laid out and painted. Capturing by reference works because the locals of main
    // live until exec returns.
    QTimer::singleShot(200, &app, [&]() {
        const QString file = parser.value(screenshot);
        if (!window.grab().save(file, "PNG")) {
            std::fprintf(stderr, "propertybrowser-demo: cannot write %s\n", qPrintable(file));
            app.exit(1);
            // Keeps the exit with 0 from following the exit with 1.
            return;
        }
        app.exit(0);
    });
    // Returns the code passed to exit in the callback: 0 for a written picture, 1 for a failed
    // one.
    return app.exec();
}
