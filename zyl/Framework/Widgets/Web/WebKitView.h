#pragma once

#include "Widgets/Web/WebView.h"

class QWebView;

namespace zyl {

class WebPage;

// The web view of libpvwebview.so: a QWebView with a WebPage, filling the
// widget, under the rules of WebView. GUI thread only.
class WebKitView : public WebView {
    Q_OBJECT
public:
    explicit WebKitView(QWidget* parent);
    ~WebKitView() override;

    void setHtml(const QString& html, const QUrl& base) override;
    void load(const QUrl& url) override;
    QUrl url() const override;
    QString title() const override;
    void clearHistory() override;
    QAction* backAction() const override;
    QAction* forwardAction() const override;
    void setScriptsEnabled(bool on) override;
    bool scriptsEnabled() const override;
    void setNetworkAccessManager(QNetworkAccessManager* access) override;
    void setLinks(Links links) override;
    QUrl lastRequestedUrl() const override;
    QWidget* engineView() const override;

private:
    QWebView* m_view = nullptr;
    WebPage* m_page = nullptr; // child of the view
};

} // namespace zyl
