// The URL reader against servers on 127.0.0.1: a small HTTP server in this
// process (answers, a missing page, a server that accepts and never
// answers), a refused connection, and a TLS server with a self-signed
// certificate run by "openssl s_server" in a second process.

#include "JsTestSupport.h"

#include "UrlReader.h"

#include "Log.h"

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

namespace jstest {
namespace {

// Answers by path: "/ok" a page, "/empty" an empty 200, "/missing" a 404
// with an error page, "/silent" nothing at all.
class TinyHttpServer : public QTcpServer {
public:
    // Port 0 lets the system pick a free port, which url() reads back through serverPort(), so no
    // fixed port can clash. The server lives in the test's own thread and can answer only while
    // that thread handles events, also during a script's Connect().
    TinyHttpServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the loop takes them all
            // until nextPendingConnection() gives null.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(socket); });
            }
        });
    }
    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }

    static const char* Page;

private:
    // Any path not named here, "/empty" among them, falls through to a 200 with an empty body.
    static void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        // A request line such as "GET /ok HTTP/1.1" split at spaces has the path at index 1;
        // value() gives an empty path when there is none.
        const QByteArray path = request.split(' ').value(1);
        QByteArray status = "200 OK";
        QByteArray body;
        if (path == "/ok") {
            body = Page;
        } else if (path == "/missing") {
            status = "404 Not Found";
            body = "<html><body>no such page</body></html>";
        } else if (path == "/silent") {
            // The socket stays open without an answer, so only the reader's own timeout can end
            // the wait.
            return;
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // disconnectFromHost() closes only after the waiting bytes are written, so the answer is
        // not cut off.
        socket->disconnectFromHost();
    }
};

const char* TinyHttpServer::Page =
    "<html><head><title>Plenvia</title></head><BODY x=1>no</BODY><body>Hallo</body></html>";

// The INFO (and higher) lines of the ZYL logger while alive.
class LogLines : public log4cplus::Appender {
public:
    // log4cplus wants destructorImpl() called in the most derived destructor, because it calls the
    // virtual close(), which can no longer be reached from the base class destructor.
    ~LogLines() override { destructorImpl(); }
    void close() override {}
    QStringList lines;

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& e) override
    {
        // The level becomes a text prefix, so a test can filter by level and message with one
        // search text.
        lines << QString::fromStdString(e.getLogLevel() == log4cplus::INFO_LOG_LEVEL ? "INFO " : "OTHER ") +
                     QString::fromStdString(e.getMessage());
    }
};

class UrlReaderScript : public EngineTest {
protected:
    void SetUp() override
    {
        reader = new vlmr::js::UrlReader();
        // The timeout is cut to 1500 ms so that the test of the silent server ends soon.
        reader->setTransferTimeout(1500);
        engine->globalObject().setProperty(QStringLiteral("r"), engine->toScriptValue(reader));
    }
    QString eval(const QString& script) { return run(script).toString(); }
    // Gives status, data, head, body and error text in one line, parted by "|"; an empty 200 reads
    // "0||||". The address goes into a script text in single quotes and must not contain one.
    QString fetch(const QString& url)
    {
        return eval(QStringLiteral("r.Connect('%1'); [Number(r.Status), r.UrlData, r.HeaderData, r.BodyData,"
                                   " r.ErrorString].join('|')")
                        .arg(url));
    }

    TinyHttpServer server;
    vlmr::js::UrlReader* reader = nullptr;
};

TEST_F(UrlReaderScript, ReadsBeforeAnyConnectAnswerAtOnce)
{
    EXPECT_EQ(eval(QStringLiteral("var u = new vlmr.UrlReader(); [Number(u.Status), u.UrlData].join('|')")),
              QStringLiteral("0|"));
    run(QStringLiteral("new vlmr.UrlReader(1)"));
    // The size is asserted first because the entry at index 0 is read next.
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].contains(
        QStringLiteral("TypeError: wrong argument type in call to UrlReader; candidates are\nUrlReader()")))
        << recorder.errors[0].toStdString();
}

TEST_F(UrlReaderScript, AnswersOfTheServer)
{
    // Head and body as written in lower case; the body with attributes is
    // not recognised, the plain one is.
    EXPECT_EQ(fetch(server.url("/ok")), QStringLiteral("0|%1|<head><title>Plenvia</title></head>|<body>Hallo</body>|")
                                            .arg(QString::fromLatin1(TinyHttpServer::Page)));
    EXPECT_EQ(fetch(server.url("/empty")), QStringLiteral("0||||"));
    // 203: ContentNotFoundError, with the server's error page.
    EXPECT_EQ(fetch(server.url("/missing")), QStringLiteral("203||||<html><body>no such page</body></html>"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(UrlReaderScript, RefusedConnectionGivesItsStatus)
{
    // Listening and closing again yields a port number on which nobody is listening any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString answer = fetch(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_TRUE(answer.startsWith(QStringLiteral("1||||"))) << answer.toStdString(); // ConnectionRefusedError
    // "1||||" alone has 5 characters, so anything longer carries an error text in the last field.
    EXPECT_GT(answer.size(), 5) << "an error text";
}

TEST_F(UrlReaderScript, AServerThatNeverAnswersEndsTheWait)
{
    QElapsedTimer clock;
    clock.start();
    const QString answer = fetch(server.url("/silent"));
    // The bound lies between the 1500 ms set for this reader and the default of 30000 ms: it
    // leaves room for a slow machine, yet fails if the default were in force.
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_FALSE(answer.startsWith(QStringLiteral("0|"))) << answer.toStdString();
    // The error text is the last field, so an answer ending in "|" would have none.
    EXPECT_FALSE(answer.endsWith(QLatin1Char('|'))) << "an error text: " << answer.toStdString();
    EXPECT_EQ(vlmr::js::UrlReader::TransferTimeoutMs, 30000);
}

TEST_F(UrlReaderScript, SelfSignedCertificateIsReportedNotIgnored)
{
    const QString key = folder() + QStringLiteral("/key.pem");
    const QString cert = folder() + QStringLiteral("/cert.pem");
    // "-nodes" leaves the key without a passphrase, so the server can start without asking for
    // one. execute() waits for the end of the program and gives its exit code.
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                 QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}),
              0);
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess tls;
    tls.start(QStringLiteral("openssl"),
              {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
               QStringLiteral("-key"), key, QStringLiteral("-cert"), cert, QStringLiteral("-www"),
               QStringLiteral("-quiet")});
    ASSERT_TRUE(tls.waitForStarted(10000));
    // Wait until the server takes connections.
    bool up = false;
    // waitForStarted() only tells that the process runs, not that it listens. A try takes up to
    // 100 ms plus a pause of 50 ms, so 100 tries give the server about 15 seconds.
    for (int i = 0; i < 100 && !up; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        up = s.waitForConnected(100);
        if (!up)
            QThread::msleep(50);
    }
    ASSERT_TRUE(up);
    auto* log = new LogLines();
    // The shared pointer keeps the appender alive after it is removed from the logger, so its
    // lines can still be read through "log".
    log4cplus::SharedAppenderPtr appender(log);
    log4cplus::Logger logger = zyl::Log::getZYLLogger();
    // The logger is shared by the whole program, so its level is saved here and restored right
    // after the fetch.
    const log4cplus::LogLevel level = logger.getLogLevel();
    logger.addAppender(appender);
    logger.setLogLevel(log4cplus::INFO_LOG_LEVEL);
    const QString answer = fetch(QStringLiteral("https://127.0.0.1:%1/").arg(port));
    logger.removeAppender(appender);
    logger.setLogLevel(level);
    // One INFO line per certificate error (a self-signed one at least).
    const QStringList certificateLines = log->lines.filter(QStringLiteral("INFO URL reader: certificate error: "));
    EXPECT_FALSE(certificateLines.isEmpty()) << log->lines.join(QLatin1Char('\n')).toStdString();
    tls.kill();
    // Waiting lets the process end before its QProcess object is destroyed.
    tls.waitForFinished(5000);
    // The three empty fields show that no page data came through after the failed handshake.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("6||||"))) << answer.toStdString(); // SslHandshakeFailedError
}

} // namespace
} // namespace jstest
