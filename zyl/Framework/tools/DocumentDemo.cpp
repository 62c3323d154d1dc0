#include "DocumentDemo.h"

#include "Commands/CitySaveAsCommand.h"
#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"
#include "DemoOrbitTool.h"
#include "Tools/ToolManager.h"

#include "GrafoGraphicsContext.h"
#include "IImage.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QThread>
#include "Model/VexaTableModel.h"
#include "Widgets/VexaTableView.h"

#include "CityDatabase.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

void Print(const char* label, const QString& value)
{
    std::printf("%-28s %s\n", label, value.toUtf8().constData());
}

void PrintSelection(zyl::ZylDocument& document)
{
    const std::shared_ptr<zyl::Database>& db = document.City()->Db();
    std::vector<short> classes;
    struct Collect : zyl::IEnumerate<short> {
        std::vector<short>& ids;
        explicit Collect(std::vector<short>& target) : ids(target) {}
        bool operator()(const short& id) override
        {
            ids.push_back(id);
            return true;
        }
    } collect(classes);
    document.GetSelectionSet()->getUsedClassIDs(collect);
    int64_t total = 0;
    for (const short id : classes) {
        const int64_t count = document.GetSelectionSet()->queryCount(id, -1);
        if (count <= 0)
            continue;
        total += count;
        std::printf("%-28s %s: %lld\n", "Selected:", QString::fromStdWString(db->GetDBClassName(id)).toUtf8().constData(),
                    static_cast<long long>(count));
    }
    std::printf("%-28s %lld\n", "Selected in all:", static_cast<long long>(total));
}

// The main window of the demo with its data table docked.
class DemoMainWindow : public zyl::ZylMainWindow {
public:
    DemoMainWindow()
    {
        m_dock = new QDockWidget(QStringLiteral("Data Table"), this);
        m_dock->setObjectName(QStringLiteral("DataTableDock"));
        m_table = new zyl::VexaTableView(m_dock);
        m_dock->setWidget(m_table);
        addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    }
    void SetDataTableVisible(bool visible) override { m_dock->setVisible(visible); }
    bool IsDataTableVisible() const override { return m_dock->isVisible(); }
    void UpdateDataTable(const QString& className, const QString& filter, const QString& displayName) override
    {
        zyl::ZylMainWindow::UpdateDataTable(className, filter, displayName);
        m_table->setModel(GetDataTableModel().get());
    }
    void UpdateDataTableTitle() override
    {
        const std::shared_ptr<zyl::VexaTableModel> model = GetDataTableModel();
        m_dock->setWindowTitle(model && !model->displayName().isEmpty()
                                   ? QStringLiteral("Data Table - %1 (%2)").arg(model->displayName()).arg(model->rowCount())
                                   : QStringLiteral("Data Table"));
    }
    QString dockTitle() const { return m_dock->windowTitle(); }

private:
    QDockWidget* m_dock;
    zyl::VexaTableView* m_table;
};

} // namespace

namespace {

bool SavePng(const zyl::IImage& image, const QString& file)
{
    const int w = int(image.width()), h = int(image.height());
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        const unsigned char* p = image.lineData(uint64_t(y), 0);
        for (int x = 0; x < w; ++x, p += 4)
            out.setPixelColor(x, y, image.format() == zyl::IImage::BGRA ? QColor(p[2], p[1], p[0]) : QColor(p[0], p[1], p[2]));
    }
    return out.save(file, "PNG");
}

// Shows the main window with the document's view; the exit status.
int ShowDocument(zyl::ZylDocument& document, const DocumentDemoOptions& options)
{
    zyl::ZylView* view = document.ViewCount() > 0 ? document.ViewAt(0) : nullptr;
    zyl::ZylMainWindow* window = zyl::ZylApplication::Instance()->MainWindow();
    if (!view || !window) {
        std::fprintf(stderr, "The document has no view to show.\n");
        return 1;
    }
    // The mouse drives the camera through the view's default tool.
    DemoOrbitTool orbit;
    view->GetToolManager()->SetDefaultTool(&orbit);
    window->resize(1024, 768);
    window->show();
    view->setSlowDownEnabled(false);
    if (options.frames <= 0) {
        std::fflush(stdout);
        QApplication::exec();
        view->EmptyToolManager();
        return 0;
    }
    // Frames until the count is reached; the tiles load meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (view->framesPainted() < options.frames && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view->update();
        QThread::msleep(5);
    }
    std::printf("%-28s %d\n", "Frames drawn:", view->framesPainted());
    // The model point under the middle of the view, as the cursor
    // coordinate display shows it.
    {
        const QPoint middle(view->width() / 2, view->height() * 2 / 3);
        QMouseEvent move(QEvent::MouseMove, middle, view->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        zyl::Vec<3, double> cursor;
        if (view->lastCursorCoordinate(cursor))
            std::printf("%-28s %.6f %.6f %.3f\n", "Cursor coordinate:", cursor.x, cursor.y, cursor.z);
        else
            std::printf("%-28s none\n", "Cursor coordinate:");
    }
    // The storyboard in the model's frame, written beside the model and read
    // back as the program's view does at its tear-down and set-up.
    view->readReelcastState();
    std::printf("%-28s %s\n", "Reelcast written:", view->writeReelcastState() ? "true" : "false");
    std::printf("%-28s %s\n", "Reelcast read:", view->readReelcastState() ? "true" : "false");
    view->EmptyToolManager();
    if (options.screenshot.isEmpty())
        return 0;
    zyl::GrafoGraphicsContext* gc = view->GetGC();
    zyl::IImagePtr shot = gc ? gc->screenShot(nullptr) : zyl::IImagePtr();
    if (!shot || !SavePng(*shot, options.screenshot)) {
        std::fprintf(stderr, "The screenshot could not be saved to %s\n", options.screenshot.toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace

zyl::ZylMainWindow* MakeDemoMainWindow()
{
    return new DemoMainWindow();
}

int RunDocumentDemo(const DocumentDemoOptions& options)
{
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app->OpenDocument(QFileInfo(options.model).absoluteFilePath(), QString());
    if (!document) {
        std::fprintf(stderr, "The model could not be opened: %s\n", options.model.toUtf8().constData());
        return 1;
    }
    Print("Document:", document->Name());
    Print("Description:", document->Description());
    Print("Model file:", document->Uri());
    std::printf("%-28s %d\n", "Documents:", app->DocumentCount());

    const QString expression = options.selection.isEmpty() ? QStringLiteral("FeatId > 0") : options.selection;
    Print("Selection:", expression);
    QStringList messages;
    const bool selected = document->DoScriptSelection(expression, messages);
    for (const QString& message : messages)
        Print("Selection message:", message);
    Print("Selection applied:", selected ? QStringLiteral("true") : QStringLiteral("false"));
    PrintSelection(*document);

    if (auto* window = dynamic_cast<DemoMainWindow*>(app->MainWindow())) {
        window->UpdateDataTable(QStringLiteral("Buildings"), QString(), QStringLiteral("Buildings"));
        const std::shared_ptr<zyl::VexaTableModel> table = window->GetDataTableModel();
        const int rows = table ? table->rowCount() : 0;
        std::printf("%-28s %d rows, %d columns\n", "Data table:", rows, table ? table->columnCount() : 0);
        Print("Data table title:", window->dockTitle());
        if (table && rows > 0)
            Print("Data table first row:", table->index(0, 0).data().toString());
        if (table && !options.csvFile.isEmpty()) {
            table->exportToCsv(options.csvFile);
            Print("CSV:", options.csvFile);
        }
    }

    if (options.show)
        return ShowDocument(*document, options);
    if (!options.saveAs)
        return 0;
    zyl::CommandArguments arguments;
    arguments.insert(QLatin1String(zyl::CitySaveAsCommand::ArgDataURI), options.saveAsFolder);
    arguments.insert(QLatin1String(zyl::CitySaveAsCommand::ArgName), options.saveAsName);
    arguments.insert(QLatin1String(zyl::CitySaveAsCommand::ArgDescription),
                     QStringLiteral("A copy of %1").arg(document->Name()));
    const bool saved = app->ExecuteCommand(QLatin1String(zyl::CitySaveAsCommand::CommandName), arguments);
    Print("Save as:", saved ? QStringLiteral("true") : QStringLiteral("false"));
    zyl::ZylDocument* copy = app->ActiveDocument();
    if (!saved || !copy || copy == document) {
        std::fprintf(stderr, "The model could not be saved as %s in %s.\n", options.saveAsName.toUtf8().constData(),
                     options.saveAsFolder.toUtf8().constData());
        return 1;
    }
    Print("Copy:", copy->Name());
    Print("Copy description:", copy->Description());
    Print("Copy file:", copy->Uri());
    std::printf("%-28s %d\n", "Documents:", app->DocumentCount());
    return 0;
}
