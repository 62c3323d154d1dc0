#pragma once

// What the tests of the data sources dock share: the application of the
// test program, models made by plenvia-city on its demonstration data in a
// scratch folder, shapefiles written by ogr2ogr, files connected the way
// the program connects them, answers to the message boxes, and SQLite
// reading back what the dock stored.

#include "AppMessageBox.h"
#include "AtelioApp.h"
#include "ScratchFolder.h"
#include "ViewToolRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

// Readable texts in the messages of failed expectations.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace zyl {
class ZylDocument;
namespace api {
struct DataImportConfig;
}
} // namespace zyl

namespace dstest {

// The application of the test program: lists documents it did not open,
// several at a time (the dock follows whichever is activated).
class TestApp : public zyl::AtelioApp {
public:
    TestApp(int& argc, char** argv) : AtelioApp(argc, argv) {}
    void addDocument(zyl::ZylDocument* document) { AddDocumentToList(document); }

protected:
    bool SingleDocumentOnly() const override { return false; }
};

TestApp* app();

// Processes events until the condition holds or the time is up.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 60000);

// The demonstration data ("city.gpkg", "dem.tif", ...), made once.
const QString& DemoData();

// Runs a tool with an argument vector; its output on failure in `out`.
int Run(const QString& program, const QStringList& arguments, QString* out);

// A new model "<folder>/<name>.sqlite" with the given sources imported.
QString MakeModel(const QString& folder, const QString& name, const QStringList& imports, QString* out);

// A shapefile of one layer of the demonstration city ("buildings",
// "roads", "water"), written by ogr2ogr into the folder as <name>.shp.
QString WriteShapefile(const QString& folder, const QString& layer, const QString& name);

// Opens a model as a document of the application (without views).
zyl::ZylDocument* OpenDocument(const QString& path);
void CloseAllDocuments();

// Connects a file as the program does (the first provider that gives
// configurations), names the first configuration and stores it.
std::shared_ptr<zyl::api::DataImportConfig> ConnectFile(zyl::ZylDocument& document, const QString& path,
                                                        const QString& name);

// SQLite's own view of the model.
QStringList Query(const QString& model, const QString& sql);
int Count(const QString& model, const QString& sql);

// The message boxes asked, and their answers in turn (the default when
// none is left).
struct Boxes {
    QList<zyl::AppMessageBox::Request> asked;
    QList<QMessageBox::StandardButton> answers;
    void install();
    static void uninstall();
};

} // namespace dstest
