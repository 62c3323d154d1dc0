/*
 * Checks a log model that is a log4cplus appender and a Qt table model at once, and the view that
 * sorts and filters it. Lines may be logged on any thread, but they become rows only when the GUI
 * event loop runs, so the tests log, wait in rowsArrive and then read cells. The view offers its
 * level actions by the threshold of the shared ZYL logger; tests with a view therefore set that
 * level before they build it, and the fixture puts the old level back.
 */
#include "WidgetTestFixture.h"

#include "Widgets/Log/LogModel.h"
#include "Widgets/Log/LogView.h"

#include "Log.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QSortFilterProxyModel>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

using fwtest::WidgetTest;
using zyl::LogModel;
using zyl::LogView;

namespace {

// A logger of the test's own with a fresh model as its only appender; the
// model goes when the logger lets it go (the appender's shared count).
class LogViewTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The level icons in the application's resource folder.
        const QString resources = makeResources();
        application->SetResourceDataPath(resources);
        QDir().mkpath(resources + "/Visual_Assets/Icons/Common");
        QImage pixel(16, 16, QImage::Format_ARGB32);
        pixel.fill(Qt::red);
        // The tests ask whether an icon exists, not what it shows, so one red square under each
        // name will do.
        for (const char* name :
             {"activity_error_16x16.png", "warning_16.png", "generic_information_16x16.png", "lights_32.png"})
            ASSERT_TRUE(pixel.save(resources + "/Visual_Assets/Icons/Common/" + name));
        // The shared appender pointer takes ownership on the next line. The plain pointer is just
        // for reading and must never be deleted by hand.
        model = new LogModel;
        appender = log4cplus::SharedAppenderPtr(model);
        logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("LogViewTest"));
        // Keeps the test's lines from also going to the appenders of parent loggers.
        logger.setAdditivity(false);
        logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
        logger.addAppender(appender);
        // The ZYL logger outlives the test, and tests change its level, so the old value is kept
        // for TearDown.
        m_zylLevel = zyl::Log::getZYLLogger().getLogLevel();
    }
    void TearDown() override
    {
        zyl::Log::getZYLLogger().setLogLevel(m_zylLevel);
        // log4cplus keeps the named logger, and getInstance returns the same one in the next test;
        // the old model would still be attached and receive its lines.
        logger.removeAllAppenders();
        WidgetTest::TearDown();
    }
    void log(int level, const std::string& message, const char* file = "Source.cpp", int line = 7)
    {
        // forcedLog does not ask the logger's level and takes file and line as arguments, so a
        // test can name any source position; the logging macros would put in their own.
        logger.forcedLog(level, message, file, line);
    }
    bool rowsArrive(int rows)
    {
        // The test itself occupies the GUI thread, so queued lines become rows only while events
        // are processed here.
        return fwtest::ProcessEventsUntil([&] { return model->rowCount() == rows; }, 20000);
    }
    QString cell(const QAbstractItemModel& m, int row, int column, int role = Qt::DisplayRole)
    {
        return m.data(m.index(row, column), role).toString();
    }

    LogModel* model = nullptr;
    log4cplus::SharedAppenderPtr appender;
    log4cplus::Logger logger;

private:
    int m_zylLevel = 0;
};

} // namespace

TEST_F(LogViewTest, ModelShowsFiveColumnsOfEachEvent)
{
    // The message ends in a two-byte UTF-8 character, to show that column 4 decodes the logged
    // bytes as UTF-8.
    log(zyl::LogLevel::Warn, "disk nearly full \xc3\xa4", "Storage.cpp", 42);
    EXPECT_EQ(model->rowCount(), 0) << "rows are inserted on the model's thread, by its event loop";
    ASSERT_TRUE(rowsArrive(1));
    EXPECT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->data(model->index(0, 0)).toUInt(), 0u);
    EXPECT_EQ(cell(*model, 0, 1), QStringLiteral("WARN"));
    EXPECT_EQ(cell(*model, 0, 2), QStringLiteral("Storage.cpp"));
    EXPECT_EQ(model->data(model->index(0, 3)).toUInt(), 42u);
    EXPECT_EQ(cell(*model, 0, 4), QString::fromUtf8("disk nearly full \xc3\xa4"));
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::DecorationRole).isNull());
    EXPECT_FALSE(model->data(model->index(0, 4), Qt::DecorationRole).isValid());
    EXPECT_FALSE(model->data(model->index(0, 4), Qt::ToolTipRole).isValid());
    const QStringList headers = {"#", "Level", "File", "Line", "Message"};
    // The orientation is ignored: a vertical header asked for section c gives the title of column
    // c too.
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(model->headerData(c, Qt::Vertical).toString(), headers[c]);
    }
    EXPECT_FALSE(model->headerData(5, Qt::Horizontal).isValid());
}

TEST_F(LogViewTest, LevelNamesAndIconBands)
{
    struct Case {
        int level;
        const char* name;
        bool icon;
    };
    const Case cases[] = {{50000, "FATAL", true}, {40000, "ERROR", true}, {30000, "WARN", true},
                          {20000, "INFO", true},  {10000, "DEBUG", true}, {0, "TRACE", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LogModel::LevelToString(c.level), QString::fromLatin1(c.name));
        EXPECT_EQ(!LogModel::LevelToIcon(c.level).isNull(), c.icon) << c.level;
    }
}

// Four threads log while a view is attached: nothing crashes, every line is
// a row exactly once, numbered by arrival, each thread's lines in its order.
TEST_F(LogViewTest, FourThreadsLoggingWhileAViewIsAttached)
{
    // At a threshold above Info the view would hide these lines, and the row count taken from it
    // at the end would fail.
    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Trace);
    LogView view(model);
    view.resize(600, 400);
    view.show();
    constexpr int Threads = 4;
    constexpr int PerThread = 2500;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // A line such as "2 17" tells the check below which thread wrote it and when in its turn.
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([this, t] {
            for (int i = 0; i < PerThread; ++i)
                log(zyl::LogLevel::Info, std::to_string(t) + " " + std::to_string(i));
        });
    }
    // The GUI thread keeps drawing the view while the lines come.
    ASSERT_TRUE(rowsArrive(Threads * PerThread));
    for (auto& thread : threads)
        thread.join();
    // Holds the number expected next from each thread, starting at 0. Threads may interleave
    // freely, but a lost, doubled or swapped line breaks its own thread's count at that row.
    std::map<int, int> next;
    for (int row = 0; row < model->rowCount(); ++row) {
        ASSERT_EQ(model->data(model->index(row, 0)).toInt(), row);
        const QStringList parts = cell(*model, row, 4).split(' ');
        ASSERT_EQ(parts.size(), 2);
        const int thread = parts[0].toInt();
        ASSERT_EQ(parts[1].toInt(), next[thread]) << "thread " << thread << " at row " << row;
        ++next[thread];
    }
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(next[t], PerThread);
    // Newest on top in the view.
    EXPECT_EQ(view.model()->data(view.model()->index(0, 0)).toInt(), Threads * PerThread - 1);
    EXPECT_EQ(view.model()->rowCount(), Threads * PerThread);
}

// The level actions follow the shared logger's threshold; unchecking one
// hides its lines; FATAL and TRACE have no action and never show.
TEST_F(LogViewTest, LevelFilterFollowsTheCheckedActions)
{
    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Trace);
    for (int level : {0, 10000, 20000, 30000, 40000, 50000})
        log(level, "line");
    ASSERT_TRUE(rowsArrive(6));

    LogView view(model);
    QStringList offered;
    for (QAction* action : view.levelActions())
        offered << action->text();
    EXPECT_EQ(offered, QStringList({"ERROR", "WARN", "INFO", "DEBUG"}));
    QSortFilterProxyModel* proxy = view.proxyModel();
    EXPECT_EQ(proxy->rowCount(), 4);
    // The filter is one pattern made of the checked level names; ^ and $ make it match whole
    // names.
    EXPECT_EQ(proxy->filterRegExp().pattern(), QStringLiteral("^(ERROR|WARN|INFO|DEBUG)$"));

    view.levelActions()[2]->trigger(); // INFO off
    view.levelActions()[3]->trigger(); // DEBUG off
    QStringList shown;
    for (int row = 0; row < proxy->rowCount(); ++row)
        shown << cell(*proxy, row, 1);
    EXPECT_EQ(shown, QStringList({"ERROR", "WARN"})) << "newest first";

    // setChecked emits no triggered signal. The two triggers that follow switch ERROR on and off
    // again, so the filter is worked out anew with nothing checked.
    for (QAction* action : view.levelActions())
        action->setChecked(false);
    view.levelActions()[0]->trigger();
    view.levelActions()[0]->trigger();
    // This pattern matches just an empty level name and so hides every row; a wholly empty pattern
    // would show them all.
    EXPECT_EQ(proxy->filterRegExp().pattern(), QStringLiteral("^()$"));
    EXPECT_EQ(proxy->rowCount(), 0);

    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Warn);
    LogView narrow(model);
    offered.clear();
    for (QAction* action : narrow.levelActions())
        offered << action->text();
    EXPECT_EQ(offered, QStringList({"ERROR", "WARN"}));
}

// Clear through the view's menu action removes every row, also lines still
// on their way; numbering starts at 0 again.
TEST_F(LogViewTest, ClearEmptiesTheLogAndRestartsNumbering)
{
    zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Trace);
    LogView view(model);
    for (int i = 0; i < 5; ++i)
        log(zyl::LogLevel::Error, "old " + std::to_string(i));
    ASSERT_TRUE(rowsArrive(5));
    // Not waited for, so this line is still queued when the log is cleared.
    log(zyl::LogLevel::Error, "queued");
    QAction* clearAction = view.actions().front();
    EXPECT_EQ(clearAction->text(), QStringLiteral("Clear Log"));
    clearAction->trigger();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
    // The condition never holds, so the event loop runs for the full time and a queued line that
    // survived the clearing would turn up as a row.
    fwtest::ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(model->rowCount(), 0);
    log(zyl::LogLevel::Error, "new");
    ASSERT_TRUE(rowsArrive(1));
    // Without a restart the number would go on from the five old lines and be at least 5.
    EXPECT_EQ(model->data(model->index(0, 0)).toUInt(), 0u);
    EXPECT_EQ(cell(*model, 0, 4), QStringLiteral("new"));
}
