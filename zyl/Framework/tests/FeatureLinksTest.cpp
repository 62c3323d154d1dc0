// Feature links: the link template of a feature (its own, its data
// source's, its class's), the filling of placeholders, and opening a local
// file link from the model's data folder.

#include "DocumentTestSupport.h"

#include "DataSource.h"
#include "DocumentItemModels.h"
#include "FeatureLinks.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>

#include <map>

namespace {

using doctest::DocumentTest;

TEST(FillLinkTemplate, PlaceholdersAreFilledOrDropped)
{
    const std::map<std::wstring, std::wstring> row = {{L"Name", L"Town Hall"}, {L"Floors", L"7"}};
    // Returns false for a column the row lacks, and the placeholder is then dropped.
    auto lookup = [&row](const std::wstring& column, std::wstring& text) {
        auto it = row.find(column);
        if (it == row.end())
            return false;
        text = it->second;
        return true;
    };
    struct Case {
        std::wstring linkTemplate;
        QString expected;
    };
    // Text between two percent signs names a column, and its value is percent-encoded: "Town Hall"
    // becomes "Town%20Hall". An unknown name leaves nothing behind, and neither does the empty
    // name in "a%%b". A percent sign without a partner cuts off the rest, so "keep%Name" gives
    // "keep" although the row has a Name.
    const Case cases[] = {
        {L"http://x/?n=%Name%&f=%Floors%", QStringLiteral("http://x/?n=Town%20Hall&f=7")},
        {L"a%Geometry%b%Missing%c", QStringLiteral("abc")},
        {L"a%%b", QStringLiteral("ab")},
        {L"keep%Name", QStringLiteral("keep")},
        {L"plain", QStringLiteral("plain")},
        {L"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zyl::FillLinkTemplate(c.linkTemplate, lookup), c.expected)
            << QString::fromStdWString(c.linkTemplate).toStdString();
}

// Stands in for the model explorer and supplies the last fallback, a link for the class Buildings
// and an empty one for other classes. The placeholder in it is left for the caller to fill.
class ClassLinkExplorer : public zyl::IModelExplorerModel {
public:
    void setModel(const std::shared_ptr<zyl::ModelCity>&) override {}
    void getUnselectableFeatures(QStringList&) const override {}
    QString classLink(const QString& className) const override
    {
        return className == QStringLiteral("Buildings") ? QStringLiteral("class/%FeatId%") : QString();
    }
};

class FeatureLinksTest : public DocumentTest {
protected:
    // Buildings: 1 with its own link, 2 with a data source that has one,
    // 3 with neither.
    zyl::ZylDocument* openLinked()
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Linked";
        const QString path = modelPath(QStringLiteral("Linked"));
        {
            std::shared_ptr<zyl::ModelCity> model = application->NewCityModel(config, path, QString());
            EXPECT_TRUE(model);
            if (!model)
                return nullptr;
            zyl::DataSource source(model->Db());
            source.clear();
            source.setGUID(L"{11111111-2222-3333-4444-555555555555}");
            source.setValue(zyl::DataSource::_Link(), L"source/%RoofMaterial%");
            EXPECT_TRUE(source.insert(nullptr));
            // One object writes three rows. clear() before each insert keeps the link, data source
            // and roof material of one row out of the next. The tests rely on the insert order
            // giving the ids 1, 2 and 3.
            zyl::Building building(model->Db());
            building.clear();
            building.setValue(zyl::CityObject::_Link(), L"own/%FeatId%/%RoofMaterial%/%Geometry%");
            building.setRoofMaterial(L"slate");
            building.insert(nullptr);
            building.clear();
            // The same GUID as the data source above; it is what ties feature 2 to that source's
            // link.
            building.setDataSourceID(L"{11111111-2222-3333-4444-555555555555}");
            building.setRoofMaterial(L"tile");
            building.insert(nullptr);
            building.clear();
            building.insert(nullptr);
        }
        // Runs after the inner scope has released the model and the records using its database, so
        // that their connections can be closed before open() takes up the same path.
        vexa::DbPool::CloseAllFreeConnections();
        return open(path);
    }
};

TEST_F(FeatureLinksTest, OwnThenDataSourceThenClassLink)
{
    zyl::DocumentServices::Register<zyl::IModelExplorerModel, ClassLinkExplorer>();
    zyl::ZylDocument* document = openLinked();
    ASSERT_NE(document, nullptr);
    const short buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
    // Feature 1 uses its own template; %Geometry% fills with nothing, hence the trailing slash.
    // Feature 2 has no link and takes its source's, filled with its own roof material, "tile".
    // Feature 3 has neither and falls back to the class link with its own id.
    EXPECT_EQ(zyl::GetFeatureLink({buildings, 1}), QStringLiteral("own/1/slate/"));
    EXPECT_EQ(zyl::GetFeatureLink({buildings, 2}), QStringLiteral("source/tile"));
    EXPECT_EQ(zyl::GetFeatureLink({buildings, 3}), QStringLiteral("class/3"));
    // A feature that does not exist gets no link at all, even though its class has one. A class id
    // that does not exist gives the same empty result.
    EXPECT_EQ(zyl::GetFeatureLink({buildings, 99}), QString());
    EXPECT_EQ(zyl::GetFeatureLink({short(-5), 1}), QString());
    EXPECT_FALSE(zyl::OpenFeatureLink({buildings, 99}));
}

TEST_F(FeatureLinksTest, MissingLocalFileIsOpenedFromTheDataFolder)
{
    zyl::ZylDocument* document = openLinked();
    ASSERT_NE(document, nullptr);
    const QString dataFolder = document->City()->GetCityDataFolder();
    ASSERT_FALSE(dataFolder.isEmpty());
    QDir().mkpath(dataFolder + QStringLiteral("/docs"));
    QFile file(dataFolder + QStringLiteral("/docs/plan.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The path is absolute and not found at the root of the file system, so it is looked up again
    // below the data folder. This relies on the machine having no /docs/plan.txt of its own.
    EXPECT_EQ(zyl::ResolveLinkUrl(QUrl::fromLocalFile(QStringLiteral("/docs/plan.txt"))),
              QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    // Missing in both places, or not a file: unchanged.
    EXPECT_EQ(zyl::ResolveLinkUrl(QUrl::fromLocalFile(QStringLiteral("/docs/absent.txt"))),
              QUrl::fromLocalFile(QStringLiteral("/docs/absent.txt")));
    EXPECT_EQ(zyl::ResolveLinkUrl(QUrl(QStringLiteral("https://example.org/a"))),
              QUrl(QStringLiteral("https://example.org/a")));
}

// Values filled into a link are text of the address: they never change its
// scheme, add a separator or leave the data folder.
TEST(FillLinkTemplate, HostileValuesStayInsideTheAddress)
{
    struct Case {
        std::wstring linkTemplate;
        std::wstring value;
        QString filled;
        QString scheme; // of QUrl::fromUserInput of the filled link
    };
    // Slashes, colons, question marks, equals and at signs in a value are encoded, while those of
    // the template stay. The percent sign is encoded too: "%2F" becomes "%252F", so decoding once
    // gives back the value and not a slash.
    const Case cases[] = {
        {L"https://example.org/%V%", L"../../etc/passwd", QStringLiteral("https://example.org/..%2F..%2Fetc%2Fpasswd"),
         QStringLiteral("https")},
        {L"https://example.org/?q=%V%", L"javascript:alert(1)",
         QStringLiteral("https://example.org/?q=javascript%3Aalert%281%29"), QStringLiteral("https")},
        {L"%V%", L"javascript:alert(1)", QStringLiteral("javascript%3Aalert%281%29"), QString()},
        {L"https://example.org/%V%", L"a b", QStringLiteral("https://example.org/a%20b"), QStringLiteral("https")},
        {L"https://example.org/%V%", L"%2F", QStringLiteral("https://example.org/%252F"), QStringLiteral("https")},
        {L"mailto:%V%", L"a@b.example?cc=c@d.example", QStringLiteral("mailto:a%40b.example%3Fcc%3Dc%40d.example"),
         QStringLiteral("mailto")},
    };
    for (const Case& c : cases) {
        // This lookup answers each column name with the case's value.
        const QString filled = zyl::FillLinkTemplate(c.linkTemplate, [&c](const std::wstring&, std::wstring& text) {
            text = c.value;
            return true;
        });
        EXPECT_EQ(filled, c.filled) << QString::fromStdWString(c.value).toStdString();
        const QUrl url = QUrl::fromUserInput(filled);
        EXPECT_NE(url.scheme(), QStringLiteral("javascript"));
        // An empty scheme in the table leaves only the check above: a template made of nothing but
        // a value has no scheme of its own to keep.
        if (!c.scheme.isEmpty()) {
            EXPECT_EQ(url.scheme(), c.scheme) << filled.toStdString();
        }
    }
}

// Records the addresses the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot, because setUrlHandler() is given its name as text and calls it through the
    // meta-object.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(FeatureLinksTest, OnlyWebMailAndPlainLocalFilesAreOpened)
{
    zyl::ZylDocument* document = openLinked();
    ASSERT_NE(document, nullptr);
    const QString data = document->City()->GetCityDataFolder();
    QDir().mkpath(data + QStringLiteral("/docs"));
    // The extra permissions are added to those the new file already has, so an empty set changes
    // nothing.
    auto write = [](const QString& path, QFileDevice::Permissions extra) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        f.setPermissions(f.permissions() | extra);
    };
    write(data + QStringLiteral("/docs/plan.txt"), {});
    write(data + QStringLiteral("/docs/run.sh"), QFileDevice::ExeOwner);
    write(data + QStringLiteral("/docs/start.desktop"), {});
    // Lies beside the data folder and really exists, so a refusal of the two links that lead to it
    // cannot be put down to a missing file.
    const QString outside = QFileInfo(data).absolutePath() + QStringLiteral("/outside.txt");
    write(outside, {});

    UrlRecorder recorder;
    // The schemes expected to be refused get a handler as well. A link passed on by mistake would
    // then be recorded instead of starting a program on the desktop.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    struct Case {
        QString link;
        bool opened;
    } cases[] = {
        {QStringLiteral("https://example.org/a%20b"), true},
        {QStringLiteral("http://example.org/"), true},
        {QStringLiteral("mailto:someone@example.org"), true},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("ftp://example.org/file"), false},
        {QStringLiteral("file:docs/plan.txt"), true}, // relative: found in the data folder
        {QStringLiteral("file:docs/absent.txt"), false},
        {QStringLiteral("file:docs/run.sh"), false},                // a program
        {QStringLiteral("file:docs/start.desktop"), false},         // a launcher
        {QStringLiteral("file:docs/..%2F..%2Foutside.txt"), false}, // leaves the folder
        {QStringLiteral("file:../outside.txt"), false},
        {QStringLiteral("file:docs"), false}, // a folder
    };
    // The return value and the recorder are checked together: true must go with exactly one
    // address handed over, false with none. Clearing first keeps the cases apart.
    for (const Case& c : cases) {
        recorder.opened.clear();
        EXPECT_EQ(zyl::OpenLinkUrl(QUrl::fromUserInput(c.link)), c.opened) << c.link.toStdString();
        EXPECT_EQ(recorder.opened.size(), c.opened ? 1 : 0) << c.link.toStdString();
    }
    recorder.opened.clear();
    ASSERT_TRUE(zyl::OpenLinkUrl(QUrl::fromUserInput(QStringLiteral("file:docs/plan.txt"))));
    ASSERT_EQ(recorder.opened.size(), 1);
    // What reaches the desktop is the canonical path of the file found, not the relative link that
    // was asked for.
    EXPECT_EQ(recorder.opened.front(),
              QUrl::fromLocalFile(QFileInfo(data + QStringLiteral("/docs/plan.txt")).canonicalFilePath()));
    // Handlers apply to the whole process and point to the local recorder, so they must be
    // withdrawn before it is destroyed.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace

#include "FeatureLinksTest.moc"
