#pragma once

#include "IEnumerate.h"
#include "pvframework_export.h"

#include <QCoreApplication>
#include <QFlags>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QFileInfo;

namespace zyl {

// The one table of the file types the user interface knows: each type has a
// flag value, an extension (lower case, no dot) and a display name; types
// are grouped into categories with a title. File dialogs build their name
// filters from it, and code that receives a path asks it for the type.
//
// The tables are built on first use and live until the program ends; names
// and titles are translated then (context "FileExtensionRegistry"). Every
// list the registry gives is in ascending flag order. GUI thread.
class PVFRAMEWORK_EXPORT FileExtensionRegistry {
    Q_DECLARE_TR_FUNCTIONS(FileExtensionRegistry)

public:
    enum FileExt : unsigned int {
        NoFileExt = 0,
        Adf = 0x1,
        Asc = 0x4,
        Bt = 0x8,
        Dae = 0x10,
        Db = 0x20,
        Dem = 0x40,
        Doq = 0x80,
        Dt0 = 0x100,
        Dt1 = 0x200,
        Dt2 = 0x400,
        Dwg = 0x800,
        E00 = 0x1000,
        Ecw = 0x2000,
        Ybx = 0x4000,
        Grd = 0x8000,
        Hgt = 0x10000,
        Img = 0x20000,
        Jp2 = 0x40000,
        Jpg = 0x80000,
        Obj = 0x100000,
        Png = 0x200000,
        Sdf = 0x400000,
        Sqlite = 0x800000,
        Sff = 0x1000000,
        Shp = 0x2000000,
        // The open 3D model exchange format that the model loader reads.
        Gltf = 0x4000000,
        Tif = 0x8000000,
        Sid = 0x10000000,
        Xml = 0x20000000,
        Csv = 0x40000000,
        All = 0x80000000u,
    };
    Q_DECLARE_FLAGS(FileExts, FileExt)

    enum FileCat : unsigned int {
        NoFileCat = 0,
        SqliteFiles = 0x2,
        TerrainSurface = 0x4,
        TerrainTexture = 0x8,
        Model3D = 0x10,
        LandXml = 0x20,
        Civil = 0x40,
        Image = 0x80,
        Texture = 0x100,
    };
    Q_DECLARE_FLAGS(FileCats, FileCat)

    // Extension and display name of each type.
    using ExtMap = QMap<FileExt, QPair<QString, QString>>;
    // Types and title of each category.
    using CatMap = QMap<FileCat, QPair<FileExts, QString>>;

    FileExtensionRegistry() = delete;

    static const ExtMap& ExtRegistry();
    static const CatMap& CatRegistry();
    static const QList<FileExt>& RegisteredFileExts();
    static const QList<FileCat>& RegisteredFileCats();

    // The name of a registered type (title of a category); a translated
    // "unknown" text otherwise, also for a value that combines flags.
    static QString DisplayName(FileExt ext);
    static QString DisplayName(FileCat cat);

    // The type of a file by its suffix (after the last dot, any case); 0
    // without a suffix or for an unregistered one.
    static FileExt Extension(const QFileInfo& file);
    static FileExt Extension(const QString& path);
    // The types of the registered categories in the set.
    static FileExts Extensions(FileCats cats);
    // The types of the paths that name existing files.
    static FileExts Extensions(const QStringList& paths);

    // Prefix followed by the extension, per registered type in the set.
    static QStringList ExtensionsAsText(FileExts exts, const QString& prefix);
    static QStringList ExtensionsAsText(FileCats cats, const QString& prefix);

    // One name filter "Title (*.a *.b)", "(*.a *.b)" for an empty title, or
    // an empty text when the set holds no registered type.
    static QString QtNameFilter(FileExts exts, const QString& title);
    static QString QtNameFilter(FileCats cats, const QString& title);
    // "<display name> Files (*.ext)"; empty for an unregistered type.
    static QString QtNameFilter(FileExt ext);
    // One filter per registered type (category) in the set, titled with its
    // name followed by " Files"; empty filters are left out.
    static QStringList QtNameFilter(FileExts exts);
    static QStringList QtNameFilter(FileCats cats);

    // "3D Model Files (*.ybx *.obj ...)": every model file the model loader
    // reads, in the loader's order.
    static const QString& ModelFilesFilter();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FileExtensionRegistry::FileExts)
Q_DECLARE_OPERATORS_FOR_FLAGS(FileExtensionRegistry::FileCats)

} // namespace zyl
