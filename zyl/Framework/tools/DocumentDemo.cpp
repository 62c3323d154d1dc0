#include "DocumentDemo.h"

#include "Commands/CitySaveAsCommand.h"
#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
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
