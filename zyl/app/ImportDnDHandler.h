#pragma once

#include "AppServices.h"
#include "Tools/ADragDropEventHandler.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <set>

namespace zyl {

class AtelioMainWindow;

// Imports data files dropped from the file manager on the main window of an
// open model: every dropped local file ("text/uri-list") that a data
// provider reads is connected to the active model as new data sources,
// their configurations are stored in the model, and the data sources dock
// comes up with them selected and their configuration dialog open. The
// files go the way of the dock's Add File (the window's DataSourceAdder):
// the import service chooses the providers of each file as everywhere in
// the program and connects it in the background behind the progress
// window, and the user chooses when a file gave several configurations.
// The main window keeps it in its drop chain while a model is open.
//
// The connecting runs after the drop event has returned to the event loop
// (a queued signal). GUI thread only.
class ImportDnDHandler : public zyl::ADragDropEventHandler {
    Q_OBJECT
public:
    ImportDnDHandler();
    ~ImportDnDHandler() override;

    bool dragEnterEvent(QWidget* widget, QDragEnterEvent* event) override;
    void dropEvent(QWidget* widget, QDropEvent* event) override;

    // The files of the drag in progress.
    const QStringList& PendingFiles() const { return m_pending; }
    // Whether a data provider reads the file.
    static bool HasProvider(const QString& path);

    // The data sources dock's part once the new data sources are stored:
    // select them and open their configuration. An entry of AppServices,
    // supplied by the data sources panel; unset, the new data sources are
    // only listed in the log.
    struct ReviewHook
        : zyl::AppService<void(AtelioMainWindow& window, QWidget* explorer, const std::set<int64_t>& ids)> {};

    // The ids of the data sources the last drop stored.
    const std::set<int64_t>& LastDataSources() const { return m_lastIds; }

signals:
    void dropped();
    // After a drop was handled: the number of data sources stored.
    void imported(int count);

private slots:
    void onDropped();

private:
    QStringList m_pending;
    std::set<int64_t> m_lastIds;
};

} // namespace zyl
