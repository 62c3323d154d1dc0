// The content browser with documents: the "In-Use in Model" filter over
// the styles that the active model's features name, and the browser that
// follows the documents (and empties only when its own document closes).

#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QSignalSpy>

#include "Building.h"
#include "Content/ContentModelSortFilter.h"
#include "ContentBrowserTestSupport.h"
#include "DocumentTestSupport.h"

using contenttest::TestBrowser;
using zyl::ContentModel;
using zyl::ContentModelSortFilter;

namespace {

class ContentInUseTest : public doctest::DocumentTest {
protected:
    // A model whose buildings name styles: manual styles for the first
    // ones, a rule style for one more, none for the last.
    QString makeStyledModel(const QString& name, const std::vector<std::wstring>& manual, const std::wstring& rule)
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = name.toStdWString();
        const QString path = modelPath(name);
        std::shared_ptr<zyl::ModelCity> city = application->NewCityModel(config, path, QString());
        EXPECT_TRUE(city);
        if (!city)
            return path;
        zyl::Building building(city->Db());
        building.beginBulk();
        int i = 0;
        auto add = [&](const std::wstring* manualStyle, const std::wstring* ruleStyle) {
            building.clear();
            building.setGeometryText(doctest::Square(i++ * 2.0 * 1e-4, 0).c_str());
            building.setDataSourceID(L"-1");
            if (manualStyle)
                building.setManualStyle(*manualStyle);
            if (ruleStyle)
                building.setRuleStyle(*ruleStyle);
            building.insert(nullptr);
        };
        for (const std::wstring& style : manual)
            add(&style, nullptr);
        if (!rule.empty())
            add(nullptr, &rule);
        add(nullptr, nullptr);
        building.endBulk();
        city.reset();
        vexa::DbPool::CloseAllFreeConnections();
        return path;
    }

    void SetUp() override
    {
        doctest::DocumentTest::SetUp();
        manager = std::make_unique<zyl::ContentManager>((folder() + QStringLiteral("/library")).toStdWString());
        contenttest::FillLibrary(*manager);
        model = std::make_unique<ContentModel>(manager.get());
    }
    void TearDown() override
    {
        model.reset();
        manager.reset();
        doctest::DocumentTest::TearDown();
    }

    static QComboBox* filterCombo(const QWidget& browser)
    {
        return browser.findChild<QComboBox*>(QStringLiteral("comboBoxContentFilter"));
    }
    static QStringList contentsShown(const QAbstractItemModel* proxy)
    {
        QStringList out;
        for (const QString& row : contenttest::Rows(proxy))
            if (!row.startsWith(QLatin1Char('[')))
                out << row;
        return out;
    }

    std::unique_ptr<zyl::ContentManager> manager;
    std::unique_ptr<ContentModel> model;
};

TEST_F(ContentInUseTest, InUseFilterShowsTheStylesTheModelsBuildingsName)
{
    TestBrowser browser;
    browser.setContentModel(model.get());
    browser.setContentFilter(ContentModel::FilterInUse);
    // No active model: nothing is in use.
    browser.contentFilterChanged(filterCombo(browser)->currentIndex());
    EXPECT_EQ(contentsShown(browser.proxy()), QStringList());

    // Every building names the wall, one with a rest after ";".
    const QString path = makeStyledModel(QStringLiteral("walls"), {L"Styles:Wall", L"Styles:Wall;x=1"}, L"");
    ASSERT_NE(open(path), nullptr);
    browser.contentFilterChanged(filterCombo(browser)->currentIndex());
    EXPECT_EQ(browser.proxy()->stylesInUse(), (QSet<QString>{"Styles:Wall"}));
    EXPECT_EQ(contentsShown(browser.proxy()), QStringList{"Wall"});
    // Libraries stay.
    EXPECT_TRUE(contenttest::Rows(browser.proxy()).contains(QStringLiteral("[Empty]")));
}

TEST_F(ContentInUseTest, StylesInUseReadsManualAndRuleStylesOfEveryClass)
{
    const QString path =
        makeStyledModel(QStringLiteral("mixed"), {L"Styles:Wall", L"Materials:Red;rest", L" "}, L"Models:Tree");
    zyl::ZylDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<zyl::Database>& database = zyl::ModelCity::GetActiveCityDb();
    ASSERT_TRUE(database);
    EXPECT_EQ(ContentModelSortFilter::StylesInUse(*database),
              (QSet<QString>{"Styles:Wall", "Materials:Red", "Models:Tree"}));

    ContentModelSortFilter proxy;
    proxy.setSourceModel(model.get());
    proxy.setContentFilter(
        static_cast<ContentModel::ContentFilter>(ContentModel::FilterInUse | ContentModel::FilterFavorites));
    EXPECT_EQ(contentsShown(&proxy), (QStringList{"Gold", "Red", "Tree", "Wall"}));

    // The read-only library over the style catalogues names a style by its
    // type, catalogue and style: its last two components count.
    const QSet<QString> styles{"Walls:Brick"};
    struct Case {
        const char* id;
        bool inUse;
    };
    const Case cases[] = {{"Walls:Brick", true},
                          {"Barrier:Walls:Brick", true},
                          {"Barrier:Other:Walls:Brick", true},
                          {"Barrier:Walls:Bricks", false},
                          {"Brick", false},
                          {"Barrier:Brick", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ContentModelSortFilter::IsInUse(QString::fromUtf8(c.id), styles), c.inUse) << c.id;
}

TEST_F(ContentInUseTest, BrowserFollowsTheDocumentsAndEmptiesOnlyForItsOwn)
{
    TestBrowser browser;
    EXPECT_EQ(browser.contentModel(), nullptr); // no document yet
    zyl::ZylDocument* first = open(makeStyledModel(QStringLiteral("first"), {}, L""));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(fwtest::ProcessEventsUntil([&] { return browser.contentModel() != nullptr; }));
    ContentModel* documentModel = browser.contentModel();
    EXPECT_TRUE(documentModel->isReadOnly());

    const QString secondPath = makeStyledModel(QStringLiteral("second"), {}, L"");
    QSignalSpy resets(documentModel, &QAbstractItemModel::modelReset);
    zyl::ZylDocument* second = open(secondPath);
    ASSERT_NE(second, nullptr);
    browser.documentActivated(second);
    EXPECT_EQ(browser.contentModel(), documentModel); // one model for every document
    // ... over the catalogues of the document now active, read again once.
    EXPECT_EQ(resets.count(), 1);

    // Another document closing leaves the model; its own takes it along.
    browser.documentWillBeClosed(first);
    EXPECT_EQ(browser.contentModel(), documentModel);
    browser.documentWillBeClosed(second);
    EXPECT_EQ(browser.contentModel(), nullptr);
    browser.documentActivated(first);
    EXPECT_EQ(browser.contentModel(), documentModel);

    // A model handed in leaves document mode: document signals no longer count.
    browser.setContentModel(model.get());
    EXPECT_FALSE(browser.isUsingDocumentContentModel());
    application->CloseAllDocuments();
    EXPECT_EQ(browser.contentModel(), model.get());
}

} // namespace
