/*
 * Tests logging from the statement to where its text ends up: the logger, collectors of the
 * current thread, the debugger echo on standard error, and a file named in a properties file.
 * In-process tests read events back through a capture. Initialization and the log path keep
 * process-wide state, so they run in child processes that report by exit code, since a failed
 * expectation there would not reach the parent. The echo tests fork and trace the child, so that a
 * tracer really is present. The last tests cover the wide-text exception and its UTF-8 form.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <log4cplus/logger.h>

#include "Log.h"
#include "LogCapture.h"
#include "LogCollector.h"
#include "StringConvert.h"
#include "wexception.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using zyltest::LogCapture;

namespace {

// A fresh folder from mkdtemp, removed with its contents at the end.
class LogTempDir : public plenviatest::ScratchFolder {
public:
    LogTempDir() : ScratchFolder("pvcore-log") {}
    fs::path path() const { return fsPath(); }
};

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream closes on return, so the text is in the file before a test passes its path on to
// initialize.
void writeFile(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Properties that send the root logger's events to one file, level word and
// message only.
std::string rootFileProperties(const fs::path& logFile)
{
    // With the pattern "%p %m%n" a warning "once" becomes the line "WARN once", which lets tests
    // compare the whole file. The level is TRACE so that the root logger holds nothing back.
    return "log4cplus.rootLogger=TRACE, F\n"
           "log4cplus.appender.F=log4cplus::FileAppender\n"
           "log4cplus.appender.F.File=" +
           logFile.string() +
           "\n"
           "log4cplus.appender.F.layout=log4cplus::PatternLayout\n"
           "log4cplus.appender.F.layout.ConversionPattern=%p %m%n\n";
}

// Checks inside a forked child: report on standard error and exit non-zero.
#define CHILD_CHECK(cond)                                                           \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond); \
            std::exit(1);                                                           \
        }                                                                           \
    } while (0)

} // namespace

// --- Log statements reaching the logger

TEST(LogStatement, PassesMessageAloneWithLevelFileAndLine)
{
    struct Row {
        int level;
        // __LINE__ is taken inside the lambda, next to the log statement, so both expand to the
        // same number only while they share a source line.
        std::function<int()> emit; // returns the statement's line
    };
    // Each statement and its __LINE__ stay on one line.
    // clang-format off
    const Row rows[] = {
        {zyl::LogLevel::Trace, [] { ZYL_LOG_TRACE(L"trace " << 1); return __LINE__; }},
        {zyl::LogLevel::Debug, [] { ZYL_LOG_DEBUG(L"debug " << 1); return __LINE__; }},
        {zyl::LogLevel::Info, [] { ZYL_LOG_INFO(L"info " << 1); return __LINE__; }},
        {zyl::LogLevel::Warn, [] { ZYL_LOG_WARN(L"warn " << 1); return __LINE__; }},
        {zyl::LogLevel::Error, [] { ZYL_LOG_ERROR(L"error " << 1); return __LINE__; }},
    };
    // clang-format on
    const char* words[] = {"trace 1", "debug 1", "info 1", "warn 1", "error 1"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        // A new capture for each row keeps earlier events out, so exactly one event is expected
        // each time.
        LogCapture capture;
        const int line = rows[i].emit();
        const auto events = capture.events();
        ASSERT_EQ(events.size(), 1u) << words[i];
        EXPECT_EQ(events[0].level, rows[i].level);
        EXPECT_EQ(events[0].message, words[i]);
        EXPECT_EQ(events[0].file, __FILE__);
        EXPECT_EQ(events[0].line, line);
    }
}

TEST(LogStatement, BelowLoggerLevelLogsNothingAndComposesNothing)
{
    LogCapture capture(zyl::LogLevel::Warn);
    int composed = 0;
    // Counts how often a message part is evaluated, which shows whether the statement built its
    // text at all or stopped at the level check.
    auto part = [&composed] {
        ++composed;
        return L"part";
    };
    ZYL_LOG_INFO(L"info " << part());
    ZYL_LOG_DEBUG(L"debug " << part());
    EXPECT_TRUE(capture.events().empty());
    // Under a debugger the statements are echoed whatever the logger level, so their parts are
    // evaluated and the count is not zero. The check holds only without one.
    if (!zyl::Log::isDebuggerPresent()) {
        EXPECT_EQ(composed, 0);
    }
    // The threshold is inclusive: a logger set to Warn takes a warning.
    ZYL_LOG_WARN(L"warn " << part());
    EXPECT_EQ(capture.events().size(), 1u);
}

// --- Collectors of one thread

TEST(LogCollector, TakesItsLevelsWhateverTheLoggerIsSetTo)
{
    // The logger is off: the collector still gets its messages, the logger
    // none of them.
    LogCapture capture(zyl::LogLevel::Off);
    // The collector's level is a lower bound. With Warn, "info 1" is dropped while "warn 2" and
    // "error 3" are kept in the order they were logged.
    zyl::LogCollector collector(zyl::LogLevel::Warn);
    ZYL_LOG_INFO(L"info " << 1);
    ZYL_LOG_WARN(L"warn " << 2);
    ZYL_LOG_ERROR(L"error " << 3);
    EXPECT_TRUE(capture.events().empty());
    ASSERT_EQ(collector.lines().size(), 2u);
    EXPECT_EQ(collector.lines()[0].level, zyl::LogLevel::Warn);
    EXPECT_EQ(collector.lines()[0].message, L"warn 2");
    // The level given to messages() filters again on reading: of the two collected lines only the
    // error is at or above Error.
    EXPECT_EQ(collector.messages(zyl::LogLevel::Error), std::vector<std::wstring>{L"error 3"});
}

TEST(LogCollector, TheLoggerKeepsGettingWhatItIsEnabledFor)
{
    LogCapture capture(zyl::LogLevel::Info);
    // Here the collector is stricter than the logger. Each applies its own threshold, so the info
    // message reaches the logger alone and the error reaches both.
    zyl::LogCollector collector(zyl::LogLevel::Error);
    ZYL_LOG_INFO(L"info");
    ZYL_LOG_ERROR(L"error");
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"info", "error"}));
    EXPECT_EQ(collector.messages(zyl::LogLevel::Trace), std::vector<std::wstring>{L"error"});
}

TEST(LogCollector, NestedCollectorsEachTakeTheirLevelsAndOtherThreadsAreNotCollected)
{
    LogCapture capture(zyl::LogLevel::Off);
    zyl::LogCollector outer(zyl::LogLevel::Info);
    {
        zyl::LogCollector inner(zyl::LogLevel::Error);
        ZYL_LOG_WARN(L"warn");
        // The error goes to both collectors: the inner one does not take it away from the outer
        // one. The warning before it is below the inner level and reaches only the outer one.
        ZYL_LOG_ERROR(L"error");
        std::thread other([] { ZYL_LOG_ERROR(L"elsewhere"); });
        // Joining first means the other thread's message has certainly been logged when the
        // collectors are read, so its absence is a real result and not a matter of timing.
        other.join();
        EXPECT_EQ(inner.messages(zyl::LogLevel::Trace), std::vector<std::wstring>{L"error"});
    }
    // The inner collector has ended by now, and the outer one must go on collecting.
    ZYL_LOG_INFO(L"after");
    EXPECT_EQ(outer.messages(zyl::LogLevel::Trace), (std::vector<std::wstring>{L"warn", L"error", L"after"}));
    // The remaining collector starts at Info, so nothing on this thread asks for Debug.
    EXPECT_FALSE(zyl::LogCollector::Wants(zyl::LogLevel::Debug));
}

TEST(LogStatement, WideAndNarrowPartsArriveAsUtf8)
{
    LogCapture capture;
    // Covers characters that take two, three and four bytes in UTF-8; the last one lies outside
    // the 16-bit range.
    const std::wstring wide = L"Gr\u00f6\u00dfe \u20ac \U0001F600";
    const std::string narrow = "na\xc3\xafve";
    ZYL_LOG_INFO(wide << L" / " << narrow << " / "
                      << "lit\xc3\xa9" << ' ' << 42);
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 1u);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows: "\x9fe" would be read as one escape.
    EXPECT_EQ(events[0].message, "Gr\xc3\xb6\xc3\x9f"
                                 "e \xe2\x82\xac \xf0\x9f\x98\x80 / na\xc3\xafve / lit\xc3\xa9 42");
}

TEST(LogStatement, LoggedMessageUsesDefaultPrecision)
{
    LogCapture capture;
    // Default stream precision is six significant digits, so 0.1234567890123 arrives as 0.123457.
    // The debugger echo shows more digits of the same value.
    ZYL_LOG_INFO(L"value " << 0.1234567890123);
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "value 0.123457");
}

TEST(LogStatement, ThrowsNothingWhenComposingFails)
{
    LogCapture capture;
    auto failing = []() -> const wchar_t* { throw std::runtime_error("compose"); };
    // The exception comes from an operand while the message is being built. The statement swallows
    // it and drops the whole message, so not even the leading "x " is logged.
    EXPECT_NO_THROW(ZYL_LOG_ERROR(L"x " << failing()));
    EXPECT_TRUE(capture.events().empty());
}

// --- setSilent

TEST(LogSetSilent, FirstCallSilencesSecondRestores)
{
    log4cplus::Logger& logger = zyl::Log::getZYLLogger();
    // Gives the logger a level of its own, so that there is a known value to find again after the
    // two calls.
    logger.setLogLevel(zyl::LogLevel::Info);

    zyl::Log::setSilent(true);
    EXPECT_EQ(logger.getLogLevel(), zyl::LogLevel::Off);
    {
        LogCapture capture(zyl::LogLevel::Off);
        ZYL_LOG_ERROR(L"silenced");
        EXPECT_TRUE(capture.events().empty());
    }

    // The argument does not matter: the second call swaps back.
    zyl::Log::setSilent(true);
    EXPECT_EQ(logger.getLogLevel(), zyl::LogLevel::Info);
    // Clears the logger's own level so that it inherits from its parent again and later tests do
    // not run with Info.
    logger.setLogLevel(log4cplus::NOT_SET_LOG_LEVEL);
}

// --- The debugger echo, under a real tracer

namespace {

// Runs the scenario in a child whose standard error goes to a file; with
// traced, the child asks this process to trace it (TracerPid becomes non-zero).
// Returns the child's standard error, or sets skipped when tracing is not
// allowed here.
std::string runChild(bool traced, const std::function<void()>& scenario, bool& skipped)
{
    LogTempDir dir;
    const fs::path errFile = dir.path() / "stderr.txt";
    skipped = false;
    // Text still buffered at the fork would exist in both processes, and the child could write it
    // into the file under test.
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Puts the file in place of descriptor 2, so whatever the scenario writes to standard
        // error lands in it.
        if (fd < 0 || dup2(fd, 2) < 0)
            _exit(3);
        if (traced) {
            // Exit code 77 is the agreed sign that tracing was refused. The parent turns it into
            // skipped, while other non-zero codes count as failure.
            if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                _exit(77);
            // Stops the child until the parent sees the stop in waitpid and lets it continue.
            raise(SIGSTOP);
        }
        // The debugger check is cached for half a second.
        usleep(600 * 1000);
        // The child inherits a cached debugger result from the parent. The 600 ms wait outlasts
        // it, so the scenario gets a new check made in the child.
        scenario();
        fflush(stderr);
        // _exit leaves out exit handlers and static destructors, which the child merely inherited
        // from the test program.
        _exit(0);
    }
    int status = 0;
    // A traced child is reported at each signal stop as well as at its end, so the parent waits
    // repeatedly. An untraced child leaves the loop after the first wait, because its stops are
    // not reported.
    for (;;) {
        if (waitpid(pid, &status, 0) < 0)
            return "waitpid failed";
        if (WIFSTOPPED(status)) {
            const int sig = WSTOPSIG(status);
            // The SIGSTOP the child raised is swallowed by passing 0, or it would stop again.
            // Other signals are passed on, so a crash still ends the child and is seen below as a
            // failure.
            ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(sig == SIGSTOP ? 0 : sig)));
            continue;
        }
        break;
    }
    // Has to come before the general check, which would report 77 as "child failed".
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        skipped = true;
        return std::string();
    }
    // Failures come back as text that no caller accepts. That matters most for the test that
    // expects an empty string, where an empty result would pass unnoticed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed";
    return readFile(errFile);
}

} // namespace

TEST(LogDebuggerEcho, ReachesDebuggerWhateverTheLoggerLevel)
{
    bool skipped = false;
    const std::string out = runChild(
        true,
        [] {
            // With the logger off, the text read back can only have come from the echo.
            zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Off);
            ZYL_LOG_WARN(L"Unit \u00e9 " << 0.1234567890123);
            ZYL_LOG_TRACE(L"trace too");
        },
        skipped);
    if (skipped)
        GTEST_SKIP() << "ptrace is not permitted here";
    const std::string expectedStart = std::string(__FILE__) + "(";
    // rfind with position 0 matches only at the very start, so this is a "starts with" test that
    // does not search the rest of the text.
    ASSERT_EQ(out.rfind(expectedStart, 0), 0u) << out;
    const size_t firstEnd = out.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << out;
    const std::string first = out.substr(0, firstEnd);
    // The echo keeps all 13 decimals, where the logged message would be rounded to 0.123457.
    EXPECT_NE(first.find("): WARN: Unit \xc3\xa9 0.1234567890123"), std::string::npos) << first;
    const std::string second = out.substr(firstEnd + 1);
    EXPECT_EQ(second.rfind(expectedStart, 0), 0u) << second;
    EXPECT_NE(second.find("): TRACE: trace too\n"), std::string::npos) << second;
}

TEST(LogDebuggerEcho, EchoLineHasFileLineLevelAndMessage)
{
    // The expected line number is worked out from __LINE__ by a fixed distance of three lines
    // after the log statement. Adding or removing a line between the two means changing that
    // distance.
    bool skipped = false;
    const std::string out = runChild(
        true,
        [] {
            zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Off);
            ZYL_LOG_ERROR(L"exact");
        },
        skipped);
    const int line = __LINE__ - 3;
    if (skipped)
        GTEST_SKIP() << "ptrace is not permitted here";
    EXPECT_EQ(out, std::string(__FILE__) + "(" + std::to_string(line) + "): ERROR: exact\n");
}

// The counterpart of the traced runs: logger off and no tracer, so the statement has nowhere to go
// and standard error stays empty.
TEST(LogDebuggerEcho, NothingWithoutDebugger)
{
    bool skipped = false;
    const std::string out = runChild(
        false,
        [] {
            zyl::Log::getZYLLogger().setLogLevel(zyl::LogLevel::Off);
            ZYL_LOG_ERROR(L"not echoed");
        },
        skipped);
    EXPECT_EQ(out, "");
}

// --- initialize and getLogPath: their state is process-wide, so each scenario
// runs in a child process.

// log4cplus runs a thread pool, so a forked child must start afresh: the
// threadsafe style re-runs this test program for the one test.
class LogInitializeDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(LogInitializeDeathTest, PropertiesFileConfiguresRootAppender)
{
    // The block runs in the child and must reach its own exit(0). A failed CHILD_CHECK exits with
    // 1 instead, which the expected exit code rejects. The log file is read after shutdown, so the
    // result does not depend on when the appender flushes.
    EXPECT_EXIT(
        {
            LogTempDir dir;
            // A folder with a non-ASCII name checks that the path reaches
            // log4cplus as UTF-8.
            const fs::path folder = dir.path() / "\xc3\xbcnic\xc3\xb6"
                                                 "de";
            fs::create_directories(folder);
            const fs::path logFile = folder / "out.log";
            const fs::path props = folder / "log4cplus_release.properties";
            writeFile(props, rootFileProperties(logFile));

            CHILD_CHECK(zyl::Log::initialize(zyl::A2W_SLOW(props.string()).c_str()));
            ZYL_LOG_INFO(L"Logging engine initialized \u00e4\u20ac");
            zyl::Log::shutdown();
            CHILD_CHECK(readFile(logFile) == "INFO Logging engine initialized \xc3\xa4\xe2\x82\xac\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogInitializeDeathTest, SecondCallReturnsTrueWithoutReconfiguring)
{
    // Once configured, initialize answers true without looking at its argument, be it another file
    // or null. A FileAppender creates its file when it is set up, so the absence of second.log
    // shows that the second configuration was never applied. The exact content of first.log also
    // shows that the event was written once.
    EXPECT_EXIT(
        {
            LogTempDir dir;
            const fs::path first = dir.path() / "first.log";
            const fs::path second = dir.path() / "second.log";
            writeFile(dir.path() / "a.properties", rootFileProperties(first));
            writeFile(dir.path() / "b.properties", rootFileProperties(second));

            CHILD_CHECK(zyl::Log::initialize(zyl::A2W_SLOW((dir.path() / "a.properties").string()).c_str()));
            CHILD_CHECK(zyl::Log::initialize(zyl::A2W_SLOW((dir.path() / "b.properties").string()).c_str()));
            CHILD_CHECK(zyl::Log::initialize(nullptr));
            ZYL_LOG_WARN(L"once");
            zyl::Log::shutdown();
            CHILD_CHECK(readFile(first) == "WARN once\n");
            CHILD_CHECK(!fs::exists(second));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogInitializeDeathTest, NoRootAppenderFailsAndLaterCallRetries)
{
    // The first file is readable but gives an appender only to the logger "Other". Success is
    // judged by the root logger having one, so the call returns false, just as it does for a
    // missing file. Neither failure may block the later attempt with a good file.
    EXPECT_EXIT(
        {
            LogTempDir dir;
            const fs::path named = dir.path() / "named.log";
            writeFile(dir.path() / "named.properties", "log4cplus.logger.Other=INFO, N\n"
                                                       "log4cplus.appender.N=log4cplus::FileAppender\n"
                                                       "log4cplus.appender.N.File=" +
                                                           named.string() + "\n");
            CHILD_CHECK(!zyl::Log::initialize(zyl::A2W_SLOW((dir.path() / "named.properties").string()).c_str()));
            CHILD_CHECK(!zyl::Log::initialize((zyl::A2W_SLOW(dir.path().string()) + L"/missing.properties").c_str()));

            // The flag stayed unset: a good file still configures.
            const fs::path good = dir.path() / "good.log";
            writeFile(dir.path() / "good.properties", rootFileProperties(good));
            CHILD_CHECK(zyl::Log::initialize(zyl::A2W_SLOW((dir.path() / "good.properties").string()).c_str()));
            ZYL_LOG_ERROR(L"after retry");
            zyl::Log::shutdown();
            CHILD_CHECK(readFile(good) == "ERROR after retry\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogInitializeDeathTest, NullUsesBasicConfiguration)
{
    // The check before the call proves that the root logger starts without appenders, so those
    // found afterwards come from initialize(nullptr). This needs a process in which logging has
    // not been set up yet.
    EXPECT_EXIT(
        {
            CHILD_CHECK(log4cplus::Logger::getRoot().getAllAppenders().empty());
            CHILD_CHECK(zyl::Log::initialize(nullptr));
            CHILD_CHECK(!log4cplus::Logger::getRoot().getAllAppenders().empty());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

class LogPathDeathTest : public LogInitializeDeathTest {};

TEST_F(LogPathDeathTest, FirstPathIsKeptWhateverTheArguments)
{
    // The path is the data folder, then the two arguments, then "logs". The first result is kept
    // for the process: neither new arguments nor a changed XDG_DATA_HOME alters it. The last check
    // shows that the path is only put together and no folder is created.
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", "/data/h\xc3\xb6me", 1);
            const std::wstring first = zyl::Log::getLogPath(L"Velmora", L"Plenvia 1.0");
            CHILD_CHECK(first == L"/data/h\u00f6me/Velmora/Plenvia 1.0/logs");
            setenv("XDG_DATA_HOME", "/elsewhere", 1);
            CHILD_CHECK(std::wstring(zyl::Log::getLogPath(L"Other", L"Thing")) == first);
            CHILD_CHECK(!fs::exists("/data/h\xc3\xb6me"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogPathDeathTest, DefaultsToLocalShareUnderHome)
{
    // Without XDG_DATA_HOME the data folder is ".local/share" below HOME.
    EXPECT_EXIT(
        {
            unsetenv("XDG_DATA_HOME");
            setenv("HOME", "/home/someone", 1);
            CHILD_CHECK(std::wstring(zyl::Log::getLogPath(L"Co", L"Prod")) ==
                        L"/home/someone/.local/share/Co/Prod/logs");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LogPathDeathTest, UnknownDataFolderGivesEmptyAndIsNotKept)
{
    // With both variables unset there is no base folder and the result is empty. Only a real path
    // is kept, so the second call works the path out again and finds "/d".
    EXPECT_EXIT(
        {
            unsetenv("XDG_DATA_HOME");
            unsetenv("HOME");
            CHILD_CHECK(std::wstring(zyl::Log::getLogPath(L"Co", L"Prod")).empty());
            setenv("XDG_DATA_HOME", "/d", 1);
            CHILD_CHECK(std::wstring(zyl::Log::getLogPath(L"Co", L"Prod")) == L"/d/Co/Prod/logs");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- wexception

TEST(WException, DefaultIsEmpty)
{
    const zyl::wexception e;
    // Both texts are empty strings and not null, so callers can read them without a check.
    EXPECT_STREQ(e.what(), "");
    EXPECT_STREQ(e.message(), L"");
}

TEST(WException, WhatIsUtf8OfMessage)
{
    try {
        throw zyl::wexception(L"Datei \u00fcberschreiben? \u20ac \U0001F600");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Datei \xc3\xbc"
                               "berschreiben? \xe2\x82\xac \xf0\x9f\x98\x80");
        // The object is caught by its base class, and the cast leads back to the wide text. A
        // reference cast throws if the type does not match, so a wrong type fails the test as
        // well.
        EXPECT_STREQ(dynamic_cast<const zyl::wexception&>(e).message(), L"Datei \u00fcberschreiben? \u20ac \U0001F600");
    }
}

TEST(WException, ExceptionMessageOfEveryKindIsItsWideText)
{
    // One reader of a caught exception, whatever the thrower's kind.
    auto caught = [](const std::function<void()>& thrower) {
        try {
            thrower();
        } catch (const std::exception& e) {
            return zyl::ExceptionMessage(e);
        }
        // This marker differs from every expected text, so a thrower that does not throw fails
        // even where the expected message is empty.
        return std::wstring(L"nothing thrown");
    };
    EXPECT_EQ(caught([] { throw zyl::wexception(L"caf\u00e9 \U0001F600"); }), L"caf\u00e9 \U0001F600");
    // A plain exception carries only narrow text, which is read as UTF-8 and gives the same wide
    // string as the wexception above.
    EXPECT_EQ(caught([] { throw std::runtime_error("caf\xc3\xa9 \xf0\x9f\x98\x80"); }), L"caf\u00e9 \U0001F600");
    EXPECT_EQ(caught([] { throw std::invalid_argument(""); }), L"");
}

TEST(WException, CopyKeepsMessageAndNarrowText)
{
    const zyl::wexception original(L"caf\u00e9");
    // Fetched before the copy is made, so the last check can show that copying does not move or
    // rebuild the original's text. The copy is compared by content only, as its buffer may be a
    // different one.
    const char* before = original.what();
    const zyl::wexception copy(original);
    EXPECT_STREQ(copy.what(), before);
    EXPECT_STREQ(copy.message(), L"caf\u00e9");
    // The pointer stays valid and stable for the object's lifetime.
    EXPECT_EQ(original.what(), before);
}
