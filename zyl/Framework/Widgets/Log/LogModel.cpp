/*
 * Gathers log events from whichever thread logs and shows them as table rows on the model's own
 * thread. An event travels from append into m_queued, then through a posted insertQueued into
 * m_events, which rowCount and data read. One mutex guards both vectors and the posted flag. It
 * isn't recursive, so it must be free whenever Qt's begin and end calls run, because attached
 * views answer them by calling rowCount and data. The static helpers turn a level into its text
 * and icon, both for the cells and for the view's menu.
 */
#include "Widgets/Log/LogModel.h"

#include "ZylApplication.h"

#include "Log.h"

#include <QCoreApplication>
#include <QThread>

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <mutex>

namespace zyl {

namespace {

// Indexed by section in headerData, so the order must follow the Column enum.
constexpr const char* HeaderTexts[LogModel::ColumnCount] = {"#", "Level", "File", "Line", "Message"};

// Icons of the level bands, relative to the application's resource folder.
constexpr char ErrorIcon[] = "/Visual_Assets/Icons/Common/activity_error_16x16.png";
constexpr char WarnIcon[] = "/Visual_Assets/Icons/Common/warning_16.png";
constexpr char InfoIcon[] = "/Visual_Assets/Icons/Common/generic_information_16x16.png";
constexpr char DebugIcon[] = "/Visual_Assets/Icons/Common/lights_32.png";

constexpr int OfferedLevels[] = {LogLevel::Error, LogLevel::Warn, LogLevel::Info, LogLevel::Debug};

} // namespace

LogModel::LogModel() = default;

LogModel::~LogModel()
{
    // log4cplus expects this call from the destructor of the derived appender: it closes the
    // appender while the overridden close() can still be reached.
    destructorImpl();
}

std::mutex& LogModel::Mutex()
{
    // A standard mutex rather than a QMutex: its waits are visible to the
    // thread checker, whose build of Qt is not instrumented.
    static std::mutex mutex;
    return mutex;
}

void LogModel::close() {}

void LogModel::append(const log4cplus::spi::InternalLoggingEvent& event)
{
    bool post = false;
    {
        std::unique_lock<std::mutex> lock(Mutex());
        m_queued.push_back(event);
        // The flag stays set from the first post until insertQueued takes the queue, so 100 events
        // logged in between cost one posted call, not 100.
        if (!m_insertPosted) {
            m_insertPosted = true;
            post = true;
        }
    }
    if (!post)
        return;
    // Always posted, also on the model's own thread: inserting here would run
    // the views' slots inside log4cplus's appender lock, and a slot that logs
    // would come back into it. Dropped by Qt when the model goes first.
    QMetaObject::invokeMethod(
        this, [this] { insertQueued(); }, Qt::QueuedConnection);
}

void LogModel::insertQueued()
{
    std::vector<log4cplus::spi::InternalLoggingEvent> batch;
    int first = 0;
    {
        std::unique_lock<std::mutex> lock(Mutex());
        // Taking the queue and resetting the flag under one lock means that an event arriving
        // afterwards posts a new call and is not stranded.
        batch.swap(m_queued);
        m_insertPosted = false;
        first = int(m_events.size());
    }
    // Happens when clear() emptied the queue after the call was posted; announcing a range that
    // ends before it starts would break Qt's model contract.
    if (batch.empty())
        return;
    // With 5 rows present and 3 events in the batch this announces rows 5 to 7. The count cannot
    // go stale, since only this thread changes m_events.
    beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
    {
        std::unique_lock<std::mutex> lock(Mutex());
        m_events.insert(m_events.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    }
    endInsertRows();
}

void LogModel::clear()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { clear(); }, Qt::QueuedConnection);
        return;
    }
    int rows = 0;
    {
        std::unique_lock<std::mutex> lock(Mutex());
        // m_insertPosted is left alone: a call already posted still comes, and it picks up
        // whatever is queued after this point.
        m_queued.clear();
        rows = int(m_events.size());
    }
    if (rows == 0)
        return;
    beginRemoveRows(QModelIndex(), 0, rows - 1);
    {
        std::unique_lock<std::mutex> lock(Mutex());
        m_events.clear();
    }
    endRemoveRows();
}

int LogModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    std::unique_lock<std::mutex> lock(Mutex());
    return int(m_events.size());
}

int LogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::DecorationRole))
        return QVariant();
    std::unique_lock<std::mutex> lock(Mutex());
    if (index.row() < 0 || size_t(index.row()) >= m_events.size())
        return QVariant();
    const log4cplus::spi::InternalLoggingEvent& event = m_events[size_t(index.row())];
    if (role == Qt::DecorationRole) {
        if (index.column() != ColumnLevel)
            return QVariant();
        const int level = event.getLogLevel();
        // The level is copied first because the event may not be touched once the lock is gone.
        // The lookup then runs unlocked, so a line logged during it could still enter append.
        lock.unlock();
        return LevelToIcon(level);
    }
    switch (index.column()) {
    // A number rather than text, so that a sorting proxy puts row 10 after row 9.
    case ColumnNumber: return QVariant(uint(index.row()));
    case ColumnLevel: {
        const int level = event.getLogLevel();
        lock.unlock();
        return LevelToString(level);
    }
    case ColumnFile: return QString::fromStdString(event.getFile());
    case ColumnLine: return QVariant(uint(event.getLine()));
    case ColumnMessage: return QString::fromUtf8(event.getMessage().data(), int(event.getMessage().size()));
    default: return QVariant();
    }
}

QVariant LogModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    // Translations are looked up under the context "QAbstractTableModel", not under this class's
    // name.
    return QCoreApplication::translate("QAbstractTableModel", HeaderTexts[section]);
}

QString LogModel::LevelToString(int level)
{
    return QString::fromStdString(log4cplus::getLogLevelManager().toString(level));
}

QIcon LogModel::LevelToIcon(int level)
{
    const char* icon = nullptr;
    // Tested from the highest band down, so a level between two bounds takes the lower band's
    // icon: one just under Error shows the warning icon.
    if (level >= LogLevel::Error)
        icon = ErrorIcon;
    else if (level >= LogLevel::Warn)
        icon = WarnIcon;
    else if (level >= LogLevel::Info)
        icon = InfoIcon;
    else if (level >= LogLevel::Debug)
        icon = DebugIcon;
    if (!icon)
        return QIcon();
    ZylApplication* app = ZylApplication::Instance();
    const QString folder = app ? app->GetResourceDataPath() : QString();
    return QIcon(folder + QString::fromLatin1(icon));
}

void LogModel::GetLevelTextAndIcons(QList<QPair<QString, QIcon>>& levels)
{
    // Appends to the caller's list without emptying it; the order of OfferedLevels becomes the
    // order of the entries.
    for (int level : OfferedLevels) {
        if (Log::isEnabledFor(level))
            levels.append(qMakePair(LevelToString(level), LevelToIcon(level)));
    }
}

} // namespace zyl
