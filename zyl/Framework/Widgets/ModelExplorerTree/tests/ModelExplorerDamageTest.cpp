// The model explorer's file as one of the user's files: a file that did not
// read whole (cut short, not UTF-8, declaring entities, of another version,
// with a class's settings that cannot be read, no regular file at all) is
// kept aside as it was and the user is told once; the tree starts from what
// could be applied and is written as a new file. A link of the file's name
// is replaced, never followed.

#include "ModelExplorerTestSupport.h"

#include "LimitedChild.h"
#include "Model/DamagedModelFile.h"
#include "Utils/SchemaUtil.h"
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace {

using mxtest::ExplorerTest;
using zyl::ModelExplorerModel;
namespace fs = std::filesystem;

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

bool IsRegularNotLink(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The messages about damaged files the user was given, once told.
int DamageMessages(const QStringList& questions)
{
    zyl::DamagedModelFile::TellUser();
    int n = 0;
    for (const QString& q : questions)
        if (q.startsWith(zyl::DamagedModelFile::Title() + QStringLiteral(": ")))
            ++n;
    return n;
}

class ExplorerDamageTest : public ExplorerTest {
protected:
    // The file as the writer makes it, with the buildings hidden.
    QByteArray written()
    {
        const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
        EXPECT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
        return Bytes(explorerFile);
    }
    QString aside() const { return explorerFile + QStringLiteral(".damaged"); }
};

TEST_F(ExplorerDamageTest, AFileThatDidNotReadWholeIsKeptAsideAndTheUserToldOnce)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    const QByteArray good = written();
    ASSERT_TRUE(good.contains("className=\"Buildings\""));
    QByteArray notUtf8 = good;
    notUtf8.replace("Buildings", "Build\xff\xfeings");
    QByteArray entity = good;
    entity.replace("<!DOCTYPE ModelExplorer>", "<!DOCTYPE ModelExplorer [<!ENTITY x \"Buildings\">]>");
    QByteArray version = good;
    version.replace("<ModelExplorer version=\"1.0\">", "<ModelExplorer version=\"2.0\">");
    // The buildings' entry without its colour: that class cannot be read.
    QByteArray unreadable = good;
    {
        const int at = unreadable.indexOf("className=\"Buildings\"");
        const int color = unreadable.indexOf("<Color", at);
        const int end = unreadable.indexOf("</Color>", color) + int(sizeof("</Color>") - 1);
        unreadable.remove(color, end - color);
    }

    const struct Case {
        const char* name;
        QByteArray content;
        const char* problem; // a part of the message
    } cases[] = {
        {"cut short", good.left(good.size() / 2), "it is no well-formed XML"},
        {"not UTF-8", notUtf8, "it is no well-formed XML"},
        {"entity declared", entity, "its document type declares more than its name"},
        {"other version", version, "it is no model explorer file of version 1.0"},
        {"a class that cannot be read", unreadable, "the settings of Buildings could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(explorerFile, c.content);
        application->questions.clear();
        ModelExplorerModel reader;
        reader.setModel(document->City());
        // Kept as it was, under a name of its own.
        EXPECT_EQ(Bytes(aside()), c.content);
        ASSERT_EQ(DamageMessages(application->questions), 1) << application->questions.join("\n").toStdString();
        const QString message = application->questions.first();
        EXPECT_TRUE(message.contains(QStringLiteral("\"ModelExplorer.xml\""))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("\"ModelExplorer.xml.damaged\""))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.problem))) << message.toStdString();
        // A new file in its place, and the buildings shown (the default).
        EXPECT_TRUE(Bytes(explorerFile).startsWith("<!DOCTYPE ModelExplorer>\r\n<ModelExplorer version=\"1.0\">"));
        const QModelIndex b = reader.getModelExplorerItemIndex("Buildings", QString());
        EXPECT_TRUE(b.data(zyl::VisibleRole).toBool());
        // Once: the next binding reads the new file.
        ModelExplorerModel again;
        again.setModel(document->City());
        EXPECT_EQ(DamageMessages(application->questions), 1);
        ASSERT_TRUE(QFile::remove(aside()));
    }

    // A file that reads whole is neither set aside nor told about.
    Put(explorerFile, good);
    application->questions.clear();
    ModelExplorerModel reader;
    reader.setModel(document->City());
    EXPECT_EQ(DamageMessages(application->questions), 0);
    EXPECT_FALSE(QFileInfo::exists(aside()));
    EXPECT_FALSE(reader.getModelExplorerItemIndex("Buildings", QString()).data(zyl::VisibleRole).toBool());
}

// What is no regular file is refused at once, each in a child process with
// a time and a memory limit: a FIFO named ModelExplorer.xml hung the open
// for ever, a link to an endless device ended it with bad_alloc.
TEST_F(ExplorerDamageTest, ANameThatIsNoRegularFileIsRefusedAtOnce)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    plenviatest::ScratchFolder outside("explorer-outside");
    ASSERT_EQ(::mkfifo(outside.file("fifo").c_str(), 0600), 0);
    const struct Case {
        const char* name;
        std::function<void()> make;
        fs::file_type kept; // what the aside name holds afterwards
        const char* problem;
    } cases[] = {
        {"FIFO", [&] { ::mkfifo(QFile::encodeName(explorerFile).constData(), 0600); }, fs::file_type::fifo,
         "it is a FIFO, not a regular file"},
        {"link to a FIFO", [&] { fs::create_symlink(outside.file("fifo"), explorerFile.toStdString()); },
         fs::file_type::symlink, "it is a FIFO, not a regular file"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", explorerFile.toStdString()); },
         fs::file_type::symlink, "it is a character device, not a regular file"},
        {"folder", [&] { fs::create_directory(explorerFile.toStdString()); }, fs::file_type::directory,
         "it is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(explorerFile);
        c.make();
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                application->questions.clear();
                ModelExplorerModel reader;
                reader.setModel(document->City());
                if (DamageMessages(application->questions) != 1)
                    return 1;
                if (!application->questions.first().contains(QLatin1String(c.problem)))
                    return 2;
                return reader.getModelExplorerItemIndex("Buildings", QString()).isValid() ? 0 : 3;
            },
            20.0, size_t(1) << 30);
        EXPECT_TRUE(end.ok()) << end.describe();
        EXPECT_LT(end.seconds, 10.0);
        std::error_code ec;
        EXPECT_EQ(fs::symlink_status(aside().toStdString(), ec).type(), c.kept);
        EXPECT_TRUE(IsRegularNotLink(explorerFile));
        fs::remove(aside().toStdString(), ec);
    }
}

// Opening and changing the model writes the file as itself: a link of its
// name to a file elsewhere is read (it names a regular file) and then
// replaced, the file elsewhere keeps its bytes; a dangling link makes
// nothing elsewhere.
TEST_F(ExplorerDamageTest, ALinkOfTheFilesNameIsReplacedNeverFollowed)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    const QByteArray good = written();
    application->CloseAllDocuments();
    explorer.reset();
    plenviatest::ScratchFolder outside("explorer-links");
    const QString elsewhere = QString::fromStdString(outside.file("ModelExplorer.xml"));
    Put(elsewhere, good);

    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file elsewhere");
        QFile::remove(explorerFile);
        const QString target = dangling ? QString::fromStdString(outside.file("made-outside.xml")) : elsewhere;
        fs::create_symlink(target.toStdString(), explorerFile.toStdString());
        application->questions.clear();
        document = open();
        ASSERT_NE(document, nullptr);
        const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
        // What the link named was read.
        EXPECT_EQ(buildings.data(zyl::VisibleRole).toBool(), dangling);
        EXPECT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 2), Qt::Unchecked, Qt::CheckStateRole));
        application->CloseAllDocuments();
        explorer.reset();
        EXPECT_TRUE(IsRegularNotLink(explorerFile));
        EXPECT_EQ(DamageMessages(application->questions), 0);
    }
    EXPECT_EQ(Bytes(elsewhere), good);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(outside.file("made-outside.xml"))));
}

// The icons the file names are read only from the model's own folder and
// as regular files: a FIFO there (drawing the icon waited for ever) and a
// picture elsewhere on the system give the class its default icon; a
// picture inside the model is taken. Read and drawn in a child process with
// a time limit.
TEST_F(ExplorerDamageTest, AnIconIsTakenOnlyAsARegularFileOfTheModel)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    QByteArray good = written();
    const QString files = QFileInfo(explorerFile).absolutePath();
    plenviatest::ScratchFolder outside("explorer-icons");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(outside.file("outside.png"))));
    ASSERT_TRUE(picture.save(files + QStringLiteral("/own.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(files + QStringLiteral("/fifo.png")).constData(), 0600), 0);
    const struct {
        const char* className;
        QString named;
        QString shown; // empty: the class's default icon
    } cases[] = {
        {"Buildings", files + QStringLiteral("/fifo.png"), QString()},
        {"Trees", QString::fromStdString(outside.file("outside.png")), QString()},
        {"Barriers", QStringLiteral("own.png"), files + QStringLiteral("/own.png")},
    };
    for (const auto& c : cases) {
        const int at = good.indexOf("className=\"" + QByteArray(c.className) + "\"");
        ASSERT_GE(at, 0) << c.className;
        const int open = good.indexOf("<IconPath>", at) + int(qstrlen("<IconPath>"));
        const int close = good.indexOf("</IconPath>", open);
        good.replace(open, close - open, c.named.toUtf8());
    }
    const plenviatest::ChildEnd end = plenviatest::RunLimited(
        [&] {
            Put(explorerFile, good);
            ModelExplorerModel reader;
            reader.setModel(document->City());
            int wrong = 0;
            for (const auto& c : cases) {
                const QModelIndex index = reader.getModelExplorerItemIndex(c.className, QString());
                auto* item = static_cast<zyl::AModelExplorerItem*>(reader.itemFromIndex(index));
                if (!item)
                    return 100;
                const QString fallback = zyl::SchemaUtil::GetDefaultIconPath(
                    zyl::ClassType(document->City()->Db()->GetClassType(QString(c.className).toStdWString())));
                wrong += item->iconPath() != (c.shown.isEmpty() ? fallback : c.shown);
                item->icon().pixmap(16, 16);
            }
            return wrong;
        },
        20.0, size_t(1) << 30);
    EXPECT_TRUE(end.ok()) << end.describe();
    EXPECT_LT(end.seconds, 10.0);
}

} // namespace
