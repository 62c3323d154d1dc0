/*
 * Turns Qt's asynchronous download into something a script can read as if it were synchronous.
 * Connect clears the last result, sends the request and starts m_timer; the getters call wait,
 * which processes events while that timer is active. The network handler stops the timer and
 * stores either the text or the error, which releases the waiting getter. Everything runs on one
 * thread, so the handlers run from within wait or another event loop.
 */
#include "UrlReader.h"

#include "Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace vlmr {
namespace js {

const int UrlReader::TransferTimeoutMs = 30000;

UrlReader::UrlReader() : m_timer(new QTimer(this)), m_transferTimeout(TransferTimeoutMs)
{
    // The timer serves as the mark of a pending request, not as its time limit. Being single-shot,
    // it goes idle after 500 ms unless onTimerTimeout starts it again.
    m_timer->setInterval(500);
    m_timer->setSingleShot(true);
    connect(&m_manager, &QNetworkAccessManager::finished, this, &UrlReader::handleNetworkData);
    connect(&m_manager, &QNetworkAccessManager::sslErrors, this, &UrlReader::handleSslErros);
    connect(m_timer, &QTimer::timeout, this, &UrlReader::onTimerTimeout);
}

UrlReader::~UrlReader() = default;

QScriptValue UrlReader::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    if (context->argumentCount() > 0)
        return ThrowTypeError(context, QStringLiteral("UrlReader"), {QStringLiteral("()")});
    return NewScriptObject(engine, new UrlReader());
}

void UrlReader::Connect(QString url)
{
    // A null string, as opposed to an empty one, means that no answer has come yet; onTimerTimeout
    // relies on this.
    m_data = QString();
    m_error = QString();
    m_status = 0;
    // fromUserInput also accepts a host name without a scheme and completes it to a URL.
    QNetworkRequest request(QUrl::fromUserInput(url));
    // Without a bound a server that accepts and never answers would hold the
    // script in its property read for ever.
    request.setTransferTimeout(m_transferTimeout);
    m_manager.get(request);
    m_timer->start();
}

// Returns at once when no request is pending, so before the first Connect the getters answer empty
// texts and status 0. Other events are handled meanwhile, so unrelated code may run during a
// property read.
void UrlReader::wait()
{
    while (m_timer->isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

// Restarts the timer while there is neither an error nor data. For an answer after 1200 ms it
// fires at 500 and 1000, is restarted both times, and is then stopped by handleNetworkData.
void UrlReader::onTimerTimeout()
{
    if (m_status == 0 && m_data.isNull())
        m_timer->start();
}

void UrlReader::handleNetworkData(QNetworkReply* networkReply)
{
    m_timer->stop();
    // NoError is 0, so 0 selects the data branch below and any other code the error branch.
    m_status = static_cast<int>(networkReply->error());
    const QString text = QString::fromLatin1(networkReply->readAll().constData());
    if (m_status != 0) {
        // An answer that brought no body of its own still says what failed.
        m_error = text.isEmpty() ? networkReply->errorString() : text;
    } else {
        m_data = text;
    }
    // The manager does not delete its replies, and a reply must not be deleted directly inside its
    // finished signal, so deletion waits for the event loop.
    networkReply->deleteLater();
}

void UrlReader::handleSslErros(QNetworkReply* networkReply, const QList<QSslError>& errors)
{
    (void)networkReply;
    // Logged, never ignored: the request then fails its handshake.
    for (const QSslError& error : errors)
        ZYL_LOG_INFO(L"URL reader: certificate error: " << error.errorString().toStdWString());
}

// Returns the element with its tags, or a null text without a match. For "<head>x</head>", open is
// 0 and close is 7, so the length is 7 - 0 + 4 + 3 = 14, where the 3 counts the characters of "</"
// and ">".
QString UrlReader::getData(const QString& tag)
{
    const int open = m_data.indexOf(QStringLiteral("<") + tag + QStringLiteral(">"));
    const int close = m_data.indexOf(QStringLiteral("</") + tag + QStringLiteral(">"));
    // A missing closing tag gives -1, which is below any valid open, so this one comparison covers
    // that case too.
    if (open < 0 || close < open)
        return QString();
    return m_data.mid(open, close - open + tag.size() + 3);
}

QString UrlReader::GetUrlData()
{
    wait();
    return m_data;
}

QString UrlReader::GetHeaderData()
{
    wait();
    return getData(QStringLiteral("head"));
}

QString UrlReader::GetBodyData()
{
    wait();
    return getData(QStringLiteral("body"));
}

QString UrlReader::GetErrorString()
{
    wait();
    return m_error;
}

Enums::NetworkError UrlReader::GetStatus()
{
    // Waiting first matters here: m_status is 0 during a request as well as after success.
    wait();
    return static_cast<Enums::NetworkError>(m_status);
}

} // namespace js
} // namespace vlmr
