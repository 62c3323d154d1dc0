#pragma once

#include "pvframework_export.h"

#include "Data/SelectionSet.h"

#include <QObject>

#include <memory>

Q_DECLARE_INTERFACE(zyl::api::SelectionSet, "zyl::api::SelectionSet")

namespace zyl {

class Database;

// The framework's selection set: the core API's selection set as a QObject
// whose change notifications are Qt signals. Every selection operation is
// the core set's, called on this object. The class id of a signal is the
// one the core reports, widened to int; -1 means every class.
//
// Threads: the signals are emitted synchronously inside the core set's
// change, while it holds its own recursive lock; changes are made on the
// GUI thread.
class PVFRAMEWORK_EXPORT SelectionSet : public QObject, public api::SelectionSet {
    Q_OBJECT
    // qt_metacast("zyl::api::SelectionSet") gives the core part.
    Q_INTERFACES(zyl::api::SelectionSet)
public:
    SelectionSet(const std::shared_ptr<Database>& database, QObject* parent);
    ~SelectionSet() override;

signals:
    void SelectionWillChange(int classId);
    void SelectionChanged(int classId);
    void SelectableClassIDsHaveChanged();

protected:
    void signalSelectionWillChange(short classID) override;
    void signalSelectionHasChanged(short classID) override;
    void signalSelectableClassIDsHaveChanged() override;
};

} // namespace zyl
