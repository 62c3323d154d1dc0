/*
 * Maps file types to suffixes and names, and turns sets of types or categories into dialog filter
 * texts. Two lazily filled maps are the shared state: categories hold sets of type flags, so a
 * category request is first widened to types by Extensions() and then follows the same path as a
 * type request. Text is produced by walking the type map, which drops bits that have no entry and
 * fixes the order. ModelFilesFilter() stands apart and takes its list from the model loader.
 */
#include "Utils/FileExtensionRegistry.h"

#include "Enumerators.h"
#include "YbxMesh.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zyl {

namespace {

using FER = FileExtensionRegistry;

} // namespace

const FER::ExtMap& FER::ExtRegistry()
{
    static ExtMap map;
    // The map is filled in place on the first call; later calls find it non-empty and skip the
    // block. References handed out stay valid because nothing is inserted afterwards.
    if (map.isEmpty()) {
        const auto add = [](FileExt ext, const char* suffix, const char* name) {
            // The literals were only marked by QT_TR_NOOP; the lookup of the translation happens
            // here. Being static, map needs no capture.
            map.insert(ext, qMakePair(QString::fromLatin1(suffix), tr(name)));
        };
        add(Adf, "adf", QT_TR_NOOP("Arc/Info Binary Grid"));
        add(Asc, "asc", QT_TR_NOOP("Arc/Info ASCII Grid"));
        add(Bt, "bt", QT_TR_NOOP("VTP Binary Terrain"));
        add(Dae, "dae", QT_TR_NOOP("Collada"));
        add(Db, "db", QT_TR_NOOP("Database"));
        add(Dem, "dem", QT_TR_NOOP("USGS ASCII Dem"));
        add(Doq, "doq", QT_TR_NOOP("USGS DOQ"));
        add(Dt0, "dt0", QT_TR_NOOP("Military elevation data"));
        add(Dt1, "dt1", QT_TR_NOOP("Military elevation data"));
        add(Dt2, "dt2", QT_TR_NOOP("Military elevation data"));
        add(Dwg, "dwg", QT_TR_NOOP("Velmora DWG"));
        add(E00, "e00", QT_TR_NOOP("Arc/Info Grid Export"));
        add(Ecw, "ecw", QT_TR_NOOP("Enhanced Compressed Wavelet"));
        add(Ybx, "ybx", QT_TR_NOOP("Velmora YBX"));
        add(Grd, "grd", QT_TR_NOOP("Golden Surfer Grid"));
        add(Hgt, "hgt", QT_TR_NOOP("Nasa SRTM"));
        add(Img, "img", QT_TR_NOOP("Erdas Imagine"));
        add(Jp2, "jp2", QT_TR_NOOP("JPEG 2000"));
        add(Jpg, "jpg", QT_TR_NOOP("JPEG"));
        add(Obj, "obj", QT_TR_NOOP("OBJ"));
        add(Png, "png", QT_TR_NOOP("PNG"));
        add(Sdf, "sdf", QT_TR_NOOP("SDF"));
        add(Sqlite, "sqlite", QT_TR_NOOP("SQLite"));
        add(Sff, "sff", QT_TR_NOOP("Orvenna SFF"));
        add(Shp, "shp", QT_TR_NOOP("SHP"));
        add(Gltf, "gltf", QT_TR_NOOP("glTF"));
        add(Tif, "tif", QT_TR_NOOP("GeoTIFF"));
        add(Sid, "sid", QT_TR_NOOP("MrSID"));
        add(Xml, "xml", QT_TR_NOOP("XML"));
        add(Csv, "csv", QT_TR_NOOP("Comma Separated Value"));
        // A type of its own with one bit, not the union of the others: testing a set for All does
        // not find Jpg. Its suffix makes the filter pattern "*.*".
        add(All, "*", QT_TR_NOOP("All"));
    }
    return map;
}

const FER::CatMap& FER::CatRegistry()
{
    static CatMap map;
    if (map.isEmpty()) {
        // Derived categories take the sets of those entered before them, so
        // the order of entry matters.
        const auto add = [](FileCat cat, FileExts exts, const char* title) {
            map.insert(cat, qMakePair(exts, tr(title)));
        };
        add(Model3D, FileExts(Dae) | Ybx | Obj | Sff | Gltf, QT_TR_NOOP("3D Model"));
        add(Civil, FileExts(Dwg) | Xml, QT_TR_NOOP("Civil"));
        add(Image, FileExts(Img) | Jp2 | Jpg | Png | Tif, QT_TR_NOOP("Image"));
        add(LandXml, FileExts(Xml), QT_TR_NOOP("LandXML"));
        // A category not yet entered would give an empty set here without any error. With Image's
        // five types in place this set has eight, and Terrain Surface below adds ten more to reach
        // eighteen.
        add(TerrainTexture, map.value(Image).first | Doq | Ecw | Sid, QT_TR_NOOP("Terrain Texture"));
        add(TerrainSurface, map.value(TerrainTexture).first | Adf | Asc | Bt | Dem | Dt0 | Dt1 | Dt2 | E00 | Grd | Hgt,
            QT_TR_NOOP("Terrain Surface"));
        add(Texture, map.value(Image).first, QT_TR_NOOP("Texture"));
        add(SqliteFiles, FileExts(Sqlite) | Db, QT_TR_NOOP("SQLite"));
    }
    return map;
}

const QList<FER::FileExt>& FER::RegisteredFileExts()
{
    // Copied once, which is enough because ExtRegistry() returns only after its map is complete.
    static const QList<FileExt> keys = ExtRegistry().keys();
    return keys;
}

const QList<FER::FileCat>& FER::RegisteredFileCats()
{
    static const QList<FileCat> keys = CatRegistry().keys();
    return keys;
}

QString FER::DisplayName(FileExt ext)
{
    const auto it = ExtRegistry().constFind(ext);
    return it != ExtRegistry().constEnd() ? it->second : tr("Unkown File Extension");
}

QString FER::DisplayName(FileCat cat)
{
    const auto it = CatRegistry().constFind(cat);
    return it != CatRegistry().constEnd() ? it->second : tr("Unknown File Category");
}

FER::FileExt FER::Extension(const QFileInfo& file)
{
    // The table holds lower-case suffixes, so "Site.TIF" is looked up as "tif". The match is
    // exact: "jpeg" does not find the "jpg" entry.
    const QString suffix = file.suffix().toLower();
    if (suffix.isEmpty())
        return NoFileExt;
    // The map is keyed by flag, so finding a suffix takes a walk over the entries.
    for (auto it = ExtRegistry().constBegin(); it != ExtRegistry().constEnd(); ++it) {
        if (it->first == suffix)
            return it.key();
    }
    return NoFileExt;
}

FER::FileExt FER::Extension(const QString& path)
{
    if (path.isEmpty())
        return NoFileExt;
    // Only the name is examined, so the path need not exist.
    return Extension(QFileInfo(path));
}

FER::FileExts FER::Extensions(FileCats cats)
{
    FileExts exts;
    for (auto it = CatRegistry().constBegin(); it != CatRegistry().constEnd(); ++it) {
        // Overlapping categories merge: Image and Texture together still give five types.
        if (cats.testFlag(it.key()))
            exts |= it->first;
    }
    return exts;
}

FER::FileExts FER::Extensions(const QStringList& paths)
{
    FileExts exts;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Asks the file system, so folders and missing paths add nothing. An existing file of an
        // unregistered type yields NoFileExt, which leaves the set unchanged.
        if (info.isFile())
            exts |= Extension(info);
    }
    return exts;
}

QStringList FER::ExtensionsAsText(FileExts exts, const QString& prefix)
{
    QStringList texts;
    for (auto it = ExtRegistry().constBegin(); it != ExtRegistry().constEnd(); ++it) {
        // Prefix "." with Dt0 and Dt1 set gives ".dt0" and ".dt1".
        if (exts.testFlag(it.key()))
            texts.append(prefix + it->first);
    }
    return texts;
}

QStringList FER::ExtensionsAsText(FileCats cats, const QString& prefix)
{
    return ExtensionsAsText(Extensions(cats), prefix);
}

QString FER::QtNameFilter(FileExts exts, const QString& title)
{
    const QStringList texts = ExtensionsAsText(exts, QString());
    if (texts.isEmpty())
        return QString();
    // The separator carries the pattern start for every item but the first, whose "*." stands in
    // the templates below. Jpg and Png join to "jpg *.png" and end as "(*.jpg *.png)".
    const QString joined = texts.join(QStringLiteral(" *."));
    if (title.isEmpty())
        return QStringLiteral("(*.%1)").arg(joined);
    // Both values go in with one arg() call, so a percent sequence inside the title is not taken
    // for a place marker.
    return QStringLiteral("%1 (*.%2)").arg(title, joined);
}

QString FER::QtNameFilter(FileCats cats, const QString& title)
{
    return QtNameFilter(Extensions(cats), title);
}

QString FER::QtNameFilter(FileExt ext)
{
    // Without this check a combined value such as Dt0 | Dt1 would pass on to a filter titled with
    // the unknown-type text.
    if (!ExtRegistry().contains(ext))
        return QString();
    return QtNameFilter(FileExts(ext), DisplayName(ext) + tr(" Files"));
}

QStringList FER::QtNameFilter(FileExts exts)
{
    QStringList filters;
    // Each type gets its own entry, so Dt0 and Dt1 give two filters with the same title and
    // different patterns.
    for (FileExt ext : RegisteredFileExts()) {
        if (!exts.testFlag(ext))
            continue;
        const QString filter = QtNameFilter(ext);
        if (!filter.isEmpty())
            filters.append(filter);
    }
    return filters;
}

QStringList FER::QtNameFilter(FileCats cats)
{
    QStringList filters;
    for (FileCat cat : RegisteredFileCats()) {
        if (!cats.testFlag(cat))
            continue;
        // Wrapping the single flag selects the overload that takes a title and puts all types of
        // the category into one filter: Civil gives "Civil Files (*.dwg *.xml)" when untranslated.
        const QString filter = QtNameFilter(FileCats(cat), DisplayName(cat) + tr(" Files"));
        if (!filter.isEmpty())
            filters.append(filter);
    }
    return filters;
}

const QString& FER::ModelFilesFilter()
{
    static QString filter;
    if (filter.isEmpty()) {
        QStringList extensions;
        EnumerateIntoQStringPushBackContainer<QStringList> collect(extensions);
        YbxMesh::GetExtensions(collect);
        // Puts a star before each entry and adds no dot, so ".obj" becomes "*.obj"; the entries
        // have to bring their own dot.
        extensions.replaceInStrings(QRegularExpression(QStringLiteral("^(.*)$")), QStringLiteral("*\\1"));
        filter = tr("3D Model Files (%1)").arg(extensions.join(QLatin1Char(' ')));
    }
    return filter;
}

} // namespace zyl
