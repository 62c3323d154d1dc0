// content-browser-viewer: the content library browser in a window of its
// own, over the test content manager (sample libraries in a fresh folder
// under the user's data folder, removed when the window closes), so that
// the browser can be tried as a user would.
//
//   content-browser-viewer [--view tree|column|list] [--select ID]
//                          [--screenshot FILE.png]
//
// --view picks the view, --select selects and shows an item by its id (in
// the list view: opens its library), --screenshot writes the window into a
// PNG file and ends. It prints the number of libraries and contents shown
// and the view. Exit status 0, 1 when the settings or the application
// could not be loaded or the picture not written, 64 for bad arguments.

#include <clocale>
#include <cstdio>
#include <cstring>

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPixmap>
#include <QThread>
#include <QTreeView>

#include "Content/ContentBrowser.h"
#include "Content/ContentModel.h"
#include "ZylApplication.h"
#include "ZylMainWindow.h"

namespace {

class ViewerApplication : public zyl::ZylApplication {
public:
    ViewerApplication(int& argc, char** argv) : zyl::ZylApplication(argc, argv) {}
    QString GetName() const override { return QStringLiteral("Plenvia Content Browser"); }
    QString GetVersion() const override { return QStringLiteral("0.1"); }
    int GetVersionYear() const override { return 2026; }
    int GetBuildNumber() const override { return 1; }
    int GetBuildBits() const override { return int(sizeof(void*) * 8); }
    QString GetOrganizationName() const override { return QStringLiteral("Plenvia"); }
    QString GetOrganizationDomain() const override { return QStringLiteral("plenvia.example"); }

protected:
    zyl::ZylMainWindow* MainWindowFactory() override { return nullptr; }
};

// The browser with its protected parts in reach of the viewer.
class ViewerBrowser : public zyl::ContentBrowser {
public:
    using zyl::ContentBrowser::ContentBrowser;
    using zyl::ContentBrowser::itemView;
    using zyl::ContentBrowser::modelToProxy;
    using zyl::ContentBrowser::showLibrary;
};

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// The libraries and contents below parent.
void Count(const zyl::ContentModel& model, const QModelIndex& parent, int& libraries, int& contents)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (model.isLibrary(index)) {
            ++libraries;
            Count(model, index, libraries, contents);
        } else {
            ++contents;
        }
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: content-browser-viewer [--view tree|column|list] [--select ID] "
                         "[--screenshot FILE.png]\n");
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    QString style = QStringLiteral("tree"), select, screenshot;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
        if (std::strcmp(argv[i], "--view") == 0 && hasValue)
            style = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--select") == 0 && hasValue)
            select = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue)
            screenshot = QString::fromLocal8Bit(argv[++i]);
        else
            return Usage();
    }
    if (style != QLatin1String("tree") && style != QLatin1String("column") && style != QLatin1String("list"))
        return Usage();

    ViewerApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // A picture taken unattended asks nothing (the usage-data question of a
    // first start).
    if (!screenshot.isEmpty())
        app.SetUseDialogsEnabled(false);
    if (!app.LoadSettings()) {
        std::fprintf(stderr, "The application settings could not be loaded.\n");
        return 1;
    }
    if (!app.Initialize()) {
        std::fprintf(stderr, "Failed to Initialize the application\n");
        return 1;
    }

    int status = 0;
    {
        ViewerBrowser browser;
        browser.setWindowTitle(QStringLiteral("Content Browser - test libraries"));
        browser.resize(style == QLatin1String("column") ? 860 : 520, 640);
        QMetaObject::invokeMethod(&browser, "viewTestContentManager");
        browser.setContentViewStyle(style == QLatin1String("column") ? zyl::ContentBrowser::ColumnViewStyle
                                    : style == QLatin1String("list") ? zyl::ContentBrowser::ListViewStyle
                                                                     : zyl::ContentBrowser::TreeViewStyle);
        browser.show();
        Settle(200);
        int libraries = 0, contents = 0;
        if (const zyl::ContentModel* model = browser.contentModel())
            Count(*model, QModelIndex(), libraries, contents);
        const char* views[] = {"list", "column", "tree"};
        const int shown = browser.contentViewStyle();
        std::printf("Test libraries: %d libraries, %d contents; view: %s\n", libraries, contents,
                    shown >= 0 && shown < 3 ? views[shown] : "none");
        std::fflush(stdout);
        if (!select.isEmpty() && browser.contentModel()) {
            const QModelIndex item = browser.modelToProxy(browser.contentModel()->index(select));
            if (!item.isValid()) {
                std::fprintf(stderr, "No item has the id %s.\n", qPrintable(select));
            } else if (style == QLatin1String("list")) {
                browser.showLibrary(item.data(zyl::ContentModel::IsLibraryRole).toBool() ? item : item.parent());
            } else if (QAbstractItemView* view = browser.itemView()) {
                if (auto* tree = qobject_cast<QTreeView*>(view)) {
                    for (QModelIndex up = item.parent(); up.isValid(); up = up.parent())
                        tree->setExpanded(up, true);
                }
                view->setCurrentIndex(item);
                browser.selectItem(select, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                view->scrollTo(item);
            }
            // The column view slides to the new column.
            Settle(800);
        }
        if (!screenshot.isEmpty()) {
            if (!browser.grab().save(screenshot)) {
                std::fprintf(stderr, "The picture could not be written to %s.\n", qPrintable(screenshot));
                status = 1;
            }
        } else {
            status = app.exec();
        }
    }
    return status;
}
