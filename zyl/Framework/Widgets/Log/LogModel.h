#pragma once

#include "pvframework_export.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>

#include <log4cplus/appender.h>
#include <log4cplus/spi/loggingevent.h>

#include <mutex>
#include <vector>

namespace zyl {

// The system's log lines as a table, and at the same time a log4cplus
// appender that collects every event it is given (the program adds it to the
// root logger). Columns: "#" (row number from 0), "Level", "File", "Line",
// "Message". Rows only grow until clear() removes them all.
//
// Threads: append runs on whichever thread logs. It only queues a copy of the
// event under the process-wide mutex of all log models; the queued events
// become rows on the model's own (GUI) thread, in the order they were queued,
// so views are only ever touched there and each announced row is the row its
// event takes. Also a line logged on the GUI thread becomes a row only when
// that thread next processes events. rowCount and data take the mutex too;
// clear called on another thread is carried out on the model's thread.
//
// Lifetime: log4cplus holds the model by its shared count. The owner removes
// it from its loggers on the model's thread, and the last reference is
// dropped there, so the model is deleted on its own thread.
class PVFRAMEWORK_EXPORT LogModel : public QAbstractTableModel, public log4cplus::Appender {
public:
    enum Column : int { ColumnNumber = 0, ColumnLevel, ColumnFile, ColumnLine, ColumnMessage, ColumnCount };

    LogModel();
    ~LogModel() override;

    void close() override;
    // Removes all rows (and the events queued but not yet shown).
    virtual void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The level's name as log4cplus's level manager gives it.
    static QString LevelToString(int level);
    // The icon of the level's band from the application's resource folder; an
    // empty icon below DEBUG.
    static QIcon LevelToIcon(int level);
    // ERROR, WARN, INFO and DEBUG, in that order, each only when the shared
    // logger is enabled for it.
    static void GetLevelTextAndIcons(QList<QPair<QString, QIcon>>& levels);

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override;

private:
    static std::mutex& Mutex();
    // On the model's thread: turns the queued events into rows.
    void insertQueued();

    // Rows; changed on the model's thread only, read under the mutex.
    std::vector<log4cplus::spi::InternalLoggingEvent> m_events;
    // Events not yet rows, and whether an insertion is posted; both guarded
    // by the mutex.
    std::vector<log4cplus::spi::InternalLoggingEvent> m_queued;
    bool m_insertPosted = false;
};

} // namespace zyl
