#pragma once

// new vlmr.UrlReader(): fetches a URL with an HTTP GET and offers the answer
// as text. Connect starts the request; every property read then waits, with
// the application's events processed, until the answer is in, so a script
// reads the result as if the request were synchronous. The wait is bounded:
// a server that does not answer within TransferTimeoutMs ends the request
// with an error status instead of a hung script.

#include "pvjavascript_export.h"

#include "Enums.h"
#include "ObjectWrapper.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslError>
#include <QString>

class QNetworkReply;
class QTimer;

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT UrlReader : public ObjectWrapperWithScriptCtor<UrlReader, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString UrlData READ GetUrlData)
    Q_PROPERTY(QString HeaderData READ GetHeaderData)
    Q_PROPERTY(QString BodyData READ GetBodyData)
    Q_PROPERTY(QString ErrorString READ GetErrorString)
    Q_PROPERTY(vlmr::js::Enums::NetworkError Status READ GetStatus)

public:
    // How long a request may go without progress before it fails (30 s).
    static const int TransferTimeoutMs;

    UrlReader();
    ~UrlReader() override;

    // No arguments; any argument raises the type error with the candidate
    // "()".
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    // The bound of the next requests (tests shorten it).
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }

public slots:
    virtual void Connect(QString url);

public:
    virtual QString GetUrlData();
    virtual QString GetHeaderData();
    virtual QString GetBodyData();
    virtual QString GetErrorString();
    virtual Enums::NetworkError GetStatus();

private slots:
    void handleNetworkData(QNetworkReply* networkReply);
    void handleSslErros(QNetworkReply* networkReply, const QList<QSslError>& errors);
    void onTimerTimeout();

private:
    void wait();
    QString getData(const QString& tag);

    QTimer* m_timer;
    QNetworkAccessManager m_manager;
    QString m_data;
    QString m_error;
    int m_status = 0;
    int m_transferTimeout;
};

} // namespace js
} // namespace vlmr
