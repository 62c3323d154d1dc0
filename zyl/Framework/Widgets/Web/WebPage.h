#pragma once

#include <QString>
#include <QUrl>
#include <QWebPage>

namespace zyl {

// The page of a WebKitView: a link of the form "script:///..." is never
// followed but reported through scriptActivated (what it runs is the
// program's decision), and a request for a new window goes to the
// desktop's handler (web addresses only), so no window is made. GUI thread
// only.
class WebPage : public QWebPage {
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr);

    // The address of the last navigation request the page was asked about.
    QUrl lastRequestedUrl() const { return m_requested; }

Q_SIGNALS:
    void scriptActivated(const QString& url);

protected:
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;
    QWebPage* createWindow(WebWindowType type) override;

private:
    QUrl m_requested;
};

} // namespace zyl
