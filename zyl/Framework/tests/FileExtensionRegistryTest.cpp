/*
 * Checks the registry that ties file extensions, display names and categories together. The tests
 * call its static functions directly and compare complete results, so the order of entries and
 * patterns counts as much as their presence. The values 0x2 for a type and 0x1 for a category
 * stand for unregistered flags throughout and show how lookups, filters and sets answer for them.
 * Only the test with existing files touches the disk; the last one feeds wide texts through the
 * enumerator interface into a string list.
 */
#include "Utils/FileExtensionRegistry.h"

#include "Enumerators.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using FER = zyl::FileExtensionRegistry;

TEST(FileExtensionRegistry, TablesHoldEveryTypeAndCategoryInFlagOrder)
{
    // These sizes and the first and last entries change when a type or category is added. The
    // demo's --file-filters test expects the same 31 and 8 and must change with them.
    EXPECT_EQ(FER::ExtRegistry().size(), 31);
    EXPECT_EQ(FER::CatRegistry().size(), 8);
    EXPECT_EQ(FER::RegisteredFileExts().first(), FER::Adf);
    EXPECT_EQ(FER::RegisteredFileExts().last(), FER::All);
    EXPECT_FALSE(FER::ExtRegistry().contains(FER::FileExt(0x2)));
    EXPECT_FALSE(FER::CatRegistry().contains(FER::FileCat(0x1)));
    EXPECT_EQ(FER::DisplayName(FER::Sff), QStringLiteral("Orvenna SFF"));
    EXPECT_EQ(FER::DisplayName(FER::TerrainSurface), QStringLiteral("Terrain Surface"));
    EXPECT_EQ(FER::DisplayName(FER::FileExt(0x2)), QStringLiteral("Unkown File Extension"));
    // Two registered flags joined are not a key of their own, so the name falls back to the same
    // text as for an unregistered flag.
    EXPECT_EQ(FER::DisplayName(FER::FileExt(unsigned(FER::Shp) | unsigned(FER::Db))),
              QStringLiteral("Unkown File Extension"));
    EXPECT_EQ(FER::DisplayName(FER::FileCat(0x1)), QStringLiteral("Unknown File Category"));
    // No two types share an extension.
    QStringList extensions;
    for (const auto& entry : FER::ExtRegistry())
        extensions.append(entry.first);
    // The number of entries drops if two types carry the same extension text, which the size
    // comparison below then shows.
    extensions.removeDuplicates();
    EXPECT_EQ(extensions.size(), FER::ExtRegistry().size());
}

TEST(FileExtensionRegistry, ExtensionOfAPath)
{
    struct Case {
        const char* path;
        FER::FileExt expected;
    };
    // Only the part after the last dot of the file name decides, in any letter case:
    // "archive.tar.tif" gives Tif, while "a.tar.gz" gives NoFileExt because gz is not registered.
    // In "dir.d/noext" the dot belongs to the folder and does not count.
    const Case cases[] = {
        {"terrain.DEM", FER::Dem}, {"notes", FER::NoFileExt},           {"a.tar.gz", FER::NoFileExt},
        {"", FER::NoFileExt},      {"/data/model.Sqlite", FER::Sqlite}, {"archive.tar.tif", FER::Tif},
        {"scene.GLTF", FER::Gltf}, {"dir.d/noext", FER::NoFileExt},     {"survey.xml", FER::Xml},
        {"grid.dt2", FER::Dt2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FER::Extension(QString::fromUtf8(c.path)), c.expected) << c.path;
        // The empty path is tried only with the text overload; the other paths must give the same
        // answer through QFileInfo.
        if (c.path[0]) {
            EXPECT_EQ(FER::Extension(QFileInfo(QString::fromUtf8(c.path))), c.expected) << c.path;
        }
    }
}

TEST(FileExtensionRegistry, NameFilters)
{
    struct Case {
        const char* what;
        QString actual;
        const char* expected;
    };
    // With a title argument, even an empty one, a set gives one filter that joins its patterns; an
    // empty title leaves just the parentheses. A single type without a title takes its display
    // name plus "Files". Sets without a registered member give an empty text instead of "None ()".
    // The first operand is wrapped in FileExts so that the | builds a flag set.
    const Case cases[] = {
        {"two types with a title", FER::QtNameFilter(FER::FileExts(FER::Db) | FER::Shp, QStringLiteral("Data")),
         "Data (*.db *.shp)"},
        {"two types without title", FER::QtNameFilter(FER::FileExts(FER::Db) | FER::Shp, QString()), "(*.db *.shp)"},
        {"one type by value", FER::QtNameFilter(FER::FileExt(0x2000000)), "SHP Files (*.shp)"},
        {"all files", FER::QtNameFilter(FER::FileExts(FER::All), QStringLiteral("All")), "All (*.*)"},
        {"an unregistered type", FER::QtNameFilter(FER::FileExt(0x2)), ""},
        {"an empty set", FER::QtNameFilter(FER::FileExts(), QStringLiteral("None")), ""},
        {"a category", FER::QtNameFilter(FER::FileCats(FER::Model3D), QStringLiteral("3D")),
         "3D (*.dae *.ybx *.obj *.sff *.gltf)"},
        {"a derived category", FER::QtNameFilter(FER::FileCats(FER::TerrainTexture), QString()),
         "(*.doq *.ecw *.img *.jp2 *.jpg *.png *.tif *.sid)"},
        {"an unregistered category", FER::QtNameFilter(FER::FileCats(FER::FileCat(0x1)), QStringLiteral("X")), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.what;

    // Without a title argument the result is a list with one filter per registered type. Shp is
    // named first here but Dt0 comes out first, so the registry's order wins over the caller's,
    // and the unregistered 0x2 adds no entry.
    EXPECT_EQ(
        FER::QtNameFilter(FER::FileExts(FER::Shp) | FER::Dt0 | FER::FileExt(0x2)),
        (QStringList{QStringLiteral("Military elevation data Files (*.dt0)"), QStringLiteral("SHP Files (*.shp)")}));
    // Categories follow the registry's order too, and one category stays one filter even when it
    // holds several extensions.
    EXPECT_EQ(FER::QtNameFilter(FER::FileCats(FER::LandXml) | FER::SqliteFiles),
              (QStringList{QStringLiteral("SQLite Files (*.db *.sqlite)"), QStringLiteral("LandXML Files (*.xml)")}));
    // The second argument is put before each extension as it is, so "." gives ".dt0" and "*."
    // gives a pattern such as "*.dwg".
    EXPECT_EQ(FER::ExtensionsAsText(FER::FileExts(FER::Dt2) | FER::Dt0 | FER::Dt1, QStringLiteral(".")),
              (QStringList{QStringLiteral(".dt0"), QStringLiteral(".dt1"), QStringLiteral(".dt2")}));
    EXPECT_TRUE(FER::ExtensionsAsText(FER::FileExts(), QStringLiteral(".")).isEmpty());
    EXPECT_EQ(FER::ExtensionsAsText(FER::FileCats(FER::Civil), QStringLiteral("*.")),
              (QStringList{QStringLiteral("*.dwg"), QStringLiteral("*.xml")}));
}

TEST(FileExtensionRegistry, CategoriesAndTheirDerivedSets)
{
    EXPECT_EQ(FER::Extensions(FER::FileCats(FER::Texture)), FER::Extensions(FER::FileCats(FER::Image)));
    const FER::FileExts texture = FER::Extensions(FER::FileCats(FER::TerrainTexture));
    const FER::FileExts surface = FER::Extensions(FER::FileCats(FER::TerrainSurface));
    EXPECT_EQ(texture,
              FER::FileExts(FER::Img) | FER::Jp2 | FER::Jpg | FER::Png | FER::Tif | FER::Doq | FER::Ecw | FER::Sid);
    // An intersection equal to texture means that surface contains all eight texture types. The
    // next check names the ten types left over, so the two together pin down the whole surface
    // set.
    EXPECT_EQ(surface & texture, texture);
    EXPECT_EQ(surface & ~texture, FER::FileExts(FER::Adf) | FER::Asc | FER::Bt | FER::Dem | FER::Dt0 | FER::Dt1 |
                                      FER::Dt2 | FER::E00 | FER::Grd | FER::Hgt);
    EXPECT_EQ(FER::Extensions(FER::FileCats(FER::SqliteFiles) | FER::LandXml),
              FER::FileExts(FER::Sqlite) | FER::Db | FER::Xml);
    EXPECT_EQ(FER::Extensions(FER::FileCats()), FER::FileExts());
}

TEST(FileExtensionRegistry, ExtensionsOfExistingFilesOnly)
{
    plenviatest::ScratchFolder folder("file-extensions");
    QStringList paths;
    // The files stay empty, so the types can come only from their names. "city.SQLITE" covers
    // upper case and "readme" a file without an extension.
    for (const char* name : {"city.SQLITE", "roads.shp", "readme"}) {
        QFile file(QString::fromStdString(folder.file(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        paths.append(file.fileName());
    }
    // This path has a registered extension but no file behind it; if existence were not checked,
    // Tif would appear in the result.
    paths.append(QString::fromStdString(folder.file("missing.tif")));
    paths.append(QString::fromStdString(folder.path())); // a folder, not a file
    EXPECT_EQ(FER::Extensions(paths), FER::FileExts(FER::Sqlite) | FER::Shp);
}

TEST(FileExtensionRegistry, ModelFilesFilterListsTheLoadersExtensions)
{
    const QString& filter = FER::ModelFilesFilter();
    ASSERT_TRUE(filter.startsWith(QStringLiteral("3D Model Files (*.ybx"))) << filter.toStdString();
    ASSERT_TRUE(filter.endsWith(QLatin1Char(')')));
    // The opening "3D Model Files (" is 16 characters long and the closing bracket is one more,
    // hence 17. For "3D Model Files (*.ybx *.obj)" with 28 characters this takes 11 from position
    // 16: "*.ybx *.obj". The two assertions above make these positions valid.
    const QString inner = filter.mid(16, filter.size() - 17);
    const QStringList patterns = inner.split(QLatin1Char(' '));
    EXPECT_GT(patterns.size(), 3);
    // A size above 2 means that something follows the "*.", so an empty extension from a loader
    // would fail here.
    for (const QString& pattern : patterns)
        EXPECT_TRUE(pattern.startsWith(QStringLiteral("*.")) && pattern.size() > 2) << pattern.toStdString();
    EXPECT_TRUE(patterns.contains(QStringLiteral("*.obj")));
    EXPECT_TRUE(patterns.contains(QStringLiteral("*.dae")));
    // Equal addresses show that a second call returns the same string object, so a caller may hold
    // the reference across calls.
    EXPECT_EQ(&FER::ModelFilesFilter(), &filter);
}

TEST(FileExtensionRegistry, EnumeratorCollectsWideTexts)
{
    QStringList list;
    zyl::EnumerateIntoQStringPushBackContainer<QStringList> collect(list);
    // Calling through the interface takes the same virtual path as code that knows only
    // IEnumerate.
    zyl::IEnumerate<const wchar_t*>& sink = collect;
    EXPECT_TRUE(sink(L".ybx"));
    // The accented letter is one wide character but two bytes in UTF-8, so a conversion that goes
    // byte by byte would not match the expected text.
    EXPECT_TRUE(sink(L"caf\u00e9"));
    EXPECT_EQ(list, (QStringList{QStringLiteral(".ybx"), QString::fromUtf8("caf\xc3\xa9")}));
}
