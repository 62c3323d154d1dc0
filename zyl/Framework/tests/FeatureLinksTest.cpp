// Feature links: the link template of a feature (its own, its data
// source's, its class's), the filling of placeholders, and opening a local
// file link from the model's data folder.

#include "DocumentTestSupport.h"

#include "DataSource.h"
#include "DocumentItemModels.h"
#include "FeatureLinks.h"

#include <QDir>
#include <QFile>

#include <map>

namespace {

using doctest::DocumentTest;

TEST(FillLinkTemplate, PlaceholdersAreFilledOrDropped)
{
    const std::map<std::wstring, std::wstring> row = {{L"Name", L"Town Hall"}, {L"Floors", L"7"}};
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
    const Case cases[] = {
        {L"http://x/?n=%Name%&f=%Floors%", QStringLiteral("http://x/?n=Town Hall&f=7")},
        {L"a%Geometry%b%Missing%c", QStringLiteral("abc")},
        {L"a%%b", QStringLiteral("ab")},
        {L"keep%Name", QStringLiteral("keep")},
        {L"plain", QStringLiteral("plain")},
        {L"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zyl::FillLinkTemplate(c.linkTemplate, lookup), c.expected) << QString::fromStdWString(c.linkTemplate).toStdString();
}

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
            zyl::Building building(model->Db());
            building.clear();
            building.setValue(zyl::CityObject::_Link(), L"own/%FeatId%/%RoofMaterial%/%Geometry%");
            building.setRoofMaterial(L"slate");
            building.insert(nullptr);
            building.clear();
            building.setDataSourceID(L"{11111111-2222-3333-4444-555555555555}");
            building.setRoofMaterial(L"tile");
            building.insert(nullptr);
            building.clear();
            building.insert(nullptr);
        }
        vexa::DbPool::CloseAllFreeConnections();
        return open(path);
    }
};

TEST_F(FeatureLinksTest, OwnThenDataSourceThenClassLink)
{
    zyl::DocumentItemModels::modelExplorer = [] { return std::make_shared<ClassLinkExplorer>(); };
    zyl::ZylDocument* document = openLinked();
    ASSERT_NE(document, nullptr);
    const short buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
    EXPECT_EQ(zyl::GetFeatureLink({buildings, 1}), QStringLiteral("own/1/slate/"));
    EXPECT_EQ(zyl::GetFeatureLink({buildings, 2}), QStringLiteral("source/tile"));
    EXPECT_EQ(zyl::GetFeatureLink({buildings, 3}), QStringLiteral("class/3"));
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
    EXPECT_EQ(zyl::ResolveLinkUrl(QUrl::fromLocalFile(QStringLiteral("/docs/plan.txt"))),
              QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    // Missing in both places, or not a file: unchanged.
    EXPECT_EQ(zyl::ResolveLinkUrl(QUrl::fromLocalFile(QStringLiteral("/docs/absent.txt"))),
              QUrl::fromLocalFile(QStringLiteral("/docs/absent.txt")));
    EXPECT_EQ(zyl::ResolveLinkUrl(QUrl(QStringLiteral("https://example.org/a"))),
              QUrl(QStringLiteral("https://example.org/a")));
}

} // namespace
