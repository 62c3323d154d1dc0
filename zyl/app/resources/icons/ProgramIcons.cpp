// Draws the program's icons at build time and lists them, with their
// resource paths, in plenvia_icons.qrc (written last) in the folder named on
// the command line. Each picture is a rounded tile in a colour of its own
// with a short mark, sized by its name (16, 32 or 24 pixels), so that every
// action and panel of the main window has a picture that tells it apart.
//
//   plenvia_icons FOLDER
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

struct Icon {
    const char* path;  // below ":/", as the program asks for it
    const char* mark;  // the letters on the tile
};

// The program's resource tree (besides the two branding pictures, which
// are files of the source tree).
const Icon kIcons[] = {
    {"Icons/FileMenu/file_open_16.png", "O"},       {"Icons/FileMenu/file_new_16.png", "N"},
    {"Icons/Common/folder_32.png", "F"},
    // The data sources dock.
    {"Icons/Common/AddFiles_32.png", "+F"},         {"Icons/Common/db_connect_32.png", "DB"},
    {"Icons/Common/configureDataSource_32.png", "Cf"}, {"Icons/Common/rename_32.png", "Rn"},
    {"Icons/Common/select_features_32.png", "Sl"},  {"Icons/Common/delete_features_32.png", "DF"},
    {"Icons/Common/base_layers_config_32.png", "BL"}, {"Icons/Common/file_based_vexa_connected.ico", "ds"},
    {"Icons/FileMenu/file_close_16.png", "C"},      {"Icons/EditMenu/delete_16.png", "X"},
    {"Icons/ViewMenu/regenerateModel_16.png", "R"}, {"Icons/HelpMenu/help_16.png", "?"},
    {"Icons/DesktopIcons/icon.png", "P"},           {"Icons/Import/missing.png", "!"},
    {"Icons/Import/ConnectFeatures_32x32.png", "CF"}, {"Icons/Import/check.png", "ok"},
    {"Icons/Common/Cancel_16.png", "x"},
    {"Icons/MainMenu/visual_effects_32.png", "FX"}, {"Icons/MainMenu/search_16.png", "S"},
    {"Icons/MainMenu/style_rules_32.png", "SR"},    {"Icons/MainMenu/style_palette_32.png", "SP"},
    {"Icons/MainMenu/data_sources_32.png", "DS"},   {"Icons/MainMenu/model_explorer_32.png", "ME"},
    {"Icons/MainMenu/tools_32x32.png", "T"},        {"Icons/MainMenu/reelcast_32.png", "RC"},
    {"Icons/MainMenu/proposals_32.png", "PR"},      {"Icons/MainMenu/theme_32.png", "TH"},
    {"Icons/MainMenu/inspector_32.png", "IN"},      {"resources/selection_rect_32.png", "[]"},
    {"resources/selection_polygon_32.png", "<>"},   {"resources/selection_circle_32.png", "()"},
    {"resources/selection_pic_32.png", "+"},        {"resources/log_16.png", "L"},
    {"resources/undo.png", "<"},                    {"resources/redo.png", ">"},
    {"resources/filequickprint.png", "qp"},         {"resources/fileprint.png", "pr"},
    {"resources/filesave.png", "sv"},               {"resources/filesaveas.png", "sa"},
    {"resources/filefind.png", "ff"},               {"resources/fileimport.png", "im"},
    {"resources/progress1.gif", "..."},             {"resources/IconToolDraw32.png", "Dr"},
    {"resources/IconToolNavigate32.png", "Nv"},     {"resources/IconToolSelect32.png", "Se"},
    {"resources/IconFreeOrbit32.png", "Or"},        {"resources/IconMove32.png", "Mv"},
    {"resources/IconCityLoad32.png", "Ld"},         {"resources/IconCityCreate32.png", "Cr"},
    {"resources/IconScriptWindow32.png", "JS"},     {"resources/IconSearch.png", "Q"},
    {"resources/home.png", "H"},                    {"resources/back.png", "<-"},
    {"resources/forward.png", "->"},                {"resources/edit.png", "E"},
    {"resources/editcut.png", "ct"},                {"resources/editcopy.png", "cp"},
    {"resources/editpaste.png", "ps"},              {"resources/editdelete.png", "dl"},
    {"resources/editclear.png", "DT"},              {"resources/editshred.png", "sh"},
    {"resources/edittrash.png", "tr"},              {"resources/render.png", "Rn"},
    {"resources/camera.png", "Cm"},                 {"resources/datamapping.png", "dm"},
    {"resources/scripting.png", "JS"},
};

int SizeOf(const QString& path)
{
    if (path.contains(QLatin1String("16")))
        return 16;
    if (path.contains(QLatin1String("32")) || path.endsWith(QLatin1String("icon.png")))
        return 32;
    return 24;
}

bool Draw(const QString& folder, const Icon& icon)
{
    const QString path = QString::fromLatin1(icon.path);
    const int size = SizeOf(path);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromHsv(int(qHash(path) % 360), 150, 200);
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    const QString mark = QString::fromLatin1(icon.mark);
    font.setPixelSize(mark.size() > 1 ? size * 2 / 5 : size * 3 / 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, mark);
    painter.end();
    const QString file = folder + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A ".gif" name keeps its name; Qt writes no GIF, so it holds a PNG,
    // which Qt reads whatever the name says.
    return image.save(file, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: plenvia_icons FOLDER\n");
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (const Icon& icon : kIcons) {
        if (!Draw(folder, icon)) {
            std::fprintf(stderr, "plenvia_icons: cannot write %s\n", icon.path);
            return 1;
        }
    }
    QFile qrc(folder + QStringLiteral("/plenvia_icons.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource>\n";
    for (const Icon& icon : kIcons)
        out << "  <file>" << icon.path << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    return out.status() == QTextStream::Ok ? 0 : 1;
}
