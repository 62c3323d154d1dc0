/*
 * Checks how model names become database and resource paths, and what listing, creating and
 * deleting do on a real disk. Each test that touches files works in its own scratch folder, filled
 * by the helpers with small placeholder files, and then looks at the file system itself and not
 * only at the returned value. Deletion gets the most attention: refused names, a write-protected
 * database and a linked resource folder must leave the other files in place.
 */
#include "Model/CityDirectory.h"

#include "Model/ModelCity.h"

#include "LogCapture.h"
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Folder(const plenviatest::ScratchFolder& scratch)
{
    return QString::fromStdString(scratch.path());
}

// ASSERT leaves only this helper and not the calling test, so a failed open is reported while the
// test carries on.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// A model on disk: the database file and its resource folder with a file.
void MakeModelFiles(const QString& folder, const QString& name)
{
    Touch(folder + "/" + name + ".sqlite");
    // The file sits one level down, so deleting the resource folder has to work on nested folders
    // too.
    QDir().mkpath(folder + "/" + name + ".files/sub");
    Touch(folder + "/" + name + ".files/sub/style.txt");
}

} // namespace

TEST(CityDirectory, PathsOfModelNames)
{
    plenviatest::ScratchFolder scratch("citydir");
    const QString folder = Folder(scratch);
    const zyl::CityDirectory directory(folder);
    struct Case {
        const char* name;
        QString path;
        QString resources;
    };
    const Case cases[] = {
        {"Berlin", folder + "/Berlin.sqlite", folder + "/Berlin.files"},
        {"Berlin.sqlite", folder + "/Berlin.sqlite", folder + "/Berlin.sqlite.files"},
        {"Berlin.SQLITE", folder + "/Berlin.SQLITE", folder + "/Berlin.SQLITE.files"},
        {"Old Town", folder + "/Old Town.sqlite", folder + "/Old Town.files"},
        {"my.city", folder + "/my.city.sqlite", folder + "/my.city.files"},
        {"c:model", QString(), folder + "/c:model.files"},
        {"a/b", QString(), folder + "/a/b.files"},
        {"   ", QString(), folder + "/   .files"},
    };
    // The database suffix is added unless the name already ends with it in any letter case, so
    // "my.city" becomes "my.city.sqlite". A name that is not allowed gives an empty path. The
    // resource folder does not follow these rules: ".files" is appended to any name, even "a/b",
    // so its result says nothing about whether the name is valid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(directory.cityPath(c.name), c.path);
        EXPECT_EQ(directory.resourceFolder(c.name), c.resources);
    }
}

TEST(CityDirectory, ListsDatabaseFilesByNameWithoutCase)
{
    plenviatest::ScratchFolder scratch("citydir");
    const QString folder = Folder(scratch);
    Touch(folder + "/beta.sqlite");
    Touch(folder + "/Alpha.sqlite");
    Touch(folder + "/notes.txt");
    QDir().mkpath(folder + "/Alpha.files");
    const zyl::CityDirectory directory(folder);
    // Full paths are returned in sorted order although beta was created first. The text file and
    // the resource folder are left out.
    EXPECT_EQ(directory.availableCityPaths(), QStringList({folder + "/Alpha.sqlite", folder + "/beta.sqlite"}));
}

TEST(CityDirectory, FolderWithInvalidCharactersIsEmptiedAndLoggedOnce)
{
    // The capture is set up before the directory object, so that a message written during
    // construction is counted too.
    zyltest::LogCapture log;
    const zyl::CityDirectory directory("/tmp/bad|folder");
    EXPECT_EQ(directory.cityDirectory(), QString());
    EXPECT_FALSE(directory.checkAndCreateCityDir());
    // Counted after construction and both calls, so neither call may repeat the message.
    EXPECT_EQ(log.count("Model directory contains invalid characters"), 1);
    // Slashes, backslashes and colons are allowed.
    EXPECT_EQ(zyl::CityDirectory("C:\\models/x").cityDirectory(), QString("C:\\models/x"));
}

TEST(CityDirectory, CreatesTheFolderWithItsParents)
{
    plenviatest::ScratchFolder scratch("citydir");
    const QString folder = Folder(scratch) + "/a/b/c";
    EXPECT_TRUE(zyl::CityDirectory(folder).checkAndCreateCityDir());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A folder that already exists counts as success, so the call can be repeated.
    EXPECT_TRUE(zyl::CityDirectory(folder).checkAndCreateCityDir());
}

TEST(CityDirectory, DeletesDatabaseAndResourceFolder)
{
    plenviatest::ScratchFolder scratch("citydir");
    const QString folder = Folder(scratch);
    MakeModelFiles(folder, "City");
    // This model gets a database file only, to cover deletion without a resource folder.
    Touch(folder + "/Lonely.sqlite");
    const zyl::CityDirectory directory(folder);
    EXPECT_TRUE(directory.deleteCity("City"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/City.sqlite"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/City.files"));
    // No resource folder: true once the database file is gone.
    EXPECT_TRUE(directory.deleteCity("Lonely"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Lonely.sqlite"));
}

TEST(CityDirectory, ReadOnlyDatabaseIsNotDeleted)
{
    // The superuser is not bound by file permissions, so the write protection below would have no
    // effect.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    plenviatest::ScratchFolder scratch("citydir");
    const QString folder = Folder(scratch);
    MakeModelFiles(folder, "Kept");
    // Removing a file normally depends on the permissions of its folder and not on its own, so
    // this mode alone would not stop the deletion. The refusal has to come from the class checking
    // the file.
    ASSERT_EQ(chmod((folder + "/Kept.sqlite").toLocal8Bit().constData(), 0444), 0);
    EXPECT_FALSE(zyl::CityDirectory(folder).deleteCity("Kept"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/Kept.sqlite"));
    // The resource folder is intact as well, so the refusal comes before anything is removed.
    EXPECT_TRUE(QFileInfo::exists(folder + "/Kept.files/sub/style.txt"));
}

// Names that reach outside the folder, or that no model may have, delete
// nothing at all: not the database beside, not a resource folder.
TEST(CityDirectory, HostileNamesDeleteNothing)
{
    plenviatest::ScratchFolder scratch("citydir");
    const QString root = Folder(scratch);
    // The directory under test is a subfolder, so that "../Outside" leads to a model that really
    // exists and could be lost.
    const QString folder = root + "/models";
    QDir().mkpath(folder);
    MakeModelFiles(root, "Outside");
    MakeModelFiles(folder, "Inside");
    const zyl::CityDirectory directory(folder);
    // Some names would resolve to an existing model inside the folder, such as "sub/../Inside".
    // They are refused all the same, because the name itself must be valid, not just the place it
    // leads to.
    const char* names[] = {"../Outside", "..",          ".",           "",        "sub/../Inside",
                           "Inside/..",  "..\\Outside", "/etc/passwd", "In*side", "Inside?",
                           "\"Inside\"", "Ins|ide",     "In:side"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(directory.deleteCity(name));
    }
    EXPECT_TRUE(QFileInfo::exists(root + "/Outside.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(root + "/Outside.files/sub/style.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/Inside.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/Inside.files/sub/style.txt"));
}

TEST(CityDirectory, ModelNameValidation)
{
    struct Case {
        const char* name;
        bool valid;
        const char* error;
    };
    const Case cases[] = {
        {"   ", false, "model name is empty"},
        {"", false, "model name is empty"},
        {"Old Town", true, ""},
        {"a/b", false, "model name contains an invalid character: \"/\""},
        {"a:\"b", false, "model name contains an invalid character: \"\"\""},
        {"x|y", false, "model name contains an invalid character: \"|\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting text shows whether the message was written: a valid name must leave it
        // alone, a refused one must replace it.
        QString error = "untouched";
        EXPECT_EQ(zyl::ModelCity::ValidateCityName(c.name, error), c.valid);
        // For a:"b the quotation mark is reported although the colon stands before it, so the
        // message does not simply name the first unusual character.
        EXPECT_EQ(error, c.valid ? QString("untouched") : QString(c.error));
    }
}

// A resource folder that is a link: the link is removed, the folder it
// points to keeps its files.
TEST(CityDirectory, LinkedResourceFolderLosesOnlyTheLink)
{
    plenviatest::ScratchFolder scratch("citydir");
    const QString root = Folder(scratch);
    QDir().mkpath(root + "/models");
    QDir().mkpath(root + "/precious");
    Touch(root + "/precious/keep.txt");
    Touch(root + "/models/Linked.sqlite");
    // The link takes the place of the model's resource folder. A recursive deletion that followed
    // it would empty the folder behind it.
    ASSERT_TRUE(QFile::link(root + "/precious", root + "/models/Linked.files"));
    EXPECT_TRUE(zyl::CityDirectory(root + "/models").deleteCity("Linked"));
    // Asks about the entry itself, because an existence check would follow the link to its target.
    EXPECT_FALSE(QFileInfo(root + "/models/Linked.files").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(root + "/models/Linked.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(root + "/precious/keep.txt"));
}
