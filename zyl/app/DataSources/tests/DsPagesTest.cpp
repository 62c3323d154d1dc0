// The configuration pages on their own, over configurations of real
// sources: the common page's fields and target classes, the geo-location
// page's enabling by capabilities and its multiple values, the tooltip
// page's applicability, the source page's draping, and the raster page's
// bands, widgets and colour mask.
#include "DsConfigTestSupport.h"

#include "DataSources/DsCommonWidget.h"
#include "DataSources/DsGeoLocWidget.h"
#include "DataSources/DsRaster.h"
#include "DataSources/DsToolTipWidget.h"
#include "DataSources/DsVexaSource.h"
#include "ui_DsCommonWidget.h"
#include "ui_DsGeoLocWidget.h"
#include "ui_DsRaster.h"
#include "ui_DsVexaSource.h"

#include "Widgets/ExpressionLineEdit.h"
#include "Widgets/Mapping/MappingEditorFactory.h"
#include "Widgets/Mapping/MappingManager.h"
#include "Widgets/MultiValueBase.h"
#include "Widgets/ToolTips/LinkEdit.h"
#include "Widgets/ToolTips/ToolTipEdit.h"

#include "CityDatabase.h"
#include "Color4B.h"
#include "DataImportConfig.h"
#include "Model/ModelCity.h"
#include "RasterDataImportConfig.h"
#include "SRSCoordSys.h"
#include "SchemaInfo.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"
#include "VexaDataImportConfig.h"
#include "YbxDataImportConfig.h"

#include <QCheckBox>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <set>

using namespace dsconfigtest;
using zyl::api::RasterDataImportConfig;
using zyl::api::VexaDataImportConfig;

namespace {

// Adds nothing to the shared fixture; the empty subclass gives these tests a suite name of their
// own, while Fixture(), ConnectOne() and the other helpers come from the support header.
class PagesTest : public DsConfigTest {};

// Gathers the class names a source can be imported into. The std::set removes duplicates and keeps
// the names in order, which the std::set_intersection over two of these results requires.
std::set<std::wstring> PotentialTargets(const zyl::api::DataImportConfig& config)
{
    struct Sink : zyl::IEnumerate<const wchar_t*> {
        std::set<std::wstring> names;
        bool operator()(const wchar_t* const& name) override
        {
            // Copies the characters into a std::wstring, so the result does not depend on how long
            // the enumerated pointer stays valid.
            names.insert(name);
            return true;
        }
    } sink;
    config.potentialTargetClasses(sink);
    return sink.names;
}

// Reads the texts in index order, so a position in the result is also the index to hand to
// Activate().
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Connects the file and narrows the result. The pointer is null when connecting gave nothing or
// when the source is not a raster, so callers assert it before use.
std::shared_ptr<RasterDataImportConfig> Raster(const QString& path)
{
    return std::dynamic_pointer_cast<RasterDataImportConfig>(ConnectOne(path));
}

// Like Raster(), but for vector sources: null for a source of another kind, which callers have to
// assert before writing to it.
std::shared_ptr<VexaDataImportConfig> VectorSource(const QString& path)
{
    return std::dynamic_pointer_cast<VexaDataImportConfig>(ConnectOne(path));
}

// Counts a page's modified() for its life.
class ModifiedCount {
public:
    // The lambda captures this, so the counter has to stay where it was constructed. Declare it
    // after the page's setConfigs() call when the signals of the initial filling should not be
    // counted.
    explicit ModifiedCount(zyl::DsCfgWidget* page)
        : m_connection(QObject::connect(page, &zyl::DsCfgWidget::modified, [this] { ++m_count; }))
    {
    }
    // Needed where the page outlives the counter, as in the loop over the colour modes, which
    // makes a new counter for each case on one page. Without the disconnect, the next modified()
    // would increment a member of a destroyed object.
    ~ModifiedCount() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

// Chooses an item of a combo box as a user does (the activation).
void Activate(QComboBox* box, int index)
{
    // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
    // signal is emitted by hand. The index is set first because a slot may read the box's current
    // item instead of the signal's argument.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

// --- The common page.

TEST_F(PagesTest, TheCommonPageOffersTheTargetClassesBothSourcesAllow)
{
    struct Case {
        const char* selection;
        QString first, second;
    };
    // Both pairs start with the same shapefile; the second one crosses source kinds, so the
    // intersection is also tested where the two sources have different configuration classes.
    const Case cases[] = {
        {"a shapefile and a GeoPackage", Fixture().roadsShp, Fixture().buildingsGpkg},
        {"a vector source and an image", Fixture().roadsShp, Fixture().imagery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        const ConfigList configs{ConnectOne(c.first), ConnectOne(c.second)};
        ASSERT_TRUE(configs[0] && configs[1]);
        std::set<std::wstring> common;
        const std::set<std::wstring> a = PotentialTargets(*configs[0]), b = PotentialTargets(*configs[1]);
        // Both inputs are std::sets and therefore sorted by the same comparison, which the
        // algorithm demands. The result is computed from the sources themselves, so the test does
        // not fix a list of class names.
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(common, common.end()));
        // Without this guard a pair with nothing in common would compare an empty box with an
        // empty list and pass without testing anything.
        ASSERT_FALSE(common.empty());
        QStringList expected;
        for (const std::wstring& name : common)
            expected << DisplayName(name);
        // The names were ordered by class name, but the box lists display names, whose order can
        // differ. Sorting again after the translation gives the order the box is expected to show.
        expected.sort();

        zyl::DsCommonWidget page;
        ASSERT_TRUE(page.setConfigs(&configs));
        EXPECT_EQ(Items(page.form().typeBox), expected);
        // With a single common class there is nothing to choose, so the box is expected to be
        // disabled; from two classes on it is enabled.
        EXPECT_EQ(page.form().typeBox->isEnabled(), expected.size() > 1);
    }
}

TEST_F(PagesTest, TheCommonPageShowsTheSourceTypeOnlyWhenTheSourcesAgree)
{
    const ConfigList vectors{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().buildingsGpkg)};
    const ConfigList mixed{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().dem)};
    // One page takes both selections in turn, so the second setConfigs() also has to clear the
    // "Vector" left by the first; a fresh page for each would not show that.
    zyl::DsCommonWidget page;
    ASSERT_TRUE(page.setConfigs(&vectors));
    EXPECT_EQ(page.form().sourceEdit->text(), QStringLiteral("Vector"));
    EXPECT_TRUE(page.form().sourceEdit->isReadOnly());
    ASSERT_TRUE(page.setConfigs(&mixed));
    EXPECT_EQ(page.form().sourceEdit->text(), QString());
    EXPECT_EQ(page.form().sourceEdit->placeholderText(), QStringLiteral("<Multiple Values>"));
}

TEST_F(PagesTest, TwoNamesShowMultipleValuesAndATypedNameGoesToBoth)
{
    const ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().buildingsGpkg)};
    // The names are set before setConfigs(), because the page fills its fields from the sources
    // during that call.
    configs[0]->m_name = L"Streets";
    configs[1]->m_name = L"Houses";
    zyl::DsCommonWidget page;
    ASSERT_TRUE(page.setConfigs(&configs));
    zyl::ExtendedLineEdit* name = page.form().nameEdit;
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(name->placeholderText(), QStringLiteral("<Multiple Values>"));
    ModifiedCount modified(&page);
    // Stands for a user tabbing through the field. The empty text here means that the names
    // differ, not that the name is empty; writing it back would erase both "Streets" and "Houses".
    emit name->editingFinished();
    EXPECT_EQ(modified.count(), 0) << "leaving the empty field writes nothing";
    EXPECT_EQ(configs[0]->m_name, L"Streets");
    // QLineEdit::setText() does not emit editingFinished(), so the signal that makes the page
    // store the name follows by hand. One edit is announced once, although it is written into two
    // sources.
    name->setText(QStringLiteral("Town data"));
    emit name->editingFinished();
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(configs[0]->m_name, L"Town data");
    EXPECT_EQ(configs[1]->m_name, L"Town data");
}

TEST_F(PagesTest, SetConfigsWithAnEmptyListDoesNotApply)
{
    const ConfigList none;
    zyl::DsCommonWidget common;
    zyl::DsGeoLocWidget geo;
    zyl::DsRaster raster;
    zyl::DsToolTipWidget tooltip;
    // The list's type is spelled out because the four pointers have different types, from which no
    // common element type could be deduced. An empty list and a null pointer are both expected to
    // be refused, and the class name in the message tells which page failed.
    for (zyl::DsCfgWidget* page : std::initializer_list<zyl::DsCfgWidget*>{&common, &geo, &raster, &tooltip}) {
        EXPECT_FALSE(page->setConfigs(&none)) << page->metaObject()->className();
        EXPECT_FALSE(page->setConfigs(nullptr)) << page->metaObject()->className();
    }
}

// --- The geo-location page.

// The fields each combination of capabilities enables; a field in a
// disabled group is disabled with it.
TEST_F(PagesTest, TheGeoLocationFieldsFollowTheJoinedCapabilities)
{
    const Sources& s = Fixture();
    struct Case {
        const char* selection;
        // A factory rather than a finished list, so the sources are connected inside the loop and
        // each case starts from newly connected configurations that no earlier case has altered.
        std::function<ConfigList()> make;
        int mask;
        // posBox, posX/Y, posZ, offBox, offX/Y, offZ, sclBox, sclX/Y, sclZ, rotBox, rotX/Y, rotZ
        std::vector<bool> enabled;
    };
    // Puts a source into a local system and gives it a system to be placed in. A null config
    // passes through untouched, so that the ASSERT_TRUE in the loop reports the failed connection
    // instead of a crash here.
    const auto local = [](ConfigPtr config) {
        if (config) {
            config->m_srcCoordSys = Wkt(L"XY-M");
            config->m_posCoordSys = Wkt(L"EPSG:32632");
        }
        return config;
    };
    // The first two rows have the same mask, 383, yet expect different fields: the local source
    // gains the position group, X/Y scaling and the Z rotation. The capabilities alone therefore
    // do not decide; the source's coordinate system counts as well. The last row joins two masks
    // with a bitwise AND: 383 & 510 is 382, and rotX, enabled for the model alone, is off again.
    const Case cases[] = {
        {"a georeferenced vector source (383)",
         [&] { return ConfigList{ConnectOne(s.roadsShp)}; },
         383,
         {false, false, false, true, true, true, true, false, true, false, false, false}},
        {"a vector source in local coordinates",
         [&] { return ConfigList{local(ConnectOne(s.roadsShp))}; },
         383,
         {true, true, true, true, true, true, true, true, true, true, false, true}},
        {"a 3D model in local coordinates (510)",
         [&] { return ConfigList{local(ConnectOne(s.objModel))}; },
         510,
         {true, true, true, true, true, true, true, true, true, true, true, true}},
        {"an elevation grid (89)",
         [&] { return ConfigList{ConnectOne(s.dem)}; },
         89,
         {false, false, false, true, true, true, true, false, true, false, false, false}},
        {"an image (9)",
         [&] { return ConfigList{ConnectOne(s.imagery)}; },
         9,
         {false, false, false, true, true, false, false, false, false, false, false, false}},
        {"a vector source and a 3D model, local (383 & 510)",
         [&] {
             return ConfigList{local(ConnectOne(s.roadsShp)), local(ConnectOne(s.objModel))};
         },
         383 & 510,
         {true, true, true, true, true, true, true, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        const ConfigList configs = c.make();
        for (const ConfigPtr& config : configs)
            ASSERT_TRUE(config);
        zyl::DsGeoLocWidget page;
        ASSERT_TRUE(page.setConfigs(&configs));
        EXPECT_EQ(page.capabilities(), c.mask);
        const Ui_DsGeoLocWidget& ui = page.form();
        // The order has to match the columns of Case::enabled, since the loop pairs them by index.
        // The Y fields are left to the parallel array of twins: index 4 is offX, its twin is offY,
        // and both are compared with enabled[4]. A null twin marks a group box or a Z field, which
        // has no partner.
        const QWidget* widgets[] = {ui.posBox, ui.posX, ui.posZ, ui.offBox, ui.offX, ui.offZ,
                                    ui.sclBox, ui.sclX, ui.sclZ, ui.rotBox, ui.rotX, ui.rotZ};
        const QWidget* twins[] = {nullptr, ui.posY, nullptr, nullptr, ui.offY, nullptr,
                                  nullptr, ui.sclY, nullptr, nullptr, ui.rotY, nullptr};
        // Stops the test before the loop if a row has too few or too many entries, because the
        // loop indexes enabled by the number of widgets.
        ASSERT_EQ(c.enabled.size(), std::size(widgets));
        for (std::size_t i = 0; i < std::size(widgets); ++i) {
            EXPECT_EQ(widgets[i]->isEnabled(), c.enabled[i]) << widgets[i]->objectName().toStdString();
            if (twins[i]) {
                EXPECT_EQ(twins[i]->isEnabled(), c.enabled[i]) << twins[i]->objectName().toStdString();
            }
        }
    }
}

TEST_F(PagesTest, TwoSourceSystemsShowMultipleValuesAndOneSystemWrittenGoesToBoth)
{
    const ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().buildingsGpkg)};
    ASSERT_TRUE(configs[0] && configs[1]);
    configs[0]->m_srcCoordSys = Wkt(L"EPSG:32632");
    configs[1]->m_srcCoordSys = Wkt(L"LL84");
    // Checks the premise: if both definitions came out as the same text, the page would rightly
    // show one system and the expectations below would fail for a misleading reason.
    ASSERT_NE(configs[0]->m_srcCoordSys, configs[1]->m_srcCoordSys);
    zyl::DsGeoLocWidget page;
    ASSERT_TRUE(page.setConfigs(&configs));
    zyl::CSLineEdit* field = page.form().edtSrcCS;
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("<Multiple Values>"));

    ModifiedCount modified(&page);
    // Unlike the name field of the common page, this one needs no editingFinished(): setting the
    // text is enough for the page to take over the system and announce it.
    field->setText(QStringLiteral("UTM84-32N"));
    EXPECT_EQ(modified.count(), 1);
    // The stored definition need not be the text typed, so it is not compared with a literal. It
    // must be non-empty, as two empty strings would also be equal, and then resolve to the typed
    // code through srcCS().
    ASSERT_FALSE(configs[0]->m_srcCoordSys.empty());
    EXPECT_EQ(configs[0]->m_srcCoordSys, configs[1]->m_srcCoordSys);
    ASSERT_TRUE(configs[1]->srcCS());
    EXPECT_EQ(configs[1]->srcCS()->GetCode(), L"UTM84-32N");
    EXPECT_TRUE(page.isComplete());
    EXPECT_EQ(field->text(), QStringLiteral("UTM84-32N")) << "the common system is shown again";
}

TEST_F(PagesTest, TwoAnchorsShowMultipleValuesAndAChosenAnchorGoesToBoth)
{
    // The same file is connected twice to get two configurations that differ in nothing but what
    // the test sets on them.
    const ConfigList configs{ConnectOne(Fixture().objModel), ConnectOne(Fixture().objModel)};
    ASSERT_TRUE(configs[0] && configs[1]);
    configs[0]->m_anchorType = zyl::api::DataImportConfig::Center2D;
    configs[1]->m_anchorType = zyl::api::DataImportConfig::LocalOrigin;
    zyl::DsGeoLocWidget page;
    ASSERT_TRUE(page.setConfigs(&configs));
    zyl::ExtendedComboBox* anchor = page.form().boxAnchorType;
    EXPECT_EQ(Items(anchor), (QStringList{"Local Origin", "Center 2D", "Center 3D", "Lower Left Front"}));
    EXPECT_EQ(anchor->lineEdit()->text(), QString());
    EXPECT_EQ(anchor->lineEdit()->placeholderText(), QStringLiteral("<Multiple Values>"));
    ModifiedCount modified(&page);
    // Index 2 is "Center 3D" in the list checked above. Neither source had that anchor before, so
    // finding it in both shows that the choice was written and not merely left in place.
    Activate(anchor, 2);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(configs[0]->m_anchorType, zyl::api::DataImportConfig::Center3D);
    EXPECT_EQ(configs[1]->m_anchorType, zyl::api::DataImportConfig::Center3D);
}

TEST_F(PagesTest, TheMissingPositionIsMarkedOnItsFields)
{
    const ConfigList configs{ConnectOne(Fixture().objModel)};
    ASSERT_TRUE(configs[0]);
    configs[0]->m_srcCoordSys = Wkt(L"XY-M");
    configs[0]->m_posCoordSys = Wkt(L"EPSG:32632");
    // NaN stands for a coordinate not given: X and Z are missing and Y is known. This lets one
    // source show a mandatory gap, a filled field and an optional gap side by side.
    configs[0]->m_position = zyl::Vec<3, double>(kNaN, 5000100, kNaN);
    zyl::DsGeoLocWidget page;
    ASSERT_TRUE(page.setConfigs(&configs));
    EXPECT_FALSE(page.isComplete());
    // Recognises the mark by a QToolButton among the field's children. No event loop runs between
    // the edit and the last check, so the button has to be gone from the children by the time
    // editingFinished() returns.
    const auto marked = [](zyl::ExtendedLineEdit* field) { return !field->findChildren<QToolButton*>().isEmpty(); };
    const Ui_DsGeoLocWidget& ui = page.form();
    EXPECT_TRUE(marked(ui.posX));
    EXPECT_FALSE(marked(ui.posY));
    EXPECT_FALSE(marked(ui.posZ)) << "Z is never mandatory";
    // X was the one mandatory value missing, so filling it completes the page although Z is still
    // NaN.
    ui.posX->setText(QStringLiteral("500100"));
    emit ui.posX->editingFinished();
    EXPECT_TRUE(page.isComplete());
    EXPECT_FALSE(marked(ui.posX));
}

TEST_F(PagesTest, EverySelectedSourceInALocalSystemNeedsAPositionSystem)
{
    // Two models in a local system: the first without a system to be placed
    // in, the second placed; and a georeferenced model, which needs none.
    const ConfigList configs{ConnectOne(Fixture().objModel), ConnectOne(Fixture().objModel),
                             ConnectOne(Fixture().objModel)};
    for (const auto& config : configs)
        ASSERT_TRUE(config);
    for (int i = 0; i < 2; ++i) {
        configs[i]->m_srcCoordSys = Wkt(L"XY-M");
        // Both local models get X and Y, so a missing position cannot be what makes a selection
        // incomplete; that leaves the position system as the difference between them.
        configs[i]->m_position = zyl::Vec<3, double>(500100, 5000100, kNaN);
    }
    configs[0]->m_posCoordSys.clear();
    configs[1]->m_posCoordSys = Wkt(L"EPSG:32632");
    configs[2]->m_srcCoordSys = Wkt(L"EPSG:32632");
    configs[2]->m_posCoordSys.clear();
    struct Case {
        ConfigList selection;
        bool complete;
    };
    // Pairs appear in both orders, so a check that looks at just the first or just the last source
    // fails in one of them. The selections share the same three configurations, so nothing in the
    // loop may edit them.
    const std::vector<Case> cases = {
        // The last one placed does not speak for the first.
        {{configs[0], configs[1]}, false},
        {{configs[1], configs[0]}, false},
        {{configs[1]}, true},
        // A georeferenced source beside a placed one asks for no system.
        {{configs[1], configs[2]}, true},
        {{configs[2], configs[1]}, true},
        {{configs[2], configs[0]}, false},
    };
    for (const Case& c : cases) {
        zyl::DsGeoLocWidget page;
        ASSERT_TRUE(page.setConfigs(&c.selection));
        EXPECT_EQ(page.isComplete(), c.complete);
    }
}

// --- The tooltip page.

TEST_F(PagesTest, TheTooltipPageAppliesOnlyToFeatureClassesAboveType200)
{
    struct Case {
        const wchar_t* target;
        bool applies;
    };
    const Case cases[] = {{L"Buildings", true},
                          {L"Transportation", true},
                          {L"PipeConnectors", true},
                          {zyl::TerrainSurface::ClassName(), false},
                          {zyl::TerrainTexture::ClassName(), false},
                          {L"DataSources", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.target).toStdString());
        // Checks the table against the database's own class types first. If a class were
        // renumbered, this line would fail and point at the table rather than at the page.
        EXPECT_EQ(zyl::ModelCity::GetActiveCityDb()->GetClassType(c.target) > 200, c.applies);
        const ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().buildingsGpkg)};
        ASSERT_TRUE(configs[0] && configs[1]);
        // Only the second source gets the class under test; the first keeps the target it was
        // connected with. As the page applies in the first three cases, the first source does not
        // stand in the way, so in the others one unsuitable source is enough to keep the page from
        // applying.
        configs[1]->m_targetClassName = c.target;
        zyl::DsToolTipWidget page;
        EXPECT_EQ(page.setConfigs(&configs), c.applies);
        // Holds for the refused selections too: a page that does not apply must not report itself
        // incomplete.
        EXPECT_TRUE(page.isComplete());
    }
}

TEST_F(PagesTest, TwoTooltipsShowMultipleValuesAndATypedTooltipGoesToBoth)
{
    const ConfigList configs{ConnectOne(Fixture().buildingsGpkg), ConnectOne(Fixture().buildingsGpkg)};
    ASSERT_TRUE(configs[0] && configs[1]);
    configs[0]->m_toolTip = L"%Name%";
    configs[1]->m_toolTip = L"%RoofHeight%";
    // The links are equal while the tooltips differ, so one page shows a common value beside a
    // mixed one and the two fields are seen to be merged separately.
    configs[0]->m_link = configs[1]->m_link = L"https://example.org/%Name%";
    zyl::DsToolTipWidget page;
    ASSERT_TRUE(page.setConfigs(&configs));
    zyl::ToolTipEdit* tooltip = page.toolTipEdit();
    // Here the hint is the editor's actual text, not a placeholder as in the line edits. It
    // therefore has to be removed when editing starts, or it could be stored as the tooltip.
    EXPECT_EQ(tooltip->toPlainText(), QStringLiteral("<Multiple Values>"));
    EXPECT_EQ(page.linkEdit()->toPlainText(), QStringLiteral("https://example.org/%Name%"));
    EXPECT_FALSE(tooltip->knownNames().isEmpty()) << "the buildings' attributes complete";

    ModifiedCount modified(&page);
    // The order follows a user's edit: started, text changed, finished. The text is replaced only
    // after the check that the hint has gone, since setPlainText() would hide a hint left behind.
    emit tooltip->editingStarted();
    EXPECT_EQ(tooltip->toPlainText(), QString()) << "the hint goes when editing starts";
    tooltip->setPlainText(QStringLiteral("Height: %RoofHeight%"));
    emit tooltip->editingFinished();
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(configs[0]->m_toolTip, L"Height: %RoofHeight%");
    EXPECT_EQ(configs[1]->m_toolTip, L"Height: %RoofHeight%");
    EXPECT_EQ(configs[0]->m_link, L"https://example.org/%Name%") << "the link stays";
}

// --- The source page.

TEST_F(PagesTest, DrapingFromTheDataEnablesTheZExpression)
{
    // The page receives pointers to the manager and the factory, so both are declared before it
    // and are destroyed after it.
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    struct Case {
        const char* selection;
        std::vector<VexaDataImportConfig::ZHandling> modes;
        bool mixed;
        bool zEnabled;
    };
    // In the mixed row one source does take its Z from the data, yet the expression stays
    // disabled: it is enabled only when the whole selection agrees on that mode.
    const Case cases[] = {
        {"one source, keeping Z", {VexaDataImportConfig::KeepZ}, false, false},
        {"one source, from the data", {VexaDataImportConfig::ReplaceZ}, false, true},
        {"draped and from the data", {VexaDataImportConfig::IgnoreZ, VexaDataImportConfig::ReplaceZ}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ConfigList configs;
        for (VexaDataImportConfig::ZHandling mode : c.modes) {
            std::shared_ptr<VexaDataImportConfig> config = VectorSource(Fixture().roadsShp);
            ASSERT_TRUE(config);
            config->m_zHandling = mode;
            configs.push_back(config);
        }
        zyl::DsVexaSource page(&manager, &factory);
        ASSERT_TRUE(page.setConfigs(&configs));
        const Ui_DsVexaSource& ui = page.form();
        EXPECT_EQ(Items(ui.cbType), (QStringList{"Don't drape", "Drape", "Set Elevation"}));
        EXPECT_EQ(ui.edtZExpr->isEnabled(), c.zEnabled);
        if (c.mixed) {
            EXPECT_EQ(ui.cbType->lineEdit()->placeholderText(), QStringLiteral("<Multiple Values>"));
        } else {
            // Uses the enum value as the index of the item, so the order of ZHandling and the
            // order of the box's items have to stay in step. A new mode inserted in one of them
            // has to be inserted at the same place in the other.
            EXPECT_EQ(ui.cbType->lineEdit()->text(), Items(ui.cbType)[int(c.modes[0])]);
        }

        // "Set Elevation" for all of them.
        ModifiedCount modified(&page);
        // Index 2 is "Set Elevation", which is stored as ReplaceZ.
        Activate(ui.cbType, 2);
        // The condition singles out the second case, where the only source already has ReplaceZ:
        // choosing it again changes nothing, so 0 signals are expected. In the first case KeepZ
        // changes, and in the mixed one IgnoreZ does, so each gives exactly 1, not one for each
        // source.
        EXPECT_EQ(modified.count(), c.zEnabled && !c.mixed ? 0 : 1) << "only a change is announced";
        EXPECT_TRUE(ui.edtZExpr->isEnabled());
        // The static cast is enough because the loop above pushed nothing but VexaDataImportConfig
        // objects into the list.
        for (const ConfigPtr& config : configs)
            EXPECT_EQ(std::static_pointer_cast<VexaDataImportConfig>(config)->m_zHandling,
                      VexaDataImportConfig::ReplaceZ);
        // Back to draping on the terrain: the Z expression is off again.
        Activate(ui.cbType, 1);
        EXPECT_FALSE(ui.edtZExpr->isEnabled());
    }
}

TEST_F(PagesTest, TheSourcePageWritesFilterZExpressionAndPolygonsIntoEverySource)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    std::shared_ptr<VexaDataImportConfig> roads = VectorSource(Fixture().roadsShp),
                                          more = VectorSource(Fixture().roadsShp);
    ASSERT_TRUE(roads && more);
    // The two flags differ on purpose: that is what puts the check box into its third, partially
    // checked state.
    roads->m_closedLinesToPolygons = true;
    more->m_closedLinesToPolygons = false;
    // Only the second source carries a script, so hasStoredScript() has to look beyond the first
    // one.
    more->m_script = L"// a stored import script";
    const ConfigList configs{roads, more};
    zyl::DsVexaSource page(&manager, &factory);
    ASSERT_TRUE(page.setConfigs(&configs)) << "a stored script does not hide the page";
    EXPECT_TRUE(page.isEnabled());
    EXPECT_TRUE(page.hasStoredScript());
    const Ui_DsVexaSource& ui = page.form();
    EXPECT_EQ(ui.cbLineToPolygon->checkState(), Qt::PartiallyChecked);
    // Changing the state is enough to write the flag; unlike the filter below, no finishing signal
    // is emitted.
    ui.cbLineToPolygon->setCheckState(Qt::Checked);
    EXPECT_TRUE(roads->m_closedLinesToPolygons && more->m_closedLinesToPolygons);

    ui.edtFilter->lineEdit()->setText(QStringLiteral("\"type\" = 'primary'"));
    // The filter is stored when its inner line edit finishes editing. The signal comes from that
    // child, as setText() alone does not emit it.
    emit ui.edtFilter->lineEdit()->editingFinished();
    EXPECT_EQ(roads->m_srcFilterExpression, L"\"type\" = 'primary'");
    EXPECT_EQ(more->m_srcFilterExpression, L"\"type\" = 'primary'");
    EXPECT_TRUE(ui.edtFilter->isFilter());
    EXPECT_EQ(manager.configs().size(), 2u) << "the page handed its sources to the shared manager";
}

TEST_F(PagesTest, TheSourcePageDoesNotApplyToARasterSelection)
{
    zyl::MappingManager manager;
    zyl::MappingEditorFactory factory;
    // The vector source comes first, so the page has to go on to the image behind it before it can
    // refuse the selection.
    const ConfigList configs{ConnectOne(Fixture().roadsShp), ConnectOne(Fixture().imagery)};
    zyl::DsVexaSource page(&manager, &factory);
    EXPECT_FALSE(page.setConfigs(&configs));
}

// --- The raster page.

TEST_F(PagesTest, BandNamesAreMergedOverTheSelectedRasters)
{
    struct Case {
        const char* selection;
        std::vector<std::vector<std::wstring>> bands;
        QStringList merged;
    };
    // Taken from MultiValueBase instead of being written out, so the expectations follow the text
    // the widgets use.
    const QString m = zyl::MultiValueBase::MultipleValuesString();
    // Bands are merged by position over the longest list, and a band that one raster lacks counts
    // as a disagreement. With Red, Green, Blue, Alpha and Red, Green, the first two positions
    // agree and the last two become the hint. In the disagreeing pair, position 1 holds Green and
    // Blue and becomes the hint, while position 2 holds Blue twice and stays.
    const Case cases[] = {
        {"one raster", {{L"Red", L"Green", L"Blue"}}, {"Red", "Green", "Blue"}},
        {"a longer second",
         {{L"Red", L"Green", L"Blue"}, {L"Red", L"Green", L"Blue", L"Alpha"}},
         {"Red", "Green", "Blue", m}},
        {"a shorter second", {{L"Red", L"Green", L"Blue", L"Alpha"}, {L"Red", L"Green"}}, {"Red", "Green", m, m}},
        {"disagreeing bands", {{L"Red", L"Green", L"Blue"}, {L"Red", L"Blue", L"Blue"}}, {"Red", m, "Blue"}},
        {"three rasters", {{L"Gray"}, {L"Gray", L"Alpha"}, {L"Gray", L"Alpha"}}, {"Gray", m}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        // MergeBandNames() is static, so the merging rules are tested without a page or any files;
        // the part below then checks that the page applies them to connected sources.
        EXPECT_EQ(zyl::DsRaster::MergeBandNames(c.bands), c.merged);
    }

    // The real files: imagery.tif (red, green, blue) and its four-band copy.
    const ConfigList configs{ConnectOne(Fixture().imagery), ConnectOne(Fixture().fourBands)};
    ASSERT_TRUE(configs[0] && configs[1]);
    zyl::DsRaster page;
    ASSERT_TRUE(page.setConfigs(&configs));
    const QStringList expected{"Red", "Green", "Blue", m};
    EXPECT_EQ(page.bandNames(), expected);
    const Ui_DsRaster& ui = page.form();
    // The six boxes offer the same merged list, hint entries included, so an item's index is the
    // band's position in whichever box it is chosen.
    for (const QComboBox* box : {ui.boxGray, ui.boxRed, ui.boxGreen, ui.boxBlue, ui.boxAlpha, ui.boxHeight})
        EXPECT_EQ(Items(box), expected) << box->objectName().toStdString();
}

TEST_F(PagesTest, TheRasterTypeOfTheLastSourceDecidesTheWidgets)
{
    struct Case {
        const char* selection;
        std::vector<QString> files;
        bool terrain, texture;
    };
    // The last two rows hold the same files in opposite order and expect opposite widgets, which
    // shows that the order of the selection matters here and not just its content.
    const Case cases[] = {
        {"an elevation grid", {Fixture().dem}, true, false},
        {"an image", {Fixture().imagery}, false, true},
        {"an image, then an elevation grid", {Fixture().imagery, Fixture().dem}, true, false},
        {"an elevation grid, then an image", {Fixture().dem, Fixture().imagery}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        ConfigList configs;
        for (const QString& file : c.files) {
            configs.push_back(ConnectOne(file));
            ASSERT_TRUE(configs.back());
        }
        zyl::DsRaster page;
        ASSERT_TRUE(page.setConfigs(&configs));
        const Ui_DsRaster& ui = page.form();
        // The page is never shown, so isVisible() would be false for its children in any case.
        // isVisibleTo(&page) tells whether a child would appear if the page were shown, which is
        // what the page controls.
        EXPECT_TRUE(ui.boxClip->isVisibleTo(&page));
        EXPECT_EQ(ui.wgtTerrain->isVisibleTo(&page), c.terrain);
        EXPECT_EQ(ui.wgtTexture->isVisibleTo(&page), c.texture);
        EXPECT_TRUE(page.isComplete());
    }
}

TEST_F(PagesTest, TheColourModeEnablesItsBandBoxes)
{
    const ConfigList configs{ConnectOne(Fixture().fourBands)};
    // Points to the same object as configs[0], so the mode written by the page can be read back
    // directly.
    auto raster = std::dynamic_pointer_cast<RasterDataImportConfig>(configs[0]);
    ASSERT_TRUE(raster);
    zyl::DsRaster page;
    ASSERT_TRUE(page.setConfigs(&configs));
    const Ui_DsRaster& ui = page.form();
    EXPECT_EQ(Items(ui.boxType), (QStringList{"Undefined", "Gray", "Gray + Alpha", "RGB", "RGB + Alpha"}));
    struct Case {
        int mode;
        bool gray, rgb, alpha;
    };
    // Mode numbers are indexes into the items checked above. Mode 1 comes again after mode 4, so
    // the RGB and alpha boxes also have to be disabled again, not merely enabled when needed.
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, false, true},
                          {3, false, true, false},  {4, false, true, true},  {1, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new counter for each mode, so the limit below applies to one activation and does not
        // add up over the loop.
        ModifiedCount modified(&page);
        Activate(ui.boxType, c.mode);
        EXPECT_EQ(raster->m_colorMode, c.mode);
        EXPECT_EQ(ui.boxGray->isEnabled(), c.gray);
        EXPECT_EQ(ui.boxRed->isEnabled(), c.rgb);
        EXPECT_EQ(ui.boxGreen->isEnabled(), c.rgb);
        EXPECT_EQ(ui.boxBlue->isEnabled(), c.rgb);
        EXPECT_EQ(ui.boxAlpha->isEnabled(), c.alpha);
        // An upper limit rather than exactly one, because the first mode activated may be the one
        // the source already has, and then there is no change to announce.
        EXPECT_LE(modified.count(), 1);
    }
}

TEST_F(PagesTest, APickedColourMaskGoesToEverySelectedRasterAndCancelChangesNothing)
{
    std::shared_ptr<RasterDataImportConfig> a = Raster(Fixture().imagery), b = Raster(Fixture().fourBands);
    ASSERT_TRUE(a && b);
    // All four components zero mean that there is no mask. Both rasters start like this, so the
    // field is empty and the same for both.
    a->m_colorMask = zyl::Color4B(0, 0, 0, 0);
    b->m_colorMask = zyl::Color4B(0, 0, 0, 0);
    const ConfigList configs{a, b};
    zyl::DsRaster page;
    ASSERT_TRUE(page.setConfigs(&configs));
    const Ui_DsRaster& ui = page.form();
    ModifiedCount modified(&page);

    // Cancelled: nothing written, nothing announced; the picker starts
    // from black while there is no mask.
    QList<QColor> initial;
    QStringList titles;
    // Replaces the colour dialog by a function, so the click runs through without waiting for a
    // user. An invalid QColor, as default-constructed here, is the answer for a cancelled dialog.
    // The lambda writes to the local lists by reference.
    zyl::AppServices::Set<zyl::DsRaster::ColorPicker>([&](const QColor& start, QWidget* parent, const QString& title) {
        EXPECT_EQ(parent, &page);
        initial << start;
        titles << title;
        return QColor();
    });
    ui.btnPickColor->click();
    // Asserted, not just expected, because the next lines index the lists; it also shows that the
    // click asked for a colour exactly once.
    ASSERT_EQ(initial.size(), 1);
    EXPECT_EQ(initial[0], QColor(Qt::black));
    EXPECT_EQ(titles[0], QStringLiteral("Pick Color"));
    EXPECT_EQ(modified.count(), 0);
    EXPECT_TRUE(a->m_colorMask == zyl::Color4B(0, 0, 0, 0));
    EXPECT_EQ(ui.edtColorMask->text(), QString());

    // Picked: into both, shown as "#rrggbb".
    zyl::AppServices::Set<zyl::DsRaster::ColorPicker>([&](const QColor& start, QWidget*, const QString&) {
        initial << start;
        return QColor(10, 20, 200);
    });
    // The picked colour has no alpha of its own, so QColor makes it opaque and the mask is stored
    // with 255, which also tells it from the empty mask. In the field, 10, 20 and 200 become the
    // hex pairs 0a, 14 and c8.
    ui.btnPickColor->click();
    EXPECT_EQ(modified.count(), 1);
    for (const auto& raster : {a, b})
        EXPECT_TRUE(raster->m_colorMask == zyl::Color4B(10, 20, 200, 255));
    EXPECT_EQ(ui.edtColorMask->text(), QStringLiteral("#0a14c8"));
    // Leaving the field afterwards writes nothing again.
    emit ui.edtColorMask->editingFinished();
    // The text is the one the page itself put there, so finishing the edit finds no change and the
    // count stays at 1.
    EXPECT_EQ(modified.count(), 1);

    // The next pick starts from the mask shown.
    ui.btnPickColor->click();
    // Three calls so far: the cancelled one, the first pick and this one. The entry at index 2 is
    // therefore the start colour of the last click.
    ASSERT_EQ(initial.size(), 3);
    EXPECT_EQ(initial[2], QColor(10, 20, 200));
}

TEST_F(PagesTest, TheRasterPageDoesNotApplyWithANonRasterSource)
{
    // The image comes first and the shapefile last, so a suitable first source must not be enough
    // for the page to apply.
    const ConfigList configs{ConnectOne(Fixture().imagery), ConnectOne(Fixture().roadsShp)};
    zyl::DsRaster page;
    EXPECT_FALSE(page.setConfigs(&configs));
}
