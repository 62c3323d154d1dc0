// The feature tooltip: the balloon that a definition sets up (element
// settings, malformed elements, content kinds), the definition of a
// feature (own, data source, class) with its values filled and lengths in
// the user's unit, the pinned-balloon table, and the web balloon's leash
// (scripts and files outside the model's data folder).

#include "DocumentTestSupport.h"
#include "ScratchFolder.h"
#include "WidgetTestFixture.h"

#include "Building.h"
#include "DataSource.h"
#include "DocumentItemModels.h"
#include "Tools/NavToolBase.h"
#include "Utils/ModelTrust.h"
#include "Widgets/ToolTips/BalloonInfo.h"
#include "Widgets/ToolTips/ToolTip.h"
#include "Widgets/Web/WebView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

#include <filesystem>

namespace {

using doctest::DocumentTest;
using zyl::ToolTip;

class ToolTipWidgetTest : public fwtest::WidgetTest {};

TEST_F(ToolTipWidgetTest, ElementSettingsApplyAndTheRestIsShown)
{
    ToolTip tip(QString(), zyl::BalloonInfo::RightControlBar);
    tip.setText(QStringLiteral("<tooltip style=\"width: 120px; background: #ffe\"><radius>7</radius>"
                               "<opacity>0.05</opacity></tooltip>Hello <b>there</b>"));
    EXPECT_FALSE(tip.forceWebView());
    EXPECT_EQ(tip.getCornerRadius(), 7);
    EXPECT_DOUBLE_EQ(tip.getOpacity(), 0.1);
    EXPECT_EQ(tip.styleSheet(), QStringLiteral("QFrame#BalloonInfo{ background: #ffe;border-radius: 7} "
                                               "QFrame#InfoFrame{width: 120px;} "
                                               "QToolButton{background-color: transparent;}"));
    EXPECT_FALSE(tip.webViewMode());
    EXPECT_EQ(tip.label()->text(), QStringLiteral("Hello <b>there</b>"));
    EXPECT_TRUE(tip.findChildren<QMessageBox*>().isEmpty());
}

TEST_F(ToolTipWidgetTest, MalformedElementWarnsAndShowsTheRest)
{
    ToolTip tip(QString(), zyl::BalloonInfo::RightControlBar);
    tip.setStyleSheet(QStringLiteral("color: green;"));
    const QString texts[] = {
        QStringLiteral("<tooltip><radius>3</tooltip>plain text"),
        QStringLiteral("<tooltip><radius>3</radius><!DOCTYPE x [<!ENTITY e 'x'>]></tooltip>plain text"),
    };
    for (const QString& text : texts) {
        tip.setText(text);
        EXPECT_EQ(tip.getCornerRadius(), 0) << text.toStdString();
        EXPECT_EQ(tip.styleSheet(), QStringLiteral("color: green;"));
        EXPECT_EQ(tip.findChildren<QMessageBox*>().size(), 1) << text.toStdString();
        for (QMessageBox* box : tip.findChildren<QMessageBox*>()) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Tooltip definition wrong"));
            EXPECT_TRUE(box->text().startsWith(
                QStringLiteral("The tooltip definition is malformed and contains the following errors:\n")));
            delete box;
        }
    }
    EXPECT_EQ(tip.label()->text(), QStringLiteral("plain text"));
}

TEST_F(ToolTipWidgetTest, ContentKindsAndButtons)
{
    ToolTip tip(QString(), zyl::BalloonInfo::RightControlBar);
    // An address after a blank is text; an upper-case scheme is no address.
    for (const QString& text : {QStringLiteral(" http://example.test/"), QStringLiteral("HTTP://example.test/")}) {
        tip.setText(text);
        EXPECT_FALSE(tip.webViewMode()) << text.toStdString();
        EXPECT_EQ(tip.label()->text(), text);
    }
    // An empty element alone: defaults, an empty label.
    tip.setText(QStringLiteral("<tooltip/>"));
    EXPECT_FALSE(tip.forceWebView());
    EXPECT_EQ(tip.getOpacity(), 1);
    EXPECT_EQ(tip.label()->text(), QString());
    // forcewebview sends the content to the web view as HTML.
    tip.setText(QStringLiteral("<tooltip><forcewebview>true</forcewebview></tooltip><p>web</p>"));
    EXPECT_TRUE(tip.webViewMode());

    QList<QToolButton*> buttons;
    for (QToolButton* b : tip.findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Select") || b->toolTip() == QStringLiteral("Refresh"))
            buttons << b;
    ASSERT_EQ(buttons.size(), 2);
    struct Case {
        ToolTip::FeatureKey key;
        bool shown;
    };
    const Case cases[] = {{{3, 5}, true}, {{-1, 5}, false}, {{3, -1}, false}, {{0, 0}, true}};
    for (const Case& c : cases) {
        tip.setFeatureId(c.key);
        for (QToolButton* b : buttons)
            EXPECT_EQ(!b->isHidden(), c.shown) << c.key.first << ":" << c.key.second;
    }
}

TEST_F(ToolTipWidgetTest, OpacityAndRadiusSetters)
{
    zyl::BalloonInfo balloon(QStringLiteral("x"), zyl::BalloonInfo::NoControlBar);
    balloon.setOpacity(0.05);
    EXPECT_DOUBLE_EQ(balloon.getOpacity(), 0.1);
    balloon.setOpacity(0.5);
    EXPECT_DOUBLE_EQ(balloon.getOpacity(), 0.5);
    balloon.setCornerRadius(5);
    balloon.show();
    EXPECT_FALSE(balloon.mask().isEmpty());
    balloon.setCornerRadius(0);
    EXPECT_TRUE(balloon.mask().isEmpty());
}

// A balloon destroyed while its page still loads: the page's end, which the
// web engine reports as it goes, reaches no balloon that is gone (it
// crashed the program). Run in a child process.
TEST_F(ToolTipWidgetTest, ABalloonDestroyedWhileItsPageLoadsEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* balloon = new zyl::BalloonInfo(QString(), zyl::BalloonInfo::TopControlBar);
            balloon->setText(QStringLiteral("http://127.0.0.1:9/page"));
            delete balloon;
            QCoreApplication::processEvents();
            plenviatest::ExitChild(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ToolTipWidgetTest, MouseLeavingStartsTheFadeAndComingBackCancelsIt)
{
    zyl::BalloonInfo balloon(QStringLiteral("x"), zyl::BalloonInfo::NoControlBar);
    balloon.setFadeOutDuration(1000);
    balloon.setCloseOnMouseMoveEnabled(true);
    balloon.setGeometry(100, 100, 80, 40);
    balloon.show();
    QWidget other;
    auto move = [&](const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, QPointF(0, 0), QPointF(global), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&other, &event);
    };
    const QPoint inside = balloon.frameGeometry().center();
    const QPoint outside = balloon.frameGeometry().bottomRight() + QPoint(50, 50);
    move(inside, Qt::NoButton);
    EXPECT_FALSE(balloon.isFadingOut());
    move(outside, Qt::NoButton);
    EXPECT_TRUE(balloon.isFadingOut());
    // Back inside with a button held: the fade goes on.
    move(inside, Qt::LeftButton);
    EXPECT_TRUE(balloon.isFadingOut());
    // Without a button: cancelled.
    move(inside, Qt::NoButton);
    EXPECT_FALSE(balloon.isFadingOut());
    balloon.setCloseOnMouseMoveEnabled(false);
    move(outside, Qt::NoButton);
    EXPECT_FALSE(balloon.isFadingOut());

    // Without a control bar a press never drags the window.
    const QPoint before = balloon.pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(balloon.mapToGlobal(QPoint(5, 5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&balloon, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 30), QPointF(balloon.mapToGlobal(QPoint(40, 30))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&balloon, &drag);
    EXPECT_EQ(balloon.pos(), before);
}

class ClassToolTipExplorer : public zyl::IModelExplorerModel {
public:
    void setModel(const std::shared_ptr<zyl::ModelCity>&) override {}
    void getUnselectableFeatures(QStringList&) const override {}
    QString classToolTip(const QString& className) const override
    {
        return className == QStringLiteral("Buildings") ? definition : QString();
    }
    static QString definition;
};

QString ClassToolTipExplorer::definition = QStringLiteral("class %FeatId%");

class FeatureToolTipTest : public DocumentTest {
protected:
    // Buildings: 1 with its own definition, 2 with a data source that has
    // one, 3 with neither (the class's), 4 with a hostile name.
    zyl::ZylDocument* openModel()
    {
        zyl::DocumentServices::Register<zyl::IModelExplorerModel, ClassToolTipExplorer>();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Tips";
        const QString path = modelPath(QStringLiteral("Tips"));
        {
            std::shared_ptr<zyl::ModelCity> model = application->NewCityModel(config, path, QString());
            EXPECT_TRUE(model);
            if (!model)
                return nullptr;
            zyl::DataSource source(model->Db());
            source.clear();
            source.setGUID(L"{11111111-2222-3333-4444-555555555555}");
            source.setToolTip(L"source %RoofMaterial%");
            EXPECT_TRUE(source.insert(nullptr));
            zyl::Building building(model->Db());
            building.clear();
            building.setValue(zyl::CityObject::_ToolTip(), L"own %RoofHeight% m, %RoofMaterial%, %Nothing%.");
            building.setRoofHeight(12.5);
            building.setRoofMaterial(L"slate");
            building.insert(nullptr);
            building.clear();
            building.setDataSourceID(L"{11111111-2222-3333-4444-555555555555}");
            building.setRoofMaterial(L"tile");
            building.setRoofHeight(0.0);
            building.insert(nullptr);
            building.clear();
            building.insert(nullptr);
            building.clear();
            building.setValue(zyl::CityObject::_ToolTip(), L"Name: %Name%");
            building.setName(L"<tooltip><forcewebview>true</forcewebview></tooltip><script>x()</script>");
            building.insert(nullptr);
        }
        vexa::DbPool::CloseAllFreeConnections();
        zyl::ZylDocument* document = open(path);
        if (document)
            buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
        return document;
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ToolTip*>(w))
                delete w;
        DocumentTest::TearDown();
    }
    short buildings = -1;
};

// Runs the event loop's deferred deletions too (the test runs outside any
// event loop).
bool Gone(const QPointer<ToolTip>& balloon)
{
    return fwtest::ProcessEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return balloon.isNull();
    });
}

TEST_F(FeatureToolTipTest, DefinitionOfFeatureSourceAndClassFilled)
{
    ASSERT_NE(openModel(), nullptr);
    application->SetLengthUnit(zyl::Meters);
    EXPECT_EQ(ToolTip::GetToolTip({buildings, 1}), QStringLiteral("own 12.5 m, slate, ."));
    EXPECT_EQ(ToolTip::GetToolTip({buildings, 2}), QStringLiteral("source tile"));
    EXPECT_EQ(ToolTip::GetToolTip({buildings, 3}), QStringLiteral("class 3"));
    EXPECT_EQ(ToolTip::GetToolTip({buildings, 99}), QString());
    EXPECT_EQ(ToolTip::GetToolTip({short(-1), 1}), QString());
    // A hostile value is shown as text: no element, no tag of its own.
    const QString hostile = ToolTip::GetToolTip({buildings, 4});
    EXPECT_FALSE(zyl::ToolTipMarkup::FindElement(hostile).found()) << hostile.toStdString();
    EXPECT_FALSE(hostile.contains(QStringLiteral("<script"))) << hostile.toStdString();
    EXPECT_TRUE(hostile.contains(QStringLiteral("&lt;tooltip&gt;"))) << hostile.toStdString();
}

// Scripts may come only from the definition the user wrote for the class,
// never from the feature's own column or its data source.
TEST_F(FeatureToolTipTest, OnlyTheClassDefinitionGivesTheUsersElement)
{
    const QString element = QStringLiteral("<tooltip><script id=\"s\">run()</script></tooltip>");
    ClassToolTipExplorer::definition = QStringLiteral("class %FeatId%") + element;
    ASSERT_NE(openModel(), nullptr);
    QString user = QStringLiteral("stale");
    EXPECT_EQ(ToolTip::GetToolTip({buildings, 3}, &user), QStringLiteral("class 3") + element);
    EXPECT_EQ(user, element);
    for (int64_t imported : {1, 2}) {
        ToolTip::GetToolTip({buildings, imported}, &user);
        EXPECT_TRUE(user.isEmpty()) << imported;
    }
    ToolTip::Show(ToolTip::FeatureKey{buildings, 3}, ToolTip::Pinned);
    ToolTip* balloon = ToolTip::PinnedToolTip({buildings, 3});
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->userElement(), element);
    ToolTip::Show(ToolTip::FeatureKey{buildings, 1}, ToolTip::Pinned);
    ASSERT_NE(ToolTip::PinnedToolTip({buildings, 1}), nullptr);
    EXPECT_TRUE(ToolTip::PinnedToolTip({buildings, 1})->userElement().isEmpty());
    ClassToolTipExplorer::definition = QStringLiteral("class %FeatId%");
}

bool PageScripts(ToolTip* balloon)
{
    return balloon && balloon->webView() && balloon->webView()->scriptsEnabled();
}

// A model made here is the user's own; a copy of it as received from
// someone is not: the web page its class tooltip names runs its scripts
// only after the user's yes, asked once for that model and remembered; a
// page that imported data names (a feature's own definition, an address
// filled in from a value) never runs them, and nobody is asked.
TEST_F(FeatureToolTipTest, PagesOfAReceivedModelRunScriptsAfterTheUsersYesOnly)
{
    ASSERT_NE(openModel(), nullptr);
    const QString own = modelPath(QStringLiteral("Tips"));
    EXPECT_EQ(zyl::ModelTrust::Remembered(own), zyl::ModelTrust::Answer::Allowed);
    application->CloseAllDocuments();
    vexa::DbPool::CloseAllFreeConnections();
    const QString received = modelPath(QStringLiteral("Received"));
    namespace fs = std::filesystem;
    fs::copy(own.toStdString(), received.toStdString());
    fs::copy((m_models + "/Tips.files").toStdString(), (m_models + "/Received.files").toStdString(),
             fs::copy_options::recursive);
    EXPECT_EQ(zyl::ModelTrust::Remembered(received), zyl::ModelTrust::Answer::None);
    ASSERT_NE(open(received), nullptr);
    {
        zyl::Building building(zyl::ModelCity::GetActiveCity()->Db());
        building.clear();
        building.setValue(zyl::CityObject::_ToolTip(), L"http://127.0.0.1:9/own");
        ASSERT_TRUE(building.insert(nullptr));
        building.clear();
        building.setRoofMaterial(L"http://127.0.0.1:9/filled");
        ASSERT_TRUE(building.insert(nullptr));
    }
    const int ownPage = 5, filled = 6;
    const auto show = [&](int64_t feature) {
        ToolTip::Show(ToolTip::FeatureKey{buildings, feature}, ToolTip::Pinned);
        ToolTip* balloon = ToolTip::PinnedToolTip({buildings, feature});
        EXPECT_NE(balloon, nullptr);
        EXPECT_TRUE(balloon && balloon->webViewMode());
        return balloon;
    };
    application->questions.clear();

    // Imported data: no scripts, no question.
    EXPECT_FALSE(PageScripts(show(ownPage)));
    ClassToolTipExplorer::definition = QStringLiteral("%RoofMaterial%");
    EXPECT_FALSE(PageScripts(show(filled)));
    EXPECT_TRUE(application->questions.isEmpty()) << application->questions.join("\n").toStdString();

    // The model's own page: asked; nobody answered, so asked again.
    ClassToolTipExplorer::definition = QStringLiteral("<tooltip><radius>2</radius></tooltip>http://127.0.0.1:9/class");
    application->answer = -1;
    EXPECT_FALSE(PageScripts(show(3)));
    EXPECT_EQ(application->questions.size(), 1);
    EXPECT_TRUE(application->questions.value(0).contains(QStringLiteral("Received.sqlite")))
        << application->questions.value(0).toStdString();
    EXPECT_FALSE(PageScripts(show(3)));
    EXPECT_EQ(application->questions.size(), 2);
    // Yes: the scripts run, and the answer stays with the model.
    application->answer = QMessageBox::Yes;
    EXPECT_TRUE(PageScripts(show(3)));
    EXPECT_EQ(application->questions.size(), 3);
    EXPECT_EQ(zyl::ModelTrust::Remembered(received), zyl::ModelTrust::Answer::Allowed);
    application->answer = QMessageBox::No;
    EXPECT_TRUE(PageScripts(show(3)));
    EXPECT_EQ(application->questions.size(), 3);
    // Imported data stays without scripts in an allowed model too.
    EXPECT_FALSE(PageScripts(show(ownPage)));

    // A refusal kept for a model is kept to, without asking.
    zyl::ModelTrust::Remember(received, false);
    EXPECT_FALSE(PageScripts(show(3)));
    EXPECT_EQ(application->questions.size(), 3);
    ClassToolTipExplorer::definition = QStringLiteral("class %FeatId%");
}

// The user's answer holds for a model and the scripts it carries: the
// program's own writes of the model explorer's file keep it (for an allowed
// model as for a refused one), but a model someone sent, saved over the
// path of the user's own model, is not the user's: its class tooltip's page
// asks before its scripts run.
TEST_F(FeatureToolTipTest, AModelSavedOverAnAllowedOnesPathIsAskedAbout)
{
    ASSERT_NE(openModel(), nullptr);
    const QString own = modelPath(QStringLiteral("Tips"));
    const QString scripts = m_models + QStringLiteral("/Tips.files/ModelExplorer.xml");
    const auto writeScripts = [&](const char* text) {
        QFile file(scripts);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) > 0;
    };
    ASSERT_EQ(zyl::ModelTrust::Remembered(own), zyl::ModelTrust::Answer::Allowed);
    EXPECT_TRUE(zyl::ModelTrust::Rewrite(own, [&] { return writeScripts("<ModelExplorer version=\"1.0\"/>"); }));
    EXPECT_EQ(zyl::ModelTrust::Remembered(own), zyl::ModelTrust::Answer::Allowed) << "the program's own write";
    EXPECT_FALSE(zyl::ModelTrust::Rewrite(own, [] { return false; }));
    EXPECT_EQ(zyl::ModelTrust::Remembered(own), zyl::ModelTrust::Answer::Allowed);

    application->CloseAllDocuments();
    vexa::DbPool::CloseAllFreeConnections();
    // What someone sent, saved over the user's own model.
    ASSERT_TRUE(writeScripts("<ModelExplorer version=\"1.0\"><Category name=\"Buildings\"><Feature "
                             "className=\"Buildings\"><ToolTip>http://127.0.0.1:9/sent</ToolTip></Feature>"
                             "</Category></ModelExplorer>"));
    EXPECT_EQ(zyl::ModelTrust::Remembered(own), zyl::ModelTrust::Answer::None);
    ASSERT_NE(open(own), nullptr);
    ClassToolTipExplorer::definition = QStringLiteral("<tooltip><radius>2</radius></tooltip>http://127.0.0.1:9/sent");
    application->questions.clear();
    application->answer = -1;
    ToolTip::Show(ToolTip::FeatureKey{buildings, 3}, ToolTip::Pinned);
    EXPECT_FALSE(PageScripts(ToolTip::PinnedToolTip({buildings, 3})));
    ASSERT_EQ(application->questions.size(), 1);
    EXPECT_TRUE(application->questions.value(0).contains(QStringLiteral("Tips.sqlite")));

    // A refusal goes with the program's own writes as well.
    zyl::ModelTrust::Remember(own, false);
    EXPECT_TRUE(zyl::ModelTrust::Rewrite(own, [&] { return writeScripts("<ModelExplorer version=\"1.0\"/>"); }));
    EXPECT_EQ(zyl::ModelTrust::Remembered(own), zyl::ModelTrust::Answer::Refused);
    ClassToolTipExplorer::definition = QStringLiteral("class %FeatId%");
}

TEST_F(FeatureToolTipTest, LengthsInTheUsersUnit)
{
    ASSERT_NE(openModel(), nullptr);
    application->SetLengthUnit(zyl::Feet);
    // 12.5 m in feet, up to 15 significant digits, no unit text.
    EXPECT_EQ(ToolTip::GetToolTip({buildings, 1}), QStringLiteral("own 41.010498687664 m, slate, ."));
    application->SetLengthUnit(zyl::Meters);
    EXPECT_EQ(ToolTip::GetToolTip({buildings, 1}), QStringLiteral("own 12.5 m, slate, ."));
}

TEST_F(FeatureToolTipTest, PinnedTableKeepsOneBalloonPerFeature)
{
    ASSERT_NE(openModel(), nullptr);
    const int before = ToolTip::PinnedCount();
    ToolTip::Show(ToolTip::FeatureKey{buildings, 1}, ToolTip::Pinned);
    QPointer<ToolTip> first = ToolTip::PinnedToolTip({buildings, 1});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFeatureId(), (ToolTip::FeatureKey{buildings, 1}));
    ToolTip::Show(ToolTip::FeatureKey{buildings, 1}, ToolTip::Pinned);
    ToolTip* second = ToolTip::PinnedToolTip({buildings, 1});
    EXPECT_NE(second, first.data());
    EXPECT_EQ(ToolTip::PinnedCount(), before + 1);
    // The first one closed and goes in the event loop.
    EXPECT_TRUE(Gone(first));
    ToolTip::Show(ToolTip::FeatureKey{buildings, 2}, ToolTip::Pinned);
    EXPECT_EQ(ToolTip::PinnedCount(), before + 2);
    // A feature without a definition shows nothing.
    ToolTip::Show(ToolTip::FeatureKey{buildings, 99}, ToolTip::Pinned);
    EXPECT_EQ(ToolTip::PinnedCount(), before + 2);
    // A balloon that closes itself leaves the table.
    QPointer<ToolTip> closing = ToolTip::PinnedToolTip({buildings, 2});
    ASSERT_NE(closing, nullptr);
    closing->close();
    EXPECT_TRUE(Gone(closing));
    EXPECT_EQ(ToolTip::PinnedToolTip({buildings, 2}), nullptr);
    EXPECT_EQ(ToolTip::PinnedCount(), before + 1);
}

TEST_F(FeatureToolTipTest, NavigationHookShowsHoverBalloons)
{
    ASSERT_NE(openModel(), nullptr);
    auto* previous = zyl::NavToolBase::ShowToolTipHook;
    ToolTip::InstallNavigationHook();
    ASSERT_NE(zyl::NavToolBase::ShowToolTipHook, nullptr);
    QWidget view;
    view.resize(400, 300);
    zyl::NavToolBase::ShowToolTipHook(&view, {buildings, 1}, 1);
    ToolTip* hover = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<ToolTip*>(w))
            hover = t;
    ASSERT_NE(hover, nullptr);
    EXPECT_TRUE(hover->closeOnMouseMoveEnabled());
    EXPECT_EQ(hover->getFadeOutDuration(), 1000);
    EXPECT_EQ(hover->label()->text(), QStringLiteral("own 12.5 m, slate, ."));
    EXPECT_EQ(hover->findChild<QWidget*>(QStringLiteral("ctrlWidgetRight"))->isHidden(), true);
    zyl::NavToolBase::ShowToolTipHook = previous;
}

} // namespace
