#pragma once

#include "pvframework_export.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class QNetworkReply;
class QPropertyAnimation;
class QSslError;
class QToolButton;
class QWidget;

namespace zyl {

class BalloonNetworkAccess;
class WebView;

// A small frameless tool window that shows one piece of information next to
// the mouse: a label (plain or rich text) or a web view for a web page, a
// file of the model's data folder or an HTML text. It fades in when shown,
// can fade out and close when the mouse leaves it, and may carry a control
// bar (on top or on the right) with back and forward, open-outside, close
// and a drag area.
//
// The web view is kept on a short leash, whatever the text says: no
// plug-ins; JavaScript runs only in pages loaded from an http or https
// address, and there only where remoteScriptsAllowed says so; local files are read only from inside the active model's
// data folder; remote addresses are requested only when the text itself is an http or https address (never from HTML
// given as text or read from the data folder). GUI thread only.
class PVFRAMEWORK_EXPORT BalloonInfo : public QFrame {
    Q_OBJECT
public:
    enum ControlBar { NoControlBar = 0, TopControlBar = 1, RightControlBar = 2 };
    Q_ENUM(ControlBar)

    BalloonInfo(const QString& text, ControlBar bar, QWidget* parent = nullptr);
    ~BalloonInfo() override;

    double getCornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double getOpacity() const { return m_opacity; }
    // Values below 0.1 are stored as 0.1; used by the next fade-in.
    void setOpacity(double opacity);
    int getFadeInDuration() const { return m_fadeInMs; }
    void setFadeInDuration(int ms) { m_fadeInMs = ms; }
    int getFadeOutDuration() const { return m_fadeOutMs; }
    void setFadeOutDuration(int ms) { m_fadeOutMs = ms; }
    bool movingEnabled() const { return m_movingEnabled; }
    void setMovingEnabled(bool on) { m_movingEnabled = on; }
    bool closeOnMouseMoveEnabled() const { return m_closeOnMouseMove; }
    // Watches every mouse event of the application while on.
    void setCloseOnMouseMoveEnabled(bool on);
    bool forceWebView() const { return m_forceWebView; }
    void setForceWebView(bool on) { m_forceWebView = on; }

    // The parts the balloon is made of (tests and subclasses). The web view
    // is made with the first content shown in it: null before, and without
    // the web view library.
    WebView* webView() const;
    QLabel* label() const;
    // Whether the web view (not the label) shows the content.
    bool webViewMode() const { return m_webMode; }
    // Whether a fade-out is running.
    bool isFadingOut() const { return m_closeTimer.isActive(); }

public Q_SLOTS:
    virtual QString getText() const { return m_text; }
    virtual void setText(const QString& text);

Q_SIGNALS:
    void scriptActivated(const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The right control bar's layout, where subclasses add buttons.
    QWidget* rightControlBar() const;
    // Loads the address in the web view under the balloon's rules.
    void loadUrl(const QUrl& url);
    // Whether a page loaded from an http or https address may run its
    // scripts (asked as it loads); true here, a subclass that knows where
    // the address came from decides.
    virtual bool remoteScriptsAllowed(const QUrl& url);

protected Q_SLOTS:
    void animatedClose();
    void onFirstLoad();
    void openUrlExternal();
    void updateProgress();
    void handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    struct Form;

    // The shown content of BalloonInfo::setText; subclasses call it through
    // their own setText.
    void showText(const QString& text);
    void updateMask();
    void useWebView(bool on);
    void showNavButtons(bool on);
    // The web view, made on the first call; false without its library.
    bool makeWebView();

    std::unique_ptr<Form> m_form;
    QWidget* m_dragHandle = nullptr;
    QString m_text;
    QPropertyAnimation* m_fade = nullptr;
    int m_fadeInMs = 300;
    int m_fadeOutMs = 300;
    double m_cornerRadius = 0;
    double m_opacity = 1.0;
    bool m_forceWebView = false;
    QPoint m_dragOffset;
    bool m_movingEnabled = true;
    bool m_dragging = false;
    QTimer m_closeTimer;
    bool m_closeOnMouseMove = false;
    QTimer m_progressTimer;
    QPixmap m_progressImage;
    int m_progressStep = 0;
    bool m_webMode = false;
    BalloonNetworkAccess* m_access = nullptr; // child of the balloon

    friend class ToolTip;
};

} // namespace zyl
