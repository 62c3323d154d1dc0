/*
 * Implements the WebView interface with QtWebKit. A QWebView fills the widget, and the WebPage set
 * on it holds the settings, link policy and network access. Calls are forwarded to one of these
 * two, and their signals are passed on as WebView's own. Scripts start switched off until
 * setScriptsEnabled turns them on.
 */
#include "Widgets/Web/WebKitView.h"

#include "Widgets/Web/WebPage.h"

#include <QAction>
#include <QVBoxLayout>
#include <QWebHistory>
#include <QWebSettings>
#include <QWebView>

namespace zyl {

WebKitView::WebKitView(QWidget* parent) : WebView(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebView(this);
    m_view->setObjectName(QStringLiteral("WebKitView"));
    m_page = new WebPage(m_view);
    // These are the settings of this one page, so the attributes below leave other pages alone;
    // the cache capacities further down apply to the whole process.
    QWebSettings* settings = m_page->settings();
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebSettings::JavaEnabled, false);
    settings->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebSettings::OfflineStorageDatabaseEnabled, false);
    settings->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, false);
    settings->setAttribute(QWebSettings::DeveloperExtrasEnabled, false);
    // A page's pictures (the start page's thumbnails) are read anew each
    // time it loads.
    QWebSettings::setObjectCacheCapacities(0, 0, 0);
    m_view->setPage(m_page);
    layout->addWidget(m_view);
    // Focus given to the outer widget goes to the engine's view, so key presses reach the page.
    setFocusProxy(m_view);
    connect(m_view, &QWebView::loadFinished, this, &WebView::loadFinished);
    // The engine emits this only for links its delegation policy hands over, so it stays silent
    // under Links::Follow.
    connect(m_view, &QWebView::linkClicked, this, &WebView::linkClicked);
    connect(m_page, &WebPage::scriptActivated, this, &WebView::scriptActivated);
}

WebKitView::~WebKitView()
{
    // The engine's view goes after this part: a page still loading would
    // report its end to what is gone.
    disconnect(m_view, nullptr, this, nullptr);
    disconnect(m_page, nullptr, this, nullptr);
}

void WebKitView::setHtml(const QString& html, const QUrl& base)
{
    m_view->setHtml(html, base);
}

void WebKitView::load(const QUrl& url)
{
    m_view->load(url);
}

QUrl WebKitView::url() const
{
    return m_view->url();
}

QString WebKitView::title() const
{
    return m_view->title();
}

void WebKitView::clearHistory()
{
    m_view->history()->clear();
}

// The action is the engine's own: its enabled state follows the history, and the caller must not
// delete it.
QAction* WebKitView::backAction() const
{
    return m_view->pageAction(QWebPage::Back);
}

QAction* WebKitView::forwardAction() const
{
    return m_view->pageAction(QWebPage::Forward);
}

// Opening windows from scripts is a separate attribute and stays off even when scripts are on.
void WebKitView::setScriptsEnabled(bool on)
{
    m_page->settings()->setAttribute(QWebSettings::JavascriptEnabled, on);
}

bool WebKitView::scriptsEnabled() const
{
    return m_page->settings()->testAttribute(QWebSettings::JavascriptEnabled);
}

// Call this before the first load: Qt does not support changing the manager once the page has used
// it.
void WebKitView::setNetworkAccessManager(QNetworkAccessManager* access)
{
    m_page->setNetworkAccessManager(access);
}

void WebKitView::setLinks(Links links)
{
    switch (links) {
    case Links::Follow: m_page->setLinkDelegationPolicy(QWebPage::DontDelegateLinks); break;
    // External means not local: a qrc link is still followed in the view, while an http link is
    // reported through linkClicked.
    case Links::ReportExternal: m_page->setLinkDelegationPolicy(QWebPage::DelegateExternalLinks); break;
    case Links::ReportAll: m_page->setLinkDelegationPolicy(QWebPage::DelegateAllLinks); break;
    }
}

QUrl WebKitView::lastRequestedUrl() const
{
    return m_page->lastRequestedUrl();
}

QWidget* WebKitView::engineView() const
{
    return m_view;
}

} // namespace zyl
