/*
 * Builds an HTML start page from a template and the recently used models, shows it in an embedded
 * web view and acts on its links. Reload drives the way out: ComposePage reads the models'
 * summaries and has ListItem write the tiles, then FillContent lets listeners edit the text before
 * the view gets it. Clicks return through OnLinkClicked, which undoes the path encoding that
 * ListItem applied. The recent list lives in the application, so each Reload starts from its
 * current state.
 */
#include "ZeroDocView.h"

#include "AppMessageBox.h"
#include "AtelioApp.h"
#include "AtelioMainWindow.h"

#include "DateTime.h"
#include "File.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "ZylApplication.h"
#include "Model/CityDirectory.h"
#include "Utils/ModelPicture.h"
#include "Widgets/Web/WebView.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QShowEvent>
#include <QTextStream>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace zyl {

namespace {

const QString kMruCities = QStringLiteral("Mru.Cities");
// The side of a thumbnail in the page's pixels (it shows at most 100 CSS
// pixels), twice over for screens of two pixels per point.
constexpr int ThumbnailShown = 200;

zyl::AtelioMainWindow* StartPageMainWindow()
{
    ZylApplication* app = ZylApplication::Instance();
    return qobject_cast<zyl::AtelioMainWindow*>(app ? app->MainWindow() : nullptr);
}

// The thumbnail as the page shows it: read within the pixel budget of a
// model's pictures and put into the page as a small PNG (the page never
// decodes the model's file itself); the program's icon without one.
QString ThumbnailSource(const QString& path)
{
    const QImage picture = ModelPicture::Read(path, QSize(ThumbnailShown, ThumbnailShown));
    if (picture.isNull())
        return QStringLiteral("icon.png");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return QStringLiteral("icon.png");
    // Base64 text inside the page spares the web view any access to the model's folder.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The model's folder as a tile shows it: its end, when it is long.
QString ShownFolder(const QString& path)
{
    constexpr int Shown = 20;
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // A folder of 30 characters becomes "..." and its last 17, 20 in all.
    return folder.size() <= Shown ? folder : QStringLiteral("...") + folder.right(Shown - 3);
}

// One list item of a readable model; withFolder: another listed model has
// the same name, so the tile names the folder too.
QString ListItem(const QString& path, const CityInfo& info, bool withFolder)
{
    const QFileInfo file(path);
    // Resolves links in the folder's path, but not a link that is the model file itself. The
    // canonical path is empty when the folder does not exist, hence the fallback.
    const QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? file.absolutePath() : canonical;
    const QString base = file.completeBaseName();
    const QString thumbnail = QStringLiteral("%1/%2%3/%4")
                                  .arg(folder, base, QLatin1String(CityDirectory::ResourceSuffix),
                                       QLatin1String(CityDirectory::ThumbnailFileName));
    const QString image = ThumbnailSource(thumbnail);
    QString item;
    item += QStringLiteral("<div class=\"mru-wrapper\">\n");
    // One arg call fills both markers in a single pass. The encoded path holds sequences such as
    // "%2F", which a second, chained arg would take for its marker "%2".
    item += QStringLiteral("<a href=\"zyl-opencity:%1\" title=\"%2\">\n")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(path)), path.toHtmlEscaped());
    item += QStringLiteral("<div class=\"mru-item\">\n");
    item += QStringLiteral("<img src=\"%1\" class=\"mru-thumbnail\"/>").arg(image.toHtmlEscaped());
    // Left for the listeners of FillContent; the folder is escaped so that
    // it cannot end the comment.
    item += QStringLiteral("<!-- ZYL:SERVICEOVERLAY %1/%2.files -->")
                .arg(QString(folder).replace(QLatin1String("--"), QLatin1String("%2D%2D")),
                     QString(base).replace(QLatin1String("--"), QLatin1String("%2D%2D")));
    item += QStringLiteral("</div>\n");
    // Shortened before it is escaped, so the cut cannot fall inside an HTML entity.
    item +=
        QStringLiteral("<p class=\"mru-filename\">%1</p>\n").arg(ZeroDocView::DisplayName(info.name).toHtmlEscaped());
    if (withFolder)
        item += QStringLiteral("<p class=\"mru-folder\">%1</p>\n").arg(ShownFolder(path).toHtmlEscaped());
    item += QStringLiteral("</a>\n");
    item += QStringLiteral("</div>\n");
    return item;
}

} // namespace

ZeroDocView::ZeroDocView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZeroDocView"));
    setAcceptDrops(false);
    // Closing the view deletes it, so a raw pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page is the program's own text: no script runs in it (the view's
    // default), and its pictures are read afresh every time.
    m_view = WebView::Make(this);
    if (m_view) {
        m_view->setAcceptDrops(false);
        m_view->setAttribute(Qt::WA_OpaquePaintEvent);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_view->setLinks(WebView::Links::ReportAll);
        connect(m_view, &WebView::linkClicked, this, &ZeroDocView::OnLinkClicked);
        layout->addWidget(m_view);
        setFocusProxy(m_view);
    }
    // Called from a constructor, this runs this class's Reload even in a derived object, and no
    // listener can be connected to FillContent yet. showEvent composes the page again later.
    Reload();
}

ZeroDocView::~ZeroDocView() = default;

QString ZeroDocView::title() const
{
    return m_view ? m_view->title() : QString();
}

QString ZeroDocView::TemplatePath()
{
    ZylApplication* app = ZylApplication::Instance();
    return QStringLiteral("%1/%2/%3/%4")
        .arg(QCoreApplication::applicationDirPath(), app ? app->GetLocaleStr() : QStringLiteral("en-US"),
             QStringLiteral("html"), QLatin1String(TemplateFile));
}

QString ZeroDocView::DisplayName(const QString& name)
{
    // 20 characters stay as they are; 21 become 17 and three dots, again 20.
    if (name.size() < 21)
        return name;
    return QStringLiteral("%1...").arg(name.left(17));
}

// Makes two passes over the models: a tile can tell whether its name is shared only after all the
// names are counted.
QString ZeroDocView::ComposePage(const QString& templatePath, const QStringList& recent, const InfoReader& read,
                                 QStringList* unreadable)
{
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QString page = stream.readAll();
    if (page.isEmpty())
        return QString();
    QList<std::pair<QString, CityInfo>> listed;
    QMap<QString, int> names;
    // The limit counts paths tried, not tiles: when the second of six is unreadable, four tiles
    // result and the sixth path is not read.
    for (int i = 0; i < recent.size() && i < ListedModels; ++i) {
        const QString& path = recent.at(i);
        CityInfo info;
        if (!read || !read(info, path)) {
            if (unreadable)
                unreadable->append(path);
            continue;
        }
        listed.append({path, info});
        // Counted by the shown name: two names of over 20 characters that differ only after the
        // 17th look alike, so both tiles name their folder.
        ++names[DisplayName(info.name)];
    }
    QString list;
    for (const auto& [path, info] : listed)
        list += ListItem(path, info, names.value(DisplayName(info.name)) > 1);
    // Without tiles the marker stays in the text; as an HTML comment it shows nothing.
    if (!list.isEmpty())
        page.replace(QLatin1String(ListMarker), list, Qt::CaseSensitive);
    return page;
}

void ZeroDocView::Reload()
{
    try {
        ZylApplication* app = ZylApplication::Instance();
        const QStringList recent = app ? app->GetMRUStringList(kMruCities) : QStringList();
        QStringList unreadable;
        const QString templatePath = TemplatePath();
        QString page = ComposePage(templatePath, recent, &CityDirectory::cityInfo, &unreadable);
        if (app)
            for (const QString& path : unreadable)
                app->UpdateMRUList(kMruCities, path, ListedModels, true);
        // Passed by reference, so directly connected slots can change the text before it is shown.
        // A null text is not offered to them but still goes to the view, which then shows an empty
        // page.
        if (!page.isNull())
            emit FillContent(page);
        // With the template's path as base URL, relative names such as the "icon.png" of
        // ThumbnailSource resolve in the template's folder.
        if (m_view)
            m_view->setHtml(page, QUrl::fromLocalFile(templatePath));
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    } catch (const std::exception&) {
        // The page shown before stays.
    }
}

void ZeroDocView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; they do not compose the page anew.
    if (!event->spontaneous())
        Reload();
}

void ZeroDocView::OnLinkClicked(const QUrl& url)
{
    ZylApplication* app = ZylApplication::Instance();
    if (!app || app->DocumentCount() > 0)
        return;
    const QString scheme = url.scheme();
    if (!scheme.startsWith(QLatin1String("zyl-"), Qt::CaseSensitive)) {
        // Web addresses only: a link to a file or another scheme is never
        // handed to the desktop.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            QDesktopServices::openUrl(url);
        return;
    }
    // Brings back the path ListItem encoded: "zyl-opencity:%2Fm%2Fa%20b" loses its scheme and
    // colon, and decoding gives "/m/a b".
    QString rest = url.toString(QUrl::RemoveScheme);
    if (rest.startsWith(QLatin1Char(':')))
        rest.remove(0, 1);
    rest = QUrl::fromPercentEncoding(rest.toUtf8());
    zyl::AtelioMainWindow* window = StartPageMainWindow();
    if (scheme == QLatin1String("zyl-opencity")) {
        if (rest.isEmpty()) {
            if (window)
                window->ShowFileOpen();
        } else if (!app->OpenDocument(rest, QString())) {
            // The model may have gone since the page was composed; composing again drops it if it
            // can no longer be read.
            Reload();
        }
    } else if (scheme == QLatin1String("zyl-newcity")) {
        if (window)
            window->ShowFileNew();
    } else if (scheme == QLatin1String("zyl-sampleproject")) {
        OpenSampleProject();
    } else if (scheme == QLatin1String("zyl-productpage")) {
        QDesktopServices::openUrl(app->GetProductPageUrl());
    } else if (scheme == QLatin1String("zyl-wikipage")) {
        QDesktopServices::openUrl(app->GetWikiPageUrl());
    } else {
        emit LinkClicked(url);
    }
}

void ZeroDocView::OpenSampleProject()
{
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return;
    const CityDirectory folder(app->GetUserDataPath());
    folder.checkAndCreateCityDir();
    const QString model = folder.cityPath(QLatin1String(SampleProject));
    if (model.isEmpty())
        return;
    // An existing model is opened as it stands, so the user's changes to the sample are not
    // overwritten.
    if (!QFileInfo::exists(model)) {
        UFPWaypoint waypoint(L"PVD.SampleDataUsed");
        waypoint.addState(std::make_shared<UFPState>(L"PVD.SampleDataUsed_State", L"PVD.CopyTime", DateTime::Now()));
        UFPLogger::WaypointReached(waypoint);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString source =
            QStringLiteral("%1/SampleProjects/%2").arg(app->GetResourceDataPath(), QLatin1String(SampleProject));
        const QDir sourceDir(source);
        // A missing source folder lists no entries, so the loop alone would find no failure;
        // starting from exists() makes it one.
        bool success = sourceDir.exists();
        const QFileInfoList entries = sourceDir.entryInfoList(
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
        const std::wstring target = folder.cityDirectory().toStdWString();
        for (const QFileInfo& entry : entries) {
            // The copy stands to the left of "&& success" so that it runs for each entry even
            // after a failure, while one failure keeps success false to the end.
            if (entry.isDir())
                success = File::CopyDir(entry.absoluteFilePath().toStdWString(), target, 126) && success;
            else
                success =
                    File::Copy(entry.absoluteFilePath().toStdWString(),
                               (folder.cityDirectory() + QLatin1Char('/') + entry.fileName()).toStdWString(), false) &&
                    success;
        }
        if (!success) {
            // Override cursors stack, so each way out restores the one set above exactly once,
            // here before the box opens, which then shows the normal cursor.
            QApplication::restoreOverrideCursor();
            AppMessageBox::Ask(QMessageBox::Information, this, tr("Copying Failed"),
                               tr("The Ruza Zidu sample data could not be copied to %1.").arg(folder.cityDirectory()),
                               QMessageBox::Ok);
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    app->OpenDocument(model, QString());
}

} // namespace zyl
