// The web balloon's leash, in a web view on the X11 platform of the
// process's one application (the web engine keeps fonts of the application
// it first met): a page of the model's data folder loads, its script does
// not run and a frame from outside that folder is not loaded; HTML given
// as text runs no script; a remote page that imported data names runs no
// script; script:/// links become a signal.

#include "DocViewTestApp.h"

#include "Model/ModelCity.h"
#include "ViewToolRun.h"
#include "Widgets/ToolTips/BalloonInfo.h"
#include "Widgets/ToolTips/ToolTip.h"
#include "Widgets/Web/WebView.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QWebFrame>
#include <QWebView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The QtWebKit view inside a balloon's web view (made with its content).
QWebView* EngineOf(const zyl::BalloonInfo& balloon)
{
    zyl::WebView* view = balloon.webView();
    return view ? qobject_cast<QWebView*>(view->engineView()) : nullptr;
}

bool Until(const std::function<bool()>& condition, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return condition();
}

class WebBalloon : public docview::ModelSuite<WebBalloon> {
public:
    static bool MakeModel(const QString& home)
    {
        return viewtest::RunCity(home, {"create", home + "/web.sqlite", "--crs", "EPSG:32632", "--name", "Web"}) == 0;
    }

protected:
    // The suite keeps its one document open from test to test.
    static void TearDownTestSuite()
    {
        s_document = nullptr;
        ModelSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        ModelSuite::SetUp();
        if (Stopped())
            return;
        docview::TestApplication* app = docview::App();
        if (!s_document)
            s_document = app->OpenDocument(s_dir->path() + "/web.sqlite", QString());
        ASSERT_NE(s_document, nullptr);
        ASSERT_EQ(zyl::ModelCity::GetActiveCity(), s_document->City());
    }

    static zyl::ZylDocument* s_document;
};

zyl::ZylDocument* WebBalloon::s_document = nullptr;

TEST_F(WebBalloon, WebBalloonKeepsToTheDataFolderAndRunsNoScript)
{
    const QString dataFolder = s_document->City()->GetCityDataFolder();
    ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("/pages")));
    const QString outside = s_dir->path() + QStringLiteral("/outside.html");
    {
        QFile secret(outside);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("<html><body>SECRET</body></html>");
    }
    {
        QFile inside(dataFolder + QStringLiteral("/pages/inside.html"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("<html><body>INSIDE</body></html>");
    }
    {
        QFile page(dataFolder + QStringLiteral("/pages/page.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(QStringLiteral("<html><head><title>still</title></head><body>PAGE"
                                  "<script>document.title = 'ran';</script>"
                                  "<iframe src=\"%1\"></iframe><iframe src=\"inside.html\"></iframe>"
                                  "</body></html>")
                       .arg(QUrl::fromLocalFile(outside).toString())
                       .toUtf8());
    }
    zyl::BalloonInfo balloon(QString(), zyl::BalloonInfo::TopControlBar);
    // Missing at its own path: found in the data folder.
    balloon.setText(QStringLiteral("file:///pages/page.html"));
    ASSERT_TRUE(balloon.webViewMode());
    ASSERT_NE(balloon.webView(), nullptr);
    bool loaded = false;
    QObject::connect(balloon.webView(), &zyl::WebView::loadFinished, [&loaded](bool) { loaded = true; });
    ASSERT_TRUE(Until([&] { return loaded; }, 20000));
    QWebFrame* frame = EngineOf(balloon)->page()->mainFrame();
    EXPECT_TRUE(frame->toHtml().contains(QStringLiteral("PAGE")));
    EXPECT_EQ(balloon.webView()->title(), QStringLiteral("still"));
    QStringList frames;
    for (QWebFrame* child : frame->childFrames())
        frames << child->toHtml();
    EXPECT_FALSE(frames.join(QString()).contains(QStringLiteral("SECRET"))) << frames.join("|").toStdString();
    EXPECT_TRUE(frames.join(QString()).contains(QStringLiteral("INSIDE"))) << frames.join("|").toStdString();
    // After the first load: back disabled, navigation buttons shown.
    EXPECT_FALSE(balloon.webView()->backAction()->isEnabled());
    EXPECT_FALSE(balloon.findChild<QToolButton*>(QStringLiteral("btnBack"))->isHidden());

    // A file outside the data folder is never loaded: the text stays text.
    balloon.setText(QUrl::fromLocalFile(outside).toString());
    EXPECT_FALSE(balloon.webViewMode());

    // HTML given as text runs no script either.
    zyl::BalloonInfo html(QString(), zyl::BalloonInfo::NoControlBar);
    html.setForceWebView(true);
    html.setText(QStringLiteral("<html><head><title>still</title></head><body>"
                                "<script>document.title = 'ran';</script></body></html>"));
    EXPECT_TRUE(html.webViewMode());
    Until([] { return false; }, 300);
    EXPECT_EQ(html.webView()->title(), QStringLiteral("still"));
}

// A web server on this machine that answers every request with one page
// whose script renames it.
class PageServer {
public:
    PageServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                                  "<html><head><title>still</title></head><body>REMOTE"
                                  "<script>document.title = 'ran';</script></body></html>");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/page").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

TEST_F(WebBalloon, ARemotePageThatImportedDataNamesRunsNoScript)
{
    PageServer server;
    const struct {
        const char* what;
        zyl::ToolTip::Origin origin;
        const char* title;
    } cases[] = {
        {"imported data", zyl::ToolTip::Origin::ImportedData, "still"},
        // The page does run scripts where they are allowed: the server and
        // the script work.
        {"given by the program", zyl::ToolTip::Origin::Given, "ran"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<zyl::ToolTip> balloon = zyl::ToolTip::Show(server.address(), nullptr, zyl::ToolTip::Pinned, QString(),
                                                            c.origin, s_document->City()->GetCityUri());
        ASSERT_FALSE(balloon.isNull());
        ASSERT_TRUE(balloon->webViewMode());
        ASSERT_TRUE(Until([&] { return EngineOf(*balloon)->page()->mainFrame()->toHtml().contains("REMOTE"); }, 20000));
        Until([&] { return balloon->webView()->title() == QLatin1String(c.title); }, 1000);
        EXPECT_EQ(balloon->webView()->title(), QString::fromLatin1(c.title));
        delete balloon.data();
    }
}

TEST_F(WebBalloon, ScriptLinksBecomeASignal)
{
    zyl::BalloonInfo balloon(QString(), zyl::BalloonInfo::NoControlBar);
    QStringList scripts;
    QObject::connect(&balloon, &zyl::BalloonInfo::scriptActivated, [&scripts](const QString& url) { scripts << url; });
    balloon.setForceWebView(true);
    balloon.setText(QStringLiteral("<a id=\"go\" href=\"script:///s1\">run</a>"));
    Until([] { return false; }, 300);
    QWebFrame* frame = EngineOf(balloon)->page()->mainFrame();
    const QUrl before = frame->url();
    frame->load(QUrl(QStringLiteral("script:///s1?x=1")));
    Until([&] { return !scripts.isEmpty(); }, 2000);
    EXPECT_EQ(scripts, QStringList{QStringLiteral("script:///s1?x=1")});
    EXPECT_EQ(frame->url(), before);
}

} // namespace
