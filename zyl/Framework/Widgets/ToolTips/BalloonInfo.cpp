/*
 * Shows a frameless tool window with either plain label text or a web page, fading in when shown
 * and out before it closes. Text goes in through showText, which decides between label and web
 * view, sets the limits that the network access object enforces on requests, and resizes the
 * window to fit. A remote or local page stays hidden behind a rotating spinner until its first
 * load ends, when onFirstLoad reveals it along with the navigation buttons. One animation object
 * serves both fades, and a single-shot timer performs the actual close, so a pending close can
 * still be cancelled from the event filter.
 */
#include "Widgets/ToolTips/BalloonInfo.h"

#include "Log.h"
#include "Model/ModelCity.h"
#include "Widgets/Web/WebView.h"
#include "ZylApplication.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSslError>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace zyl {

namespace {

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The active model's data folder as its canonical path; empty without an
// active model or when the folder does not exist.
QString CanonicalDataFolder()
{
    const std::shared_ptr<ModelCity>& city = ModelCity::GetActiveCity();
    if (!city)
        return QString();
    return QFileInfo(city->GetCityDataFolder()).canonicalFilePath();
}

// Whether a local path lies inside the folder (links and ".." resolved).
bool InsideFolder(const QString& path, const QString& canonicalFolder)
{
    // Without this check an empty folder would turn the prefix below into "/", which matches any
    // absolute Unix path.
    if (canonicalFolder.isEmpty())
        return false;
    // The appended slash keeps siblings out: with the folder "/data/city", the file
    // "/data/city2/a.png" does not start with "/data/city/". A path that does not exist has an
    // empty canonical form and counts as outside, and so does the folder itself.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical.startsWith(canonicalFolder + QLatin1Char('/'));
}

QPixmap SpinnerImage()
{
    QPixmap image(QStringLiteral(":/Icons/Common/progress_indicator_small.gif"));
    if (!image.isNull())
        return image;
    // Without the picture: twelve spokes of falling shade.
    QPixmap drawn(16, 16);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre of the 16 by 16 picture, so that each rotate(30) below turns
    // the next spoke around the middle. Twelve steps of 30 degrees make the full circle.
    painter.translate(8, 8);
    for (int i = 0; i < 12; ++i) {
        // Alpha falls by 18 per spoke, from 255 for the first to 255 - 11 * 18 = 57 for the last,
        // so it stays within the valid range. A higher spoke count would need a smaller step.
        painter.setPen(QPen(QColor(80, 80, 80, 255 - i * 18), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -3.5), QPointF(0, -7));
        painter.rotate(30);
    }
    return drawn;
}

QToolButton* BarButton(QWidget* parent, const QString& name, const QString& icon, const QString& toolTip,
                       const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setMaximumSize(20, 20);
    button->setAutoRaise(true);
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    button->setToolTip(toolTip);
    button->setText(text);
    return button;
}

} // namespace

// The web view's network access: every request passes here. Local files
// only from inside the model's data folder, remote addresses only while
// the balloon shows a page it was given as an http or https address;
// "about:" and "data:" stay allowed. A refused request fails at once
// without touching the network or the disk.
class BalloonNetworkAccess : public QNetworkAccessManager {
public:
    explicit BalloonNetworkAccess(QObject* parent) : QNetworkAccessManager(parent) {}

    // Both settings are plain fields that BalloonInfo rewrites before it loads content. They are
    // read anew for each request, so they also govern the images, styles and links a page asks for
    // later.
    bool remoteAllowed = false;
    QString dataFolder; // canonical
    QList<QUrl> refused;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        // The order of the tests decides: schemes without a branch here, such as "ftp" or "qrc",
        // keep the initial false and are refused. With an empty dataFolder every local file is
        // refused too, because InsideFolder then returns false.
        const QUrl url = request.url();
        const QString scheme = url.scheme();
        bool allowed = false;
        if (scheme == QLatin1String("about") || scheme == QLatin1String("data"))
            allowed = true;
        else if (IsWebAddress(url))
            allowed = remoteAllowed;
        else if (url.isLocalFile())
            allowed = InsideFolder(url.toLocalFile(), dataFolder);
        if (allowed)
            return QNetworkAccessManager::createRequest(op, request, data);
        refused.append(url);
        ZYL_LOG_WARN(L"Balloon: request refused: " << url.toString().toStdWString());
        // The caller expects a reply object even for a refusal. Handing the base class a scheme it
        // does not know yields a reply that ends in an error through the usual signals, and the
        // original address goes no further.
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl(QStringLiteral("x-refused:request"))),
                                                    data);
    }
};

// Plain pointers to the widgets of the window. Their Qt parents own them, so Form deletes nothing
// itself, and they stay valid for as long as the balloon keeps its children.
struct BalloonInfo::Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* ctrlWidgetTop = nullptr;
    QToolButton* btnBack = nullptr;
    QToolButton* btnForward = nullptr;
    QWidget* dragWidgetTop = nullptr;
    QToolButton* btnOpenUrlTop = nullptr;
    QToolButton* btnCloseTop = nullptr;
    QFrame* infoFrame = nullptr;
    QHBoxLayout* infoLayout = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* progress = nullptr;
    WebView* wvInfo = nullptr; // null without the web view library
    QWidget* ctrlWidgetRight = nullptr;
    QVBoxLayout* ctrlLayoutRight = nullptr;
    QToolButton* btnCloseRight = nullptr;
    QToolButton* btnOpenUrlRight = nullptr;
    QWidget* dragWidgetRight = nullptr;

    // Builds both control bars whatever the balloon's mode; the constructor then shows one of them
    // or neither. Must run once, before anything else touches the pointers above.
    void build(QFrame* balloon)
    {
        balloon->resize(917, 646);
        balloon->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
        balloon->setWindowTitle(QCoreApplication::translate("BalloonInfo", "Form"));
        verticalLayout_2 = new QVBoxLayout(balloon);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);

        ctrlWidgetTop = new QWidget(balloon);
        ctrlWidgetTop->setObjectName(QStringLiteral("ctrlWidgetTop"));
        ctrlWidgetTop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        auto* verticalLayout = new QVBoxLayout(ctrlWidgetTop);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        auto* horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        int left, top, right, bottom;
        // Read only to keep the layout's existing bottom margin; the other three values are
        // replaced in the next call.
        horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
        horizontalLayout->setContentsMargins(4, 2, 4, bottom);
        // The arrow texts are placeholders until a web view exists: makeWebView gives these two
        // buttons the view's back and forward actions, which replace text, icon and enabled state.
        btnBack = BarButton(ctrlWidgetTop, QStringLiteral("btnBack"), QString(), QString(), QStringLiteral("<-"));
        btnForward = BarButton(ctrlWidgetTop, QStringLiteral("btnForward"), QString(), QString(), QStringLiteral("->"));
        dragWidgetTop = new QWidget(ctrlWidgetTop);
        dragWidgetTop->setObjectName(QStringLiteral("dragWidgetTop"));
        dragWidgetTop->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
        const QString openText = QCoreApplication::translate("BalloonInfo", "Open in external browser");
        const QString closeText = QCoreApplication::translate("BalloonInfo", "Close");
        btnOpenUrlTop = BarButton(ctrlWidgetTop, QStringLiteral("btnOpenUrlTop"),
                                  QStringLiteral(":/Icons/Common/Globe24x24.png"), openText, QStringLiteral("..."));
        btnCloseTop = BarButton(ctrlWidgetTop, QStringLiteral("btnCloseTop"),
                                QStringLiteral(":/Icons/Common/close_box_16.png"), closeText, QStringLiteral("..."));
        horizontalLayout->addWidget(btnBack);
        horizontalLayout->addWidget(btnForward);
        horizontalLayout->addWidget(dragWidgetTop);
        horizontalLayout->addWidget(btnOpenUrlTop);
        horizontalLayout->addWidget(btnCloseTop);
        verticalLayout->addLayout(horizontalLayout);
        auto* line = new QFrame(ctrlWidgetTop);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);
        verticalLayout_2->addWidget(ctrlWidgetTop);

        auto* horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(0);
        infoFrame = new QFrame(balloon);
        infoFrame->setObjectName(QStringLiteral("infoFrame"));
        infoFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        infoFrame->setFrameShape(QFrame::NoFrame);
        infoFrame->setLineWidth(0);
        infoLayout = new QHBoxLayout(infoFrame);
        infoLayout->setObjectName(QStringLiteral("infoLayout"));
        lblInfo = new QLabel(infoFrame);
        lblInfo->setObjectName(QStringLiteral("lblInfo"));
        lblInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
        lblInfo->setMinimumSize(0, 0);
        lblInfo->setBaseSize(0, 0);
        lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblInfo->setWordWrap(true);
        // Links clicked in the label open outside the application, so they never pass through the
        // balloon's network access object.
        lblInfo->setOpenExternalLinks(true);
        lblInfo->setText(QCoreApplication::translate("BalloonInfo", "InfoText"));
        progress = new QLabel(infoFrame);
        progress->setObjectName(QStringLiteral("progress"));
        progress->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::MinimumExpanding);
        progress->setPixmap(SpinnerImage());
        progress->setAlignment(Qt::AlignCenter);
        // The web view (and with it the web engine's library) comes with
        // the first content that needs it (BalloonInfo::makeWebView).
        infoLayout->addWidget(lblInfo);
        infoLayout->addWidget(progress);
        horizontalLayout_3->addWidget(infoFrame);

        ctrlWidgetRight = new QWidget(balloon);
        ctrlWidgetRight->setObjectName(QStringLiteral("ctrlWidgetRight"));
        ctrlLayoutRight = new QVBoxLayout(ctrlWidgetRight);
        ctrlLayoutRight->setObjectName(QStringLiteral("ctrlLayoutRight"));
        ctrlLayoutRight->setSpacing(0);
        ctrlLayoutRight->setContentsMargins(4, 4, 4, 4);
        btnCloseRight = BarButton(ctrlWidgetRight, QStringLiteral("btnCloseRight"),
                                  QStringLiteral(":/Icons/Common/close_box_16.png"), closeText, QStringLiteral("..."));
        btnOpenUrlRight = BarButton(ctrlWidgetRight, QStringLiteral("btnOpenUrlRight"),
                                    QStringLiteral(":/Icons/Common/Globe24x24.png"), openText, QStringLiteral("..."));
        dragWidgetRight = new QWidget(ctrlWidgetRight);
        dragWidgetRight->setObjectName(QStringLiteral("dragWidgetRight"));
        dragWidgetRight->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        ctrlLayoutRight->addWidget(btnCloseRight);
        ctrlLayoutRight->addWidget(btnOpenUrlRight);
        ctrlLayoutRight->addWidget(dragWidgetRight);
        horizontalLayout_3->addWidget(ctrlWidgetRight);
        verticalLayout_2->addLayout(horizontalLayout_3);
    }
};

BalloonInfo::BalloonInfo(const QString& text, ControlBar bar, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_form(std::make_unique<Form>())
{
    // Has to exist before showText runs below: the label path toggles visibility, which calls
    // showEvent, and that uses the animation at once.
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_form->build(this);
    setObjectName(QStringLiteral("BalloonInfo"));
    m_form->infoFrame->setObjectName(QStringLiteral("InfoFrame"));

    // Also needed before showText, which writes the data folder into it and hands it to a new web
    // view.
    m_access = new BalloonNetworkAccess(this);
    // Keeps an unrotated copy of the spinner as the source for every later rotation, since
    // updateProgress overwrites the label's own picture.
    m_progressImage = m_form->progress->pixmap() ? *m_form->progress->pixmap() : QPixmap();
    m_form->progress->hide();

    m_form->ctrlWidgetTop->setVisible(bar == TopControlBar);
    m_form->ctrlWidgetRight->setVisible(bar == RightControlBar);
    // The right margin drops to 0 beside the right bar because that bar brings its own margin of
    // 4.
    m_form->infoLayout->setContentsMargins(9, 9, bar == RightControlBar ? 0 : 9, 9);
    // The window has no title bar, so the visible control bar serves as the handle for moving it.
    // With neither bar m_dragHandle is not assigned here, and mousePressEvent starts no drag
    // without one.
    if (bar == TopControlBar)
        m_dragHandle = m_form->ctrlWidgetTop;
    else if (bar == RightControlBar)
        m_dragHandle = m_form->ctrlWidgetRight;

    // showText may already start the progress timer, whose slot is connected only further down. No
    // tick is lost, as timers fire from the event loop and not during the constructor.
    showText(text);

    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &QWidget::close);
    connect(&m_progressTimer, &QTimer::timeout, this, &BalloonInfo::updateProgress);
    connect(m_form->btnOpenUrlTop, &QToolButton::clicked, this, &BalloonInfo::openUrlExternal);
    connect(m_form->btnOpenUrlRight, &QToolButton::clicked, this, &BalloonInfo::openUrlExternal);
    connect(m_form->btnCloseTop, &QToolButton::clicked, this, &QWidget::close);
    connect(m_form->btnCloseRight, &QToolButton::clicked, this, &QWidget::close);
    connect(m_access, &QNetworkAccessManager::sslErrors, this, &BalloonInfo::handleSslErrors);
}

BalloonInfo::~BalloonInfo()
{
    if (m_closeOnMouseMove && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The web view goes after this part of the balloon: a page still
    // loading would report its end (onFirstLoad) to what is gone.
    if (m_form->wvInfo)
        disconnect(m_form->wvInfo, nullptr, this, nullptr);
}

// Null until content that needs a web view has been shown, and still null afterwards if the view
// could not be created. Callers must check.
WebView* BalloonInfo::webView() const
{
    return m_form->wvInfo;
}

// Creates the web view on first use and returns whether one is available. Later calls return true
// at once; after a failure the next call tries again.
bool BalloonInfo::makeWebView()
{
    if (m_form->wvInfo)
        return true;
    WebView* view = WebView::Make(m_form->infoFrame);
    if (!view)
        return false;
    m_form->wvInfo = view;
    view->setObjectName(QStringLiteral("wvInfo"));
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Must come before the first load, so that every request of this view goes through the
    // restricted access object and none through a default one.
    view->setNetworkAccessManager(m_access);
    view->load(QUrl(QStringLiteral("about:blank")));
    view->setStyleSheet(QStringLiteral("background-color: white;"));
    // On the way from showText this still uses the previous mode, and useWebView switches the view
    // on right after. The stored mode matters when loadUrl is what creates the view.
    view->setVisible(m_webMode);
    m_form->infoLayout->addWidget(view);
    m_form->btnBack->setDefaultAction(view->backAction());
    m_form->btnForward->setDefaultAction(view->forwardAction());
    connect(view, &WebView::scriptActivated, this, &BalloonInfo::scriptActivated);
    return true;
}
QLabel* BalloonInfo::label() const
{
    return m_form->lblInfo;
}
QWidget* BalloonInfo::rightControlBar() const
{
    return m_form->ctrlWidgetRight;
}

void BalloonInfo::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    // A hidden balloon needs no mask yet, because showEvent builds it from the stored radius.
    if (isVisible())
        updateMask();
}

void BalloonInfo::setOpacity(double opacity)
{
    // Values below 0.1 are raised to 0.1, so 0 still leaves a faintly visible window. The value
    // takes effect at the next fade-in or when a running close is cancelled; the current window
    // opacity is not touched here.
    m_opacity = opacity < 0.1 ? 0.1 : opacity;
}

// Installs the balloon as a filter on the application object, so eventFilter sees mouse events of
// other widgets too and can notice the pointer leaving the balloon.
void BalloonInfo::setCloseOnMouseMoveEnabled(bool on)
{
    if (on == m_closeOnMouseMove)
        return;
    m_closeOnMouseMove = on;
    QObject* application = ZylApplication::Instance();
    if (!application)
        application = QCoreApplication::instance();
    if (!application)
        return;
    if (on)
        application->installEventFilter(this);
    else
        application->removeEventFilter(this);
}

void BalloonInfo::setText(const QString& text)
{
    showText(text);
}

// Picks the display: a valid web address or permitted file loads as a page, other text is shown as
// HTML when m_forceWebView is set, and the rest goes to the label. It can be called again at any
// time to replace the content.
void BalloonInfo::showText(const QString& text)
{
    m_text = text;
    const QString dataFolder = CanonicalDataFolder();
    m_access->dataFolder = dataFolder;

    QUrl url;
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")) ||
        text.startsWith(QLatin1String("file:///"))) {
        url = QUrl::fromUserInput(text);
        if (url.isLocalFile()) {
            QString path = url.toLocalFile();
            if (!QFileInfo::exists(path)) {
                const std::shared_ptr<ModelCity>& city = ModelCity::GetActiveCity();
                path = city ? city->GetCityDataFolder() + path : QString();
            }
            // Only files of the model's data folder are shown.
            if (!path.isEmpty() && QFileInfo(path).isFile() && InsideFolder(path, dataFolder))
                url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
            else
                url = QUrl();
        }
    }

    // Without the web view library the text shows as it is in the label.
    if ((m_forceWebView || url.isValid()) && makeWebView()) {
        useWebView(true);
        showNavButtons(false);
        if (url.isValid()) {
            loadUrl(url);
            adjustSize();
            // adjustSize limits a top-level window to two thirds of the screen; this second step
            // applies the full size hint.
            resize(sizeHint());
            // Connected only for the first load, as onFirstLoad removes the connection again.
            // UniqueConnection prevents a double call when new text arrives before the previous
            // page has finished.
            connect(m_form->wvInfo, &WebView::loadFinished, this, &BalloonInfo::onFirstLoad, Qt::UniqueConnection);
            m_form->wvInfo->hide();
            m_form->progress->show();
            m_progressTimer.start(100);
        } else {
            // HTML of a definition: no script, no remote requests; relative
            // references resolve inside the data folder.
            m_access->remoteAllowed = false;
            m_form->wvInfo->setScriptsEnabled(false);
            // The trailing slash makes the folder itself the base: "a.png" then resolves to
            // "<folder>/a.png", whereas without it the name would land next to the folder.
            const QUrl base = dataFolder.isEmpty() ? QUrl() : QUrl::fromLocalFile(dataFolder + QLatin1Char('/'));
            m_form->wvInfo->setHtml(text, base);
            adjustSize();
            resize(sizeHint());
        }
        return;
    }
    useWebView(false);
    showNavButtons(false);
    m_form->progress->hide();
    m_progressTimer.stop();
    m_form->lblInfo->setText(text);
    adjustSize();
    // Visibility ends as it began, but the window is shown once in between. That runs showEvent,
    // so a visible balloon starts its fade-in again whenever its label text changes.
    const bool visible = isVisible();
    setVisible(!visible);
    setVisible(visible);
    resize(sizeHint());
}

// The limits are set before load(), because loading creates requests that are checked against
// them. A local page therefore runs without scripts and cannot fetch remote parts.
void BalloonInfo::loadUrl(const QUrl& url)
{
    // Scripts and remote requests only for a page that is itself remote.
    const bool remote = IsWebAddress(url);
    m_access->remoteAllowed = remote;
    m_access->dataFolder = CanonicalDataFolder();
    if (!makeWebView())
        return;
    m_form->wvInfo->setScriptsEnabled(remote && remoteScriptsAllowed(url));
    m_form->wvInfo->load(url);
}

// Asked by loadUrl for web addresses only. This implementation ignores the address and permits
// scripts on every remote page.
bool BalloonInfo::remoteScriptsAllowed(const QUrl&)
{
    return true;
}

void BalloonInfo::onFirstLoad()
{
    // Forgets what was loaded before the page, such as the initial "about:bank" page, so the back
    // button cannot lead there.
    m_form->wvInfo->clearHistory();
    showNavButtons(true);
    m_progressTimer.stop();
    m_form->progress->hide();
    m_form->wvInfo->show();
    disconnect(m_form->wvInfo, &WebView::loadFinished, this, &BalloonInfo::onFirstLoad);
}

void BalloonInfo::openUrlExternal()
{
    // Takes the page currently shown, which may differ from the one first loaded once links were
    // followed. Without a view the URL is empty, and like "about:" and "file:" addresses it opens
    // nothing.
    const QUrl url = m_form->wvInfo ? m_form->wvInfo->url() : QUrl();
    if (IsWebAddress(url))
        QDesktopServices::openUrl(url);
}

void BalloonInfo::updateProgress()
{
    // Ten steps of 36 degrees make one turn, so the 100 ms timer turns the spinner once per
    // second; step 9 stands at 324 degrees and the next is 0 again. Rotating the kept original
    // each time avoids the blur that repeated smoothing would add up.
    m_progressStep = (m_progressStep + 1) % 10;
    if (m_progressImage.isNull())
        return;
    QTransform rotation;
    rotation.rotate(m_progressStep * 36.0);
    m_form->progress->setPixmap(m_progressImage.transformed(rotation, Qt::SmoothTransformation));
}

// Only records the errors. Since ignoreSslErrors is not called on the reply, Qt ends the
// connection and the page does not load.
void BalloonInfo::handleSslErrors(QNetworkReply*, const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        ZYL_LOG_WARN(L"Balloon: SSL error: " << error.errorString().toStdWString());
}

void BalloonInfo::updateMask()
{
    if (m_cornerRadius == 0) {
        clearMask();
        return;
    }
    // In the mask, color1 pixels belong to the window and color0 pixels are cut away, for painting
    // as well as for mouse input.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::color1);
    painter.setBrush(Qt::color1);
    // The outline is drawn with a pen that covers the pixel at the far edge, hence the minus one:
    // a width of 100 gives a rectangle from 0 to 99, and column 99 is still painted.
    painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), m_cornerRadius, m_cornerRadius);
    painter.end();
    setMask(mask);
}

void BalloonInfo::useWebView(bool on)
{
    // Remembered even without a view, so that makeWebView can give a view created later the right
    // visibility.
    m_webMode = on;
    if (m_form->wvInfo)
        m_form->wvInfo->setVisible(on);
    m_form->lblInfo->setVisible(!on);
}

// Sets the buttons of both bars; those in the hidden bar stay unseen in any case. showText turns
// them off for all content, and only the end of a page's first load turns them on.
void BalloonInfo::showNavButtons(bool on)
{
    m_form->btnBack->setVisible(on);
    m_form->btnForward->setVisible(on);
    m_form->btnOpenUrlTop->setVisible(on);
    m_form->btnOpenUrlRight->setVisible(on);
}

void BalloonInfo::animatedClose()
{
    // Starts from the current opacity, not from m_opacity, so a close during the fade-in continues
    // without a jump. The timer runs as long as the fade and then calls close(); while it is
    // active, the balloon counts as closing.
    m_fade->stop();
    m_fade->setDuration(m_fadeOutMs);
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
    m_closeTimer.start(m_fadeOutMs);
}

void BalloonInfo::showEvent(QShowEvent* event)
{
    updateMask();
    // Set to zero before the window appears, so it does not flash at its old opacity before the
    // fade begins.
    setWindowOpacity(0.0);
    m_fade->stop();
    m_fade->setDuration(m_fadeInMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(m_opacity);
    m_fade->start();
    QFrame::showEvent(event);
}

void BalloonInfo::resizeEvent(QResizeEvent* event)
{
    // The mask is a bitmap of fixed size; kept after a resize, it would clip the enlarged window
    // to its former shape.
    updateMask();
    QFrame::resizeEvent(event);
}

// Closes the balloon once the mouse is outside and cancels that close if the pointer returns in
// time. Events are only observed: the base class result is returned, so the widgets still receive
// them.
bool BalloonInfo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (frameGeometry().contains(mouse->globalPos())) {
            // The close is cancelled only with no button held. A press inside does not stop the
            // fade, but releasing the last button does, since buttons() no longer contains it.
            if (m_closeTimer.isActive() && mouse->buttons() == Qt::NoButton) {
                m_fade->stop();
                m_closeTimer.stop();
                setWindowOpacity(m_opacity);
            }
        } else if (!m_closeTimer.isActive()) {
            animatedClose();
        }
        break;
    }
    default: break;
    }
    return QFrame::eventFilter(watched, event);
}

void BalloonInfo::mousePressEvent(QMouseEvent* event)
{
    // The handle's geometry is relative to its parent, so the click position is mapped into the
    // parent's coordinates first. Presses on the bar's empty areas reach this handler because
    // plain widgets pass them on; the tool buttons keep theirs.
    if (event->button() == Qt::LeftButton && m_movingEnabled && m_dragHandle &&
        m_dragHandle->geometry().contains(m_dragHandle->parentWidget()->mapFrom(this, event->pos()))) {
        m_dragging = true;
        // The distance from the window's corner to the pointer stays constant while dragging. With
        // the window at (450, 280) and a press at (500, 300) it is (50, 20); moving the pointer to
        // (510, 300) puts the window at (460, 280).
        m_dragOffset = event->globalPos() - pos();
    }
    QFrame::mousePressEvent(event);
}

void BalloonInfo::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QFrame::mouseMoveEvent(event);
}

void BalloonInfo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

} // namespace zyl
