// Makes the program's pictures at build time from an SVG icon theme of the
// system (Breeze Dark, from Debian's breeze-icon-theme):
//
//   plenvia_icons QRC_FOLDER THEME_FOLDER PROGRAM_FOLDER
//
// - QRC_FOLDER gets the pictures of the program's resource tree (each icon
//   of the theme chosen by what the action or panel does, drawn at the size
//   its name asks for) and plenvia_icons.qrc listing them, written last;
// - PROGRAM_FOLDER/icons/plenvia/ gets the icon theme "plenvia": the same
//   SVG files, which the program asks for through QIcon::fromTheme, so that
//   it looks the same on every desktop;
// - PROGRAM_FOLDER/resources/Visual_Assets/Icons/Common/ gets the log view's
//   pictures of the log levels;
// - QRC_FOLDER/busy/ gets the frames of the busy animation, which the build
//   joins into Icons/Common/progress_indicator_small.gif (listed in the
//   .qrc) for the progress window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

struct Icon {
    const char* path;  // below ":/", as the program asks for it
    const char* theme; // the theme's name of the picture
};

// The program's resource tree (besides the two branding pictures, which
// are files of the source tree).
const Icon kIcons[] = {
    {"Icons/FileMenu/file_open_16.png", "document-open"},
    {"Icons/FileMenu/file_new_16.png", "document-new"},
    {"Icons/FileMenu/file_close_16.png", "document-close"},
    {"resources/fileclose.png", "application-exit"},
    {"Icons/Common/folder_32.png", "folder"},
    // The data sources dock.
    {"Icons/Common/AddFiles_32.png", "document-import"},
    {"Icons/Common/db_connect_32.png", "network-connect"},
    {"Icons/Common/configureDataSource_32.png", "configure"},
    {"Icons/Common/rename_32.png", "edit-rename"},
    {"Icons/Common/select_features_32.png", "edit-select"},
    {"Icons/Common/delete_features_32.png", "edit-delete"},
    {"Icons/Common/base_layers_config_32.png", "view-visible"},
    {"Icons/Common/file_based_vexa_connected.ico", "document-open-data"},
    {"Icons/EditMenu/delete_16.png", "edit-delete"},
    {"Icons/ViewMenu/regenerateModel_16.png", "view-refresh"},
    {"Icons/HelpMenu/help_16.png", "help-contents"},
    {"Icons/DesktopIcons/icon.png", "map-globe"},
    {"Icons/Import/missing.png", "emblem-warning"},
    {"Icons/Import/ConnectFeatures_32x32.png", "network-connect"},
    {"Icons/Import/check.png", "dialog-ok-apply"},
    {"Icons/Common/Cancel_16.png", "dialog-cancel"},
    // The panels of the Window menu and the main toolbar.
    {"Icons/MainMenu/visual_effects_32.png", "preferences-desktop-effects"},
    {"Icons/MainMenu/search_16.png", "edit-find"},
    {"Icons/MainMenu/style_rules_32.png", "view-list-details"},
    {"Icons/MainMenu/style_palette_32.png", "preferences-desktop-color"},
    {"Icons/MainMenu/data_sources_32.png", "server-database"},
    {"Icons/MainMenu/model_explorer_32.png", "view-list-tree"},
    {"Icons/MainMenu/tools_32x32.png", "tools"},
    {"Icons/MainMenu/reelcast_32.png", "camera-video"},
    {"Icons/MainMenu/proposals_32.png", "vcs-branch"},
    {"Icons/MainMenu/theme_32.png", "color-fill"},
    {"Icons/MainMenu/inspector_32.png", "document-properties"},
    // The selection and drawing tools, and the rest of the tree.
    {"resources/selection_rect_32.png", "select-rectangular"},
    {"resources/selection_polygon_32.png", "draw-polygon"},
    {"resources/selection_circle_32.png", "draw-circle"},
    {"resources/selection_pic_32.png", "edit-select"},
    {"resources/log_16.png", "text-x-log"},
    {"resources/undo.png", "edit-undo"},
    {"resources/redo.png", "edit-redo"},
    {"resources/filequickprint.png", "document-print-direct"},
    {"resources/fileprint.png", "document-print"},
    {"resources/filesave.png", "document-save"},
    {"resources/filesaveas.png", "document-save-as"},
    {"resources/filefind.png", "edit-find"},
    {"resources/fileimport.png", "document-import"},
    {"resources/progress1.gif", "view-refresh"},
    {"resources/IconToolDraw32.png", "draw-freehand"},
    {"resources/IconToolNavigate32.png", "transform-move"},
    {"resources/IconToolSelect32.png", "edit-select"},
    {"resources/IconFreeOrbit32.png", "object-rotate-right"},
    {"resources/IconMove32.png", "transform-move"},
    {"resources/IconCityLoad32.png", "document-open"},
    {"resources/IconCityCreate32.png", "document-new"},
    {"resources/IconScriptWindow32.png", "utilities-terminal"},
    {"resources/IconSearch.png", "edit-find"},
    {"resources/home.png", "go-home"},
    {"resources/back.png", "go-previous"},
    {"resources/forward.png", "go-next"},
    {"resources/edit.png", "document-edit"},
    {"resources/editcut.png", "edit-cut"},
    {"resources/editcopy.png", "edit-copy"},
    {"resources/editpaste.png", "edit-paste"},
    {"resources/editdelete.png", "edit-delete"},
    {"resources/editclear.png", "edit-clear"},
    {"resources/editshred.png", "edit-delete-shred"},
    {"resources/edittrash.png", "user-trash"},
    {"resources/render.png", "view-preview"},
    {"resources/camera.png", "camera-photo"},
    {"resources/datamapping.png", "map-flat"},
    {"resources/scripting.png", "text-x-script"},
};

// The log view's level pictures, below the resource folder.
const Icon kLogLevels[] = {
    {"Visual_Assets/Icons/Common/activity_error_16x16.png", "dialog-error"},
    {"Visual_Assets/Icons/Common/warning_16.png", "dialog-warning"},
    {"Visual_Assets/Icons/Common/generic_information_16x16.png", "dialog-information"},
    {"Visual_Assets/Icons/Common/lights_32.png", "debug-run"},
};

// Further names the program asks the theme for (its actions by meaning).
const char* const kThemeOnly[] = {
    "application-exit", "document-export",    "document-save-as",   "configure",
    "edit-select-all",  "edit-select-invert", "view-fullscreen",    "zoom-fit-selection",
    "view-filter",      "help-about",         "utilities-terminal", "text-x-log",
};

int SizeOf(const QString& path)
{
    if (path.contains(QLatin1String("16")))
        return 16;
    if (path.contains(QLatin1String("32")) || path.endsWith(QLatin1String("icon.png")))
        return 32;
    return 24;
}

// The theme's SVG of a name: the size folder nearest above the size first.
QString FindSvg(const QString& theme, const QString& name, int size)
{
    static const char* const contexts[] = {"actions",   "places",     "status",      "devices", "apps",
                                           "mimetypes", "categories", "preferences", "emblems"};
    const QList<int> sizes = size <= 16   ? QList<int>{16, 22, 32}
                             : size <= 22 ? QList<int>{22, 32, 16}
                                          : QList<int>{32, 22, 16};
    for (int s : sizes)
        for (const char* context : contexts) {
            const QString file = QStringLiteral("%1/%2/%3/%4.svg").arg(theme, QLatin1String(context)).arg(s).arg(name);
            if (QFileInfo::exists(file))
                return QFileInfo(file).canonicalFilePath();
        }
    return QString();
}

bool Render(const QString& svg, int size, const QString& target)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A ".gif" or ".ico" name keeps its name; the file holds a PNG, which Qt
    // reads whatever the name says.
    return image.save(target, "PNG");
}

bool Fail(const QString& what)
{
    std::fprintf(stderr, "plenvia_icons: %s\n", qPrintable(what));
    return false;
}

// The installed theme: one scalable folder of SVG files and its index.
bool InstallTheme(const QString& folder, const QSet<QString>& installed, const QString& theme)
{
    const QString scalable = folder + QStringLiteral("/scalable");
    if (!QDir().mkpath(scalable))
        return Fail(QStringLiteral("cannot make ") + scalable);
    for (const QString& name : installed) {
        const QString svg = FindSvg(theme, name, 22);
        const QString target = scalable + QLatin1Char('/') + name + QStringLiteral(".svg");
        QFile::remove(target);
        if (svg.isEmpty() || !QFile::copy(svg, target))
            return Fail(QStringLiteral("cannot install the picture ") + name);
    }
    QFile index(folder + QStringLiteral("/index.theme"));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return Fail(QStringLiteral("cannot write ") + index.fileName());
    QTextStream out(&index);
    out << "[Icon Theme]\nName=plenvia\nComment=The pictures of Plenvia (Breeze Dark, LGPL-3+)\n"
           "Directories=scalable\n\n[scalable]\nSize=22\nMinSize=8\nMaxSize=512\nType=Scalable\nContext=Actions\n";
    return out.status() == QTextStream::Ok;
}

// The frames of the theme's busy animation (a strip of square frames, top
// to bottom), 22 pixels each, as busy/frame_NN.png below the folder; the
// build joins them into the progress window's animated picture.
bool WriteBusyFrames(const QString& theme, const QString& folder)
{
    const QString svg = theme + QStringLiteral("/animations/22/process-working.svg");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return Fail(QStringLiteral("no busy animation in ") + theme);
    const QSize strip = renderer.defaultSize();
    const int side = strip.width(), frames = side > 0 ? strip.height() / side : 0;
    if (frames < 2)
        return Fail(QStringLiteral("the busy animation is no strip of frames: ") + svg);
    QDir().mkpath(folder + QStringLiteral("/busy"));
    for (int i = 0; i < frames; ++i) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, -i * side, side, strip.height()));
        painter.end();
        if (!image.save(QStringLiteral("%1/busy/frame_%2.png").arg(folder).arg(i, 2, 10, QLatin1Char('0')), "PNG"))
            return Fail(QStringLiteral("cannot write the busy frames"));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: plenvia_icons QRC_FOLDER THEME_FOLDER PROGRAM_FOLDER\n");
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString theme = QString::fromLocal8Bit(argv[2]);
    const QString program = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(folder);
    QSet<QString> installed;
    for (const Icon& icon : kIcons) {
        const QString path = QString::fromLatin1(icon.path);
        const QString svg = FindSvg(theme, QString::fromLatin1(icon.theme), SizeOf(path));
        if (svg.isEmpty() || !Render(svg, SizeOf(path), folder + QLatin1Char('/') + path)) {
            Fail(QStringLiteral("no picture %1 for %2 in %3").arg(QLatin1String(icon.theme), path, theme));
            return 1;
        }
        installed.insert(QString::fromLatin1(icon.theme));
    }
    for (const Icon& icon : kLogLevels) {
        const QString path = QString::fromLatin1(icon.path);
        const QString svg = FindSvg(theme, QString::fromLatin1(icon.theme), 16);
        if (svg.isEmpty() || !Render(svg, 16, program + QStringLiteral("/resources/") + path)) {
            Fail(QStringLiteral("no picture %1 for %2").arg(QLatin1String(icon.theme), path));
            return 1;
        }
        installed.insert(QString::fromLatin1(icon.theme));
    }
    for (const char* name : kThemeOnly)
        installed.insert(QString::fromLatin1(name));
    if (!InstallTheme(program + QStringLiteral("/icons/plenvia"), installed, theme) || !WriteBusyFrames(theme, folder))
        return 1;
    QFile qrc(folder + QStringLiteral("/plenvia_icons.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource>\n";
    for (const Icon& icon : kIcons)
        out << "  <file>" << icon.path << "</file>\n";
    // The progress window's busy animation, which the build makes from the
    // frames.
    out << "  <file>Icons/Common/progress_indicator_small.gif</file>\n";
    out << "</qresource>\n</RCC>\n";
    return out.status() == QTextStream::Ok ? 0 : 1;
}
