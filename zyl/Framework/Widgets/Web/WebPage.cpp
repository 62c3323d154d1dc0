#include "Widgets/Web/WebPage.h"

#include "Widgets/Web/WebView.h"

#include "FeatureLinks.h"

#include <QNetworkRequest>

namespace zyl {

WebPage::WebPage(QObject* parent) : QWebPage(parent) {}

bool WebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    m_requested = request.url();
    const QString text = m_requested.toString();
    if (text.startsWith(QLatin1String(WebView::ScriptPrefix))) {
        Q_EMIT scriptActivated(text);
        return false;
    }
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

QWebPage* WebPage::createWindow(WebWindowType)
{
    // A page's wish for a new window opens the address outside, under the
    // same rules as a feature's link (no programs, no launchers).
    if (m_requested.isValid())
        OpenLinkUrl(m_requested);
    return nullptr;
}

} // namespace zyl
