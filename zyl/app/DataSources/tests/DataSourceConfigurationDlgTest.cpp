// The data source configuration dialog over configurations of real
// sources: the tabs a selection shows and their order, the tabs after a
// change of the target class, the missing-data icon and "Close && Refresh",
// the results of the ways to close it, and that only the caller stores.
#include "DsConfigTestSupport.h"

#include "DataSources/DataSourceConfigurationDlg.h"
#include "DataSources/DataSourceExplorer.h"
#include "DataSources/DataSourcePages.h"
#include "DataSources/DsCommonWidget.h"
#include "DataSources/DsGeoLocWidget.h"
#include "DataSources/DsYbx.h"
#include "ui_DataSourceConfigurationDlg.h"
#include "ui_DsCommonWidget.h"
#include "InstancedModelPreviewWidget.h"
#include "ui_DsGeoLocWidget.h"

#include "AtelioApp.h"
#include "JsDataImportConfig.h"
#include "ZylMainWindow.h"

#include "CityDatabase.h"
#include "DataImportConfig.h"
#include "ImportKind.h"
#include "ImportKinds.h"
#include "LandXmlDataImportConfig.h"
#include "Model/ModelCity.h"
#include "RasterDataImportConfig.h"
#include "SchemaInfo.h"
#include "SRSCoordSys.h"
#include "TerrainSurface.h"
#include "VexaDataImportConfig.h"
#include "YbxDataImportConfig.h"
#include "ZylicDataImportConfig.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QTabBar>
#include <QTimer>

#include <cmath>
#include <stdexcept>
#include <limits>

using zyl::DataSourceConfigurationDlg;
using zyl::DsCfgWidget;
using namespace dsconfigtest;

namespace {

// Reads the titles from left to right, so comparing the list checks the order of the tabs as well
// as which ones there are.
QStringList TabTitles(const DataSourceConfigurationDlg& dialog)
{
    QStringList titles;
    QTabWidget* tabs = dialog.form().dsConfigureTabs;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// A title that is not found is recorded as a failure in its own right. Otherwise the false
// returned for it would satisfy a check that a tab has no icon, although there is no such tab.
bool TabHasIcon(const DataSourceConfigurationDlg& dialog, const QString& title)
{
    QTabWidget* tabs = dialog.form().dsConfigureTabs;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            return !tabs->tabIcon(i).isNull();
    ADD_FAILURE() << "no tab " << title.toStdString();
    return false;
}

// Chooses a class by its display name in the common page's type box, as a
// user does.
void ChooseType(DataSourceConfigurationDlg& dialog, const std::wstring& className)
{
    zyl::ExtendedComboBox* box = dialog.commonPage()->form().typeBox;
    // findText gives -1 for a class the box does not offer. The ASSERT then leaves only this
    // helper; the calling test goes on with the failure recorded.
    const int index = box->findText(DisplayName(className));
    ASSERT_GE(index, 0) << "the type box offers " << DisplayName(className).toStdString();
    // Qt reports a change only when the index really changes, so choosing the class already shown
    // has no effect. The tests therefore switch to a different class whenever they want the pages
    // to decide again.
    box->setCurrentIndex(index);
}

// A page of a later kind: it applies while `applies`, with its own order
// and completeness.
class StandInPage : public DsCfgWidget {
public:
    StandInPage(QString title, int order, QWidget* parent)
        : DsCfgWidget(parent)
        , m_title(std::move(title))
        , m_order(order)
    {
    }
    QString title() const override { return m_title; }
    int order() const override { return m_order; }
    // Decides whether the page is shown. The call is counted before it may throw, so `updates`
    // includes failed calls.
    bool update() override
    {
        ++updates;
        if (throws)
            throw std::runtime_error("the source cannot be read");
        return applies;
    }
    // The signal is what makes the dialog look at the page again. Changing the flag alone would
    // leave the tab's icon and the "Close && Refresh" button as they were.
    void setComplete(bool complete)
    {
        m_complete = complete;
        emit modified();
    }
    // Takes effect at the next update(), not when it is set; a test has to change the target class
    // or set the configurations afterwards.
    bool applies = true;
    // Makes update() throw, as a page does whose source cannot be read.
    bool throws = false;
    int updates = 0;

private:
    QString m_title;
    int m_order;
};

// The dialog with a stand-in page (order 12, after all of the dialog's own
// pages) added last.
class DialogWithTable : public DataSourceConfigurationDlg {
public:
    // The page is added after the base constructor has set up the dialog's own pages. The dialog
    // is its Qt parent and deletes it, so `table` is a plain pointer that does not own the page.
    DialogWithTable()
    {
        table = new StandInPage(QStringLiteral("Stand-in"), 12, this);
        addPage(table);
    }
    StandInPage* table;
};

class DialogTest : public DsConfigTest {};

// A kind of a test whose configurations are raster ones by class, with a
// page of its own: the dialog shows a kind's pages by the kind's
// registration, not by the class of its configurations.
struct PagedConfig : zyl::api::RasterDataImportConfig {
    using RasterDataImportConfig::RasterDataImportConfig;
    // The same key is used to register the kind, to attach its pages and, through providerGuid(),
    // to find them again for a configuration. All three have to agree.
    static const wchar_t* KEY() { return L"ZYL_PAGED_TEST_CFG"; }
    const wchar_t* providerGuid() const override { return KEY(); }
    // The factory handed to RegisterKind; it makes an empty configuration for a model.
    static std::shared_ptr<zyl::api::DataImportConfig> Make(const zyl::api::CoreCityModel* model)
    {
        return std::make_shared<PagedConfig>(model);
    }
};

// Leaves `applies` at true, so it never hides itself: whether it is shown depends on the
// registration alone. The order 20 places it to the right of "Geo Location".
class PagedKindPage : public StandInPage {
public:
    explicit PagedKindPage(QWidget* parent) : StandInPage(QStringLiteral("Paged"), 20, parent) {}
};

} // namespace

// Checks a dialog that has been given no configurations yet. "Close && Refresh" starts disabled
// and OK is the default button. The doubled ampersand is Qt's way of showing one "&" instead of
// marking a shortcut key.
TEST_F(DialogTest, TheFormHasItsTitleButtonsAndNoContextHelp)
{
    DataSourceConfigurationDlg dialog;
    const Ui_DataSourceConfigurationDlg& ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data Source Configuration"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(ui.btnOkRefresh->text(), QStringLiteral("Close && Refresh"));
    EXPECT_FALSE(ui.btnOkRefresh->isEnabled());
    EXPECT_TRUE(ui.okButton->isDefault());
    EXPECT_FALSE(ui.cancelButton->isDefault());
    EXPECT_EQ(ui.commonWidget->objectName(), QStringLiteral("commonWidget"));
    // The nine pages exist from the start, whatever is selected; a selection only decides which of
    // them become tabs.
    EXPECT_EQ(dialog.pages().size(), 9)
        << "common, geo-location, vector general, source, table, script, 3D model, raster, tooltip";
    EXPECT_EQ(dialog.pages().first(), dialog.commonPage());
}

TEST_F(DialogTest, AnEmptyListDisablesTheDialogAndShowsNoPage)
{
    DataSourceConfigurationDlg dialog;
    const ConfigList none;
    dialog.setConfigs(&none);
    EXPECT_FALSE(dialog.isEnabled());
    EXPECT_EQ(dialog.form().dsConfigureTabs->count(), 0);
    // isVisibleTo tells whether a page would show if the dialog did. The dialog is never shown
    // here, so isVisible would be false for every page and prove nothing.
    for (DsCfgWidget* page : dialog.pages())
        EXPECT_FALSE(page->isVisibleTo(&dialog)) << page->metaObject()->className();
}

// Which tabs a selection shows, from the left.
TEST_F(DialogTest, TheTabsFollowTheKindsOfTheSelection)
{
    const Sources& s = Fixture();
    struct Case {
        const char* selection;
        // A function and not a list, so that a case connects its sources only when its turn comes.
        std::function<ConfigList()> make;
        QStringList tabs;
    };
    // A tab appears only if its page suits the whole selection. One shapefile shows six tabs; with
    // an image beside it, the vector pages, the raster page and the tooltip drop out and "Geo
    // Location" alone remains.
    const Case cases[] = {
        {"one vector source",
         [&] { return ConfigList{ConnectOne(s.roadsShp)}; },
         {"Common", "Geo Location", "Source", "Tooltip", "Table", "Script"}},
        {"a vector and a raster source",
         [&] {
             return ConfigList{ConnectOne(s.roadsShp), ConnectOne(s.imagery)};
         },
         {"Geo Location"}},
        {"two rasters",
         [&] {
             return ConfigList{ConnectOne(s.imagery), ConnectOne(s.fourBands)};
         },
         {"Geo Location", "Raster"}},
        {"an elevation grid", [&] { return ConfigList{ConnectOne(s.dem)}; }, {"Geo Location", "Raster"}},
        {"one 3D model", [&] { return ConfigList{ConnectOne(s.objModel)}; }, {"Geo Location", "Tooltip", "3D Model"}},
        {"contour lines",
         [&] {
             // Connecting may give null, and ASSERT cannot be used in a lambda that returns a
             // value. The null is passed on and caught by the ASSERT in the loop below.
             ConfigPtr contours = ConnectOne(s.buildingsGpkg);
             if (contours)
                 contours->m_targetClassName = zyl::TerrainSurface::ClassName();
             return ConfigList{contours};
         },
         {"Geo Location", "Source"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        const ConfigList configs = c.make();
        for (const ConfigPtr& config : configs)
            ASSERT_TRUE(config) << "connected";
        DataSourceConfigurationDlg dialog;
        dialog.setConfigs(&configs);
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(TabTitles(dialog), c.tabs);
        // commonPage() is shown for every one of these selections, also where no tab is titled
        // "Common". It stands outside the tab widget and is not the page behind that tab.
        EXPECT_TRUE(dialog.commonPage()->isVisibleTo(&dialog));
        // Pages that are no tab are hidden.
        for (DsCfgWidget* page : dialog.pages()) {
            if (page != dialog.commonPage()) {
                // A page must be a tab exactly when its title is expected. This catches pages that
                // should have been removed as well as pages that are missing.
                EXPECT_EQ(dialog.form().dsConfigureTabs->indexOf(page) >= 0, c.tabs.contains(page->title()))
                    << page->title().toStdString();
            }
        }
    }
}

TEST_F(DialogTest, AKindShowsThePagesOfItsRegistrationOnly)
{
    zyl::api::ImportKinds& kinds = zyl::AtelioApp::Instance()->importKinds();
    ASSERT_TRUE(zyl::api::DataImportConfig::RegisterKind(PagedConfig::KEY(), &PagedConfig::Make));
    // Takes the kind out again however the test ends, also after a failed ASSERT. The registry is
    // shared by the whole program, and the test of the library's kinds counts exactly five entries
    // in it.
    struct Unregister {
        zyl::api::ImportKinds& kinds;
        ~Unregister() { kinds.Unregister(PagedConfig::KEY()); }
    } unregister{kinds};
    // Attaches the page to the kind. This has to follow the registration of the key and come
    // before a dialog is made for such a configuration.
    ASSERT_TRUE(kinds.SetPart(PagedConfig::KEY(), zyl::DataSourcePages::Of<PagedKindPage>()));
    const Sources& s = Fixture();
    const ConfigPtr raster = ConnectOne(s.imagery);
    ASSERT_TRUE(raster);
    // Built by hand and given the raster's target class and coordinate system, so the two
    // configurations differ in their kind and not in what else the pages look at.
    const auto paged = std::make_shared<PagedConfig>(raster->cityModel());
    paged->m_targetClassName = raster->m_targetClassName;
    paged->m_srcCoordSys = raster->m_srcCoordSys;
    const struct {
        const char* selection;
        ConfigList configs;
        QStringList tabs;
    } cases[] = {
        // Its own page, not the raster page its class would take.
        {"the kind of the test", {paged}, {"Geo Location", "Paged"}},
        {"a raster", {raster}, {"Geo Location", "Raster"}},
        // Neither kind's page is every selected source's.
        {"both", {raster, paged}, {"Geo Location"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        DataSourceConfigurationDlg dialog;
        dialog.setConfigs(&c.configs);
        EXPECT_EQ(TabTitles(dialog), c.tabs);
    }
}

TEST_F(DialogTest, TheProgramGivesEveryKindOfTheLibraryItsScriptClassAndPages)
{
    const zyl::api::ImportKinds& kinds = zyl::AtelioApp::Instance()->importKinds();
    namespace api = zyl::api;
    // `pages` counts the pages a kind brings itself: four for vector sources, one for 3D models,
    // one for rasters. These six and the three that belong to no kind (common, geo-location,
    // tooltip) make up the dialog's nine.
    const struct {
        const wchar_t* key;
        const char* scriptClass;
        size_t pages;
    } cases[] = {
        {api::VexaDataImportConfig::PROVIDER_GUID(), "VexaImportConfig", 4},
        {api::YbxDataImportConfig::PROVIDER_GUID(), "YbxImportConfig", 1},
        {api::RasterDataImportConfig::PROVIDER_GUID(), "RasterImportConfig", 1},
        {api::LandXmlDataImportConfig::PROVIDER_GUID(), "LandXMLImportConfig", 0},
        {api::ZylicDataImportConfig::PROVIDER_GUID(), "ZylicImportConfig", 4},
    };
    // An ASSERT on the number, so a kind added to the library fails here until it gets a row in
    // the table.
    ASSERT_EQ(kinds.All().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.key).toStdString());
        const auto script = kinds.GetPart<vlmr::js::ImportKindScript>(c.key);
        ASSERT_TRUE(script);
        EXPECT_EQ(script->name, QString::fromLatin1(c.scriptClass));
        const auto pages = kinds.GetPart<zyl::DataSourcePages>(c.key);
        // A kind may have no pages part at all; that counts as zero pages.
        EXPECT_EQ(pages ? pages->pages.size() : 0u, c.pages);
    }
    // The exchange files' configurations are vector ones, and take the
    // vector pages: the same pages, not copies.
    EXPECT_EQ(kinds.GetPart<zyl::DataSourcePages>(api::ZylicDataImportConfig::PROVIDER_GUID())->pages,
              kinds.GetPart<zyl::DataSourcePages>(api::VexaDataImportConfig::PROVIDER_GUID())->pages);
}

TEST_F(DialogTest, AnotherTargetClassRemovesTheTooltipTabAndBringsItBackAtItsPlace)
{
    const ConfigList configs{ConnectOne(Fixture().buildingsGpkg)};
    ASSERT_TRUE(configs[0]);
    configs[0]->m_targetClassName = L"Buildings";
    DialogWithTable dialog;
    dialog.setConfigs(&configs);
    ASSERT_EQ(TabTitles(dialog),
              (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script", "Stand-in"}));
    // Remembered because setConfigs has already made the pages decide; only the difference caused
    // by the change of class matters.
    const int updatesBefore = dialog.table->updates;

    // The terrain surface class is no feature class with a style.
    ChooseType(dialog, zyl::TerrainSurface::ClassName());
    EXPECT_EQ(configs[0]->m_targetClassName, zyl::TerrainSurface::ClassName());
    EXPECT_EQ(TabTitles(dialog), (QStringList{"Geo Location", "Source", "Stand-in"}));
    EXPECT_EQ(dialog.table->updates, updatesBefore + 1) << "every page decides again";

    // Back: between "Source" (5) and "Table" (10), not at the end; the
    // vector pages come back with it.
    ChooseType(dialog, L"Buildings");
    EXPECT_EQ(configs[0]->m_targetClassName, L"Buildings");
    EXPECT_EQ(TabTitles(dialog),
              (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script", "Stand-in"}));

    // A page that stops applying goes too, and comes back at its place.
    dialog.table->applies = false;
    ChooseType(dialog, L"Transportation");
    EXPECT_EQ(TabTitles(dialog), (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script"}));
    dialog.table->applies = true;
    ChooseType(dialog, L"Buildings");
    EXPECT_EQ(TabTitles(dialog),
              (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script", "Stand-in"}));
}

// The missing-data icon on the geo-location tab and "Close && Refresh"
// follow the completeness of the sources' placement.
TEST_F(DialogTest, TheMissingDataIconAndCloseAndRefreshFollowCompleteness)
{
    struct Case {
        const char* state;
        // Applied to the configuration before the dialog gets it, so the state is what the dialog
        // finds on opening and not the result of an edit.
        std::function<void(zyl::api::DataImportConfig&)> prepare;
        bool complete;
    };
    const Case cases[] = {
        {"no source system", [](zyl::api::DataImportConfig& c) { c.m_srcCoordSys.clear(); }, false},
        {"arbitrary system without position",
         [](zyl::api::DataImportConfig& c) {
             // "XY-M" is the arbitrary system of these cases: coordinates in it say nothing about
             // where on earth the source lies, so a position in a georeferenced system has to come
             // with it.
             c.m_srcCoordSys = Wkt(L"XY-M");
             c.m_posCoordSys = Wkt(L"EPSG:32632");
             // NaN stands for a coordinate that has not been entered. Zero would not do, as it is
             // a valid coordinate.
             c.m_position = zyl::Vec<3, double>(kNaN, kNaN, kNaN);
         },
         false},
        {"arbitrary system, position without system",
         [](zyl::api::DataImportConfig& c) {
             c.m_srcCoordSys = Wkt(L"XY-M");
             c.m_posCoordSys.clear();
             c.m_position = zyl::Vec<3, double>(500100, 5000100, 0);
         },
         false},
        {"arbitrary system, position in an arbitrary system",
         [](zyl::api::DataImportConfig& c) {
             c.m_srcCoordSys = Wkt(L"XY-M");
             // The position is complete as numbers, but given in a system that is itself
             // arbitrary, so the source still has no place.
             c.m_posCoordSys = Wkt(L"XY-M");
             c.m_position = zyl::Vec<3, double>(500100, 5000100, 0);
         },
         false},
        {"arbitrary system, placed",
         [](zyl::api::DataImportConfig& c) {
             c.m_srcCoordSys = Wkt(L"XY-M");
             c.m_posCoordSys = Wkt(L"EPSG:32632");
             c.m_position = zyl::Vec<3, double>(500100, 5000100, 0);
         },
         true},
        {"georeferenced", [](zyl::api::DataImportConfig& c) { c.m_srcCoordSys = Wkt(L"EPSG:32632"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const ConfigList configs{ConnectOne(Fixture().roadsShp)};
        ASSERT_TRUE(configs[0]);
        c.prepare(*configs[0]);
        DataSourceConfigurationDlg dialog;
        dialog.setConfigs(&configs);
        EXPECT_EQ(dialog.geoLocPage()->isComplete(), c.complete);
        // Page, icon and button must tell the same story: for an incomplete placement the page
        // says so, its tab has the icon and the button is disabled.
        EXPECT_EQ(TabHasIcon(dialog, "Geo Location"), !c.complete);
        // The icon belongs to the page that lacks something; the other tabs stay without one.
        EXPECT_FALSE(TabHasIcon(dialog, "Source"));
        EXPECT_EQ(dialog.form().btnOkRefresh->isEnabled(), c.complete);
        // Missing data holds back only the refresh. The dialog can still be closed with OK or
        // Cancel.
        EXPECT_TRUE(dialog.form().okButton->isEnabled());
        EXPECT_TRUE(dialog.form().cancelButton->isEnabled());
    }
}

TEST_F(DialogTest, EnteringTheMissingPositionRemovesTheIconAndEnablesCloseAndRefresh)
{
    // Two sources are edited at once, which shows that a value typed once is written to both
    // configurations.
    const ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().buildingsGpkg)};
    ASSERT_TRUE(configs[0] && configs[1]);
    for (const ConfigPtr& config : configs) {
        config->m_srcCoordSys = Wkt(L"XY-M");
        config->m_posCoordSys = Wkt(L"EPSG:32632");
        config->m_position = zyl::Vec<3, double>(kNaN, kNaN, kNaN);
    }
    DataSourceConfigurationDlg dialog;
    dialog.setConfigs(&configs);
    Ui_DsGeoLocWidget& geo = dialog.geoLocPage()->form();
    ASSERT_FALSE(dialog.form().btnOkRefresh->isEnabled());
    ASSERT_TRUE(geo.posX->isEnabled());

    geo.posX->setText(QStringLiteral("500100"));
    // setText does not emit editingFinished; a user causes it by pressing Return or leaving the
    // field. The test has to send it for the page to take the value over.
    emit geo.posX->editingFinished();
    EXPECT_FALSE(dialog.form().btnOkRefresh->isEnabled()) << "Y is still missing";
    EXPECT_TRUE(TabHasIcon(dialog, "Geo Location"));
    geo.posY->setText(QStringLiteral("5000200"));
    emit geo.posY->editingFinished();
    EXPECT_TRUE(dialog.form().btnOkRefresh->isEnabled());
    EXPECT_FALSE(TabHasIcon(dialog, "Geo Location"));
    for (const ConfigPtr& config : configs) {
        // The numbers are whole and exactly representable as doubles, so they can be compared
        // without a tolerance.
        EXPECT_EQ(config->m_position.x, 500100);
        EXPECT_EQ(config->m_position.y, 5000200);
    }
}

TEST_F(DialogTest, AnIncompletePageOfAnyKindWithholdsCloseAndRefresh)
{
    const ConfigList configs{ConnectOne(Fixture().roadsShp)};
    ASSERT_TRUE(configs[0]);
    DialogWithTable dialog;
    dialog.setConfigs(&configs);
    ASSERT_TRUE(dialog.form().btnOkRefresh->isEnabled());
    dialog.table->setComplete(false);
    EXPECT_TRUE(TabHasIcon(dialog, "Stand-in"));
    EXPECT_FALSE(dialog.form().btnOkRefresh->isEnabled());
    dialog.table->setComplete(true);
    EXPECT_FALSE(TabHasIcon(dialog, "Stand-in"));
    EXPECT_TRUE(dialog.form().btnOkRefresh->isEnabled());
}

TEST_F(DialogTest, ASourceWithoutTargetClassWithholdsCloseAndRefreshUntilOneIsChosen)
{
    const ConfigList configs{ConnectOne(Fixture().roadsShp)};
    ASSERT_TRUE(configs[0]);
    // Cleared before the dialog sees the configuration. The geo-location is complete here, so the
    // missing class is what disables the button.
    configs[0]->m_targetClassName.clear();
    DataSourceConfigurationDlg dialog;
    dialog.setConfigs(&configs);
    EXPECT_FALSE(dialog.commonPage()->isComplete());
    EXPECT_FALSE(dialog.form().btnOkRefresh->isEnabled());
    ChooseType(dialog, L"Transportation");
    EXPECT_EQ(configs[0]->m_targetClassName, L"Transportation");
    EXPECT_TRUE(dialog.commonPage()->isComplete());
    EXPECT_TRUE(dialog.form().btnOkRefresh->isEnabled());
    // The tooltip tab depends on the target class, so it must be there once a class with a style
    // has been chosen.
    EXPECT_TRUE(TabTitles(dialog).contains("Tooltip"));
}

// Each way of closing the dialog gives its result.
TEST_F(DialogTest, TheButtonsCloseTheDialogWithTheirResults)
{
    const std::shared_ptr<zyl::ModelCity>& city = zyl::ModelCity::GetActiveCity();
    // The active city is shared with the other tests; its extent is kept here and put back at the
    // end.
    const zyl::BBox<2, double> extent = city->getExtent(true);
    // Placing needs a model extent to place in.
    city->setExtent(zyl::BBox<2, double>({500000, 5000000}, {501000, 5001000}));
    struct Case {
        const char* button;
        // A pointer to a member of the form, so the table can name a button before any dialog
        // exists. It is null for the placing button, which sits on the geo-location page and is
        // fetched from there.
        QPushButton* Ui_DataSourceConfigurationDlg::*dialogButton;
        bool placing;
        // What exec() returns: 0 for Cancel, 1 for OK, 2 for "Close && Refresh" and 4 for placing.
        int result;
    };
    const Case cases[] = {
        {"Cancel", &Ui_DataSourceConfigurationDlg::cancelButton, false, 0},
        {"OK", &Ui_DataSourceConfigurationDlg::okButton, false, 1},
        {"Close && Refresh", &Ui_DataSourceConfigurationDlg::btnOkRefresh, false, 2},
        {"Interactive Placing...", nullptr, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const ConfigList configs{ConnectOne(Fixture().objModel)};
        ASSERT_TRUE(configs[0]);
        // A model in local coordinates, placed.
        configs[0]->m_srcCoordSys = Wkt(L"XY-M");
        configs[0]->m_posCoordSys = Wkt(L"EPSG:32632");
        configs[0]->m_position = zyl::Vec<3, double>(500100, 5000100, 0);
        DataSourceConfigurationDlg dialog;
        dialog.setConfigs(&configs);
        QPushButton* button = c.placing ? dialog.geoLocPage()->form().btnPlacing : dialog.form().*c.dialogButton;
        ASSERT_TRUE(button->isEnabled());
        // The click is queued and delivered once exec() runs its event loop. A direct click before
        // exec() would come too early, and exec() would then wait for a user.
        QTimer::singleShot(0, button, &QPushButton::click);
        EXPECT_EQ(dialog.exec(), c.result);
    }
    city->setExtent(extent);
}

TEST_F(DialogTest, PlacingIsOfferedOnlyForLocalSourcesInAModelWithAnExtent)
{
    const std::shared_ptr<zyl::ModelCity>& city = zyl::ModelCity::GetActiveCity();
    const zyl::BBox<2, double> extent = city->getExtent(true);
    struct Case {
        const char* state;
        const wchar_t* sourceSystem;
        bool modelExtent;
        bool offered;
    };
    const Case cases[] = {
        {"local source, model with extent", L"XY-M", true, true},
        {"local source, model without extent", L"XY-M", false, false},
        {"georeferenced source", L"EPSG:32632", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A default-made box stands for a model without an extent.
        city->setExtent(c.modelExtent ? zyl::BBox<2, double>({500000, 5000000}, {501000, 5001000})
                                      : zyl::BBox<2, double>());
        const ConfigList configs{ConnectOne(Fixture().objModel)};
        ASSERT_TRUE(configs[0]);
        // Only the source system is set. Placing is there to supply a position, so it must be
        // offered before one is given.
        configs[0]->m_srcCoordSys = Wkt(c.sourceSystem);
        DataSourceConfigurationDlg dialog;
        dialog.setConfigs(&configs);
        EXPECT_EQ(dialog.geoLocPage()->form().btnPlacing->isEnabled(), c.offered);
    }
    city->setExtent(extent);
}

// The dialog stores nothing; the caller stores after OK and "Close &&
// Refresh" and reads the records again after Cancel.
TEST_F(DialogTest, OnlyTheCallerStoresAndCancelRestoresTheRecord)
{
    struct Case {
        int result;
        bool stored;
    };
    // Results 1 and 2 store, 0 and 4 do not. The last two still differ: 0 reads the records back
    // into the objects, while 4 keeps the edited objects.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().imagery)};
        ASSERT_TRUE(configs[0] && configs[1]);
        // Different names make the field show "<Multiple Values>", and they let the checks tell
        // which record was read.
        configs[0]->m_name = L"Streets";
        configs[1]->m_name = L"Aerial";
        for (const ConfigPtr& config : configs) {
            // The first save gives the configuration its id, which is needed to read its record
            // directly.
            config->save();
            ASSERT_GT(config->id(), 0);
        }
        std::wstring seenDuringExec;
        // Stands in for the dialog's exec(): it gets the dialog already filled with the
        // configurations, edits it like a user and returns the result of the case.
        zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg& dialog) {
            zyl::ExtendedLineEdit* name = dialog.commonPage()->form().nameEdit;
            EXPECT_EQ(name->placeholderText(), QStringLiteral("<Multiple Values>"));
            name->setText(QStringLiteral("Renamed"));
            emit name->editingFinished();
            // The object carries the new name as soon as the field is left, while the records
            // checked next still hold the old ones. Edits and storing are separate steps.
            seenDuringExec = configs[0]->m_name;
            // Nothing is in the records while the dialog is open.
            for (const ConfigPtr& config : configs)
                EXPECT_EQ(ReadRecord(config->id(), "Name"),
                          QString::fromStdWString(config == configs[0] ? L"Streets" : L"Aerial"));
            return c.result;
        });
        // The static call is the caller that stores: it builds the dialog, runs the hook and then
        // saves, reads again or leaves things alone, depending on the result.
        EXPECT_EQ(DataSourceConfigurationDlg::ConfigureDataSources(configs, nullptr), c.result);
        EXPECT_EQ(seenDuringExec, L"Renamed") << "the dialog edits the configurations in place";
        const QStringList expected = c.stored ? QStringList{"Renamed", "Renamed"} : QStringList{"Streets", "Aerial"};
        EXPECT_EQ(ReadRecord(configs[0]->id(), "Name"), expected[0]);
        EXPECT_EQ(ReadRecord(configs[1]->id(), "Name"), expected[1]);
        if (c.result == 0) {
            // Re-read: the edit is gone from the objects too.
            EXPECT_EQ(configs[0]->m_name, L"Streets");
            EXPECT_EQ(configs[1]->m_name, L"Aerial");
        }
        if (c.result == 4) {
            EXPECT_EQ(configs[0]->m_name, L"Renamed") << "placing keeps the edits, unsaved";
        }
    }
}

TEST_F(DialogTest, TheDocumentEntryConfiguresThePickedDataSourcesOfTheModel)
{
    ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().dem)};
    ASSERT_TRUE(configs[0] && configs[1]);
    configs[1]->m_name = L"Heights";
    for (const ConfigPtr& config : configs)
        config->save();
    QStringList offered;
    // Stands in for the list in which the user picks data sources. It gets the data sources of the
    // model, which may be more than the two saved here.
    zyl::AppServices::Set<DataSourceConfigurationDlg::PickHook>([&](const ConfigList& all, QWidget*) {
        ConfigList chosen;
        for (const ConfigPtr& config : all) {
            offered << QString::fromStdWString(config->m_name);
            // Compared by id, so it does not matter whether the list holds the test's own objects
            // or others read from the same records.
            if (config->id() == configs[1]->id())
                chosen.push_back(config);
        }
        return chosen;
    });
    QStringList tabs;
    zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg& dialog) {
        tabs = TabTitles(dialog);
        zyl::ExtendedLineEdit* description = dialog.commonPage()->form().descriptionEdit;
        description->setText(QStringLiteral("hill and river"));
        emit description->editingFinished();
        return int(DataSourceConfigurationDlg::Accepted);
    });
    EXPECT_EQ(DataSourceConfigurationDlg::ConfigureDataSources(Document(), nullptr), 1);
    // Only checks that the name is among those offered, because the model may hold further data
    // sources.
    EXPECT_TRUE(offered.contains("Heights"));
    EXPECT_EQ(tabs, (QStringList{"Geo Location", "Raster"}));
    EXPECT_EQ(ReadRecord(configs[1]->id(), "Description"), QStringLiteral("hill and river"));
    // The record that was not picked must not take over the edit.
    EXPECT_NE(ReadRecord(configs[0]->id(), "Description"), QStringLiteral("hill and river"));

    // Picking nothing configures nothing.
    zyl::AppServices::Set<DataSourceConfigurationDlg::PickHook>(
        [](const ConfigList&, QWidget*) { return ConfigList(); });
    bool ran = false;
    zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg&) {
        ran = true;
        return 1;
    });
    // -1 means that no dialog was run, for want of a choice or, as below, of a document. It is
    // kept apart from 0, the result of a cancelled dialog.
    EXPECT_EQ(DataSourceConfigurationDlg::ConfigureDataSources(Document(), nullptr), -1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(DataSourceConfigurationDlg::ConfigureDataSources(nullptr, nullptr), -1);
}

// A picture of the dialog over a vector source, for a look (written to
// $PLENVIA_DSCONFIG_SCREENSHOTS when set).
TEST_F(DialogTest, TheDialogDrawsOffscreen)
{
    const ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().buildingsGpkg)};
    ASSERT_TRUE(configs[0] && configs[1]);
    // One source without a system, so the geo-location tab is drawn with its missing-data icon.
    configs[1]->m_srcCoordSys.clear();
    const ConfigList rasters{ConnectOne(Fixture().imagery), ConnectOne(Fixture().fourBands)};
    ASSERT_TRUE(rasters[0] && rasters[1]);
    const ConfigList buildings{ConnectOne(Fixture().buildingsGpkg)};
    ASSERT_TRUE(buildings[0]);
    buildings[0]->m_targetClassName = L"Buildings";
    const ConfigList models{ConnectOne(Fixture().objModel)};
    ASSERT_TRUE(models[0]);
    const QString folder = qEnvironmentVariable("PLENVIA_DSCONFIG_SCREENSHOTS");
    struct Shot {
        const char* name;
        const ConfigList* configs;
        const char* tab;
    };
    // Each shot gives the file name, the selection and the tab to bring to the front. Several
    // shots share a selection, but each gets a dialog of its own.
    const Shot shots[] = {{"vector-geolocation", &configs, "Geo Location"}, {"vector-source", &configs, "Source"},
                          {"vector-tooltip", &configs, "Tooltip"},          {"raster", &rasters, "Raster"},
                          {"vector-common", &buildings, "Common"},          {"vector-table", &buildings, "Table"},
                          {"vector-script", &buildings, "Script"},          {"model", &models, "3D Model"}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        DataSourceConfigurationDlg dialog;
        dialog.setConfigs(shot.configs);
        const QStringList titles = TabTitles(dialog);
        // Checked first, because indexOf would give -1 for a missing tab and the picture would
        // show some other page.
        ASSERT_TRUE(titles.contains(QString::fromLatin1(shot.tab)));
        dialog.form().dsConfigureTabs->setCurrentIndex(titles.indexOf(QString::fromLatin1(shot.tab)));
        dialog.show();
        ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
        // The model page draws its first preview shortly after it is shown.
        for (zyl::DsCfgWidget* page : dialog.pages()) {
            // The page is found by its type and counts only if visible, so the wait concerns just
            // the shot that has the 3D model tab in front. Without the wait the picture could be
            // taken before the preview has its style.
            if (auto* model = dynamic_cast<zyl::DsYbx*>(page); model && model->isVisible()) {
                ASSERT_TRUE(WaitFor([&] { return model->preview()->style() != nullptr; }));
            }
        }
        const QImage image = dialog.grab().toImage();
        EXPECT_EQ(image.size(), dialog.size());
        EXPECT_FALSE(image.isNull());
        // The folder is empty when the variable is not set. The dialogs are then still drawn and
        // checked, but no picture is written.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(folder + QStringLiteral("/dsconfig-%1.png").arg(shot.name)));
        }
        dialog.hide();
    }
}

// The Data Sources dock's Configure opens the dialog on the dock's selection.
TEST_F(DialogTest, TheDocksConfigureOpensTheDialogOnItsSelection)
{
    ConfigPtr source = ConnectOne(Fixture().roadsShp);
    ASSERT_TRUE(source);
    // Saved before the dock is filled, since the dock selects data sources by id and an unsaved
    // source has none to select by.
    source->save();
    zyl::DataSourceExplorer dock;
    // Tells the dock which document it works on. This has to come before the selection, which can
    // only find data sources the dock already lists.
    dock.onDocumentActivated(zyl::AtelioApp::Instance()->ActiveDocument());
    dock.selectDataSources({source->id()});
    ASSERT_EQ(dock.selectedConfigs().size(), 1);
    int runs = 0;
    QStringList tabs;
    zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg& dialog) {
        ++runs;
        tabs = TabTitles(dialog);
        return int(DataSourceConfigurationDlg::Cancelled);
    });
    // Calls the slot directly, as the dock's menu entry would. The hook answers with Cancelled, so
    // the source's record is not changed.
    dock.onConfigureDataSourcesAction();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tabs, (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script"}));
}

// A page that fails while it reads its sources is hidden like a page that
// does not apply; the failure is logged, and nothing leaves the dialog.
TEST_F(DialogTest, APageThatFailsToReadItsSourcesIsHidden)
{
    const ConfigList configs{ConnectOne(Fixture().buildingsGpkg)};
    ASSERT_TRUE(configs[0]);
    DialogWithTable dialog;
    // Set before setConfigs, so the very first update() of the page fails. The other tabs must
    // still appear as if the page did not apply.
    dialog.table->throws = true;
    dialog.setConfigs(&configs);
    EXPECT_EQ(TabTitles(dialog), (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script"}));
    // A failed page is hidden, not dropped: it is asked again at the next change of the class and
    // returns to its place once it can read its sources.
    dialog.table->throws = false;
    ChooseType(dialog, L"Transportation");
    EXPECT_EQ(TabTitles(dialog),
              (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script", "Stand-in"}));
    // The reverse case: a page already shown has to go when a later update() throws.
    dialog.table->throws = true;
    ChooseType(dialog, L"Buildings");
    EXPECT_EQ(TabTitles(dialog), (QStringList{"Common", "Geo Location", "Source", "Tooltip", "Table", "Script"}));
}
